// Repainting a whole canvas, the axes and grid over it, and the pacing of long drawing loops.
#include "draw/geometry/canvas/renderer.h"

#include "platform/event_pump.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

// Window events run at most this often during long loops, so that Esc is still answered.
constexpr double YieldInterval = 1.2;
// Below this many pixels between dots the grid is not drawn.
constexpr double MinimumGridPixels = 5;
// Half length in pixels of the projected axes of a 3-D view.
constexpr double AxisReachPixels = 2660;

// A layer number outside the table counts as visible, so its elements are still drawn.
bool Hidden(const Drawing& d, int16_t layer) {
    if (layer < 0 || layer >= LayerCount) return false;
    return d.Layers[static_cast<size_t>(layer)].Visible == 0;
}

bool Aborted(const Renderer& r) { return r.D.Command.AbortFlag != 0; }

// The group a redraw sees: none for thumbnails, and a hatch group is not a chain.
int16_t RedrawGroup(const Renderer& r, const ElementBuffer& e) {
    int16_t group = r.ThumbnailColours ? 0 : e.Group;
    // Only a positive group is dropped for a hatch line; with a negative one it waits for the
    // second pass like other grouped geometry.
    return e.Type == TypeHatchLine && group > 0 ? 0 : group;
}

// Geometry that the first two passes draw: points, lines, arcs, thick lines, hatch lines.
bool Geometry(const Drawing& d, const ElementBuffer& e) {
    return e.Type >= 0 && (e.Type <= TypeThickArc || e.Type == TypeHatchLine) && !Hidden(d, e.Layer);
}

// Colour codes from SecondDimensionStyle upwards carry a style as well as a colour. When a group
// or chain colour replaces the element's own, the same offset is added so that the style survives.
int16_t WithStyle(int16_t code, int16_t ownColour) {
    return ownColour >= SecondDimensionStyle ? static_cast<int16_t>(code + SecondDimensionStyle) : code;
}

// The span of indexes a later pass has to visit. It starts empty because last is below first, and
// indexes must be noted in ascending order: 7 then 12 gives 7 to 12. Elements in between may not
// belong, so each pass tests them again.
struct Range {
    int32_t first = 0, last = -1;
    void Note(int32_t i) {
        if (last < first) first = i;
        last = i;
    }
    bool Empty() const { return last < first; }
};

}  // namespace

// Clears the canvas and paints in layers: free geometry, grouped geometry, annotations, chain
// candidates, the chain label, then highlights and picks. Every pass loads its elements into the
// drawing's CurrentElement, so that buffer does not keep its earlier contents. Events run between
// elements can set AbortFlag, which the passes check before going on.
void RedrawAll(Renderer& r) {
    Drawing& d = r.D;
    // Window events can run in the middle of a redraw. A BusyFlag of -1 lets handlers, such as the
    // rotation dialog's buttons, refuse to act until it is over.
    r.BusyFlag = -1;
    d.Command.AbortFlag = 0;
    r.LastYield = std::nearbyint(r.Now());
    Canvas* c = r.Current();
    if (!c) {
        r.BusyFlag = 0;
        return;
    }
    if (!r.PrintingOn) r.TakeCanvasSize();
    if (Canvas* window = r.Canvases[DrawingCanvas]) window->SetDrawStyle(DrawStyle::Solid);
    c->SetPenMode(r.RedrawPenMode);
    d.Host->SetHourglass(true);
    c->Clear(r.Colours.Background());

    // A parked last index that reaches the drawing slots takes the place of LastElementIndex as
    // the end of the redraw.
    const int32_t last = d.ParkedLastIndex >= FirstDrawingSlot ? d.ParkedLastIndex : d.LastElementIndex;
    r.ScreenFontCached = false;

    // Free elements first, in their own colours; grouped ones and annotations wait.
    Range grouped, annotations;
    for (int32_t i = r.View.ThumbnailBase + FirstDrawingSlot; i <= last && !Aborted(r); ++i) {
        if (!d.Elements.Holds(i)) break;
        LoadElem(d, i);
        const ElementBuffer& e = d.CurrentElement;
        // Noted before the geometry test, which would otherwise drop dimensions and texts before
        // they are counted.
        if (e.Type >= TypeLinearDimension) annotations.Note(i);
        if (!Geometry(d, e)) continue;
        if (RedrawGroup(r, e) != 0) {
            grouped.Note(i);
            continue;
        }
        // DrawElement takes the code by reference and may change it, so it gets a copy and the
        // element keeps its colour.
        int16_t code = e.Colour;
        DrawElement(r, code);
        YieldEvents(r);
    }

    // Window groups and chains in their colours; only what the first pass left for them.
    if (!grouped.Empty()) {
        for (int32_t i = grouped.first; i <= grouped.last && !Aborted(r); ++i) {
            LoadElem(d, i);
            const ElementBuffer& e = d.CurrentElement;
            const int16_t group = RedrawGroup(r, e);
            if (!Geometry(d, e) || group == 0) continue;
            // With MaximumChains at 1000, groups -999 to -1 take GroupColour, while -1000 and
            // below and all positive groups take ColourChain.
            int16_t code = group > -r.Settings.MaximumChains && group < 0 ? GroupColour : ColourChain;
            code = WithStyle(code, e.Colour);
            DrawElement(r, code);
            YieldEvents(r);
        }
    }

    // Dimensions and texts over the geometry.
    if (!annotations.Empty()) {
        for (int32_t i = annotations.first; i <= annotations.last && !Aborted(r); ++i) {
            LoadElem(d, i);
            const ElementBuffer& e = d.CurrentElement;
            // Hatch lines were already drawn with the geometry, so they are passed over here.
            if (e.Type < TypeLinearDimension || e.Type == TypeHatchLine || Hidden(d, e.Layer)) continue;
            int16_t code = e.Group < 0 ? WithStyle(GroupColour, e.Colour)
                                       : (e.Group == 0 ? e.Colour : WithStyle(ColourChain, e.Colour));
            DrawElement(r, code);
            YieldEvents(r);
        }
    }

    // Candidates are dotted over the drawing only when there are at least two to choose between.
    // The renderer's style and the canvas's style are changed together and both go back to solid.
    if (r.ChainCandidates.size() > 1 && !Aborted(r)) {
        r.CanvasDrawStyle = DrawStyle::Dot;
        c->SetDrawStyle(DrawStyle::Dot);
        for (int32_t index : r.ChainCandidates) {
            if (!d.Elements.Holds(index)) continue;
            LoadElem(d, index);
            int16_t code = ColourChain;
            DrawElement(r, code);
        }
        r.CanvasDrawStyle = DrawStyle::Solid;
        c->SetDrawStyle(DrawStyle::Solid);
    }

    if (!r.ChainLabel.Text.empty() && !Aborted(r)) {
        // The label has no element of its own: it is drawn at the default text height.
        ElementBuffer saved = d.CurrentElement;
        d.CurrentElement.V[3] = 0;
        Rgb rgb = PaletteColour(d.CurrentColour);
        DrawTextElement(r, r.ChainLabel.X, r.ChainLabel.Y * r.View.YSign, r.ChainLabel.Text, rgb);
        d.CurrentElement = saved;
        c->Refresh();
    }

    c->SetPenMode(PenMode::NotXor);
    if (d.CandidateMode && !Aborted(r)) {
        for (int32_t slot = 1; slot <= CandidateSlotLast; ++slot) {
            LoadElem(d, slot);
            // A negative type marks a candidate slot with nothing to highlight.
            if (d.CurrentElement.Type >= 0) HighlightElement(r);
        }
    }
    for (int32_t pick : {d.FirstPick, d.SecondPick}) {
        if (pick <= 0 || Aborted(r) || !d.Elements.Holds(pick)) continue;
        LoadElem(d, pick);
        int16_t code = ColourHighlight;
        DrawElement(r, code);
    }

    if (Aborted(r)) {
        r.BusyFlag = 0;
        d.Command.AbortFlag = 0;
        return;
    }
    d.Command.AbortFlag = 0;
    // In this state a horizontal and a vertical line cross the whole canvas at the last pixel
    // position. They come after the passes, as Clear would wipe them.
    if (r.ZoomWindowState == 1) {
        c->SetPenMode(PenMode::NotXor);
        c->Line(0, r.LastPixelY, c->ScaleWidth(), r.LastPixelY, Black);
        c->Line(r.LastPixelX, 0, r.LastPixelX, c->ScaleHeight(), Black);
    }
    YieldEvents(r);
    r.BusyFlag = 0;
    c->Refresh();
    d.Host->SetHourglass(false);
}

// The axes must follow the redraw, which clears the canvas. RedrawAll also leaves AbortFlag at 0,
// so an aborted redraw does not stop the grid.
void RefreshView(Renderer& r) {
    if (r.SuppressRefresh == -1) return;
    RedrawAll(r);
    DrawAxesGrid(r);
}

// Draws the axes in one of two ways. A flat view gets lines in canvas pixels, a circle at the
// rotation centre and the grid dots; a rotated drawing canvas gets axes projected through
// DrawLine, and no grid.
void DrawAxesGrid(Renderer& r) {
    if (!r.Settings.AxesVisible) return;
    Canvas* c = r.Current();
    if (!c) return;
    if (!r.PrintingOn) r.TakeCanvasSize();
    c->SetDrawStyle(r.Settings.AxesDotted ? DrawStyle::DashDot : DrawStyle::Solid);
    c->SetPenMode(PenMode::NotXor);
    c->SetPenWidth(1);
    const double g = r.Settings.GravityField;
    const CanvasView& v = r.View.Current();
    const int w = r.View.CanvasWidth, h = r.View.CanvasHeight;

    if (r.View.ViewIndex != DrawingCanvas || !r.View.Rotated()) {
        auto px = [](double value) { return static_cast<int>(std::nearbyint(value)); };
        // An origin far off the canvas is held 10 pixels outside it, so the pixel values stay
        // small: on a canvas 800 wide, an offset of 50000 becomes 810 and the axis stays out of
        // sight.
        double ox = std::clamp(v.ViewOffsetX, -10.0, w + 10.0), oy = std::clamp(v.ViewOffsetY, -10.0, h + 10.0);
        const double sw = c->ScaleWidth(), sh = c->ScaleHeight();
        // Each axis is drawn in two parts that stop half the gravity field short of the origin and
        // of the canvas edge. With a field of 8 and the origin at y 300, this part runs from 296
        // to 4 and the next starts at 304.
        c->Line(px(ox), px(oy - g / 2), px(ox), px(g / 2), Black);
        c->Line(px(ox), px(oy + g / 2), px(ox), px(sh - g / 2), Black);
        c->Line(px(ox - g / 2), px(oy), px(g / 2), px(oy), Black);
        c->Line(px(ox + g / 2), px(oy), px(sw - g / 2), px(oy), Black);

        c->SetDrawStyle(DrawStyle::Solid);
        double rx, ry;
        WorldToCanvas(r, r.D.RotationCentreX, r.D.RotationCentreY, 0, rx, ry);
        if (rx > 0 && rx < w && ry > 0 && ry < h) c->Circle(rx, ry, g / 2, Black);
        r.RunEvents();

        const double spacing = std::fabs(r.Settings.GridSpacing);
        const double s = v.ViewScale;
        // A spacing of 0.5 at scale 8 is 4 pixels, too dense to draw. A spacing or scale of 0 also
        // leaves here, which keeps the divisions below from dividing by zero.
        if (spacing * s < MinimumGridPixels || s == 0) return;
        // The offset modulo the spacing, in drawing units, gives the first dot inside the canvas.
        // Offset 130, scale 2 and spacing 20 give 65 - 60 = 5, so columns start at pixel 10 and
        // one falls on the origin at 130. Using floor keeps the result from going negative for
        // negative offsets.
        double f = v.ViewOffsetX / s - std::floor(v.ViewOffsetX / s / spacing) * spacing;
        double d = v.ViewOffsetY / s - std::floor(v.ViewOffsetY / s / spacing) * spacing;
        double e = f + sw / s, top = d + sh / s;
        // Printing and BigScreen are not bound to 16-bit coordinates, so only other canvases give
        // up the grid when an edge passes the limit.
        if (!(r.PrintingOn || r.Settings.BigScreen)) {
            for (double bound : {f, e, d, top})
                if (std::fabs(bound * s) > DrawLimit) return;
        }
        const float step = static_cast<float>(spacing);
        for (float y = static_cast<float>(d); y <= top && !Aborted(r); y += step) {
            for (float x = static_cast<float>(f); x <= e; x += step) {
                // ClampToPixel takes its value by reference, so each product needs a variable of
                // its own.
                double gx = x * s, gy = y * s;
                c->Pixel(ClampToPixel(r, gx), ClampToPixel(r, gy), Black);
            }
        }
        return;
    }

    const int16_t marks = r.D.EndpointMarks;
    // This setting belongs to the drawing and is cleared just for the axes. A return added below
    // must put it back first.
    r.D.EndpointMarks = 0;
    const double s = v.ViewScale;
    // DrawLine works in drawing units, so pixel lengths are divided by the scale: at scale 2 the
    // reach is 1330 units, and a gravity field of 8 leaves a gap of 2.
    const double reach = AxisReachPixels / s, gap = g / 2 / s;
    Rgb rgb = Black;
    DrawLine(r, -reach, 0, -gap, 0, 0, 0, rgb);
    DrawLine(r, gap, 0, reach, 0, 0, 0, rgb);
    DrawLine(r, 0, -reach, 0, -gap, 0, 0, rgb);
    DrawLine(r, 0, gap, 0, reach, 0, 0, rgb);
    c->SetDrawStyle(DrawStyle::Solid);
    DrawArc(r, 0, 0, 0, 0, 360, gap, rgb);
    r.D.EndpointMarks = marks;
}

void YieldEvents(Renderer& r) {
    double now = r.Now();
    if (now - r.LastYield > YieldInterval) {
        // The mark is rounded to a whole second, so the gaps vary: a yield at 10.4 stores 10, and
        // the next can come once the clock passes 11.2.
        r.LastYield = std::nearbyint(now);
        r.RunEvents();
    }
}

void YieldNow(Renderer& r) { r.RunEvents(); }

// Holds the drawing loop for about DrawDelay milliseconds, and at least 10, while window events
// keep running. From 1000 upwards it does not wait, but runs events once and returns.
void PaceDrawing(Renderer& r, double /*x*/, double /*y*/) {
    if (!r.Settings.AllowTools) return;
    r.ToolWait = -1;
    if (r.StartToolTimer) r.StartToolTimer();
    if (r.Settings.DrawDelay >= 1000) {
        r.RunEvents();
        return;
    }
    // The tool timer clears ToolWait; without one wired the wait ends when its interval has
    // passed, so a move can never hang.
    const double interval = std::max(10, r.Settings.DrawDelay) / 1000.0;
    const double start = r.Now();
    while (r.ToolWait) {
        // With no pump no event can clear ToolWait, so the wait becomes one sleep, or nothing when
        // there is no clock either.
        if (!r.Pump) {
            if (r.Clock) r.Clock->Sleep(interval);
            r.ToolWait = 0;
            break;
        }
        r.RunEvents();
        if (r.Now() - start >= interval || r.D.Command.AbortFlag == -1) r.ToolWait = 0;
    }
}

}  // namespace draw
