/*
 * Draws the drawing onto a printer page by lending the page to the renderer that also serves the
 * window. PrintDrawing changes the renderer's shared view, canvas size, pen and printer, draws
 * heading, elements and toolpath for each copy, then puts the saved values back. Esc arrives
 * through the events run inside the element loop and ends the whole run, remaining copies
 * included. The small functions beside it work out pen width, copy count and scale without
 * touching the renderer.
 */
#include "draw/window/ui/print_page.h"

#include "platform/number_format.h"
#include "platform/text8.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

// Events run and Esc is seen every this many slots.
constexpr int32_t PrintYieldSlots = 17;
// The progress bar's maximum is this much more than the number of element slots.
constexpr double ProgressHeadroom = 1.1;
// The heading's type size in twips (10 points).
constexpr double HeadingTwips = 200;

// Hatch lines count as ungrouped and keep their own colour. Groups from -1 down to -MaximumChains
// get GroupColour: with 10 chains, -10 does, while -11 or 4 gets ColourChain.
int16_t PrintColour(const Renderer& r, const ElementBuffer& e) {
    const int16_t group = e.Type == TypeHatchLine ? 0 : e.Group;
    if (group == 0) return e.Colour;
    const int16_t chains = r.Settings.MaximumChains;
    return group > 0 || group < -chains ? ColourChain : GroupColour;
}

// A layer number outside the table has no visibility switch, so its elements are printed. The
// range test must come first, as it guards the index.
bool LayerShown(const Drawing& d, int16_t layer) {
    return layer < 0 || layer >= LayerCount || d.Layers[static_cast<size_t>(layer)].Visible != 0;
}

// Name centred on the first line, underlined; returns nothing, the page holds it.
void PrintHeading(Renderer& r, Canvas& page, const std::string& name) {
    FontRecord font;
    font.Face = r.Settings.FontName;
    // At 600 dots per inch a pixel is 2.4 twips, so 200 twips give a height of 83 pixels. The
    // floor of 1 keeps a coarse device from rounding it to 0.
    font.Height = std::max(1, static_cast<int>(std::lround(HeadingTwips / page.TwipsPerPixelY())));
    page.SetFont(font);
    double width = 0, height = 0;
    page.TextExtent(name, width, height);
    const double minimum = HeadingMinimumTwips / page.TwipsPerPixelX();
    const double x = std::max((page.ScaleWidth() - width) / 2, minimum);
    page.SetPenMode(PenMode::Copy);
    page.TextOut(x, 0, name, 0);
    const int underline = static_cast<int>(std::lround(height));
    page.Line(static_cast<int>(x), underline, static_cast<int>(x + width), underline, 0);
}

}  // namespace

int ReadPrinterPenWidth(const suite::SuiteIni& ini) {
    const std::string v = platform::Trim(ini.ReadIni("Options", "PrinterPenWidth"));
    return v.empty() ? DefaultPrinterPenWidth : static_cast<int>(std::lround(platform::Val(v)));
}

int CopiesOnLeave(int copies) { return std::clamp(copies, 1, MaximumCopies); }

// The value is pulled into range before the step: 150 going up becomes 99, then 100, and wraps to
// 1; 0 going down becomes 1, then 0, and wraps to 99.
int SpinCopies(int copies, bool up) {
    const int next = CopiesOnLeave(copies) + (up ? 1 : -1);
    if (next > MaximumCopies) return 1;
    if (next < 1) return MaximumCopies;
    return next;
}

double PrintFactorFor(int pageWidth, int canvasWidth) {
    const double f = canvasWidth != 0 ? static_cast<double>(pageWidth) / canvasWidth : 0;
    return f == 0 ? 1 : f;
}

bool PrintDrawing(Renderer& r, Canvas& page, const PrintJob& job, int penWidth) {
    Drawing& d = r.D;
    CanvasView& view = r.View.Canvases[DrawingCanvas];
    // A copy, because view refers to the live canvas entry. What is saved here is restored by hand
    // at the end, so a new early return would leave the window with the page's scale.
    const CanvasView savedView = view;
    const int32_t savedWidth = r.View.CanvasWidth, savedHeight = r.View.CanvasHeight;
    const int savedPrinterPen = r.Settings.PrinterPenWidth;
    Canvas* savedPrinter = r.Printer;
    const int16_t savedIndex = r.View.ViewIndex;

    r.Settings.PrinterPenWidth = penWidth;
    r.Printer = &page;
    r.PrintingOn = -1;
    r.View.ViewIndex = DrawingCanvas;
    r.PrinterFont.Face = r.Settings.FontName;

    const int pageWidth = page.ScaleWidth();
    double factor = PrintFactorFor(pageWidth, savedWidth);
    bool finished = true;
    const int copies = std::max(1, job.Copies);
    for (int copy = 0; copy < copies && finished; ++copy) {
        if (copy > 0 && job.NewPage) job.NewPage();
        // Each copy starts from the saved view; otherwise the heading's shift and the page scale
        // would pile up from copy to copy.
        view = savedView;
        double pageFactor = factor;
        if (job.Heading) {
            PrintHeading(r, page, platform::PathInText(job.FileName));
            view.ViewOffsetX += HeadingShiftX;
            view.ViewOffsetY += HeadingShiftY;
            pageFactor *= HeadingShrink;
        }
        // The heading's shift is added in window pixels and scaled with the rest. From an 800
        // pixel window to a 4800 pixel page the factor is 6, with a heading 5.82, so the shift of
        // 18 becomes about 105 page pixels.
        view.ViewScale = static_cast<float>(view.ViewScale * pageFactor);
        view.ViewOffsetX *= pageFactor;
        view.ViewOffsetY *= pageFactor;
        r.View.CanvasWidth = pageWidth;
        r.View.CanvasHeight = savedWidth != 0 ? static_cast<int32_t>(std::lround(
                                                    static_cast<double>(pageWidth) * savedHeight / savedWidth))
                                              : page.ScaleHeight();
        page.SetPenWidth(penWidth);
        page.SetPenMode(PenMode::Copy);
        r.BusyFlag = -1;
        d.Command.AbortFlag = 0;
        if (d.Host) d.Host->SetHourglass(true);
        // The bar runs a tenth past the elements, leaving room for the toolpath.
        const int progressMaximum = static_cast<int>((d.LastElementIndex - (FirstDrawingSlot - 1)) * ProgressHeadroom);
        if (job.Progress) job.Progress(0, progressMaximum);

        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
            if (i % PrintYieldSlots == 0) {
                if (job.Progress) job.Progress(i - (FirstDrawingSlot - 1), progressMaximum);
                r.RunEvents();
            }
            if (d.Command.AbortFlag != 0) {
                finished = false;
                break;
            }
            // Running out of stored slots still counts as finished, so the toolpath follows; an
            // abort skips it.
            if (!d.Elements.Holds(i)) break;
            LoadElem(d, i);
            const ElementBuffer& e = d.CurrentElement;
            if (e.Type < 0 || !LayerShown(d, e.Layer)) continue;
            int16_t code = PrintColour(r, e);
            DrawElement(r, code);
        }
        if (finished && job.Backplot) job.Backplot();
        if (job.Progress) job.Progress(progressMaximum, progressMaximum);
    }

    d.Command.AbortFlag = 0;
    if (d.Host) d.Host->SetHourglass(false);
    r.PrintingOn = 0;
    r.Printer = savedPrinter;
    r.View.ViewIndex = savedIndex;
    r.Settings.PrinterPenWidth = savedPrinterPen;
    r.View.CanvasWidth = savedWidth;
    r.View.CanvasHeight = savedHeight;
    // The view comes back exactly, not by dividing again, so no rounding creeps in.
    view = savedView;
    r.BusyFlag = 0;
    return finished;
}

}  // namespace draw
