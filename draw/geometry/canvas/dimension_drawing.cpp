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
    DimensionPen pen{r, c, rgb, printer};
    auto finish = [&] {
        c.SetPenMode(PenMode::NotXor);
        if (printer) c.SetPenWidth(r.Settings.PrinterPenWidth);
    };
    pen.Font(0);
    if (printer) c.SetPenWidth(1);
    double hR = 0, unused = 0;
    pen.Measure("R", unused, hR);
    const double k = std::nearbyint(hR / 2);
    const int places = angular ? std::max(0, r.D.DimPlaces - 1) : r.D.DimPlaces;
    const CanvasView& view = r.View.Current();
    const double S = view.ViewScale;
    const int16_t ys = r.View.YSign;
    auto toPixel = [&](double x, double y, double& px, double& py) {
        px = view.ViewOffsetX + x * S;
        py = view.ViewOffsetY - y * ys * S;
        px = ClampToPixel(r, px);
        py = ClampToPixel(r, py);
    };

    std::string text;
    double textX = 0, textY = 0;  // top left of the text
    int textEscapement = 0;
    double extentX = 0, extentY = 0;
    bool extentFromPixel = true;

    if (!leader && !angular) {
        const bool horizontal = StrictlyBetween(v5, v1, v3);
        const bool vertical = StrictlyBetween(v6, v2, v4);
        // A position between both pairs, or between neither, says nothing about the direction.
        if (horizontal == vertical) {
            r.DimensionPlaced = 0;
            if (!r.BusyFlag) {
                r.D.Command.PromptText = Msg(ToldrawText::PleaseReTryPositionNotValid);
                r.D.Host->ShowStatus(r.D.Command.PromptText);
            }
            finish();
            return;
        }
        double a = hR / 2, w = hR / 8;
        double value, tx, ty, e;
        if (horizontal) {
            e = std::nearbyint(k / S * Sign(v6 - v2));
            pen.WorldLine(v1, v2 + e / 2, v1, v6 + e);
            pen.WorldLine(v3, v4 + e / 2, v3, v6 + e);
            value = std::fabs(v3 - v1);
            v5 = v1 + (v3 - v1) / 2;
            toPixel(v5, v6, tx, ty);
            tx += 1;
        } else {
            e = std::nearbyint(k / S * Sign(v5 - v1));
            pen.WorldLine(v1 + e / 2, v2, v5 + e, v2);
            pen.WorldLine(v3 + e / 2, v4, v5 + e, v4);
            value = std::fabs(v4 - v2);
            v6 = v2 + (v4 - v2) / 2;
            toPixel(v5, v6, tx, ty);
        }
        text = " " + FormatDimensionText(value, places) + " ";
        double tw = 0, th = 0;
        pen.Measure(text, tw, th);
        const bool fits = value >= 1.5 * tw / S;
        if (!fits) {
            a = -a;
            text = fnlib::KFREMOVE(text, ' ');
            pen.Measure(text, tw, th);
        }
        if (horizontal) {
            double xl = std::nearbyint(tx - value / 2 * S + 1), xr = std::nearbyint(tx + value / 2 * S - 2);
            if (fits) {
                textX = tx - tw / 2;
                textY = ty - th / 2;
                pen.PixelLine(xl, ty, tx - tw / 2, ty);
                pen.PixelLine(xr, ty, tx + tw / 2, ty);
                extentX = xl;
            } else {
                xl -= 2;
                xr += 2;
                textX = xr + std::fabs(a) + 2;
                textY = e < 1 ? ty + 1 : ty - th - 1;
                pen.PixelLine(xr, ty, xr + tw + std::fabs(a) + 2, ty);
                pen.PixelLine(xl, ty, xl - hR, ty);
                extentX = xr + tw + std::fabs(a) + 2;
            }
            extentY = ty;
            pen.PixelLine(xl, ty, xl + a, ty + w);
            pen.PixelLine(xl, ty, xl + a, ty - w);
            pen.PixelLine(xr, ty, xr - a, ty + w);
            pen.PixelLine(xr, ty, xr - a, ty - w);
        } else {
            double yl = std::nearbyint(ty + value / 2 * S), yu = std::nearbyint(ty - value / 2 * S);
            if (fits) {
                textX = tx - th / 2;
                textY = ty + tw / 2;
                pen.PixelLine(tx, yl, tx, ty + tw / 2);
                pen.PixelLine(tx, yu, tx, ty - tw / 2);
                extentY = yl;
            } else {
                yu -= 1;
                textY = yu - std::fabs(a) - 2;
                textX = e < 1 ? tx - th - 2 : tx + 2;
                pen.PixelLine(tx, yu, tx, yu - tw - std::fabs(a) - 2);
                pen.PixelLine(tx, yl, tx, yl + hR);
                extentY = yu - tw - std::fabs(a) - 2;
            }
            extentX = tx;
            pen.PixelLine(tx, yu, tx + w, yu + a);
            pen.PixelLine(tx, yu, tx - w, yu + a);
            pen.PixelLine(tx, yl, tx + w, yl - a);
            pen.PixelLine(tx, yl, tx - w, yl - a);
            textEscapement = -900;
        }
    } else if (!angular) {
        // Leaders: an arrow at the tip, a line to the text, "R" or "L" and the value.
        const bool radiusLeader = r.D.CurrentElement.Type == TypeLinearDimension;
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
        pen.WorldLine(tipX, tipY, v5, v6);
        double s = hR / S / 2;
        double phi = fnlib::KFANG(s, s / 4);
        const bool inside = radiusLeader && fnlib::KFRAD(v5 - v1, v6 - v2) < std::fabs(v4);
        if (radiusLeader && v4 > 0 && inside) phi += platform::Pi;
        for (int side = -1; side <= 1; side += 2) {
            double a = theta + side * phi;
            pen.WorldLine(tipX, tipY, tipX + s / 0.93 * std::cos(a), tipY + s / 0.93 * std::sin(a));
        }
        text = (radiusLeader ? "R" : "L") + FormatDimensionText(std::fabs(v4), places);
        r.LeaderThirdValue = radiusLeader ? 0 : v3;
        double tw = 0, th = 0;
        pen.Measure(text, tw, th);
        double cx, cy;
        toPixel(v5, v6, cx, cy);
        double thetaDeg = fnlib::KFRADTODEG(theta);
        double sideways = (th - 2) / 2;
        bool left = thetaDeg > 90 && thetaDeg <= 270;
        if (inside) left = !left;
        cx += left ? -sideways : sideways;
        double down = v6 < tipY ? (k + 1) : -k;
        cy += down * ys;
        textX = cx - tw / 2;
        textY = cy - th / 2;
        extentFromPixel = false;
        extentX = v5;
        extentY = v6;
    } else {
        double s = hR / S / 2;
        double phi = fnlib::KFANG(s, s / 4);
        double radius = std::fabs(v5);
        double turn = Sign(v3 - v4) * 90;
        for (int end = 0; end < 2; ++end) {
            double at = end ? v4 : v3;
            double tangent = fnlib::KFDEGTORAD(end ? at + turn : at - turn);
            double a = fnlib::KFDEGTORAD(at);
            double px = v1 + radius * std::cos(a), py = v2 + radius * std::sin(a);
            for (int side = -1; side <= 1; side += 2) {
                double b = tangent + side * phi;
                pen.WorldLine(px, py, px + s / 0.93 * std::cos(b), py + s / 0.93 * std::sin(b));
            }
        }
        text = " A" + FormatDimensionText(std::fabs(v4 - v3), places) + DegreeSign + " ";
        double tw = 0, th = 0;
        pen.Measure(text, tw, th);
        double psi = fnlib::KFRADTODEG(fnlib::KFANG(v5, tw / S / 2));
        double m = v3 + (v4 - v3) / 2;
        if (std::fabs(v4 - v3) > std::fabs(2 * psi)) {
            Rgb colour = rgb;
            DrawArc(r, v1, v2, 0, v3, m - psi, v5, colour);
            colour = rgb;
            DrawArc(r, v1, v2, 0, m + psi, v4, v5, colour);
        }
        double mx = v1 + radius * std::cos(fnlib::KFDEGTORAD(m)), my = v2 + radius * std::sin(fnlib::KFDEGTORAD(m));
        double cx, cy;
        toPixel(mx, my, cx, cy);
        textX = cx - tw / 2;
        textY = cy - th / 2;
        extentFromPixel = false;
        extentX = mx;
        extentY = my;
    }

    r.DimensionPlaced = 1;
    r.D.CurrentElement.Extra = 0.0;
    bool thumbnail = !printer && r.View.ViewIndex == ThumbnailCanvas;
    bool limited = !(r.PrintingOn || r.Settings.BigScreen);
    if (!thumbnail && !(limited && (std::fabs(textX) > DrawLimit || std::fabs(textY) > DrawLimit))) {
        pen.Font(textEscapement);
        c.TextOut(textX, textY, text, rgb);
        if (textEscapement != 0) pen.Font(0);
    }
    if (extentFromPixel) PixelToWorld(r, extentX, extentY, extentX, extentY);
    WidenExtents(r.D, extentX, extentY);
    finish();
}

}  // namespace draw
