#include "draw/paths/plates/plate_outline.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"

#include <algorithm>

namespace draw {
namespace {

// The dimension texts and the cast number stand off the plate by this share of its longer side.
constexpr double AnnotationStandOff = 0.0375;

bool SameRecord(const ElementRecord& a, const ElementRecord& b) {
    return a.Code == b.Code && a.Colour == b.Colour && a.Group == b.Group && a.V == b.V && a.Extra == b.Extra;
}

void Remember(const Drawing& d, int32_t before, LoadedPlate& loaded) {
    for (int32_t i = before + 1; i <= d.LastElementIndex; ++i) {
        if (d.Elements[i].Colour == ColourPlate && d.Elements[i].Type() >= 0) loaded.emplace_back(i, d.Elements[i]);
    }
}

void AddLinearDimension(Drawing& d, double x1, double y1, double x2, double y2, double tx, double ty) {
    NextElementSlot(d);
    ElementBuffer& e = d.CurrentElement;
    e.Type = TypeLinearDimension;
    e.Layer = d.CurrentLayer;
    e.Colour = d.CurrentColour;
    e.Group = 0;
    e.Extra = 0.0;
    e.V = {0, x1, y1, x2, y2, tx, ty};
    if (!SaveElem(d, d.LastElementIndex)) {
        --d.LastElementIndex;
        return;
    }
    d.Counters.Annotations += 1;
    d.Host->DrawCurrentElement(e);
}

}  // namespace

std::vector<std::array<double, 4>> PlateOutlineLines(const PlateOutline& p) {
    const double W = p.Width, L = p.Length, CW = p.CutWidth, CL = p.CutLength;
    // A cut-out without a size is no cut-out: the plain rectangle, not one with a split side.
    switch (CW > 0 && CL > 0 ? p.Corner : 0) {
    case 1:
        return {{CW, 0, W, 0}, {W, 0, W, L}, {W, L, 0, L}, {0, L, 0, CL}, {0, CL, CW, CL}, {CW, CL, CW, 0}};
    case 2:
        return {{0, 0, W - CW, 0}, {W - CW, 0, W - CW, CL}, {W - CW, CL, W, CL},
                {W, CL, W, L},     {W, L, 0, L},            {0, L, 0, 0}};
    case 3:
        return {{0, 0, W, 0},              {W, 0, W, L - CL},      {W, L - CL, W - CW, L - CL},
                {W - CW, L - CL, W - CW, L}, {W - CW, L, 0, L},    {0, L, 0, 0}};
    case 4:
        return {{0, 0, W, 0}, {W, 0, W, L}, {W, L, CW, L}, {CW, L, CW, L - CL}, {CW, L - CL, 0, L - CL}, {0, L - CL, 0, 0}};
    default:
        return {{0, 0, W, 0}, {W, 0, W, L}, {W, L, 0, L}, {0, L, 0, 0}};
    }
}

void UnloadPlateOutline(Drawing& d, LoadedPlate& loaded) {
    for (const auto& [slot, stored] : loaded) {
        if (slot > d.LastElementIndex || !d.Elements.Holds(slot)) continue;
        ElementRecord& r = d.Elements[slot];
        // A slot reused since (another drawing, an undo) no longer holds our element.
        if (!SameRecord(r, stored)) continue;
        UncountElement(d, r.Type());
        r.Code = PackCode(EmptiedSlotType, r.Layer());
        d.DrawingModified = -1;
    }
    loaded.clear();
}

void LoadPlateOutline(Drawing& d, const PlateOutline& p, LoadedPlate& loaded) {
    UnloadPlateOutline(d, loaded);
    const int16_t colour = d.CurrentColour;
    d.CurrentColour = ColourPlate;
    const int32_t before = d.LastElementIndex;
    const double W = p.Width, L = p.Length, b = AnnotationStandOff * std::max(W, L);
    for (const auto& l : PlateOutlineLines(p)) {
        // A plate without a length or a width has sides of no length: not drawn.
        if (l[0] == l[2] && l[1] == l[3]) continue;
        double z = d.CurrentZ;
        AddLine(d, l[0], l[1], z, l[2], l[3], d.CurrentZ);
    }
    AddLinearDimension(d, 0, L, W, L, W / 2, L + b);
    AddLinearDimension(d, W, L, W, 0, W + b, L / 2);
    AddText(d, b / 2, -b, p.CastNumber);
    Remember(d, before, loaded);
    d.CurrentColour = colour;
}

}  // namespace draw
