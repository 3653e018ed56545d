/*
 * Carries out the commands that make points. PointCommandPick chooses by CommandCode, and its
 * false result lets the dispatcher try the next family. Some commands add their point from a
 * single pick, others hand over to a value dialog. Intersections run over several steps: the first
 * pick's geometry is kept in the session, the second computes the crossings, and a third chooses
 * when there are two. A missed pick leaves PickStep alone, so the user can try the same step
 * again.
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
#include "draw/window/commands/pointer_tracking.h"

#include "platform/fnlib.h"

#include <cmath>

namespace draw {

namespace {

double Radians(double degrees) { return degrees * Pi / 180; }

// The middle of the element in CurrentElement: a line halfway in x, y and z, a thick line
// halfway in x and y at its z, an arc at its middle angle.
WorldPoint Middle(const ElementBuffer& e) {
    const auto& v = e.V;
    if (e.Type == TypeLine) return {(v[1] + v[4]) / 2, (v[2] + v[5]) / 2, (v[3] + v[6]) / 2};
    if (e.Type == TypeThickLine) return {(v[1] + v[4]) / 2, (v[2] + v[5]) / 2, v[3]};
    // Angles are in degrees: a start of 30 and an end of 90 give 60. The radius is taken without
    // its sign, so a negative one does not throw the point to the opposite side.
    const double a = Radians(v[5] + (v[6] - v[5]) / 2);
    return {v[1] + std::fabs(v[4]) * std::cos(a), v[2] + std::fabs(v[4]) * std::sin(a), v[3]};
}

// A candidate point stored straight into a scratch slot, highlighted.
void StoreCandidatePoint(Drawing& d, int32_t slot, double x, double y) {
    // Saved without counting the element or raising LastElementIndex, so a candidate does not
    // become part of the drawing. Whatever CurrentElement held is lost, which is why the callers
    // copy their values first.
    ElementBuffer& e = d.CurrentElement;
    e = ElementBuffer{};
    e.Type = TypePoint;
    e.Layer = InternalLayer;
    e.Colour = d.CurrentColour;
    e.V = {0, x, y, 0, x, y, 0};
    if (SaveElem(d, slot)) d.Host->HighlightElement(e);
}

// Two intersections: one point at once when they agree (a touching line or circle), else
// two candidates to choose from.
void OfferPoints(CommandSession& s, double x1, double y1, double x2, double y2, int firstPrompt) {
    Drawing& d = s.D;
    // Exact equality decides; two crossings that differ at all are offered as candidates.
    if (x1 == x2 && y1 == y2) {
        d.CandidateCount = 0;
        UnmarkPicks(d);
        AddPoint(d, x1, y1, 0);
        EndCommand(s, firstPrompt);
        return;
    }
    StoreCandidatePoint(d, 1, x2, y2);
    StoreCandidatePoint(d, 2, x1, y1);
    d.CandidateCount = 2;
    d.CandidateMode = 1;
    // Step 3 brings the next press to ChoosePoint.
    AskNext(s, 727, 3);
}

// The third pick of Line Arc and Arc Arc: the candidate point nearest the mouse.
void ChoosePoint(CommandSession& s, int firstPrompt) {
    Drawing& d = s.D;
    PickPoint(d);
    const int32_t index = d.Pick.PickedIndex;
    // Only a point in a scratch slot is accepted. Anything else beeps and leaves the candidates
    // standing for another try.
    if (index < 1 || index > CandidateSlotLast || d.Pick.PickedElement != index ||
        d.Elements[index].Type() != TypePoint) {
        s.ErrorBeep();
        return;
    }
    LoadElem(d, index);
    // Copied out before the candidates are cleared, since the point is added afresh as a real
    // element from these two numbers.
    const double x = d.CurrentElement.V[1], y = d.CurrentElement.V[2];
    UnmarkPicks(d);
    ClearCandidates(d);
    d.CandidateMode = 0;
    d.CandidateCount = 0;
    AddPoint(d, x, y, 0);
    EndCommand(s, firstPrompt);
}

// MarkFirstPick has to come first: it loads the line into CurrentElement, from which both the
// normal form and the angle are taken. The normal form stays in CircleLine1 until the second pick.
void TakeLine1(CommandSession& s, int32_t index, int nextPrompt) {
    Drawing& d = s.D;
    MarkFirstPick(s, index);
    SaveFirstPick(d);
    LineNormalForm(d, s.CircleLine1[0], s.CircleLine1[1], s.CircleLine1[2]);
    const auto& v = d.CurrentElement.V;
    s.LineAngle1 = fnlib::KFANG(v[4] - v[1], v[5] - v[2]);
    AskNext(s, nextPrompt, 2);
}

void LineLine(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        // A miss on the first line is ignored without a beep.
        if (PickElementOf(s, {TypeLine})) TakeLine1(s, d.Pick.PickedIndex, 732);
        return;
    }
    // From the second step on a miss does beep, unlike the first.
    if (!PickElementOf(s, {TypeLine})) {
        s.ErrorBeep();
        return;
    }
    SaveSecondPick(d);
    MarkSecondPick(s, d.Pick.PickedIndex);
    double p, q, r;
    LineNormalForm(d, p, q, r);
    double x = 0, y = 0, c1, c2;
    // Lines without a usable crossing set GeometryErrorCode, and the return below then keeps any
    // point from being added. The crossing is worked out in x and y alone, so the point goes in at
    // z 0.
    IntersectLines(d, s.CircleLine1[0], s.CircleLine1[1], s.CircleLine1[2], p, q, r, x, y, c1, c2);
    if (d.GeometryErrorCode != 0) {
        ReportGeometryError(d);
        return;
    }
    AddPoint(d, x, y, 0);
    UnmarkPicks(d);
    EndCommand(s, 713);
}

void LineArc(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        if (PickElementOf(s, {TypeLine})) {
            TakeLine1(s, d.Pick.PickedIndex, 694);
        } else {
            s.ErrorBeep();
        }
        return;
    }
    if (step == 3) {
        ChoosePoint(s, 722);
        return;
    }
    if (!PickElementOf(s, {TypeArc})) {
        s.ErrorBeep();
        return;
    }
    MarkSecondPick(s, d.Pick.PickedIndex);
    // A copy, not a reference, so the arc's values hold through both calls whatever happens to
    // CurrentElement.
    const auto v = d.CurrentElement.V;
    IntersectRegisters& g = d.Intersect;
    double x[2] = {0, 0}, y[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        // The registers are filled again for each side, so the second crossing does not depend on
        // what the first call left in them. Side 1 and -1 select the two solutions.
        g.LineP = s.CircleLine1[0];
        g.LineQ = s.CircleLine1[1];
        g.LineR = s.CircleLine1[2];
        g.CircleX = v[1];
        g.CircleY = v[2];
        g.CircleR = v[4];
        g.Side = k == 0 ? 1 : -1;
        IntersectLineCircle(d, x[k], y[k]);
        if (d.GeometryErrorCode != 0) {
            ReportGeometryError(d);
            return;
        }
    }
    OfferPoints(s, x[0], y[0], x[1], y[1], 722);
}

void ArcArc(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        if (!PickElementOf(s, {TypeArc})) {
            s.ErrorBeep();
            return;
        }
        // Centre and radius of the first circle go to the session, because CurrentElement will
        // hold the second arc by the time they are needed.
        const auto& v = d.CurrentElement.V;
        s.Circle1X = v[1];
        s.Circle1Y = v[2];
        s.Circle1R = v[4];
        MarkFirstPick(s, d.Pick.PickedIndex);
        AskNext(s, 730, 2);
        return;
    }
    if (step == 3) {
        ChoosePoint(s, 711);
        return;
    }
    if (!PickElementOf(s, {TypeArc})) {
        s.ErrorBeep();
        return;
    }
    MarkSecondPick(s, d.Pick.PickedIndex);
    const auto v = d.CurrentElement.V;
    double x[2] = {0, 0}, y[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        d.Intersect.Side = k == 0 ? 1 : -1;
        double dist = fnlib::KFRAD(v[1] - s.Circle1X, v[2] - s.Circle1Y);
        // Circles about the same centre have no direction between centres to work from, so the
        // error is set by hand and takes the same path as one found by IntersectCircles. Centres
        // at (0, 0) and (3, 4) are 5 apart and pass.
        if (dist < d.GeometricEpsilon) {
            d.GeometryErrorCode = GeometryErrorConcentric;
        } else {
            IntersectCircles(d, s.Circle1X, s.Circle1Y, s.Circle1R, v[1], v[2], v[4], dist, x[k], y[k]);
        }
        if (d.GeometryErrorCode != 0) {
            ReportGeometryError(d);
            return;
        }
    }
    OfferPoints(s, x[0], y[0], x[1], y[1], 711);
}

void Centre(CommandSession& s) {
    Drawing& d = s.D;
    if (!PickElementOf(s, {TypeArc})) {
        s.ErrorBeep();
        return;
    }
    const auto v = d.CurrentElement.V;
    // The same pick serves two purposes. Normally it adds the centre and the command stays armed
    // for another arc. When a text is waiting for an arc, no point is made: the command is
    // disarmed first, then the radius is handed to the host.
    if (s.TextOnArcPick == 0) {
        AddPoint(d, v[1], v[2], v[3]);
        return;
    }
    d.Command.PromptText.clear();
    s.ShowStatus();
    d.Command.CommandCode = 0;
    d.Command.PickStep = 0;
    s.TextOnArcPick = 0;
    s.Host->FollowArcWithText(v[4]);
    s.TextAsGroup = 0;
}

void OnCentres(CommandSession& s) {
    Drawing& d = s.D;
    if (!PickElementOf(s, {TypeArc})) {
        s.ErrorBeep();
        return;
    }
    const double r = d.CurrentElement.V[4];
    // The end is fixed before the loop, because AddPoint may lengthen the table while it is being
    // walked.
    const int32_t last = d.LastElementIndex;
    for (int32_t i = FirstDrawingSlot; i <= last && d.Elements.Holds(i); ++i) {
        const ElementRecord& e = d.Elements[i];
        // The radius must match exactly, so 5 and 5.001 are different. The picked arc matches
        // itself and gets its point here too.
        if (e.Type() == TypeArc && e.V[4] == r) AddPoint(d, e.V[1], e.V[2], e.V[3]);
    }
    EndCommand(s, 694);
}

}  // namespace

bool PointCommandPick(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    switch (d.Command.CommandCode) {
    case CmdSketch:
        // No element is picked here; the mouse position itself is used after GridSnap, at z 0.
        AddPoint(d, GridSnap(d.MouseX, s.GridSpacing), GridSnap(d.MouseY, s.GridSpacing), 0);
        return true;
    case CmdEndPoint:
        if (PickElementOf(s, {TypeLine, TypeArc, TypeThickLine})) {
            AddPoint(d, d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ);
        } else {
            s.ErrorBeep();
        }
        return true;
    case CmdMidPoint:
        if (PickElementOf(s, {TypeLine, TypeArc, TypeThickLine})) {
            const WorldPoint m = Middle(d.CurrentElement);
            AddPoint(d, m.X, m.Y, m.Z);
        } else {
            s.ErrorBeep();
        }
        return true;
    case CmdCentre: Centre(s); return true;
    case CmdPointLineLine: LineLine(s, step); return true;
    case CmdPointLineArc: LineArc(s, step); return true;
    case CmdPointArcArc: ArcArc(s, step); return true;
    case CmdOnPCD:
        PointPick(s);
        // The centre is parked in LineStart because the points can be made only after the dialog
        // has been answered.
        s.LineStart = {d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ};
        RequestValue(s, {ValueRequest::Dialog::PitchCircle, 0, "Points on a Pitch Circle", {}, {}});
        return true;
    case CmdOnLine:
        if (!PickElementOf(s, {TypeLine})) {
            s.ErrorBeep();
            return true;
        }
        s.InputState = 2;
        // The line is entered as the second pick, with the first set to 0 so that no earlier pick
        // is taken for part of this command.
        d.FirstPick = 0;
        MarkSecondPick(s, d.Pick.PickedIndex);
        RequestValue(s, {ValueRequest::Dialog::PointsOnLine, 2, "Points on a Line", {}, {}});
        return true;
    case CmdPolarPoint:
        PointPick(s);
        // A form may have asked for this point. The mode is reset before the answer is returned,
        // so the next pick is an ordinary one, and no polar dialog is opened.
        if (s.PointSelectMode != 0) {
            s.PointSelectMode = 0;
            s.Host->ReturnPickedPoint(s.ReturnForm, d.Pick.NearX, d.Pick.NearY);
            return true;
        }
        s.DoubleInputState = 1;
        RequestValue(s,
                     {ValueRequest::Dialog::Double, 1, "Polar Point", {" " + Msg(ToldrawText::Radius), " Angle"}, {}});
        return true;
    case CmdOnCentres: OnCentres(s); return true;
    default: return false;
    }
}

}  // namespace draw
