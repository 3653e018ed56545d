/*
 * Carries out the canvas picks of the line-drawing commands, one step per click. LineCommandPick
 * sends a click to its command by CommandCode; the first pick is marked and kept in the session or
 * the drawing, and a later step uses it. Some commands add their lines at once, others open a
 * value dialog and leave the picked data for its answer. The tangent commands first put every
 * possible line in candidate slots and let one more pick choose among them. Pick registers and
 * CurrentElement are shared and overwritten by later picks and loads, so values needed afterwards
 * are copied out first.
 */
#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_bodies.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/commands/value_text.h"

#include "platform/fnlib.h"
#include "platform/pi.h"

#include <cmath>

namespace draw {

namespace {

constexpr double HalfPi = platform::StatedPi / 2;

// Each end keeps its own Z, so the line may slope.
void AddLineBetween(Drawing& d, const WorldPoint& a, const WorldPoint& b) {
    double z1 = a.Z;
    AddLine(d, a.X, a.Y, z1, b.X, b.Y, b.Z);
}

WorldPoint NearPoint(const Drawing& d) { return {d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ}; }

// One tangent of circle 1 to circle 2, added as a candidate line; false when none exists.
bool AddTangentCandidate(CommandSession& s, const ElementCircle& c1, const ElementCircle& c2) {
    Drawing& d = s.D;
    const double dx = c2.X - c1.X, dy = c2.Y - c1.Y, dr = c2.R - c1.R;
    const double d2 = dx * dx + dy * dy;
    const double h2 = d2 - dr * dr;
    // No tangent exists for concentric circles or when the radius difference exceeds the centre
    // distance: radii 5 and 2 with centres 2 apart give 4 - 9 = -5. With one radius negated, the
    // same test refuses inner tangents of overlapping circles.
    if (d2 == 0 || h2 < 0) {
        d.GeometryErrorCode = GeometryErrorTangency;
        return false;
    }
    const double h = h2 == 0 ? 0 : std::sqrt(h2);
    const double a = (dy * h - dx * dr) / d2;
    const double b = (dx * h + dy * dr) / d2;
    const double theta = fnlib::KFANG(b, a) - HalfPi;
    NextElementSlot(d);
    d.CandidateCount += 1;
    ElementBuffer& e = d.CurrentElement;
    e = ElementBuffer{};
    e.Type = TypeLine;
    e.Layer = InternalLayer;
    e.Colour = d.CurrentColour;
    e.V = {0,
           c1.X + c1.R * std::cos(theta),
           c1.Y + c1.R * std::sin(theta),
           s.TangentZ1,
           c2.X + c2.R * std::cos(theta),
           c2.Y + c2.R * std::sin(theta),
           s.TangentZ2};
    // Endpoint marks are switched off while the candidate is saved and highlighted, then put back
    // as the user had them.
    const int16_t marks = d.EndpointMarks;
    d.EndpointMarks = 0;
    if (SaveElem(d, d.LastElementIndex)) d.Host->HighlightElement(e);
    d.EndpointMarks = marks;
    return true;
}

// The second pick of Point Arc and Arc Arc: the tangent lines as candidates. Point Arc
// offers the two tangents from the point, Arc Arc the two outer and the two inner ones.
void TangentLines(CommandSession& s) {
    Drawing& d = s.D;
    if (!PickElementOf(s, {TypeArc})) {
        s.ErrorBeep();
        return;
    }
    const bool arcArc = d.Command.CommandCode == CmdLineArcArc;
    s.TangentZ1 = d.Pick.NearZ;
    s.TangentZ2 = d.Pick.FarZ;
    MarkSecondPick(s, d.Pick.PickedIndex);
    d.CandidateMode = 1;
    s.TangentPass = 0;
    d.GeometryErrorCode = 0;
    ParkForCandidates(s);
    d.CandidateCount = 0;
    const int passes = arcArc ? 4 : 2;
    for (int pass = 0; pass < passes; ++pass) {
        // Passes 0 and 1 give the two outer tangents by swapping the circles; passes 2 and 3 keep
        // the swapped order and negate one radius each for the two inner ones.
        s.TangentPass = pass;
        // From pass 1 on the circles are taken the other way round.
        const int32_t first = pass == 0 ? d.FirstPick : d.SecondPick;
        const int32_t second = pass == 0 ? d.SecondPick : d.FirstPick;
        LoadElem(d, first);
        if (arcArc && d.CurrentElement.V[3] != 0) s.TangentZ1 = d.CurrentElement.V[3];
        ElementCircle c1 = CircleOf(d.CurrentElement);
        // A point counts as a circle of radius 0, so the tangent starts exactly on it.
        if (d.CurrentElement.Type == TypePoint) c1.R = 0;
        LoadElem(d, second);
        if (arcArc && d.CurrentElement.V[3] != 0) s.TangentZ2 = d.CurrentElement.V[3];
        ElementCircle c2 = CircleOf(d.CurrentElement);
        if (d.CurrentElement.Type == TypePoint) c2.R = 0;
        if (pass == 2) c2.R = -c2.R;
        if (pass == 3) c1.R = -c1.R;
        AddTangentCandidate(s, c1, c2);
    }
    UnparkAfterCandidates(s);
    // A failed pass may have left an error code behind; it no longer matters once there is a
    // candidate to choose.
    if (d.CandidateCount > 0) {
        d.GeometryErrorCode = 0;
        AskNext(s, 719, 3);
        return;
    }
    d.CandidateMode = 0;
    ReportGeometryError(d);
    UnmarkPicks(d);
}

// The third pick of the tangent commands and of Arc Angle.
void ChooseLine(CommandSession& s, int firstPrompt) {
    Drawing& d = s.D;
    if (!PickElementOf(s, {TypeLine}) || d.Pick.PickedIndex > CandidateSlotLast) {
        s.ErrorBeep();
        return;
    }
    // Copied by value because CurrentElement is shared and the calls below clear the marks and the
    // candidates. The choice is then added again as an ordinary line.
    const ElementBuffer chosen = d.CurrentElement;
    UnmarkPicks(d);
    ClearCandidates(d);
    d.CandidateMode = 0;
    d.CandidateCount = 0;
    double z1 = chosen.V[3];
    AddLine(d, chosen.V[1], chosen.V[2], z1, chosen.V[4], chosen.V[5], chosen.V[6]);
    EndCommand(s, firstPrompt);
}

void PointArc(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        PointPick(s);
        // The test on the slot number also refuses a miss and the reserved low slots. A free
        // position is not enough, as TangentLines loads the first pick as an element.
        const int32_t index = PickedIndex(s);
        // The tangents start at a point element.
        if (index <= CandidateSlotLast || d.Elements[index].Type() != TypePoint) {
            s.ErrorBeep();
            return;
        }
        MarkFirstPick(s, index);
        AskNext(s, 694, 2);
    } else if (step == 2) {
        TangentLines(s);
    } else {
        ChooseLine(s, 728);
    }
}

void ArcArcTangents(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        if (!PickElementOf(s, {TypeArc})) {
            s.ErrorBeep();
            return;
        }
        SaveFirstPick(d);
        // A copy, so that marking the pick cannot change the values written to slot 1 below.
        const auto v = d.CurrentElement.V;
        MarkFirstPick(s, d.Pick.PickedIndex);
        ElementRecord& scratch = d.Elements[1];
        for (int k = 1; k <= 4; ++k) scratch.V[static_cast<size_t>(k)] = v[static_cast<size_t>(k)];
        AskNext(s, 730, 2);
    } else if (step == 2) {
        TangentLines(s);
    } else {
        ChooseLine(s, 711);
    }
}

// TakeFirstPoint returns true as long as it has dealt with the click itself; after that LineStart
// holds the first point.
void TwoPointLine(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (TakeFirstPoint(s, step)) return;
    s.LineEnd = NearPoint(d);
    AddLineBetween(d, s.LineStart, s.LineEnd);
    EndCommand(s, 714);
}

void Rectangle(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (TakeFirstPoint(s, step)) return;
    const WorldPoint a = s.LineStart, c = NearPoint(d);
    // A flat rectangle would leave two lines on top of each other.
    if (RoundsToZero(c.X - a.X, ZeroLengthPlaces) || RoundsToZero(c.Y - a.Y, ZeroLengthPlaces)) {
        s.ErrorBeep();
        return;
    }
    // All four corners take the Z of the first click. Clicks at (0,0) and (4,3) give (0,0), (4,0),
    // (4,3), (0,3) and back to the start.
    const WorldPoint b{c.X, a.Y, a.Z}, e{a.X, c.Y, a.Z};
    const WorldPoint cz{c.X, c.Y, a.Z};
    AddLineBetween(d, a, b);
    AddLineBetween(d, b, cz);
    AddLineBetween(d, cz, e);
    AddLineBetween(d, e, a);
    EndCommand(s, 714);
}

// Adds no line itself: it shows a preview and asks for the position, with InputState 6 or 7
// telling which line the answer belongs to.
void AxisLine(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (TakeFirstPoint(s, step)) return;
    s.LineEnd = NearPoint(d);
    s.Host->DrawPreviewLine(s.LineStart, s.LineEnd);
    s.PreviewLineShown = true;
    const bool horizontal = d.Command.CommandCode == CmdHorizontal;
    s.InputState = horizontal ? 6 : 7;
    // Only Y is doubled in diameter mode: a start at Y = 5 is proposed as 10, while X is proposed
    // as it is.
    const double proposed = horizontal ? s.LineStart.Y * (s.DiameterMode != 0 ? 2 : 1) : s.LineStart.X;
    RequestValue(s, {ValueRequest::Dialog::Single,
                     s.InputState,
                     Msg(horizontal ? ToldrawText::LineHorizontal : ToldrawText::LineVertical),
                     {horizontal ? "Y Position" : "X Position"},
                     ProposedValue(proposed)});
}

void LineOffset(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        if (!PickElementOf(s, {TypeLine})) {
            s.ErrorBeep();
            return;
        }
        // The ends are saved now because the second click overwrites the pick registers.
        s.LineStart = {d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ};
        s.LineEnd = {d.Pick.FarX, d.Pick.FarY, d.Pick.FarZ};
        s.LineAngle = fnlib::KFANG(s.LineEnd.X - s.LineStart.X, s.LineEnd.Y - s.LineStart.Y);
        MarkFirstPick(s, d.Pick.PickedIndex);
        d.SecondPick = 0;
        AskNext(s, 518, 2);
        return;
    }
    // The second click only shows the side, so its raw position is taken and no element has to be
    // hit.
    s.OffsetSideX = s.HitX;
    s.OffsetSideY = s.HitY;
    s.InputState = 3;
    RequestValue(s, {ValueRequest::Dialog::Single,
                     3,
                     Msg(ToldrawText::LineOffset),
                     {"Offset Distance"},
                     ProposedValue(s.LastOffset)});
}

void Chamfer(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    // The second line must differ from the first, as a line cannot be chamfered with itself.
    if (!PickElementOf(s, {TypeLine}) || (step == 2 && d.Pick.PickedIndex == d.FirstPick)) {
        s.ErrorBeep();
        return;
    }
    if (step == 1) {
        s.ChamferFoot1X = d.Pick.FootX;
        s.ChamferFoot1Y = d.Pick.FootY;
        MarkFirstPick(s, d.Pick.PickedIndex);
        AskNext(s, 732, 2);
        return;
    }
    s.ChamferFoot2X = d.Pick.FootX;
    s.ChamferFoot2Y = d.Pick.FootY;
    MarkSecondPick(s, d.Pick.PickedIndex);
    s.DoubleInputState = 4;
    RequestValue(s,
                 {ValueRequest::Dialog::Double, 4, Msg(ToldrawText::Chamfer), {"First Chamfer", "Second Chamfer"}, {}});
}

// Drops a perpendicular from the second click onto the line picked first.
void Perpendicular(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        if (!PickElementOf(s, {TypeLine})) {
            s.ErrorBeep();
            return;
        }
        MarkFirstPick(s, d.Pick.PickedIndex);
        d.SecondPick = 0;
        AskNext(s, 728, 2);
        return;
    }
    PointPick(s);
    const WorldPoint from = NearPoint(d);
    LoadElem(d, d.FirstPick);
    const auto& v = d.CurrentElement.V;
    const double dx = v[4] - v[1], dy = v[5] - v[2];
    const double l2 = dx * dx + dy * dy;
    // t is the foot's place along the line: for (0,0) to (10,0) and the point (3,4) it is 30 / 100
    // = 0.3, so the foot is (3,0). It is not limited to 0 to 1, so the foot may lie on the line's
    // extension. A line of no length gives t = 0, its start point.
    const double t = l2 > 0 ? ((from.X - v[1]) * dx + (from.Y - v[2]) * dy) / l2 : 0;
    const WorldPoint foot{v[1] + t * dx, v[2] + t * dy, from.Z};
    UnmarkPicks(d);
    AddLineBetween(d, from, foot);
    EndCommand(s, 722);
}

}  // namespace

// False means only that the command is not handled here; a refused pick still returns true.
bool LineCommandPick(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    switch (d.Command.CommandCode) {
    case CmdPointPoint: TwoPointLine(s, step); return true;
    case CmdPointAngle:
        PointPick(s);
        s.DoubleInputState = 2;
        RequestValue(s, {ValueRequest::Dialog::Double, 2, "Line Point Angle", {" Length", " Angle"}, {}});
        return true;
    case CmdLinePointArc: PointArc(s, step); return true;
    case CmdArcAngle:
        if (step == 3) {
            ChooseLine(s, 694);
            return true;
        }
        if (!PickElementOf(s, {TypeArc})) {
            s.ErrorBeep();
            return true;
        }
        MarkFirstPick(s, d.Pick.PickedIndex);
        // The line starts where the arc was clicked, not at the arc's near end.
        d.Pick.NearX = d.Pick.FootX;
        d.Pick.NearY = d.Pick.FootY;
        s.DoubleInputState = 3;
        RequestValue(s, {ValueRequest::Dialog::Double, 3, Msg(ToldrawText::LineArcAngle), {" Length", " Angle"}, {}});
        return true;
    case CmdRectangle: Rectangle(s, step); return true;
    case CmdHorizontal:
    case CmdVertical: AxisLine(s, step); return true;
    case CmdLineOffset: LineOffset(s, step); return true;
    case CmdChamfer: Chamfer(s, step); return true;
    case CmdLineArcArc: ArcArcTangents(s, step); return true;
    case CmdPerpendicular: Perpendicular(s, step); return true;
    default: return false;
    }
}

}  // namespace draw
