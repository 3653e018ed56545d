// CurrentElement into pixels: colours, pens, the world-space primitives and the dispatcher.
#include "draw/geometry/canvas/renderer.h"

#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

// Arc chords are drawn only from points this near the canvas.
constexpr double ChordMargin = 1000;
// Line-style markers in Extra while LineStyle is on.
constexpr double DottedMarker = -9999;
constexpr double DashDotMarker = -99999;
// The spacing of the markers lets range tests work beside exact ones: EndDot takes Extra below
// DashDotMarker as wide, and ArcChordCount takes values between WideMarker and -9998 as dotted or
// dash-dot. A changed marker must keep this order.
constexpr double WideMarker = -999999;

// True lifts the DrawLimit cut-offs in the primitives below.
bool Unlimited(const Renderer& r) { return r.PrintingOn || r.Settings.BigScreen; }

// A layer number outside the table counts as visible, so the index is never used unchecked. Zero
// is hidden and every other value is shown.
bool LayerHidden(const Drawing& d, int16_t layer) {
    if (layer < 0 || layer >= LayerCount) return false;
    return d.Layers[static_cast<size_t>(layer)].Visible == 0;
}

double ElementExtra(const Renderer& r) { return ExtraNumber(r.D.CurrentElement.Extra); }

// Set while a thick line or arc draws its centre through the thin-element primitives during a
// live backplot move, so that the move is animated as a line or arc would be.
struct LiveAs {
    bool line = false;
    bool arc = false;
};
// DrawLine and DrawArc read this on each call, so the thick routines set it around the centre
// stroke alone and clear it straight after. Left set, a later hatch or dimension line would be
// paced as a tool move.
LiveAs liveAs;

// The element's type decides as well as the live state: hatch lines and dimension lines also pass
// through DrawLine and must appear at once.
bool LiveLine(const Renderer& r) {
    return r.Plot.Live() && (r.D.CurrentElement.Type == TypeLine || liveAs.line);
}
bool LiveArc(const Renderer& r) {
    return r.Plot.Live() && (r.D.CurrentElement.Type == TypeArc || liveAs.arc);
}

// The caller has already multiplied y by YSign. Rotation works on the parameter copies and comes
// before scaling; y is subtracted because pixel rows grow downwards: with offset 300 and scale 2,
// y = 10 lands on row 280. The result is neither rounded nor limited, so callers test it against
// DrawLimit or pass it through ClampToPixel.
void ToPixels(const Renderer& r, double x, double y, double z, double& px, double& py) {
    if (r.View.Rotated()) fnlib::KFDOROTATE(x, y, z, r.View.ViewAngle1, r.View.ViewAngle2);
    const CanvasView& v = r.View.Current();
    px = v.ViewOffsetX + x * v.ViewScale;
    py = v.ViewOffsetY - y * v.ViewScale;
}

void SetPenStyle(Renderer& r, Canvas& c) {
    DrawStyle style = r.CanvasDrawStyle;
    bool wide = false;
    if (r.Settings.LineStyle) {
        double extra = ElementExtra(r);
        if (extra == DottedMarker) style = DrawStyle::Dot;
        else if (extra == DashDotMarker) style = DrawStyle::DashDot;
        else if (extra == WideMarker) {
            style = DrawStyle::Solid;
            wide = true;
        }
    }
    c.SetDrawStyle(style);
    // On paper a dotted or dash-dot pen stays 1 wide, while a solid one takes the printer width,
    // tripled for the wide marker: width 4 gives 12. On screen the width is set for wide lines
    // alone; others rely on the width of 1 that DrawElement leaves behind.
    if (c.IsPrinter())
        c.SetPenWidth(style != DrawStyle::Solid ? 1 : (wide ? 3 : 1) * r.Settings.PrinterPenWidth);
    else if (wide)
        c.SetPenWidth(3);
}

// The end dot of a line or arc with EndpointMarks on.
void EndDot(Renderer& r, Canvas& c, int x, int y, Rgb rgb) {
    int before = c.PenWidth();
    if (c.IsPrinter()) {
        c.SetPenWidth(3 * r.Settings.PrinterPenWidth);
        c.Pixel(x, y, rgb);
        c.SetPenWidth(before);
    } else {
        // A wide line is 3 pixels across, so its dot needs 5 to stand out. On screen the pen is
        // left at width 1 whatever it was before; a caller that goes on drawing must restore its
        // own width.
        c.SetPenWidth(r.Settings.LineStyle && ElementExtra(r) < DashDotMarker ? 5 : 3);
        c.Pixel(x, y, rgb);
        c.SetPenWidth(1);
    }
}

bool NearCanvas(const Renderer& r, double px, double py) {
    return px >= -ChordMargin && px <= r.View.CanvasWidth + ChordMargin && py >= -ChordMargin &&
           py <= r.View.CanvasHeight + ChordMargin;
}

// Draws a live line from P1 towards P2 in steps, pacing each step with the tool timer.
void DrawLiveLine(Renderer& r, Canvas& c, double x1, double y1, double x2, double y2, Rgb rgb) {
    double length = fnlib::KFRAD(x2 - x1, y2 - y1);
    double s = 2 * r.Plot.ToolStepPixels;
    // A patterned line is drawn in one stroke, so its pattern is not restarted at each step. A
    // step of zero also becomes the full length, because t would otherwise never advance.
    if (c.GetDrawStyle() != DrawStyle::Solid || s <= 0) s = length;
    // A move on the spot still takes its turn with the timer and leaves a dot; returning here also
    // keeps the division by length out of reach.
    if (length <= 0) {
        PaceDrawing(r, x2, y2);
        c.Pixel(static_cast<int>(x2), static_cast<int>(y2), rgb);
        return;
    }
    auto at = [&](double t, double& x, double& y) {
        x = x1 + (x2 - x1) * t / length;
        y = y1 + (y2 - y1) * t / length;
    };
    double t = 0, lastX = x1, lastY = y1;
    while (t < length) {
        t += s;
        double x, y;
        // Three timer steps go to each drawn piece, and the last piece runs exactly to the end.
        // With length 100 and ToolStepPixels 5, s is 10: pieces 0-30, 30-60 and 60-90 are paced at
        // every 10 pixels, then 90-100 closes the line with its end pixel. Without paced moves the
        // first pass draws everything.
        if (t + 2 * s > length || !r.Plot.PacedMoves) {
            t = length;
            at(t, x, y);
            PaceDrawing(r, x, y);
            c.Line(static_cast<int>(std::lround(lastX)), static_cast<int>(std::lround(lastY)),
                   static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), rgb);
            c.Pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), rgb);
        } else {
            for (int k = 0; k < 3; ++k) {
                at(t + k * s, x, y);
                PaceDrawing(r, x, y);
            }
            t += 2 * s;
            at(t, x, y);
            c.Line(static_cast<int>(std::lround(lastX)), static_cast<int>(std::lround(lastY)),
                   static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), rgb);
        }
        lastX = x;
        lastY = y;
        // Tested after the piece is drawn, so an abort leaves the line standing up to the last
        // position reached.
        if (r.D.Command.AbortFlag == -1) break;
    }
}

void DrawThickLine(Renderer& r, Canvas& c, int16_t code, Rgb rgb);
void DrawThickArc(Renderer& r, Canvas& c, Rgb rgb);

}  // namespace

// Returns how many straight chords replace the arc, from 1 to 100000, or 0 for a zero radius. The
// count follows the zoom, because ArcDrawStep is a distance in pixels that is divided by the view
// scale.
int ArcChordCount(const Renderer& r, double startDeg, double endDeg, double radius, bool live) {
    if (radius == 0) return 0;
    double scale = r.View.Current().ViewScale;
    if (scale == 0) scale = 0.001;
    double s = r.Settings.ArcDrawStep / scale;
    // A finer step gives the timer more stops along the arc: a fifteenth of the deviation makes
    // nearly four times as many chords on a large arc.
    if (live && r.Plot.PacedMoves) s /= 15;
    double ar = std::fabs(radius);
    double n = 1;
    if (ar >= s) {
        // s is how far a chord may stray from the arc, and the angle follows from the chord length
        // over the distance ar - s. With radius 100 and s 0.5 the chord is about 19.97 long and
        // the step 0.198 radians, so a sweep from 0 to 180 degrees gives 15.9 + 1, rounded to 17
        // chords. A radius below s stays a single chord.
        double step = fnlib::KFANG(ar - s, 2 * std::sqrt(std::max(0.0, radius * radius - (ar - s) * (ar - s))));
        double sweep = std::fabs(fnlib::KFDEGTORAD(endDeg) - fnlib::KFDEGTORAD(startDeg));
        n = step > 0 ? std::nearbyint(sweep / step + 1) : 1;
    }
    if (r.Settings.LineStyle) {
        double extra = ExtraNumber(r.D.CurrentElement.Extra);
        // Dotted and dash-dot arcs get half the chords, so that each is long enough to carry the
        // pattern. A single chord would round to 0 here; the clamp below brings it back to 1.
        if (extra > WideMarker && extra < -9998) n = std::nearbyint(n / 2);
    }
    // A chord count beyond a few pixels per chord at any zoom only costs time.
    return static_cast<int>(std::clamp(n, 1.0, 100000.0));
}

// Transforms both ends, drops what cannot be seen, clips the rest and then either strokes the line
// or hands it to DrawLiveLine. The colour is a reference and becomes black on a monochrome
// printer, which is why callers that draw several parts copy it afresh before each call.
void DrawLine(Renderer& r, double x1, double y1, double x2, double y2, double z1, double z2, Rgb& rgb) {
    Canvas* c = r.Current();
    if (!c) return;
    if (r.PrintingOn && c->Monochrome()) rgb = Black;
    double px1, py1, px2, py2;
    ToPixels(r, x1, y1 * r.View.YSign, z1, px1, py1);
    ToPixels(r, x2, y2 * r.View.YSign, z2, px2, py2);
    double ax = ClampToPixel(r, px1), ay = ClampToPixel(r, py1);
    double bx = ClampToPixel(r, px2), by = ClampToPixel(r, py2);
    const double w = r.View.CanvasWidth, h = r.View.CanvasHeight;
    // Both ends beyond the same edge means nothing can show. A line passing a corner diagonally
    // can survive this test and is left to the clipping below.
    if ((ax < 0 && bx < 0) || (ay < 0 && by < 0) || (ax > w && bx > w) || (ay > h && by > h)) return;

    // Clip to the circle round the canvas; points in the square about it count as inside.
    const double cx = w / 2, cy = h / 2, radius = fnlib::KFRAD(cx, cy);
    // For an 800 x 600 canvas the centre is (400, 300) and the radius 500, so mx is 100 and my is
    // 200: points count as inside from -100 to 900 across and -200 to 800 down.
    const double mx = radius - cx, my = radius - cy;
    auto inside = [&](double x, double y) { return x >= -mx && x <= w + mx && y >= -my && y <= h + my; };
    bool in1 = inside(ax, ay), in2 = inside(bx, by);
    if (!in1 || !in2) {
        double dx = bx - ax, dy = by - ay;
        double length = std::sqrt(dx * dx + dy * dy);
        // Keeps the unit vector finite when both ends fall on one pixel.
        if (length == 0) length = std::sqrt(1e-7);
        double ux = dx / length, uy = dy / length;
        double nx = uy, ny = -ux;
        // The signed distance of the line from the centre, measured along its normal. Beyond the
        // radius the line misses the circle; within 1e-5 of it the half chord is taken as 0, which
        // also keeps the square root from a negative value.
        double d = (ax - cx) * nx + (ay - cy) * ny;
        if (std::fabs(radius) - std::fabs(d) < -r.D.GeometricEpsilon) return;
        double half = std::fabs(radius) - std::fabs(d) <= 1e-5 ? 0 : std::sqrt(radius * radius - d * d);
        double fx = cx + d * nx, fy = cy + d * ny;
        // Positions of the two crossings along the line, measured from P1.
        double tFoot = (fx - ax) * ux + (fy - ay) * uy;
        double tNear = tFoot - half, tFar = tFoot + half;
        // Only the part of the chord that the line itself covers is drawn: a segment that ends
        // before the circle must not grow out to it.
        double t0 = in1 ? 0 : std::max(0.0, tNear);
        // An end that is inside stays where it is. On the 800 x 600 canvas a line from (-500, 300)
        // to (400, 300) has its foot at 900 and half chord 500, so t0 is 400, t1 is 900 and the
        // line is drawn from (-100, 300).
        double t1 = in2 ? length : std::min(length, tFar);
        // The circle is crossed by the line's extension and not by the segment itself, so nothing
        // is drawn.
        if (t0 > t1) return;
        double nax = ax + ux * t0, nay = ay + uy * t0;
        double nbx = ax + ux * t1, nby = ay + uy * t1;
        ax = std::nearbyint(nax);
        ay = std::nearbyint(nay);
        bx = std::nearbyint(nbx);
        by = std::nearbyint(nby);
    }
    int ix1 = static_cast<int>(ax), iy1 = static_cast<int>(ay), ix2 = static_cast<int>(bx), iy2 = static_cast<int>(by);
    bool liveLine = LiveLine(r);
    if (r.PrintingOn || !liveLine) {
        c->Line(ix1, iy1, ix2, iy2, rgb);
        // Canvas::Line leaves out its end pixel; this dot closes the line so that joined elements
        // show no gap.
        c->Pixel(ix2, iy2, rgb);
    }
    if (r.D.EndpointMarks) {
        EndDot(r, *c, ix1, iy1, rgb);
        EndDot(r, *c, ix2, iy2, rgb);
    }
    // The live drawing replaces the plain stroke above. Printing takes the plain stroke even while
    // the plot is live.
    if (liveLine && !r.PrintingOn) DrawLiveLine(r, *c, ax, ay, bx, by, rgb);
}

void DrawArc(Renderer& r, double cx, double cy, double z, double startDeg, double endDeg, double radius, Rgb& rgb) {
    Canvas* c = r.Current();
    if (!c || radius == 0) return;
    // Non-finite values could make the chord count NaN, which cannot be converted to an int.
    if (!std::isfinite(startDeg) || !std::isfinite(endDeg) || !std::isfinite(radius)) return;
    if (r.PrintingOn && c->Monochrome()) rgb = Black;
    // Mirroring in y also reverses the turning direction, so the radius changes sign with the
    // angles: centre y 5, radius 10, 0 to 90 degrees becomes centre y -5, radius -10, 0 to -90.
    if (r.View.YSign == -1) {
        cy = -cy;
        radius = -radius;
        startDeg = -startDeg;
        endDeg = -endDeg;
    }
    if (radius > 0) {
        // The sign of the radius gives the direction: positive runs counter-clockwise with the end
        // above the start, negative clockwise with the start above the end. So 350 to 10 becomes
        // 350 to 370, a sweep of 20 degrees, and equal angles become a full circle.
        if (endDeg <= startDeg) endDeg += 360 * std::floor((startDeg - endDeg) / 360 + 1);
    } else if (startDeg <= endDeg) {
        startDeg += 360 * std::floor((endDeg - startDeg) / 360 + 1);
    }
    bool live = LiveArc(r);
    double a0 = fnlib::KFDEGTORAD(startDeg), a1 = fnlib::KFDEGTORAD(endDeg);
    // A live arc runs from its end angle to its start angle; the first point and every chord below
    // follow the swapped order.
    if (live) std::swap(a0, a1);
    const double ar = std::fabs(radius);
    auto point = [&](double a, double& px, double& py) {
        ToPixels(r, cx + ar * std::cos(a), cy + ar * std::sin(a), z, px, py);
    };
    double fx, fy;
    point(a0, fx, fy);
    double prevX = ClampToPixel(r, fx), prevY = ClampToPixel(r, fy);
    int n = ArcChordCount(r, startDeg, endDeg, radius, live);
    if (NearCanvas(r, prevX, prevY) && r.D.EndpointMarks) {
        // EndDot leaves a screen pen at width 1, which would thin the chords of a wide arc still
        // to come.
        int before = c->PenWidth();
        EndDot(r, *c, static_cast<int>(prevX), static_cast<int>(prevY), rgb);
        c->SetPenWidth(before);
    }
    const bool unlimited = Unlimited(r);
    const bool pacedLive = live && r.Plot.PacedMoves && !r.PrintingOn;
    for (int k = 1; k <= n; ++k) {
        bool last = k == n;
        double px, py;
        point(last ? a1 : a0 + k * (a1 - a0) / n, px, py);
        // A skipped point does not move prevX and prevY, so the next chord starts from the last
        // accepted point.
        if (!unlimited && (std::fabs(px) > DrawLimit || std::fabs(py) > DrawLimit)) {
            if (last) return;
            continue;
        }
        double qx = ClampToPixel(r, px), qy = ClampToPixel(r, py);
        if (!last) {
            if (pacedLive) PaceDrawing(r, qx, qy);
            // Inner chords are judged by the point they start from, the last one by the point it
            // reaches.
            if (NearCanvas(r, prevX, prevY))
                c->Line(static_cast<int>(prevX), static_cast<int>(prevY), static_cast<int>(qx), static_cast<int>(qy), rgb);
        } else if (NearCanvas(r, qx, qy)) {
            c->Line(static_cast<int>(prevX), static_cast<int>(prevY), static_cast<int>(qx), static_cast<int>(qy), rgb);
            // Fills the end pixel that Line leaves out, still at the arc's own width; the width
            // goes to 1 only after the dots.
            c->Pixel(static_cast<int>(qx), static_cast<int>(qy), rgb);
            if (r.D.EndpointMarks) EndDot(r, *c, static_cast<int>(qx), static_cast<int>(qy), rgb);
            c->SetPenWidth(1);
        }
        // Reached without paced moves too, so every live arc that gets this far reports its final
        // position to the timer.
        if (last && live) PaceDrawing(r, qx, qy);
        prevX = qx;
        prevY = qy;
    }
}

void DrawPointMarker(Renderer& r, double x, double y, double z, Rgb& rgb) {
    Canvas* c = r.Current();
    if (!c) return;
    bool printer = r.PrintingOn && r.Printer;
    if (printer && c->Monochrome()) rgb = Black;
    // Arm length of the cross in pixels, larger on paper because printer pixels are finer. It also
    // serves as the margin of the visibility test, so a marker centred just off the canvas still
    // shows its arm.
    int a = printer ? 32 : (r.View.ViewIndex == ThumbnailCanvas ? 2 : 4);
    double fx, fy;
    ToPixels(r, x, y * r.View.YSign, z, fx, fy);
    if (!Unlimited(r) && (std::fabs(fx) > DrawLimit || std::fabs(fy) > DrawLimit)) return;
    int px = ClampToPixel(r, fx), py = ClampToPixel(r, fy);
    if (px < -a || px > r.View.CanvasWidth + a || py < -a || py > r.View.CanvasHeight + a) return;
    // With a route file open a point is a single dot in named colour 21, whatever colour was
    // passed.
    if (!printer && r.Plot.RouteFileOpen) {
        c->Pixel(px, py, r.Colours[21]);
        return;
    }
    // Both strokes are shifted by one because Line omits its end pixel: at 100 with an arm of 4
    // the pixels 97 to 103 are drawn, an even cross. The centre is then opened in the background
    // colour.
    c->Line(px - a + 1, py, px + a, py, rgb);
    c->Line(px, py + a - 1, px, py - a, rgb);
    c->Pixel(px, py, r.Colours.Background());
}

// Takes surface pixels, not world coordinates, so neither rotation nor YSign applies. If one
// coordinate is beyond DrawLimit the whole line is dropped rather than clipped. The pen is left
// solid and 1 wide.
void DrawPixelLine(Renderer& r, double x1, double y1, double x2, double y2, Rgb& rgb) {
    Canvas* c = r.Current();
    if (!c) return;
    if (!Unlimited(r) && (std::fabs(x1) > DrawLimit || std::fabs(y1) > DrawLimit || std::fabs(x2) > DrawLimit ||
                          std::fabs(y2) > DrawLimit))
        return;
    if (r.PrintingOn && c->Monochrome()) rgb = Black;
    c->SetPenWidth(1);
    c->SetDrawStyle(DrawStyle::Solid);
    c->Line(ClampToPixel(r, x1), ClampToPixel(r, y1), ClampToPixel(r, x2), ClampToPixel(r, y2), rgb);
}

void MakeScreenFont(Renderer& r, double height, int escapement) {
    double scale = r.View.Current().ViewScale;
    double hp = r.D.ScaleDimensions ? 0.8 * scale * height : height;
    double wp = r.D.ScaleDimensions ? 0.8 * scale * 0.44 * height : 0.44 * height;
    int h = static_cast<int>(std::nearbyint(hp));
    int e = -escapement;
    // Only the record is prepared here; the caller passes it to the canvas. The match looks at
    // height and escapement alone, so a changed font name or a changed width needs
    // ScreenFontCached cleared to take effect.
    if (r.ScreenFontCached && h == r.ScreenFont.Height && e == r.ScreenFont.Escapement) return;
    // Huge letters only cost time; the font in use stays.
    if (hp > 400 && r.ScreenFontCached) return;
    r.ScreenFont.Face = r.Settings.FontName;
    r.ScreenFont.Height = h;
    r.ScreenFont.Width = static_cast<int>(std::nearbyint(wp));
    r.ScreenFont.Escapement = e;
    r.ScreenFontCached = true;
}

namespace {
// The printer font keeps the screen's physical letter size when dimensions are not scaled.
constexpr double ScreenTwipsPerPixel = 15;

void MakePrinterFont(Renderer& r, Canvas& printer, double height, int escapement) {
    double scale = r.View.Current().ViewScale;
    // At 2.4 twips per printer pixel a height of 12 becomes 12 x 15 / 2.4 = 75 pixels. With scaled
    // dimensions the height follows the view scale instead, as on screen. Height and width are
    // kept at 1 or more, since a width of 0 would ask for the face's own.
    double hp = r.D.ScaleDimensions ? height * scale * 0.8 : height * ScreenTwipsPerPixel / printer.TwipsPerPixelX();
    double wp = r.D.ScaleDimensions ? height * 0.44 * scale * 0.8 : height * ScreenTwipsPerPixel / printer.TwipsPerPixelY() * 0.44;
    r.PrinterFont.Face = r.Settings.FontName;
    r.PrinterFont.Height = std::max(1, static_cast<int>(std::nearbyint(hp)));
    r.PrinterFont.Width = std::max(1, static_cast<int>(std::nearbyint(wp)));
    r.PrinterFont.Escapement = -escapement;
    printer.SetFont(r.PrinterFont);
}
}  // namespace

void DrawTextElement(Renderer& r, double x, double y, const std::string& text, Rgb& rgb) {
    Canvas* c = r.Current();
    if (!c) return;
    bool printer = r.PrintingOn && r.Printer;
    if (!printer && r.View.ViewIndex == ThumbnailCanvas) return;
    // For a text V[3] is its own letter height; a value that rounds to 0 at four places means the
    // drawing's text height.
    double height = fnlib::KFROUND(r.D.CurrentElement.V[3], 4) == 0 ? r.D.TextHeight : r.D.CurrentElement.V[3];
    const CanvasView& v = r.View.Current();
    double fx = v.ViewOffsetX + x * v.ViewScale, fy = v.ViewOffsetY - y * v.ViewScale;
    int px = ClampToPixel(r, fx), py = ClampToPixel(r, fy);
    int m = printer ? 32 : 4;
    if (px < -m || px > r.View.CanvasWidth + m || py < -m || py > r.View.CanvasHeight + m) return;
    if (printer) {
        if (c->Monochrome()) rgb = Black;
        MakePrinterFont(r, *c, height, 0);
        c->TextOut(px, py - r.PrinterFont.Height, text, rgb);
        return;
    }
    MakeScreenFont(r, height, 0);
    c->SetFont(r.ScreenFont);
    // TextOut places the top left of the text, while the element's point is at the bottom left, so
    // the text is raised by its height.
    c->TextOut(px, py - r.ScreenFont.Height, text, rgb);
    // Puts the shared font record back to the drawing's text height after a text with a height of
    // its own.
    MakeScreenFont(r, r.D.TextHeight, 0);
}

Rgb ShownColour(Renderer& r, int16_t& code) {
    const int16_t currentColour = r.D.CurrentColour;
    const int32_t fudge = r.Settings.ColourFudge;
    // An element in the background colour would be invisible: it takes the next code. A
    // dimension of the second style is judged by its colour proper and keeps its style.
    const bool styled = code >= SecondDimensionStyle;
    int16_t proper = styled ? static_cast<int16_t>(code - SecondDimensionStyle) : code;
    Rgb seen = r.Resolver.Resolve(proper, r.Colours, currentColour, fudge);
    // Codes are tried upwards and wrap from 18 to 0. The guard ends the search after 40 tries,
    // more than two rounds of the 19 codes, in case every one resolves to the background. The code
    // found goes back to the caller, because DrawDimension resolves it again.
    for (int guard = 0; seen == r.Colours.Background() && guard < 40; ++guard) {
        proper = static_cast<int16_t>(proper + 1);
        if (proper > 18) proper = 0;
        seen = r.Resolver.Resolve(proper, r.Colours, currentColour, fudge);
    }
    code = styled ? static_cast<int16_t>(proper + SecondDimensionStyle) : proper;
    return seen;
}

void DrawElement(Renderer& r, int16_t& code) {
    Canvas* c = r.Current();
    if (!c) return;
    ElementBuffer& e = r.D.CurrentElement;
    // A hidden layer does not hold back elements of InternalLayer or above, nor any element while
    // the toolpath is shown.
    if (LayerHidden(r.D, e.Layer) && e.Layer < InternalLayer && !r.Plot.ToolpathShown) return;
    const int16_t currentColour = r.D.CurrentColour;
    const int32_t fudge = r.Settings.ColourFudge;
    Rgb rgb = r.Resolver.Resolve(code, r.Colours, currentColour, fudge);
    // Erasing must keep the background colour, which ShownColour would replace with a visible one.
    if (!r.EraseMode) rgb = ShownColour(r, code);
    if (r.PrintingOn && code == 15) {
        // The code changes along with the colour, since dimensions are drawn from the code and not
        // from rgb.
        code = 0;
        rgb = Black;
    }
    // Saved because dimensions and hatch lines switch the marks off for their own strokes; the
    // setting is restored after the switch, so cases must leave by break and not by return.
    const int16_t marks = r.D.EndpointMarks;
    SetPenStyle(r, *c);
    r.PenZ = e.V[3];
    switch (e.Type) {
    case TypePoint:
    case TypeChainStart:
        if (e.Type == TypeChainStart && r.Plot.DragActive) break;
        DrawPointMarker(r, e.V[1], e.V[2], e.V[3], rgb);
        break;
    case TypeLine:
        DrawLine(r, e.V[1], e.V[2], e.V[4], e.V[5], e.V[3], e.V[6], rgb);
        break;
    case TypeArc:
        // The arc keeps its signed radius in V[4] and its angles in degrees in V[5] and V[6],
        // while DrawArc takes the radius last.
        DrawArc(r, e.V[1], e.V[2], e.V[3], e.V[5], e.V[6], e.V[4], rgb);
        break;
    case TypeThickLine:
        DrawThickLine(r, *c, code, rgb);
        break;
    case TypeThickArc:
        DrawThickArc(r, *c, rgb);
        break;
    case TypeLinearDimension:
    case TypeAngularDimension: {
        r.D.EndpointMarks = 0;
        c->SetPenWidth(1);
        // Copies, because DrawDimension moves a linear dimension's position to the middle of what
        // it measures; the element must keep the position it was given.
        double v1 = e.V[1], v2 = e.V[2], v3 = e.V[3], v4 = e.V[4], v5 = e.V[5], v6 = e.V[6];
        DrawDimension(r, v1, v2, v3, v4, v5, v6, code);
        if (c->IsPrinter()) c->SetPenWidth(r.Settings.PrinterPenWidth);
        break;
    }
    case TypeHatchLine: {
        r.D.EndpointMarks = 0;
        int before = c->PenWidth();
        if (c->IsPrinter()) c->SetPenWidth(1);
        DrawLine(r, e.V[1], e.V[2], e.V[4], e.V[5], e.V[3], e.V[6], rgb);
        if (c->IsPrinter()) c->SetPenWidth(before);
        break;
    }
    case TypeText:
        DrawTextElement(r, e.V[1], e.V[2] * r.View.YSign, e.Text, rgb);
        break;
    default:
        // These types pass silently without drawing; any other unknown type beeps and shows its
        // number.
        if ((e.Type >= -18 && e.Type <= -10) || e.Type == -1 || e.Type == -2) break;
        if (r.D.Ui) r.D.Ui->Beep(0);
        ShowBox(r.D, Msg(ToldrawText::ErrorType) + platform::StrNumber(e.Type) + Msg(ToldrawText::Unknown),
                Msg(ToldrawText::TypeError), platform::MsgIcon::Exclamation);
        break;
    }
    r.D.EndpointMarks = marks;
    c->SetPenWidth(1);
}

namespace {

int WidePen(const Renderer& r, const Canvas& c, double halfWidth) {
    // V holds half the width, hence the doubling: half width 2.5 at scale 4 gives 20 pixels. A
    // printer at 2.4 twips per pixel divides that by 0.16 and gets 125. The lower limit keeps a
    // very thin element visible.
    double w = std::nearbyint(std::fabs(halfWidth) * 2 * r.View.Current().ViewScale);
    if (c.IsPrinter()) w = std::nearbyint(w / ((c.TwipsPerPixelX() + c.TwipsPerPixelY()) / 2 / ScreenTwipsPerPixel));
    return static_cast<int>(std::clamp(w, 1.0, 10000.0));
}

void ThickLineOutline(Renderer& r, double h, Rgb rgb) {
    ElementBuffer& e = r.D.CurrentElement;
    double a = fnlib::KFRADTODEG(fnlib::KFANG(e.V[4] - e.V[1], e.V[5] - e.V[2]));
    double z = e.V[3];
    Rgb colour = rgb;
    // The negative radius makes each cap run clockwise, round the outside of the line. For a line
    // pointing along 0 degrees the first cap goes from 270 through 180 to 90 and the second from
    // 90 through 0 to -90.
    DrawArc(r, e.V[1], e.V[2], z, a - 90, a + 90, -std::fabs(h), colour);
    colour = rgb;
    DrawArc(r, e.V[4], e.V[5], z, a + 90, a - 90, -std::fabs(h), colour);
    for (int side = -1; side <= 1; side += 2) {
        double off = fnlib::KFDEGTORAD(a + side * 90);
        double ox = std::fabs(h) * std::cos(off), oy = std::fabs(h) * std::sin(off);
        colour = rgb;
        DrawLine(r, e.V[1] + ox, e.V[2] + oy, e.V[4] + ox, e.V[5] + oy, z, z, colour);
    }
}

void DrawThickLine(Renderer& r, Canvas& c, int16_t code, Rgb rgb) {
    ElementBuffer& e = r.D.CurrentElement;
    double h = e.V[6];
    // The sign of V[6] matters only outside a group: a negative half width means outline only, and
    // grouped thick lines are filled whatever the sign.
    if (e.Group > 0) h = std::fabs(h);
    const int16_t marks = r.D.EndpointMarks;
    r.D.EndpointMarks = 0;
    bool live = r.Plot.Live();
    // In a tilted view, with a negative half width or with OpenTool the body is not filled. A live
    // move then shows its centre line, and otherwise just the outline is drawn, if that setting is
    // on.
    if (r.View.ViewAngle2 != 0 || h < 0 || r.Settings.OpenTool) {
        if (live) {
            liveAs.line = true;
            DrawLine(r, e.V[1], e.V[2], e.V[4], e.V[5], e.V[3], e.V[3], rgb);
            liveAs.line = false;
        } else if (r.Settings.ShowOutline) {
            ThickLineOutline(r, h, rgb);
        }
        r.D.EndpointMarks = marks;
        return;
    }
    (void)code;
    c.SetPenWidth(WidePen(r, c, h));
    Rgb colour = rgb;
    // This group number asks for the body in the background colour, once: the number is cleared in
    // the buffer. The sign test above has to come first, as it still reads the group.
    if (e.Group == 32765) {
        e.Group = 0;
        colour = r.Colours.Background();
    }
    liveAs.line = live;
    DrawLine(r, e.V[1], e.V[2], e.V[4], e.V[5], e.V[3], e.V[3], colour);
    liveAs.line = false;
    c.SetPenWidth(1);
    // When erasing, the outline takes the background colour too, or it would stay behind on the
    // canvas.
    if (r.Settings.ShowOutline && !live) ThickLineOutline(r, h, r.EraseMode ? r.Colours.Background() : Black);
    if (e.V[6] > 0 && !r.Plot.ToolpathShown && !r.Plot.BackplotRunning) {
        Rgb background = r.Colours.Background();
        DrawPointMarker(r, e.V[1], e.V[2], e.V[3], background);
        // Fetched again because DrawPointMarker may have turned the variable black on a monochrome
        // printer.
        background = r.Colours.Background();
        DrawPointMarker(r, e.V[4], e.V[5], e.V[3], background);
    }
    r.D.EndpointMarks = marks;
}

void ThickArcOutline(Renderer& r, Rgb rgb) {
    ElementBuffer& e = r.D.CurrentElement;
    double h = e.V[3], radius = e.V[4], z = r.PenZ;
    for (int end = 0; end < 2; ++end) {
        double angle = end ? e.V[6] : e.V[5];
        double a = fnlib::KFDEGTORAD(angle);
        double x = e.V[1] + radius * std::cos(a), y = e.V[2] + radius * std::sin(a);
        double from = end ? angle + 180 : angle, to = end ? angle : angle + 180;
        // For a positive radius the cap angles are exchanged so that the caps bulge away from the
        // body. An arc from 0 to 90 degrees gets a first cap from 180 to 360, below its start, and
        // a second from 90 to 270, beyond its end.
        if (radius > 0) std::swap(from, to);
        Rgb colour = rgb;
        DrawArc(r, x, y, z, from, to, h, colour);
    }
    for (int side = -1; side <= 1; side += 2) {
        double rr = radius + side * h;
        // Skips the inner edge when the half width reaches the centre: radius 3 with half width 5
        // gives -2, which DrawArc would run in the opposite direction. The outer edge at 8 is
        // still drawn.
        if ((rr > 0) != (radius > 0) || rr == 0) continue;
        Rgb colour = rgb;
        DrawArc(r, e.V[1], e.V[2], z, e.V[5], e.V[6], rr, colour);
    }
}

void DrawThickArc(Renderer& r, Canvas& c, Rgb rgb) {
    ElementBuffer& e = r.D.CurrentElement;
    const int16_t marks = r.D.EndpointMarks;
    r.D.EndpointMarks = 0;
    bool live = r.Plot.Live();
    double z = r.PenZ;
    if (r.View.Rotated() || r.Settings.OpenTool) {
        if (live) {
            liveAs.arc = true;
            DrawArc(r, e.V[1], e.V[2], z, e.V[5], e.V[6], e.V[4], rgb);
            liveAs.arc = false;
        } else if (r.Settings.ShowOutline) {
            ThickArcOutline(r, rgb);
        }
        r.D.EndpointMarks = marks;
        return;
    }
    c.SetPenWidth(WidePen(r, c, e.V[3]));
    // Without a radius there is no centre line to stroke.
    if (e.V[4] != 0) {
        liveAs.arc = live;
        Rgb colour = rgb;
        DrawArc(r, e.V[1], e.V[2], z, e.V[5], e.V[6], e.V[4], colour);
        liveAs.arc = false;
    }
    c.SetPenWidth(1);
    if (r.Settings.ShowOutline && !live) ThickArcOutline(r, Black);
    r.D.EndpointMarks = marks;
}

}  // namespace

// The code is a copy, so colour substitutions made while drawing do not reach the caller. The
// canvas size is taken before drawing because the clipping depends on it; when printing, the size
// already set is kept.
void DrawCurrentElement(Renderer& r, int16_t code) {
    ElementBuffer& e = r.D.CurrentElement;
    if (LayerHidden(r.D, e.Layer) && e.Layer != InternalLayer) return;
    Canvas* c = r.Current();
    if (!c) return;
    if (!r.PrintingOn) r.TakeCanvasSize();
    c->SetPenMode(PenMode::Copy);
    if (e.Type != TypeText || r.View.ViewIndex == DrawingCanvas || r.PrintingOn) {
        DrawElement(r, code);
        if (e.Type == TypeText) c->Refresh();
    }
    // NotXor is the resting mode between drawings, and HighlightElement relies on finding it.
    c->SetPenMode(PenMode::NotXor);
}

// Sets no pen mode itself: under the resting NotXor mode a second call with the same element
// restores the pixels. Linear, leader and angular dimensions are passed over, as DrawDimension
// returns on the highlight code.
void HighlightElement(Renderer& r) {
    if (!r.Current()) return;
    if (!r.PrintingOn) r.TakeCanvasSize();
    int16_t code = ColourHighlight;
    DrawElement(r, code);
}

void EraseCurrentElement(Renderer& r) {
    Canvas* c = r.Current();
    if (!c) return;
    if (!r.PrintingOn) r.TakeCanvasSize();
    // Must be on before DrawElement runs, so that the background code is not exchanged for a
    // visible colour, and off again afterwards for all later drawing.
    r.EraseMode = true;
    c->SetPenMode(PenMode::Copy);
    // DrawDimension tells leaders by their code, so an element of the second style needs a code of
    // its own here to be erased in the shape it was drawn in.
    int16_t code = r.D.CurrentElement.Colour >= SecondDimensionStyle ? 1019 : ColourBackground;
    DrawElement(r, code);
    c->SetPenMode(PenMode::NotXor);
    r.EraseMode = false;
}

void MarkPoint(Renderer& r, double x, double y, double z, int16_t code) {
    if (!r.Current()) return;
    if (!r.PrintingOn) r.TakeCanvasSize();
    // Outside erasing the background code is turned into 20, and codes above 15 other than the
    // highlight are marked in black. The pen mode is the caller's: under NotXor black inverts the
    // pixels, so marking twice removes the marker.
    if (code == ColourBackground && !r.EraseMode) code = 20;
    Rgb rgb;
    if (code == ColourHighlight)
        rgb = r.Resolver.Resolve(ColourHighlight, r.Colours, r.D.CurrentColour, r.Settings.ColourFudge);
    else if (code > 15)
        rgb = Black;
    else
        rgb = PaletteColour(code);
    DrawPointMarker(r, x, y, z, rgb);
}

// Draws one element of a toolpath. An excluded operation is left out unless the element lies on
// InternalLayer. The canvas line style applies for this element alone and goes back to solid at
// the end.
void DrawPathElement(Renderer& r, int16_t code, bool operationExcluded) {
    ElementBuffer& e = r.D.CurrentElement;
    if (e.Layer != InternalLayer && operationExcluded) return;
    Canvas* c = r.Current();
    if (!c) return;
    if (!r.PrintingOn) r.TakeCanvasSize();
    r.Plot.BackplotStopped = 0;
    c->SetPenMode(PenMode::Copy);
    c->SetDrawStyle(r.CanvasDrawStyle);
    if (e.Type != TypeText || r.View.ViewIndex == DrawingCanvas || r.PrintingOn) {
        DrawElement(r, code);
        if (e.Type == TypeText) c->Refresh();
    }
    c->SetPenMode(PenMode::NotXor);
    c->SetDrawStyle(DrawStyle::Solid);
}

template <typename F>
void RenderingHost::WithBuffer(const ElementBuffer& e, F draw) {
    // The drawing routines read CurrentElement, so the given element is put in its place for the
    // call. Restoring the copy also discards what drawing changed in the buffer, such as a cleared
    // group number.
    ElementBuffer saved = r_.D.CurrentElement;
    r_.D.CurrentElement = e;
    draw();
    r_.D.CurrentElement = saved;
}

void RenderingHost::DrawCurrentElement(const ElementBuffer& e) {
    WithBuffer(e, [&] { draw::DrawCurrentElement(r_, e.Colour); });
}

void RenderingHost::DrawElementInColour(const ElementBuffer& e, int16_t colour) {
    WithBuffer(e, [&] {
        Canvas* c = r_.Current();
        // Leaves the lambda only; WithBuffer still restores the buffer.
        if (!c) return;
        r_.TakeCanvasSize();
        c->SetPenMode(PenMode::Copy);
        int16_t code = colour;
        DrawElement(r_, code);
        c->SetPenMode(PenMode::NotXor);
    });
}

void RenderingHost::HighlightElement(const ElementBuffer& e) { WithBuffer(e, [&] { draw::HighlightElement(r_); }); }

void RenderingHost::EraseCurrentElement(const ElementBuffer& e) {
    WithBuffer(e, [&] { draw::EraseCurrentElement(r_); });
}

void RenderingHost::MarkPoint(double x, double y, double z, int16_t colour) { draw::MarkPoint(r_, x, y, z, colour); }

void RenderingHost::SetNotXorPen() {
    if (Canvas* c = r_.Current()) c->SetPenMode(PenMode::NotXor);
}

void RenderingHost::YieldEvents() { draw::YieldEvents(r_); }

}  // namespace draw
