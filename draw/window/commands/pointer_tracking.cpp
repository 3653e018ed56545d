/*
 * Turns mouse pixels on a drawing canvas into world coordinates and drives the windows that the
 * user drags open there. A move refreshes the shared hit position and pixel in the session, then
 * redraws the crosshair, the rubber window or the read-out as the window state demands. A release
 * finishes a window only after a move has marked it as moved, and the result is either a zoom or a
 * group. The group path walks the drawing's elements and stamps those inside the window with a
 * negative group number.
 */
#include "draw/window/commands/pointer_tracking.h"

#include "draw/geometry/dimensions.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/move_by_mouse.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"

#include <cmath>
#include <cstdlib>

namespace draw {

namespace {

// A window is complete only when both sides are at least this many pixels.
constexpr double MinimumWindowPixels = 2;
// The group scan lets events run and moves the progress bar every this many elements.
constexpr int32_t GroupScanYieldEvery = 17;

// The number is cut, not rounded, so that label and value together fill at most 8 characters: with
// a two-character label, 1234.5678 becomes "1234.5". A label of 8 or more characters leaves no
// room and gives an empty value.
std::string ReadoutValue(double value, const std::string& label) {
    std::string s = platform::Trim(platform::FormatPicture("#######0.0000", value));
    long keep = 8 - static_cast<long>(label.size());
    if (keep < 0) keep = 0;
    if (static_cast<long>(s.size()) > keep) s.resize(static_cast<size_t>(keep));
    return s;
}

}  // namespace

// Ties go upwards for both signs: with spacing 5, 7.5 gives 10 and -7.5 gives -5.
double GridSnap(double v, double spacing) {
    if (spacing <= 0) return v;
    return std::floor((v + spacing / 2) / spacing) * spacing;
}

void TrackWorldPosition(CommandSession& s, int16_t index, int x, int y) {
    Drawing& d = s.D;
    PointerView view = s.Host->ViewOf(index);
    // Keeps the divisions below defined; only the local copy of the view is changed.
    if (view.ViewScale == 0) view.ViewScale = 0.001;
    s.HitX = (x - view.ViewOffsetX) / view.ViewScale;
    // Pixel rows grow downwards, hence offset minus y. With scale 1, both offsets 500 and YSign 1,
    // pixel (510, 490) is world (10, 10).
    s.HitY = (view.ViewOffsetY - y) / view.ViewScale * view.YSign;
    if (d.ViewAngle1 == 0 && d.ViewAngle2 == 0) {
        d.MouseX = s.HitX;
        d.MouseY = s.HitY;
    } else {
        double px = s.HitX, py = s.HitY;
        const double c = std::cos(d.ViewAngle2);
        // Undoes the foreshortening of the tilt. When the cosine rounds to zero the plane is seen
        // edge-on, and y is left undivided.
        if (RoundAt(c, ComparePlaces) != 0) py = py / c;
        const double r = fnlib::KFRAD(px, py);
        const double a = fnlib::KFANG(px, py) - d.ViewAngle1;
        d.MouseX = r * std::cos(a);
        d.MouseY = r * std::sin(a) * view.YSign;
    }
    // This canvas mirrors x for MouseX only; HitX keeps the unmirrored value.
    if (index == 3) d.MouseX = -d.MouseX;
}

// Multiplying by YSign undoes the step above only while it is 1 or -1. Rotation angles and the
// mirrored canvas are not considered here.
PixelPoint WorldToPixel(const PointerView& view, double x, double y) {
    return {static_cast<int>(std::lround(x * view.ViewScale + view.ViewOffsetX)),
            static_cast<int>(std::lround(view.ViewOffsetY - y * view.YSign * view.ViewScale))};
}

std::string ReadoutText(const CommandSession& s, double x, double y) {
    const double shownY = s.DiameterMode != 0 ? y * 2 : y;
    return s.AxisLabelX + ReadoutValue(x, s.AxisLabelX) + "\n" + s.AxisLabelY + ReadoutValue(shownY, s.AxisLabelX);
}

void MouseMove(CommandSession& s, int16_t index, int16_t button, int16_t /*shift*/, int x, int y) {
    Drawing& d = s.D;
    if (s.BusyFlag != 0 || s.RedrawRunning != 0) return;
    // A window open on another canvas keeps its corners there.
    if (s.PendingCanvas >= 1 && s.PendingCanvas != index + 1) return;
    // Drawing the same shape a second time takes it away. The old canvas loses its crosshair and
    // the new one gets it at LastPixel, where the next step expects to remove it.
    if (s.ZoomWindowState == ZoomWindowFirstCorner && index != s.ViewIndex) {
        s.Host->DrawCrosshair(s.ViewIndex, s.LastPixel);
        s.Host->DrawCrosshair(index, s.LastPixel);
        s.Host->RefreshCanvas(index);
    }
    // MouseUp replays this pixel when it ends a drag.
    s.MousePixel = {x, y};
    s.ViewIndex = index;
    TrackWorldPosition(s, index, x, y);
    // Snapped values feed the read-out only; MouseX and MouseY stay unsnapped.
    const double rx = GridSnap(d.MouseX, s.GridSpacing);
    const double ry = GridSnap(d.MouseY, s.GridSpacing);
    // While a window is open, LastPixel must remain where the shape was last drawn, or the erasing
    // draw would miss it.
    if (s.ZoomWindowState == ZoomWindowNone) s.LastPixel = {x, y};

    const PixelPoint at{x, y};
    if (s.ZoomWindowState == ZoomWindowFirstCorner) {
        s.Host->DrawCrosshair(index, s.LastPixel);
        s.Host->DrawCrosshair(index, at);
        s.LastPixel = at;
        s.Host->RefreshCanvas(index);
        s.Readout.clear();
        s.Host->SetReadout(index, s.Readout);
    } else if (s.ZoomWindowState >= ZoomWindowOpen && s.ZoomWindowState <= 9) {
        if (at == s.LastPixel) return;
        // Until the mouse first moves there is no rubber window to take away.
        if (s.ZoomWindowState != ZoomWindowOpen) s.Host->DrawRubberWindow(index, s.AnchorPixel, s.LastPixel);
        s.Host->DrawRubberWindow(index, s.AnchorPixel, at);
        s.LastPixel = at;
        // MouseUp completes a window only from this state, so a click without movement leaves it
        // open.
        if (s.ZoomWindowState == ZoomWindowOpen) s.ZoomWindowState = ZoomWindowMoved;
        s.Host->RefreshCanvas(index);
    } else if (s.ZoomWindowState != ZoomWindowOpenButtonDown) {
        s.Readout = ReadoutText(s, rx, ry);
        s.Host->SetReadout(index, s.Readout);
    }
    if (s.Chains.ButtonSignal != 0 && s.DragActive != 0 && s.ZoomWindowState == ZoomWindowNone) TrackMove(s, button);
}

void MouseUp(CommandSession& s, int16_t index, int16_t button, int16_t /*shift*/, int /*x*/, int /*y*/) {
    Drawing& d = s.D;
    if (s.RedrawRunning != 0) return;
    if (s.DragActive != 0 && s.ZoomWindowState == ZoomWindowNone) {
        // A negative signal marks a release: button 1 is passed on as -1, through MouseMove to
        // TrackMove.
        s.Chains.ButtonSignal = static_cast<int16_t>(-button);
        MouseMove(s, index, s.Chains.ButtonSignal, 0, s.MousePixel.X, s.MousePixel.Y);
        return;
    }
    if (s.BusyFlag == -1) return;
    if (s.PendingCanvas >= 1 && s.PendingCanvas != index + 1) return;
    s.ViewIndex = index;
    if (s.ZoomWindowState == ZoomWindowOpenButtonDown) s.ZoomWindowState = ZoomWindowOpen;
    if (s.ZoomWindowState != ZoomWindowMoved) return;
    const double w = RoundAt(std::abs(s.AnchorPixel.X - s.LastPixel.X), 1);
    const double h = RoundAt(std::abs(s.AnchorPixel.Y - s.LastPixel.Y), 1);
    // A window too thin stays open for a later release: 1 by 40 pixels is refused, 2 by 2 is
    // accepted.
    if (w < MinimumWindowPixels || h < MinimumWindowPixels) return;

    s.ZoomWindowState = ZoomWindowNone;
    s.PendingCanvas = 0;
    // Drawn once more at its last corners to remove it from the canvas.
    s.Host->DrawRubberWindow(index, s.AnchorPixel, s.LastPixel);
    s.Host->RestoreCanvasPointer(d.Command.CommandCode == CommandAnalyse);
    s.Host->SetPromptPanel(s.KeptWindowPrompt);
    s.KeptWindowPrompt.clear();
    if (button == 2) {
        // An abandoned group window must not select on the next zoom window.
        s.GroupWindowArmed = 0;
        return;
    }
    s.Host->SaveView();
    // The corner comes from the last tracked move, in view coordinates before the rotation is
    // undone, which is what WindowBox compares against.
    s.WindowCorner2X = s.HitX;
    s.WindowCorner2Y = s.HitY;
    if (s.GroupWindowArmed == 0) {
        s.Host->ZoomToWindow(std::max(s.WindowCorner1X, s.WindowCorner2X), std::min(s.WindowCorner1X, s.WindowCorner2X),
                             std::max(s.WindowCorner1Y, s.WindowCorner2Y), std::min(s.WindowCorner1Y, s.WindowCorner2Y));
        return;
    }
    SelectWindowGroup(s, s.WindowCorner1X, s.WindowCorner1Y, s.WindowCorner2X, s.WindowCorner2Y);
}

// A colour and its second-style counterpart count as equal: for 3, both 3 and 3 +
// SecondDimensionStyle match. NotColour of -1 inverts the result.
bool GroupColourTaken(const GroupFilter& filter, int16_t colour) {
    if (!filter.ColourTest) return true;
    const bool matches = colour == filter.ColourToMatch || colour == filter.ColourToMatch + SecondDimensionStyle;
    return filter.NotColour == -1 ? !matches : matches;
}

namespace {

// Needs x1 <= x2 and y1 <= y2. Comparisons are strict, so a point on the border is outside.
struct WindowBox {
    double x1, y1, x2, y2;
    const Drawing* d;
    bool Inside(double x, double y, double z = 0) const {
        if (d->ViewAngle1 != 0 || d->ViewAngle2 != 0) fnlib::KFDOROTATE(x, y, z, d->ViewAngle1, d->ViewAngle2);
        return x1 < x && x < x2 && y1 < y && y < y2;
    }
    // Decided by start, end and mid-sweep: from 0 to 180 degrees it tests 0, 180 and 90. The
    // radius may be negative, so its magnitude is used.
    bool ArcInside(double cx, double cy, double z, double r, double a1, double a2) const {
        auto at = [&](double deg, double& x, double& y) {
            x = cx + std::fabs(r) * std::cos(deg * Pi / 180);
            y = cy + std::fabs(r) * std::sin(deg * Pi / 180);
        };
        double x, y;
        at(a1, x, y);
        if (!Inside(x, y, z)) return false;
        at(a2, x, y);
        if (!Inside(x, y, z)) return false;
        at(a1 + (a2 - a1) / 2, x, y);
        return Inside(x, y, z);
    }
};

// Works on CurrentElement and may overwrite its values while measuring text or dimensions, so the
// caller must reload before saving.
bool Taken(CommandSession& s, const WindowBox& box) {
    Drawing& d = s.D;
    const GroupFilter& f = s.Filter;
    ElementBuffer& e = d.CurrentElement;
    const auto& v = e.V;
    switch (e.Type) {
    case TypePoint:
        return f.LinesOnly == 0 && f.ArcsOnly == 0 && f.LinesAndArcs == 0 && box.Inside(v[1], v[2], v[3]);
    case TypeLine:
    case TypeThickLine:
    case TypeHatchLine:
    case TypeText: {
        if (f.PointsOnly != 0 || f.ArcsOnly != 0) return false;
        if ((e.Type == TypeHatchLine || e.Type == TypeText) && (f.LinesOnly != 0 || f.LinesAndArcs != 0)) return false;
        if (e.Type == TypeText) MeasureTextBox(d);
        // Only a plain line carries its own end height; the others share the start's.
        const double z2 = e.Type == TypeLine ? v[6] : v[3];
        return box.Inside(v[1], v[2], v[3]) && box.Inside(v[4], v[5], z2);
    }
    case TypeArc:
        return f.PointsOnly == 0 && f.LinesOnly == 0 && box.ArcInside(v[1], v[2], v[3], v[4], v[5], v[6]);
    case TypeLinearDimension:
    case TypeAngularDimension: {
        if (f.PointsOnly != 0 || f.LinesOnly != 0 || f.ArcsOnly != 0 || f.LinesAndArcs != 0) return false;
        // Read before DimensionAsLine, which works on this same element.
        const bool asArc = e.Type == TypeAngularDimension && e.Colour < SecondDimensionStyle;
        DimensionAsLine(d);
        if (asArc) return box.ArcInside(v[1], v[2], 0, v[4], v[5], v[6]);
        return box.Inside(v[1], v[2]) && box.Inside(v[4], v[5]);
    }
    default: return false;
    }
}

}  // namespace

void SelectWindowGroup(CommandSession& s, double x1, double y1, double x2, double y2) {
    Drawing& d = s.D;
    d.Command.AbortFlag = 0;
    const int16_t n = s.Host->NewChain();
    bool anyTaken = false;
    if (n > 0) {
        const int32_t last = d.LastElementIndex;
        s.Host->SetProgress(true, 0, last - CandidateSlotLast);
        s.Host->SetCopyPen(true);
        const WindowBox box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), &d};
        // The end is fixed before the scan, so elements added while events run are not visited.
        for (int32_t i = FirstDrawingSlot; i <= last && d.Elements.Holds(i); ++i) {
            if (i % GroupScanYieldEvery == 0) {
                s.Host->LetEventsRun();
                s.Host->SetProgress(true, i - CandidateSlotLast, last - CandidateSlotLast);
                // Stopping early keeps the elements already grouped.
                if (d.Command.AbortFlag != 0) {
                    d.Command.AbortFlag = 0;
                    break;
                }
            }
            LoadElem(d, i);
            const ElementBuffer& e = d.CurrentElement;
            if (e.Type < 0 || e.Colour == ColourPlate || !GroupColourTaken(s.Filter, e.Colour)) continue;
            if (e.Layer >= 0 && e.Layer < LayerCount && !d.Layers[e.Layer].Visible) continue;
            // Grouped elements are skipped, except hatch lines with a positive number.
            if (!(e.Group == 0 || (e.Type == TypeHatchLine && e.Group >= 0))) continue;
            if (!Taken(s, box)) continue;
            LoadElem(d, i);
            ElementBuffer& t = d.CurrentElement;
            // Window groups are stored negated: number 1 marks its elements with -1.
            t.Group = static_cast<int16_t>(-n);
            SaveElem(d, i);
            const bool dimension = t.Type == TypeLinearDimension || t.Type == TypeAngularDimension;
            const int16_t colour = dimension && t.Colour > SecondDimensionStyle
                                       ? static_cast<int16_t>(GroupColour + SecondDimensionStyle)
                                       : GroupColour;
            d.Host->DrawElementInColour(t, colour);
            if (!anyTaken) s.Host->SetGroupStart(n, t.V[1], t.V[2]);
            anyTaken = true;
        }
        if (anyTaken) {
            s.Host->GroupAdded();
        } else {
            // Gives the number back when the window caught nothing.
            s.Host->FreeChain(n);
        }
    }
    // Reached on every path, even when no chain number was available.
    s.GroupWindowArmed = 0;
    d.Command.PromptText.clear();
    s.ShowStatus();
    d.Command.PickStep = 0;
    s.Host->SetCopyPen(false);
    s.Host->SetProgress(false, 0, 0);
}

}  // namespace draw
