// The world-to-canvas transform of each canvas, fitting a window into it, and the extents.
#include "draw/geometry/canvas/renderer.h"

#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/event_pump.h"
#include "platform/fnlib.h"

#include <climits>
#include <algorithm>
#include <cmath>

namespace draw {

Renderer::Renderer(Drawing& drawing) : D(drawing) {
    View.Canvases[DrawingCanvas].ViewScale = static_cast<float>(View.DefaultScale);
    // GravityField is a distance in pixels; divided by the scale it becomes a pick radius in
    // drawing units, and it must be worked out again whenever the scale changes.
    View.Canvases[DrawingCanvas].PickRadius = static_cast<float>(Settings.GravityField / View.DefaultScale);
    ScreenFont.Face = Settings.FontName;
    PrinterFont.Face = Settings.FontName;
}

// While printing, a wired printer takes the place of whatever ViewIndex selects. The result is
// null for an index out of range or a canvas that is not wired, so callers have to test it.
Canvas* Renderer::Current() const {
    if (PrintingOn && Printer) return Printer;
    if (View.ViewIndex < 0 || View.ViewIndex >= CanvasCount) return nullptr;
    return Canvases[static_cast<size_t>(View.ViewIndex)];
}

// Without a current canvas the previous width and height stay in force.
void Renderer::TakeCanvasSize() {
    if (Canvas* c = Current()) {
        View.CanvasWidth = c->ScaleWidth();
        View.CanvasHeight = c->ScaleHeight();
    }
}

double Renderer::Now() const {
    if (Clock) return Clock->Seconds();
    // One fallback clock, made at the first call and shared by all renderers that have no Clock.
    static platform::SteadyClock steady;
    return steady.Seconds();
}

void Renderer::RunEvents() {
    if (Pump) Pump->ProcessEvents();
}

// Measures on the drawing canvas whichever view is current, so the result is in that canvas's
// units and callers divide by its scale. Without that canvas both sizes are 0. The screen font is
// set back to the drawing's text height afterwards.
void CanvasTextMetrics::MeasureText(const std::string& text, double height, double& width, double& heightOut) {
    width = heightOut = 0;
    Canvas* canvas = r_.Canvases[DrawingCanvas];
    if (!canvas) return;
    MakeScreenFont(r_, height, 0);
    canvas->SetFont(r_.ScreenFont);
    canvas->TextExtent(text, width, heightOut);
    MakeScreenFont(r_, r_.D.TextHeight, 0);
}

// Printing and the big screen use the 32-bit range and leave v alone. Otherwise v itself is
// limited as well, so the caller sees the changed value, and NaN becomes 0. Rounding takes halves
// to the even number by default: 2.5 gives 2.
int32_t ClampToPixel(const Renderer& r, double& v) {
    if (r.PrintingOn || r.Settings.BigScreen) {
        double rounded = std::nearbyint(v);
        if (!(rounded >= INT32_MIN)) return INT32_MIN;  // also NaN
        if (rounded > INT32_MAX) return INT32_MAX;
        return static_cast<int32_t>(rounded);
    }
    if (std::isnan(v)) v = 0;
    if (std::fabs(v) > PixelLimit) v = v > 0 ? PixelLimit : -PixelLimit;
    return static_cast<int16_t>(std::nearbyint(v));
}

// Canvas y grows downwards, hence the minus. With offsets (100, 200), scale 2, YSign 1 and no
// rotation, the point (10, 20) lands on (120, 160). The sign goes on before the rotation, which
// changes x and y in place.
void WorldToCanvas(const Renderer& r, double x, double y, double z, double& px, double& py) {
    y *= r.View.YSign;
    if (r.View.Rotated()) fnlib::KFDOROTATE(x, y, z, r.View.ViewAngle1, r.View.ViewAngle2);
    const CanvasView& v = r.View.Current();
    px = v.ViewOffsetX + x * v.ViewScale;
    py = v.ViewOffsetY - y * v.ViewScale;
}

// The inverse of WorldToCanvas for a view that is not rotated: (120, 160) in the example there
// gives (10, 20) again. The angles play no part, and the scale must not be 0.
void CanvasToWorld(const Renderer& r, double px, double py, double& x, double& y) {
    const CanvasView& v = r.View.Current();
    x = (px - v.ViewOffsetX) / v.ViewScale;
    y = (v.ViewOffsetY - py) / v.ViewScale * r.View.YSign;
}

void PublishView(Renderer& r) {
    // Taken from the drawing canvas even while another is current, so that fitting the thumbnail
    // does not alter the scale and pick radius the drawing works with.
    const CanvasView& v = r.View.Canvases[DrawingCanvas];
    r.D.ViewScale = v.ViewScale;
    r.D.PickRadius = v.PickRadius;
    r.D.ViewAngle1 = r.View.ViewAngle1;
    r.D.ViewAngle2 = r.View.ViewAngle2;
}

namespace {
void ZoomLimitMessage(Renderer& r, int message) {
    if (r.View.ThumbnailBase != 0) return;
    ShowBox(r.D, Msg(message), "Toldraw", platform::MsgIcon::None);
}
}  // namespace

// Fits a world window into the current canvas and centres it. xmax and xmin are references because
// an empty drawing replaces them with a default window, in the caller's variables too.
void SetView(Renderer& r, double& xmax, double& xmin, double ymax, double ymin) {
    ViewState& vs = r.View;
    double ymaxP = vs.YSign * ymax, yminP = vs.YSign * ymin;
    // Shortens the stored height itself, so the canvas size must be taken again before each call:
    // with a bar of 40, a height of 600 becomes 560, and 520 if SetView runs twice.
    if (r.MachiningBarPixels > 0) vs.CanvasHeight -= r.MachiningBarPixels;
    bool empty = r.D.LastElementIndex == CandidateSlotLast || r.D.Counters.WeightedTotal == 0;
    // Nothing to fit: the window becomes what the canvas shows at the default scale, centred on
    // the origin. A width of 800 at scale 4 gives x from -100 to 100.
    if (empty && !r.Plot.ToolpathShown) {
        xmax = vs.CanvasWidth / vs.DefaultScale / 2;
        xmin = -xmax;
        ymaxP = vs.CanvasHeight / vs.DefaultScale / 2;
        yminP = -ymaxP;
    }
    vs.ViewWindow = {xmax, xmin, ymaxP, yminP};
    double dx = xmax - xmin, dy = ymaxP - yminP;
    // A window of no size (one point, or all elements on one place) has nothing to fit: it
    // is shown around that place at the default scale, not zoomed to the limit with a box.
    const bool sizeless = dx == 0 && dy == 0;
    // A flat window has no extent one way; the tiny value makes that way's scale huge, so the
    // other way decides.
    if (dx == 0) dx = 1e-5;
    if (dy == 0) dy = 1e-5;
    float sy = static_cast<float>(std::fabs(vs.CanvasHeight / dy));
    float sx = static_cast<float>(std::fabs(vs.CanvasWidth / dx));
    float m = r.Plot.ToolpathShown ? 0.85f : 0.95f;
    // The tighter direction wins, less a margin. A window 100 by 50 on a canvas of 800 by 600
    // gives 8 and 12, so the scale is 8 * 0.95 = 7.6.
    float s = sy > sx ? sx * m : sy * m;
    if (sizeless) s = std::clamp(static_cast<float>(vs.DefaultScale), MinimumScale, MaximumScale);
    // The thumbnail keeps its raw scale, because RenderThumbnail tests it against the same limits.
    if (vs.ViewIndex != ThumbnailCanvas) {
        if (s > MaximumScale) {
            s = MaximumScale;
            ZoomLimitMessage(r, 1077);
        }
        if (s < MinimumScale) {
            s = MinimumScale;
            ZoomLimitMessage(r, 1078);
        }
    }
    CanvasView& v = vs.Current();
    v.ViewScale = s;
    v.PickRadius = static_cast<float>(r.Settings.GravityField / s);
    // Puts the middle of the window in the middle of the canvas. In the example above, with x from
    // 0 to 100, the offset is 800 - 20 - 760 = 20, which leaves 20 pixels free on both sides.
    v.ViewOffsetX = vs.CanvasWidth - (vs.CanvasWidth - dx * s) / 2 - s * xmax;
    v.ViewOffsetY = vs.CanvasHeight - (vs.CanvasHeight - dy * s) / 2 + s * yminP;
    PublishView(r);
}

// Centres the window last set by SetView again, at the scale already stored in the view. Its y
// limits carry YSign already, so the sign is not applied here.
void ApplyZoom(Renderer& r) {
    ViewState& vs = r.View;
    CanvasView& v = vs.Current();
    double s = v.ViewScale;
    double c = (vs.ViewWindow.XMax - vs.ViewWindow.XMin) * s;
    double f = (vs.ViewWindow.YMax - vs.ViewWindow.YMin) * s;
    v.ViewOffsetX = vs.CanvasWidth - (vs.CanvasWidth - c) / 2 - vs.ViewWindow.XMax * s;
    v.ViewOffsetY = vs.CanvasHeight - (vs.CanvasHeight - f) / 2 + vs.ViewWindow.YMin * s;
    // Must come before the division below, which a scale of 0 would spoil.
    if (v.ViewScale == 0) v.ViewScale = 0.001f;
    v.PickRadius = static_cast<float>(r.Settings.GravityField / v.ViewScale);
    PublishView(r);
}

// Holds one earlier view for each canvas; a new save overwrites it.
void SaveView(Renderer& r) {
    CanvasView& v = r.View.Current();
    v.SavedScale = v.ViewScale;
    v.SavedOffsetX = v.ViewOffsetX;
    v.SavedOffsetY = v.ViewOffsetY;
}

void RestoreView(Renderer& r) {
    CanvasView& v = r.View.Current();
    v.ViewScale = static_cast<float>(v.SavedScale);
    v.ViewOffsetX = v.SavedOffsetX;
    v.ViewOffsetY = v.SavedOffsetY;
    // The pick radius is not saved with the view, so it is derived from the restored scale; with
    // scale 0 the old one stays.
    if (v.ViewScale != 0) v.PickRadius = static_cast<float>(r.Settings.GravityField / v.ViewScale);
    PublishView(r);
}

namespace {

// The box starts beyond every coordinate a drawing holds, so that an element anywhere within
// ValueLimit widens it from both sides (a start at 9999999 kept an x min there for a drawing
// that lies farther out). A box nothing widened is reported with the values it always had.
constexpr double NoExtent = 9999999;
struct ExtentBox {
    double xmax = -HUGE_VAL, ymax = -HUGE_VAL, xmin = HUGE_VAL, ymin = HUGE_VAL;
    // The two axes are judged apart. An untouched axis still has its maximum below its minimum,
    // and that order is kept in the reported values.
    void Report(Extents& e) const {
        const bool x = xmax >= xmin, y = ymax >= ymin;
        e = {x ? xmax : -NoExtent, y ? ymax : -NoExtent, x ? xmin : NoExtent, y ? ymin : NoExtent};
    }
};

// Gathers the box in projected coordinates, the plane the view shows, so a point has to go through
// Project before Widen; Add does both.
class ExtentsWalker {
public:
    explicit ExtentsWalker(Renderer& r) : r_(r) {}

    void Add(double x, double y, double z, bool clearsFlag = true) {
        Project(x, y, z);
        Widen(x, y, clearsFlag);
    }
    void Project(double& x, double& y, double z) const {
        if (r_.View.Rotated()) fnlib::KFDOROTATE(x, y, z, r_.View.ViewAngle1, r_.View.ViewAngle2);
    }
    // Only a move of the right edge concerns ExtentsByText: geometry that reaches farther right
    // than a text clears the flag.
    void Widen(double x, double y, bool clearsFlag = true) {
        if (x > box.xmax) {
            box.xmax = x;
            if (clearsFlag) r_.View.ExtentsByText = 0;
        }
        if (x < box.xmin) box.xmin = x;
        if (y > box.ymax) box.ymax = y;
        if (y < box.ymin) box.ymin = y;
    }
    void Measure(const std::string& text, double height, double& w, double& h) {
        CanvasTextMetrics metrics(r_);
        metrics.MeasureText(text, height, w, h);
    }
    ExtentBox box;

private:
    Renderer& r_;
};

bool LayerHidden(const Drawing& d, int16_t layer) {
    // A layer number outside the table counts as visible.
    if (layer < 0 || layer >= LayerCount) return false;
    return d.Layers[static_cast<size_t>(layer)].Visible == 0;
}

// The points of a circle at every step strictly between the start and end angles.
template <typename F>
void ArcQuadrantPoints(double start, double end, double step, F add) {
    // An arc that passes through 0 has an end above 360, so the steps go round twice: from 300 to
    // 420 with step 90, only 360 is added. The ends themselves are left to the caller.
    double top = end > 360.01 ? 720 : 360;
    for (double a = 0; a <= top + 1e-9; a += step)
        if (a > start && a < end) add(a);
}

}  // namespace

// Walks the elements after ThumbnailBase, widens the box by each visible one and stores the result
// at the end. LoadElem puts every element into d.CurrentElement, so whatever was there before the
// call is lost.
void FindExtents(Renderer& r) {
    Drawing& d = r.D;
    ExtentsWalker w(r);
    int32_t last = d.ParkedLastIndex >= FirstDrawingSlot ? d.ParkedLastIndex : d.LastElementIndex;
    // Text is measured on the drawing canvas and needs that canvas's scale, which differs from the
    // current one while the thumbnail is rendered.
    const double s0 = r.View.Canvases[DrawingCanvas].ViewScale;
    const double s = r.View.Current().ViewScale;
    // Unrotated, a circle's extremes lie at the quadrants. A rotated one shows as an ellipse with
    // extremes elsewhere, so it is sampled every 15 degrees.
    const double step = r.View.Rotated() ? 15 : 90;
    for (int32_t i = r.View.ThumbnailBase + 1; i <= last; ++i) {
        if (!d.Elements.Holds(i)) break;
        LoadElem(d, i);
        const ElementBuffer& e = d.CurrentElement;
        if (e.Type < 0 || LayerHidden(d, e.Layer)) continue;
        const auto& v = e.V;
        switch (e.Type) {
        case TypePoint:
            w.Add(v[1], v[2], v[3]);
            break;
        case TypeLine:
            w.Add(v[1], v[2], v[3]);
            w.Add(v[4], v[5], v[6]);
            break;
        case TypeText: {
            w.Add(v[1], v[2], v[3]);
            double tw = 0, th = 0;
            w.Measure(e.Text, v[3], tw, th);
            // Turns the measured size into drawing units: 80 pixels at scale 4 are 20 units. At
            // scale 0 only the text's own position counts.
            double x = v[1] + (s0 != 0 ? tw / s0 : 0), y = v[2] + (s0 != 0 ? th / s0 : 0);
            w.Project(x, y, 0);
            // Set before Widen, which is told not to clear it; a later element that reaches
            // farther right still can.
            r.View.ExtentsByText = -1;
            w.Widen(x, y, false);
            break;
        }
        case TypeArc: {
            double rad = v[4];
            auto at = [&](double deg) {
                double a = fnlib::KFDEGTORAD(deg);
                w.Add(v[1] + rad * std::cos(a), v[2] + rad * std::sin(a), v[3]);
            };
            at(v[5]);
            at(v[6]);
            ArcQuadrantPoints(v[5], v[6], step, at);
            break;
        }
        case TypeThickLine: {
            double c = std::fabs(v[6]) * s;
            for (int end = 0; end < 2; ++end) {
                double x = end ? v[4] : v[1], y = end ? v[5] : v[2];
                w.Project(x, y, v[3]);
                // Two opposite corners are enough to widen all four sides of the box round this
                // end.
                w.Widen(x + c, y + c);
                w.Widen(x - c, y - c);
            }
            break;
        }
        case TypeLinearDimension:
        case TypeAngularDimension: {
            if (r.View.Rotated()) break;
            double x = v[5], y = v[6];
            if (e.Type == TypeAngularDimension && v[6] == AngularDimensionMarker) {
                // Here v[5] is a radius and the text sits halfway between the two angles: 30 and
                // 90 degrees give 60, and with radius 10 about the origin the place is (5, 8.66).
                double mid = fnlib::KFDEGTORAD(v[3] + (v[4] - v[3]) / 2);
                x = v[1] + std::fabs(v[5]) * std::cos(mid);
                y = v[2] + std::fabs(v[5]) * std::sin(mid);
            }
            if (e.Colour < SecondDimensionStyle) {
                // A text position between the two x values, in either order, means the horizontal
                // distance is shown, otherwise the vertical one. With x values 0 and 100, a text
                // at 40 shows 100.
                bool across = (v[5] >= v[1] && v[5] <= v[3]) || (v[5] > v[3] && v[5] < v[1]);
                double value = across ? std::fabs(v[3] - v[1]) : std::fabs(v[4] - v[2]);
                double tw = 0, th = 0;
                w.Measure(" " + FormatDimensionText(value, d.DimPlaces) + " ", d.TextHeight, tw, th);
                // Kept in the renderer because dimensions of the second style do not measure and
                // use the last margin found. A text 60 pixels wide at scale 4 gives 15.
                r.LastDimensionMargin = s0 != 0 ? std::nearbyint(std::max(tw, th) / s0) : 0;
            }
            double b = r.LastDimensionMargin;
            // The bare position is compared and the margin added only when a side moves, which
            // Widen cannot do.
            if (x > w.box.xmax) {
                w.box.xmax = x + b;
                r.View.ExtentsByText = 0;
            }
            if (x < w.box.xmin) w.box.xmin = x - b / 2;
            if (y > w.box.ymax) w.box.ymax = y + b / 2;
            if (y < w.box.ymin) w.box.ymin = y - b / 2;
            break;
        }
        default:
            break;
        }
    }
    if (r.Plot.ToolpathShown) {
        const Extents& t = r.Plot.ToolpathExtents;
        // The toolpath's upper corner can only raise the maxima and its lower corner only lower
        // the minima.
        double x = t.XMax, y = t.YMax;
        w.Project(x, y, r.Plot.ToolpathZMax);
        if (x > w.box.xmax) {
            w.box.xmax = x;
            r.View.ExtentsByText = 0;
        }
        if (y > w.box.ymax) w.box.ymax = y;
        x = t.XMin;
        y = t.YMin;
        w.Project(x, y, r.Plot.ToolpathZMin);
        if (x < w.box.xmin) w.box.xmin = x;
        if (y < w.box.ymin) w.box.ymin = y;
    }
    w.box.Report(d.DrawingExtents);
}

}  // namespace draw
