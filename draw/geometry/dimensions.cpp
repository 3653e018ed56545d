/*
 * Gives a dimension the shape of a line or arc, and restyles the members of a group.
 * DimensionAsLine works on the buffer alone and, for a linear dimension of the first style, also
 * sets DimensionValue and DimensionText, formatted by FormatDimensionNumber. HatchToLines walks
 * the table and gives the members of TargetGroup a new colour or layer, or also turns hatch lines
 * into plain lines, saving and redrawing each as it goes.
 */
#include "draw/geometry/dimensions.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/intersections.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"

#include <cmath>

namespace draw {

std::string FormatDimensionNumber(const std::string& picture, double value) {
    std::string text = fnlib::KFREMOVE(platform::FormatPicture(picture, value), ' ');
    const size_t comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    // Only decimals lose their zeros: 100 stays 100.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        // The loop above stops at the point, so 7.00 is left as "7." and loses the point here,
        // while a lone point becomes an empty text.
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

void DimensionAsLine(Drawing& d) {
    ElementBuffer& e = d.CurrentElement;
    auto& v = e.V;
    // A copy, because v is overwritten while its old values are still being read.
    const auto a = v;
    const double scale = d.ViewScale != 0 ? d.ViewScale : 1;
    if (e.Colour >= SecondDimensionStyle) {
        if (e.Type == TypeLinearDimension) {
            // The start moves by a4 towards (a5, a6): from (0, 0) with a4 = 3 and an end at (10,
            // 0) it becomes (3, 0).
            const double t = fnlib::KFANG(a[5] - a[1], a[6] - a[2]);
            v[1] = a[1] + a[4] * std::cos(t);
            v[2] = a[2] + a[4] * std::sin(t);
        } else if (e.Type == TypeAngularDimension) {
            // The measured line through (a1, a2) at direction a3, and its perpendicular
            // through the text position.
            const double s = std::sin(a[3]), c = std::cos(a[3]);
            // With a3 = 0 through (1, 2) and the text at (5, 7), r1 = -2 and r2 = 5, and the two
            // lines meet at (5, 2).
            const double r1 = a[1] * s - a[2] * c;
            const double r2 = a[5] * c + a[6] * s;
            double x = a[1], y = a[2], c1, c2;
            const int16_t code = d.GeometryErrorCode;
            IntersectLines(d, s, c, r1, c, -s, r2, x, y, c1, c2);
            d.GeometryErrorCode = code;
            v[1] = x;
            v[2] = y;
        }
        v[3] = 0;
        v[4] = a[5];
        v[5] = a[6];
        v[6] = 0;
        return;
    }
    if (e.Type == TypeAngularDimension) {
        v[3] = 0;
        v[4] = std::fabs(a[5]);
        v[5] = a[3];
        v[6] = a[4];
        if (v[6] < v[5]) ExchangeValues(v[5], v[6]);
        return;
    }
    if (e.Type != TypeLinearDimension) return;
    // A text between the two points in x measures across, any other measures up. For (0, 0) and
    // (10, 4), a text at (5, 8) gives a line at y = 8 with value 10, and one at (14, 2) a line at
    // x = 14 with value 4.
    const bool horizontal = (a[1] <= a[5] && a[5] <= a[3]) || (a[3] < a[5] && a[5] < a[1]);
    if (horizontal) {
        v[2] = a[6];
        v[4] = a[3];
        v[5] = a[6];
        d.DimensionValue = std::fabs(a[3] - a[1]);
    } else {
        v[1] = a[5];
        v[4] = a[5];
        v[5] = a[4];
        d.DimensionValue = std::fabs(a[4] - a[2]);
    }
    v[3] = 0;
    v[6] = 0;
    const std::string picture = "#######." + std::string(static_cast<size_t>(std::max<int16_t>(d.DimPlaces, 0)), '#');
    d.DimensionText = " " + FormatDimensionNumber(picture, d.DimensionValue) + " ";
    double w = 0, h = 0;
    d.Metrics->MeasureText(d.DimensionText, d.TextHeight, w, h);
    if (!d.ScaleDimensions) return;
    // A short dimension is hard to hit: its pick line reaches past the text.
    const int axis = horizontal ? 1 : 2;  // V[axis] and V[axis + 3] are the moving coordinates
    const double size = horizontal ? w : h;
    // At scale 2 a text 40 wide needs 30; a line from 10 to 20 is shorter and is stretched to run
    // from -14 to 50.
    if (std::fabs(v[axis + 3] - v[axis]) >= 1.5 * size / scale) return;
    const int high = v[axis + 3] >= v[axis] ? axis + 3 : axis;
    const int low = high == axis ? axis + 3 : axis;
    v[high] += 1.5 * size / scale;
    v[low] -= 1.2 * size / scale;
}

void HatchToLines(Drawing& d) {
    // Read once, so the whole pass follows one command even if an event run by YieldEvents changes
    // CommandCode.
    const int32_t code = d.Command.CommandCode;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        d.Host->YieldEvents();
        LoadElem(d, i);
        ElementBuffer& e = d.CurrentElement;
        if (e.Type < 0 || e.Group != d.TargetGroup) continue;
        const int16_t styleOffset = e.Colour > SecondDimensionStyle ? SecondDimensionStyle : 0;
        if (code == CommandGroupColour) {
            e.Colour = static_cast<int16_t>(d.CurrentColour + styleOffset);
        } else {
            if (d.AutoLayerSelection > 0 &&
                ((e.Layer == 0 && d.CurrentLayer == 1) || (e.Layer == 1 && d.CurrentLayer == 0))) {
                // Erased while the buffer still has the old layer; the value 2 asks for the redraw
                // after SaveElem.
                d.Host->EraseCurrentElement(e);
                d.AutoLayerSelection = 2;
            }
            e.Layer = d.CurrentLayer;
            if (d.ColourLayer) e.Colour = d.CurrentColour;
        }
        if (code == CommandHatchToLines && e.Type == TypeHatchLine) {
            e.Group = 0;
            e.Type = TypeLine;
            d.Counters.HatchLines -= 1;
            d.Counters.Lines += 1;
            // A line weighs 2 in the total, and deleting it later takes 2 off.
            d.Counters.WeightedTotal += 2;
        }
        SaveElem(d, i);
        if (d.AutoLayerSelection > 1) {
            d.Host->DrawCurrentElement(e);
            d.AutoLayerSelection = 1;
        }
        if (code == CommandGroupColour) {
            d.Host->DrawCurrentElement(e);
        } else if (d.CurrentLayer >= 0 && d.CurrentLayer < LayerCount && !d.Layers[d.CurrentLayer].Visible) {
            // The layer is changed in a copy, so the element keeps its real one.
            ElementBuffer shown = e;
            shown.Layer = InternalLayer;
            d.Host->EraseCurrentElement(shown);
        } else {
            d.Host->HighlightElement(e);
        }
    }
    if (d.Counters.HatchLines <= 0) d.Host->EnableMenu("mnuDHatchToLines", false);
}

}  // namespace draw
