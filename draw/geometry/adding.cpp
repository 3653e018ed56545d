/*
 * Turns points, lines, arcs and text into stored drawing elements and keeps the element counts and
 * the fitted view in step with them. The adding routines work through one shared buffer,
 * CurrentElement: a slot is taken with NextElementSlot, the buffer is filled, SaveElem stores it,
 * and drawing follows only a successful save. Whatever loads or refills that buffer in between
 * changes what gets saved or drawn. Candidate arcs take the same path but mostly stay uncounted on
 * an internal layer until ClearCandidates empties their slots.
 */
#include "draw/geometry/adding.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/fnlib.h"

#include <cmath>

namespace draw {

namespace {

// While a break command runs, lines and arcs take their heights from the caller and keep the
// colour and layer already in the buffer.
bool UnderBreak(const Drawing& d) {
    return d.Command.CommandCode == CommandBreakAtPoint || d.Command.CommandCode == CommandBreakAtMiddle;
}

// Steps 1-3 shared by every adding routine.
void BeginNewElement(Drawing& d, int16_t type, bool keepsCallerLayerUnderBreak) {
    NextElementSlot(d);
    ElementBuffer& e = d.CurrentElement;
    e.Type = type;
    e.Group = 0;
    e.Extra = 0.0;
    e.V.fill(0);
    // Returning here leaves Colour and Layer as the buffer had them, and marks no layer as used.
    if (d.PathImport || (keepsCallerLayerUnderBreak && UnderBreak(d))) return;
    e.Colour = d.CurrentColour;
    e.Layer = d.CurrentLayer;
    // The range test guards the array index only; the element keeps an out-of-range layer number.
    if (d.CurrentLayer >= 0 && d.CurrentLayer < LayerCount) d.Layers[d.CurrentLayer].Used = -1;
}

// Call this while CurrentElement still holds the element just saved, since both the drawing and
// the view growth read it.
void FinishDrawnElement(Drawing& d) {
    d.Host->DrawCurrentElement(d.CurrentElement);
    GrowFittedView(d);
    d.Host->UpdateGeometryMenus();
}

}  // namespace

// Takes back what the adding routines count, so the weights must match theirs: a point and two
// lines weigh 1 + 2 + 2 = 5. Annotations and hatch lines carry no weight.
void UncountElement(Drawing& d, int16_t type) {
    ElementCounters& c = d.Counters;
    switch (type) {
    case TypePoint: c.WeightedTotal -= 1; c.Points -= 1; break;
    case TypeLine:
    case TypeThickLine: c.WeightedTotal -= 2; c.Lines -= 1; break;
    case TypeArc: c.WeightedTotal -= 2; c.Arcs -= 1; break;
    case TypeLinearDimension:
    case TypeAngularDimension:
    case TypeText: c.Annotations -= 1; break;
    case TypeHatchLine: c.HatchLines -= 1; break;
    default: break;
    }
}

void AddPoint(Drawing& d, double x, double y, double /*z*/) {
    BeginNewElement(d, TypePoint, false);
    ElementBuffer& e = d.CurrentElement;
    e.V[1] = x;
    e.V[2] = y;
    e.V[3] = d.CurrentZ;
    // Counted before the store, so that a point never triggers the first-element Zoom Fit.
    d.Counters.WeightedTotal += 1;
    d.Counters.Points += 1;
    // A failed store takes both counts back.
    if (!SaveElem(d, d.LastElementIndex)) {
        d.Counters.WeightedTotal -= 1;
        d.Counters.Points -= 1;
        return;
    }
    if (d.Counters.Points == 1) {
        d.Host->EnableMenu("mnuPDelete", true);
        d.Host->EnableMenu("mnuMChainPointsOnly", true);
    }
    FinishDrawnElement(d);
}

// The heights passed in matter only under a break; otherwise both ends lie at CurrentZ. Breaking
// at a point also overwrites the caller's z1: with z1 = 0 and z2 = 5, the line is stored flat at 5
// and z1 comes back as 5.
void AddLine(Drawing& d, double x1, double y1, double& z1, double x2, double y2, double z2) {
    double zStart = d.CurrentZ, zEnd = d.CurrentZ;
    if (UnderBreak(d)) {
        if (d.Command.CommandCode == CommandBreakAtPoint) z1 = z2;
        zStart = z1;
        zEnd = z2;
    }
    BeginNewElement(d, TypeLine, true);
    ElementBuffer& e = d.CurrentElement;
    e.V = {0, x1, y1, zStart, x2, y2, zEnd};
    if (!SaveElem(d, d.LastElementIndex)) return;
    d.Counters.Lines += 1;
    d.Counters.WeightedTotal += 2;
    FinishDrawnElement(d);
}

// A zero radius is dropped silently and an oversized one is reported, both before a slot is taken.
// A negative radius is stored as its absolute value with the angles unchanged.
void AddArc(Drawing& d, double cx, double cy, double z, double r, double startAngle, double endAngle) {
    if (r == 0) return;
    if (std::fabs(r) > d.MaximumRad) {
        d.GeometryErrorCode = GeometryErrorRadiusTooLarge;
        ReportGeometryError(d);
        return;
    }
    const double zUsed = UnderBreak(d) ? z : d.CurrentZ;
    BeginNewElement(d, TypeArc, true);
    ElementBuffer& e = d.CurrentElement;
    e.V = {0, cx, cy, zUsed, std::fabs(r), startAngle, endAngle};
    NormaliseArcAngles(d);
    if (!SaveElem(d, d.LastElementIndex)) return;
    d.Counters.Arcs += 1;
    d.Counters.WeightedTotal += 2;
    FinishDrawnElement(d);
}

// The sixth value holds the half width, leaving room for one height, which is taken from the
// caller even outside a break.
void AddThickLine(Drawing& d, double x1, double y1, double z, double x2, double y2, double halfWidth) {
    BeginNewElement(d, TypeThickLine, false);
    d.CurrentElement.V = {0, x1, y1, z, x2, y2, halfWidth};
    if (!SaveElem(d, d.LastElementIndex)) return;
    d.Counters.Lines += 1;
    d.Counters.WeightedTotal += 2;
    d.Host->DrawCurrentElement(d.CurrentElement);
    d.Host->UpdateGeometryMenus();
}

void AddText(Drawing& d, double x, double y, const std::string& text) {
    BeginNewElement(d, TypeText, false);
    ElementBuffer& e = d.CurrentElement;
    e.V[1] = x;
    e.V[2] = y;
    // For text the third value is the letter height, not a z.
    e.V[3] = d.AnnotationHeight;
    e.Text = text;
    if (!SaveElem(d, d.LastElementIndex)) return;
    d.Counters.Annotations += 1;
    d.Host->DrawCurrentElement(e);
    d.Host->RepaintCanvas(0);
}

// Leaves start within 0 to 360 and end beyond it, so end may pass 360: 350 to 10 becomes 350 to
// 370.
void NormaliseArcAngles(double& start, double& end) {
    if (!std::isfinite(start) || !std::isfinite(end)) return;
    // Keeps the loops below short for absurd angles; the sweep is kept modulo 360.
    if (std::fabs(start) > 36000 || std::fabs(end) > 36000) {
        // A remainder by 720 keeps a full turn apart from an empty sweep: 36010 to 36370 becomes
        // 10 to 370.
        const double sweep = std::fmod(end - start, 720.0);
        start = std::fmod(start, 360.0);
        end = start + sweep;
    }
    while (end < 0) end += 360;
    while (start < 0) start += 360;
    while (end < start) end += 360;
    // Angles equal after rounding mean a full circle.
    if (RoundAt(end, AnglePlaces) == RoundAt(start, AnglePlaces)) end += 360;
    while (RoundAt(start, AnglePlaces) >= 360 && RoundAt(end, AnglePlaces) >= 360) {
        start -= 360;
        end -= 360;
    }
}

void NormaliseArcAngles(Drawing& d) { NormaliseArcAngles(d.CurrentElement.V[5], d.CurrentElement.V[6]); }

// Extents only widen here, and types other than points, lines and arcs leave them alone.
void GrowFittedView(Drawing& d) {
    if (!d.ViewFitted || !d.Host->AutoFitTicked()) return;
    const ElementBuffer& e = d.CurrentElement;
    const bool rotated = d.ViewAngle1 != 0 || d.ViewAngle2 != 0;
    Extents& x = d.DrawingExtents;
    bool grew = false;
    auto include = [&](double px, double py, double pz) {
        if (rotated) fnlib::KFDOROTATE(px, py, pz, d.ViewAngle1, d.ViewAngle2);
        if (px > x.XMax) { x.XMax = px; grew = true; }
        if (py > x.YMax) { x.YMax = py; grew = true; }
        if (px < x.XMin) { x.XMin = px; grew = true; }
        if (py < x.YMin) { x.YMin = py; grew = true; }
    };
    switch (e.Type) {
    case TypePoint: include(e.V[1], e.V[2], e.V[3]); break;
    case TypeLine:
        include(e.V[1], e.V[2], e.V[3]);
        include(e.V[4], e.V[5], e.V[6]);
        break;
    case TypeArc: {
        const double r = e.V[4], start = e.V[5], end = e.V[6];
        auto at = [&](double deg) {
            const double a = deg * Pi / 180;
            include(e.V[1] + r * std::cos(a), e.V[2] + r * std::sin(a), e.V[3]);
        };
        at(start);
        at(end);
        // Unrotated, an arc's extremes lie at its ends or at multiples of 90 degrees. Once rotated
        // they can fall anywhere, so closer samples approximate them. The second turn serves ends
        // past 360: an arc from 350 to 460 needs both 360 and 450.
        const double step = rotated ? 15 : 90;
        const double top = end > 360.01 ? 720 : 360;
        for (double a = 0; a <= top; a += step) {
            if (a > start && a < end) at(a);
        }
        break;
    }
    default: break;
    }
    if (grew) {
        d.Host->SetView(x.XMax, x.XMin, x.YMax, x.YMin);
        d.Host->RefreshView();
    }
}

// Picks the shorter arc between the two picked angles, or the longer with ArcToggle. For 10 and
// 300 the gap is 290, so they become -60 and 10; toggled, 10 and -60 normalise to 10 to 300. The
// pick registers themselves are changed.
void AddCandidateArc(Drawing& d, double cx, double cy, double r) {
    PickRegisters& p = d.Pick;
    if (p.ArcEnd < p.ArcStart) ExchangeValues(p.ArcStart, p.ArcEnd);
    if (p.ArcEnd - p.ArcStart > 180) {
        p.ArcEnd -= 360;
        if (p.ArcEnd < p.ArcStart) ExchangeValues(p.ArcStart, p.ArcEnd);
    }
    if (d.ArcToggle) ExchangeValues(p.ArcStart, p.ArcEnd);

    // An arc sharing a centre with an earlier candidate is skipped whatever its radius, except for
    // circles through two points.
    if (d.Command.CommandCode != CommandCircleTwoPoints) {
        for (int32_t i = 2; i <= d.CandidateCount + 1 && d.Elements.Holds(i); ++i) {
            const ElementRecord& c = d.Elements[i];
            if (SameAt(cx, c.V[1], ComparePlaces) && SameAt(cy, c.V[2], ComparePlaces)) return;
        }
    }
    d.CandidateCount += 1;
    NextElementSlot(d);
    ElementBuffer& e = d.CurrentElement;
    e.V = {0, cx, cy, d.CurrentZ, std::fabs(r), p.ArcStart, p.ArcEnd};
    e.Type = TypeArc;
    e.Group = 0;
    e.Extra = 0.0;
    NormaliseArcAngles(d);
    e.Colour = d.CurrentColour;

    // Endpoint marks stay off during the save and drawing, then get their former value back.
    const int16_t marks = d.EndpointMarks;
    d.EndpointMarks = 0;
    if (d.Command.CommandCode == CommandCircleThreePoints) {
        e.Layer = d.CurrentLayer;
        if (SaveElem(d, d.LastElementIndex)) {
            d.Counters.Arcs += 1;
            d.Counters.WeightedTotal += 2;
            d.Host->DrawCurrentElement(e);
            d.Host->SetNotXorPen();
            // A real arc now: the menus that need arcs come on, as after any other add.
            d.Host->UpdateGeometryMenus();
        }
    } else {
        // These are only proposals, so they are highlighted but not counted.
        e.Layer = InternalLayer;
        if (SaveElem(d, d.LastElementIndex)) d.Host->HighlightElement(e);
    }
    d.EndpointMarks = marks;
}

// Works through CurrentElement, so its former content is lost. The highlight call needs the arc's
// own type and therefore comes before the slot is marked empty.
void ClearCandidates(Drawing& d) {
    const int16_t marks = d.EndpointMarks;
    d.EndpointMarks = 0;
    for (int32_t i = 1; i <= CandidateSlotLast; ++i) {
        LoadElem(d, i);
        if (d.CurrentElement.Type < 0) continue;
        d.Host->HighlightElement(d.CurrentElement);
        d.CurrentElement.Type = EmptiedSlotType;
        SaveElem(d, i);
    }
    d.EndpointMarks = marks;
}

}  // namespace draw
