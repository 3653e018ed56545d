// Dimension elements: linear dimensions with extension lines, arrows and value text; radius
// and length leaders; angular dimensions with their split arc.
#include "draw/geometry/canvas/renderer.h"

#include "draw/geometry/toldraw_messages.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/pi.h"

#include <algorithm>
#include <cmath>

namespace draw {

std::string FormatDimensionText(double value, int places) {
    std::string text = platform::FormatPicture("#######." + std::string(static_cast<size_t>(std::max(0, places)), '#'), value);
    text = fnlib::KFREMOVE(text, ' ');
    if (size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    // Trailing zeros belong to the fraction only: 100 must stay 100.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "0" || text == "-0") text.clear();
    return text;
}

namespace {

constexpr char DegreeSign = '\xB0';

double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
bool StrictlyBetween(double a, double p, double q) { return (a > p && a < q) || (a > q && a < p); }

struct DimensionPen {
    Renderer& r;
    Canvas& c;
    Rgb rgb;
    bool printer;

    void PixelLine(double x1, double y1, double x2, double y2) {
        Rgb colour = rgb;
        DrawPixelLine(r, x1, y1, x2, y2, colour);
    }
    void WorldLine(double x1, double y1, double x2, double y2) {
        Rgb colour = rgb;
        DrawLine(r, x1, y1, x2, y2, 0, 0, colour);
    }
    void Font(int escapement) {
        if (printer) {
            double scale = r.View.Current().ViewScale;
            double h = r.D.TextHeight;
            double hp = r.D.ScaleDimensions ? h * scale * 0.8 : h * 15 / c.TwipsPerPixelX();
            r.PrinterFont.Face = r.Settings.FontName;
            r.PrinterFont.Height = std::max(1, static_cast<int>(std::nearbyint(hp)));
            r.PrinterFont.Width = std::max(1, static_cast<int>(std::nearbyint(hp * 0.44)));
            r.PrinterFont.Escapement = -escapement;
            c.SetFont(r.PrinterFont);
        } else {
            MakeScreenFont(r, r.D.TextHeight, escapement);
            c.SetFont(r.ScreenFont);
        }
    }
    void Measure(const std::string& text, double& w, double& h) { c.TextExtent(text, w, h); }
};

// World point of a pixel through the plain inverse transform, without YSign.
void PixelToWorld(const Renderer& r, double px, double py, double& x, double& y) {
    const CanvasView& v = r.View.Current();
    x = (px - v.ViewOffsetX) / v.ViewScale;
    y = (v.ViewOffsetY - py) / v.ViewScale;
}

void WidenExtents(Drawing& d, double x, double y) {
    Extents& e = d.DrawingExtents;
    e.XMax = std::max(e.XMax, x);
    e.XMin = std::min(e.XMin, x);
    e.YMax = std::max(e.YMax, y);
    e.YMin = std::min(e.YMin, y);
}

// What the steps of one dimension share: the pen and its measures, the dimension's six values
// (a linear dimension moves its position to the middle of what it measures), and the text
// with the point that widens the drawing's extents.
struct DimensionDraw {
    Renderer& r;
    Canvas& c;
    DimensionPen pen;
    const CanvasView& view;
    double &v1, &v2, &v3, &v4, &v5, &v6;
    const double S;    // the view's scale and y direction as the drawing began
    const int16_t ys;
    double hR = 0;  // height of an "R" in the dimension font
    double k = 0;   // half of it, in whole pixels
    int places = 0;
    std::string text{};
    double textX = 0, textY = 0;  // top left of the text
    int textEscapement = 0;
    double extentX = 0, extentY = 0;
    bool extentFromPixel = true;

    void ToPixel(double x, double y, double& px, double& py) const {
        px = view.ViewOffsetX + x * S;
        py = view.ViewOffsetY - y * ys * S;
        px = ClampToPixel(r, px);
        py = ClampToPixel(r, py);
    }
    // The text centred on a pixel; the extents take in the world point it belongs to.
    void TextCentredAt(double cx, double cy, double tw, double th, double worldX, double worldY) {
        textX = cx - tw / 2;
        textY = cy - th / 2;
        extentFromPixel = false;
        extentX = worldX;
        extentY = worldY;
    }
    void Finish() {
        c.SetPenMode(PenMode::NotXor);
        if (pen.printer) c.SetPenWidth(r.Settings.PrinterPenWidth);
    }
};

// A linear dimension as its extension lines leave it: which way it measures, what, and the
// pixel at the middle of its dimension line.
struct LinearMeasure {
    bool horizontal;
    double value = 0, tx = 0, ty = 0, e = 0;
    double a = 0, w = 0;   // arrow length (negative: pointing inwards) and half width
    double tw = 0, th = 0;  // text extent
    bool fits = true;       // the text fits between the arrows
};

void DrawExtensionLines(DimensionDraw& s, LinearMeasure& m) {
    const double S = s.S;
    if (m.horizontal) {
        m.e = std::nearbyint(s.k / S * Sign(s.v6 - s.v2));
        s.pen.WorldLine(s.v1, s.v2 + m.e / 2, s.v1, s.v6 + m.e);
        s.pen.WorldLine(s.v3, s.v4 + m.e / 2, s.v3, s.v6 + m.e);
        m.value = std::fabs(s.v3 - s.v1);
        s.v5 = s.v1 + (s.v3 - s.v1) / 2;
        s.ToPixel(s.v5, s.v6, m.tx, m.ty);
        m.tx += 1;
    } else {
        m.e = std::nearbyint(s.k / S * Sign(s.v5 - s.v1));
        s.pen.WorldLine(s.v1 + m.e / 2, s.v2, s.v5 + m.e, s.v2);
        s.pen.WorldLine(s.v3 + m.e / 2, s.v4, s.v5 + m.e, s.v4);
        m.value = std::fabs(s.v4 - s.v2);
        s.v6 = s.v2 + (s.v4 - s.v2) / 2;
        s.ToPixel(s.v5, s.v6, m.tx, m.ty);
    }
}

// The value between blanks; a value too short for its text goes outside, without them, and
// the arrows turn to point inwards.
void FitLinearText(DimensionDraw& s, LinearMeasure& m) {
    m.a = s.hR / 2;
    m.w = s.hR / 8;
    s.text = " " + FormatDimensionText(m.value, s.places) + " ";
    s.pen.Measure(s.text, m.tw, m.th);
    m.fits = m.value >= 1.5 * m.tw / s.S;
    if (!m.fits) {
        m.a = -m.a;
        s.text = fnlib::KFREMOVE(s.text, ' ');
        s.pen.Measure(s.text, m.tw, m.th);
    }
}

void DrawHorizontalDimensionLine(DimensionDraw& s, const LinearMeasure& m) {
    const double S = s.S, tx = m.tx, ty = m.ty, tw = m.tw, th = m.th, a = m.a, w = m.w;
    double xl = std::nearbyint(tx - m.value / 2 * S + 1), xr = std::nearbyint(tx + m.value / 2 * S - 2);
    if (m.fits) {
        s.textX = tx - tw / 2;
        s.textY = ty - th / 2;
        s.pen.PixelLine(xl, ty, tx - tw / 2, ty);
        s.pen.PixelLine(xr, ty, tx + tw / 2, ty);
        s.extentX = xl;
    } else {
        xl -= 2;
        xr += 2;
        s.textX = xr + std::fabs(a) + 2;
        s.textY = m.e < 1 ? ty + 1 : ty - th - 1;
        s.pen.PixelLine(xr, ty, xr + tw + std::fabs(a) + 2, ty);
        s.pen.PixelLine(xl, ty, xl - s.hR, ty);
        s.extentX = xr + tw + std::fabs(a) + 2;
    }
    s.extentY = ty;
    s.pen.PixelLine(xl, ty, xl + a, ty + w);
    s.pen.PixelLine(xl, ty, xl + a, ty - w);
    s.pen.PixelLine(xr, ty, xr - a, ty + w);
    s.pen.PixelLine(xr, ty, xr - a, ty - w);
}

void DrawVerticalDimensionLine(DimensionDraw& s, const LinearMeasure& m) {
    const double S = s.S, tx = m.tx, ty = m.ty, tw = m.tw, th = m.th, a = m.a, w = m.w;
    double yl = std::nearbyint(ty + m.value / 2 * S), yu = std::nearbyint(ty - m.value / 2 * S);
    if (m.fits) {
        s.textX = tx - th / 2;
        s.textY = ty + tw / 2;
        s.pen.PixelLine(tx, yl, tx, ty + tw / 2);
        s.pen.PixelLine(tx, yu, tx, ty - tw / 2);
        s.extentY = yl;
    } else {
        yu -= 1;
        s.textY = yu - std::fabs(a) - 2;
        s.textX = m.e < 1 ? tx - th - 2 : tx + 2;
        s.pen.PixelLine(tx, yu, tx, yu - tw - std::fabs(a) - 2);
        s.pen.PixelLine(tx, yl, tx, yl + s.hR);
        s.extentY = yu - tw - std::fabs(a) - 2;
    }
    s.extentX = tx;
    s.pen.PixelLine(tx, yu, tx + w, yu + a);
    s.pen.PixelLine(tx, yu, tx - w, yu + a);
    s.pen.PixelLine(tx, yl, tx + w, yl - a);
    s.pen.PixelLine(tx, yl, tx - w, yl - a);
    s.textEscapement = -900;
}

// False when the position says nothing about the direction: between both pairs of points,
// or between neither.
bool DrawLinearDimension(DimensionDraw& s) {
    LinearMeasure m{StrictlyBetween(s.v5, s.v1, s.v3)};
    if (m.horizontal == StrictlyBetween(s.v6, s.v2, s.v4)) {
        s.r.DimensionPlaced = 0;
        if (!s.r.BusyFlag) {
            s.r.D.Command.PromptText = Msg(ToldrawText::PleaseReTryPositionNotValid);
            s.r.D.Host->ShowStatus(s.r.D.Command.PromptText);
        }
        return false;
    }
    DrawExtensionLines(s, m);
    FitLinearText(s, m);
    if (m.horizontal) DrawHorizontalDimensionLine(s, m);
    else DrawVerticalDimensionLine(s, m);
    return true;
}

// Leaders: an arrow at the tip, a line to the text, "R" or "L" and the value.
void DrawLeaderDimension(DimensionDraw& s) {
    const double v1 = s.v1, v2 = s.v2, v3 = s.v3, v4 = s.v4, v5 = s.v5, v6 = s.v6, S = s.S;
    const bool radiusLeader = s.r.D.CurrentElement.Type == TypeLinearDimension;
    double tipX, tipY, theta;
    if (radiusLeader) {
        theta = fnlib::KFANG(v5 - v1, v6 - v2);
        tipX = v1 + v4 * std::cos(theta);
        tipY = v2 + v4 * std::sin(theta);
    } else {
        double ux = std::cos(v3), uy = std::sin(v3);
        double t = (v5 - v1) * ux + (v6 - v2) * uy;
        tipX = v1 + t * ux;
        tipY = v2 + t * uy;
        theta = fnlib::KFANG(v5 - tipX, v6 - tipY);
    }
    s.pen.WorldLine(tipX, tipY, v5, v6);
    double arrow = s.hR / S / 2;
    double phi = fnlib::KFANG(arrow, arrow / 4);
    const bool inside = radiusLeader && fnlib::KFRAD(v5 - v1, v6 - v2) < std::fabs(v4);
    if (radiusLeader && v4 > 0 && inside) phi += platform::Pi;
    for (int side = -1; side <= 1; side += 2) {
        double a = theta + side * phi;
        s.pen.WorldLine(tipX, tipY, tipX + arrow / 0.93 * std::cos(a), tipY + arrow / 0.93 * std::sin(a));
    }
    s.text = (radiusLeader ? "R" : "L") + FormatDimensionText(std::fabs(v4), s.places);
    s.r.LeaderThirdValue = radiusLeader ? 0 : v3;
    double tw = 0, th = 0;
    s.pen.Measure(s.text, tw, th);
    double cx, cy;
    s.ToPixel(v5, v6, cx, cy);
    double thetaDeg = fnlib::KFRADTODEG(theta);
    double sideways = (th - 2) / 2;
    bool left = thetaDeg > 90 && thetaDeg <= 270;
    if (inside) left = !left;
    cx += left ? -sideways : sideways;
    double down = v6 < tipY ? (s.k + 1) : -s.k;
    cy += down * s.ys;
    s.TextCentredAt(cx, cy, tw, th, v5, v6);
}

// Arrows at both ends of the arc, the arc split around its value.
void DrawAngularDimension(DimensionDraw& s) {
    const double v1 = s.v1, v2 = s.v2, v3 = s.v3, v4 = s.v4, v5 = s.v5, S = s.S;
    double arrow = s.hR / S / 2;
    double phi = fnlib::KFANG(arrow, arrow / 4);
    double radius = std::fabs(v5);
    double turn = Sign(v3 - v4) * 90;
    for (int end = 0; end < 2; ++end) {
        double at = end ? v4 : v3;
        double tangent = fnlib::KFDEGTORAD(end ? at + turn : at - turn);
        double a = fnlib::KFDEGTORAD(at);
        double px = v1 + radius * std::cos(a), py = v2 + radius * std::sin(a);
        for (int side = -1; side <= 1; side += 2) {
            double b = tangent + side * phi;
            s.pen.WorldLine(px, py, px + arrow / 0.93 * std::cos(b), py + arrow / 0.93 * std::sin(b));
        }
    }
    s.text = " A" + FormatDimensionText(std::fabs(v4 - v3), s.places) + DegreeSign + " ";
    double tw = 0, th = 0;
    s.pen.Measure(s.text, tw, th);
    double psi = fnlib::KFRADTODEG(fnlib::KFANG(v5, tw / S / 2));
    double m = v3 + (v4 - v3) / 2;
    if (std::fabs(v4 - v3) > std::fabs(2 * psi)) {
        Rgb colour = s.pen.rgb;
        DrawArc(s.r, v1, v2, 0, v3, m - psi, v5, colour);
        colour = s.pen.rgb;
        DrawArc(s.r, v1, v2, 0, m + psi, v4, v5, colour);
    }
    double mx = v1 + radius * std::cos(fnlib::KFDEGTORAD(m)), my = v2 + radius * std::sin(fnlib::KFDEGTORAD(m));
    double cx, cy;
    s.ToPixel(mx, my, cx, cy);
    s.TextCentredAt(cx, cy, tw, th, mx, my);
}

// The text where the drawing step put it (not on a thumbnail, nor far off a small screen),
// and the drawing's extents widened to take the dimension in.
void PlaceDimensionText(DimensionDraw& s) {
    Renderer& r = s.r;
    r.DimensionPlaced = 1;
    r.D.CurrentElement.Extra = 0.0;
    bool thumbnail = !s.pen.printer && r.View.ViewIndex == ThumbnailCanvas;
    bool limited = !(r.PrintingOn || r.Settings.BigScreen);
    if (!thumbnail && !(limited && (std::fabs(s.textX) > DrawLimit || std::fabs(s.textY) > DrawLimit))) {
        s.pen.Font(s.textEscapement);
        s.c.TextOut(s.textX, s.textY, s.text, s.pen.rgb);
        if (s.textEscapement != 0) s.pen.Font(0);
    }
    if (s.extentFromPixel) PixelToWorld(r, s.extentX, s.extentY, s.extentX, s.extentY);
    WidenExtents(r.D, s.extentX, s.extentY);
}

}  // namespace

void DrawDimension(Renderer& r, double& v1, double& v2, double& v3, double& v4, double& v5, double& v6, int16_t& code) {
    r.LeaderThirdValue = 0;
    Canvas* canvas = r.Current();
    if (!canvas) return;
    const bool printer = r.PrintingOn && r.Printer;
    if (r.View.Rotated()) return;
    if (!printer && r.View.Canvases[DrawingCanvas].ViewScale > DimensionScaleLimit) return;
    bool leader = false;
    if (code >= SecondDimensionStyle) {
        leader = true;
        code = static_cast<int16_t>(code - SecondDimensionStyle);
    }
    const bool angular = v6 == AngularDimensionMarker;
    if (code == ColourHighlight) return;
    Rgb rgb = r.Resolver.Resolve(code, r.Colours, r.D.CurrentColour, r.Settings.ColourFudge);
    if (printer && canvas->Monochrome()) rgb = Black;
    Canvas& c = *canvas;
    c.SetPenMode(PenMode::Copy);
    const CanvasView& view = r.View.Current();
    DimensionDraw s{r, c, DimensionPen{r, c, rgb, printer}, view, v1, v2, v3, v4, v5, v6, view.ViewScale, r.View.YSign};
    s.pen.Font(0);
    if (printer) c.SetPenWidth(1);
    double unused = 0;
    s.pen.Measure("R", unused, s.hR);
    s.k = std::nearbyint(s.hR / 2);
    s.places = angular ? std::max(0, r.D.DimPlaces - 1) : r.D.DimPlaces;

    if (!leader && !angular) {
        if (!DrawLinearDimension(s)) {
            s.Finish();
            return;
        }
    } else if (!angular) {
        DrawLeaderDimension(s);
    } else {
        DrawAngularDimension(s);
    }
    PlaceDimensionText(s);
    s.Finish();
}

}  // namespace draw
