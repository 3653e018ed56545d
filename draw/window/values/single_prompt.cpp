/*
 * Carries a one-field prompt from its opening to OK or Cancel. OpenSinglePrompt stores the
 * request's state in InputState and fills the form; SingleOk evaluates the typed text and hands
 * the value to the handler of that state, while SingleCancel uses the same state to undo what the
 * command had prepared. The circle handlers with several solutions build them through a
 * CandidateRun and leave the choice to the user. Picks, line ends, CurrentElement and the
 * Intersect registers are shared through session and drawing, so the order of loads and calls
 * matters.
 */
#include "draw/geometry/adding.h"
#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_bodies.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/status_line.h"
#include "draw/window/values/prompts.h"
#include "platform/number_format.h"

#include <cmath>

namespace draw {

namespace {

// The corner fillet's radius is taken this much smaller, so that a radius equal to a side's
// length still leaves that side a sliver to trim instead of a point.
constexpr double CornerRadiusShrink = 3.17e-12;
// Two circles whose gap is above this (negative) amount count as apart for the side rule.
constexpr double TouchingGap = -0.00001;
// A radius and half a distance that agree to this many places count as equal: 3 and 3.00001 both
// round to 3.0000.
constexpr int RadiusPlaces = 4;
constexpr const char* InArcCheckText = "In Arc.Check:";
// Long enough to read the prompt before the candidates are offered.
constexpr double InArcCheckSeconds = 2;

double Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }
double Deg(double radians) { return fnlib::KFRADTODEG(radians); }
double Rad(double degrees) { return fnlib::KFDEGTORAD(degrees); }

std::string Label(ToldrawText message) { return " " + Msg(message); }

void Refuse(ValueSession& v, int message) {
    v.S.ErrorBeep();
    ShowBox(v.D, Msg(message), Msg(ToldrawText::GeometryError), platform::MsgIcon::Exclamation);
    // The message box takes the focus, so it is handed back for the next pick.
    v.S.Host->FocusDrawWindow();
}

// Returns the command to its first pick, so the user can go on with the next element without
// choosing the command again.
void Rearm(ValueSession& v, int prompt) {
    v.D.Command.PromptText = Msg(prompt);
    v.S.ShowStatus();
    v.D.Command.PickStep = 1;
}

// Both ends are placed at the drawing's current Z; the Z of the two points is not used.
void AddLineAt(Drawing& d, const WorldPoint& a, const WorldPoint& b) {
    double z = d.CurrentZ;
    AddLine(d, a.X, a.Y, z, b.X, b.Y, d.CurrentZ);
}

// Moving instead of copying: the picked element loses its highlight, is erased, changed and
// drawn again where it now lies.
template <typename Change>
void ChangeInPlace(Drawing& d, int32_t index, Change change) {
    // The highlight and the erasing need the old geometry, so both come before the change. The
    // change has to act on CurrentElement, since that buffer is what gets saved and drawn.
    LoadElem(d, index);
    d.Host->HighlightElement(d.CurrentElement);
    d.Host->EraseCurrentElement(d.CurrentElement);
    change(d.CurrentElement);
    SaveElem(d, index);
    d.Host->DrawCurrentElement(d.CurrentElement);
    d.Host->SetNotXorPen();
    d.DrawingModified = -1;
}

void GridSpacing(ValueSession& v, double value) {
    CommandSession& s = v.S;
    const double old = s.GridSpacing;
    s.GridSpacing = static_cast<float>(value);
    // Compared after narrowing to float: 0.1 typed a second time equals the stored spacing, where
    // the double 0.1 would not, and the redraw is spared.
    if (s.GridSpacing != old) {
        v.Services->SetGridSpacing(s.GridSpacing);
        v.Services->RedrawWithGrid(true);
    }
    v.D.Command.CommandCode = 0;
}

// Shifts the line held in LineStart and LineEnd sideways by the size of the value. The sign typed
// is dropped, because the side point alone decides the direction. Copy mode adds a new line;
// otherwise the picked element is changed.
void OffsetLine(ValueSession& v, double value) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    s.LastOffset = std::fabs(value);
    if (s.LastOffset == 0) {
        Refuse(v, 1071);
        return;
    }
    double a = fnlib::KFANG(s.OffsetSideX - s.LineStart.X, s.OffsetSideY - s.LineStart.Y);
    // Brings the side point's angle within half a turn of the line's, so that the sign of the
    // difference tells the side. With the line at 0 and the side point at 3/2 Pi, a becomes -Pi/2,
    // dir is Pi/2 and dy is -LastOffset: the line moves down, towards the point.
    if (std::fabs(s.LineAngle - a) > Pi) a += a > Pi ? -2 * Pi : 2 * Pi;
    // The line moves towards the side point.
    const double dir = s.LineAngle + Pi / 2 * Sign(s.LineAngle - a);
    const double dx = -s.LastOffset * std::cos(dir), dy = -s.LastOffset * std::sin(dir);
    for (WorldPoint* p : {&s.LineStart, &s.LineEnd}) p->X += dx, p->Y += dy;
    if (d.CopyMode != 0) {
        UnmarkPicks(d);
        AddLineAt(d, s.LineStart, s.LineEnd);
    } else if (d.FirstPick > 0) {
        // Only X and Y of both ends are rewritten; the other values of the element stay as loaded.
        ChangeInPlace(d, d.FirstPick, [&](ElementBuffer& e) {
            e.V[1] = s.LineStart.X, e.V[2] = s.LineStart.Y, e.V[4] = s.LineEnd.X, e.V[5] = s.LineEnd.Y;
        });
    }
    Rearm(v, 721);
    // The pick is used up; without a new one there is no element left to move.
    d.FirstPick = 0;
}

// Gives the picked arc a larger or smaller radius about the same centre with the same angles. A
// side point farther from the centre than the radius means outwards, anything else inwards.
void OffsetArc(ValueSession& v, double value) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    s.LastOffset = std::fabs(value);
    if (s.LastOffset == 0 || d.FirstPick <= 0) {
        s.ErrorBeep();
        return;
    }
    const int32_t index = d.FirstPick;
    LoadElem(d, index);
    // A copy, so that centre and angles stay readable whatever the later calls load into
    // CurrentElement.
    const ElementBuffer arc = d.CurrentElement;
    const auto& e = arc.V;
    const double r = std::fabs(e[4]);
    const bool outwards = fnlib::KFRAD(s.OffsetSideX - e[1], s.OffsetSideY - e[2]) > r;
    const double radius = outwards ? r + s.LastOffset : r - s.LastOffset;
    // An inward offset must leave some radius: 10 less 12 gives -2, and 10 less 10 gives 0, and
    // both are reported. The pick is kept, so that a smaller offset can follow.
    if (radius <= 0) {
        d.GeometryErrorCode = GeometryErrorOffsetTooLarge;
        ReportGeometryError(d);
        return;
    }
    if (d.CopyMode != 0) {
        UnmarkPicks(d);
        AddArc(d, e[1], e[2], e[3], radius, e[5], e[6]);
    } else {
        ChangeInPlace(d, index, [&](ElementBuffer& e) { e.V[4] = radius; });
    }
    Rearm(v, 693);
    d.FirstPick = 0;
}

// The candidates of a typed-radius circle: built from slot 2 on, then the user picks one.
struct CandidateRun {
    // Clears the count and the error code before the first attempt, so that Finish judges this run
    // alone. There is no destructor to undo the parking: a function that creates a run must reach
    // Finish on all its paths.
    explicit CandidateRun(ValueSession& v) : v_(v) {
        v.D.CandidateCount = 0;
        v.D.GeometryErrorCode = 0;
        ParkForCandidates(v.S);
    }
    // Angles are in degrees. They travel through Pick because AddCandidateArc is given only centre
    // and radius, so they must be set before the call.
    void Add(double cx, double cy, double r, double start, double end) {
        v_.D.Pick.ArcStart = start;
        v_.D.Pick.ArcEnd = end;
        AddCandidateArc(v_.D, cx, cy, r);
    }
    // Fail codes are remembered: the last one is reported when nothing was built.
    void Failed() { remembered_ = v_.D.GeometryErrorCode; }
    // Ends the run. With no candidate the element count is restored and one error is shown;
    // otherwise the command moves to step 3, where the user picks the wanted arc.
    void Finish() {
        Drawing& d = v_.D;
        UnparkAfterCandidates(v_.S);
        if (d.CandidateCount == 0) {
            d.CandidateMode = 0;
            RestoreElementCount(d);
            d.GeometryErrorCode = remembered_ != 0 ? remembered_ : GeometryErrorCircles;
            ReportGeometryError(d);
            return;
        }
        // One failed attempt among several may have left its code here, which is no error once a
        // candidate exists.
        d.GeometryErrorCode = 0;
        d.CandidateMode = 1;
        v_.D.Command.PromptText = Msg(ToldrawText::PickArcRequired);
        v_.S.ShowStatus();
        v_.D.Command.PickStep = 3;
    }

private:
    ValueSession& v_;
    int16_t remembered_ = 0;
};

// Direction from the first point to the second in degrees, the unit in which candidates take their
// start and end.
double AngleTo(double fromX, double fromY, double toX, double toY) { return Deg(fnlib::KFANG(toX - fromX, toY - fromY)); }

// Circles of radius r through two points. The centre lies at distance r from both, so it is where
// two circles of radius r about the points meet. For (0,0) and (6,0) with r 5 the centres are
// (3,4) and (3,-4), one for each value of Side.
void TwoPointCircle(ValueSession& v, double r) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    const double x1 = s.LineStart.X, y1 = s.LineStart.Y, x2 = d.Pick.NearX, y2 = d.Pick.NearY;
    const double dist = fnlib::KFFR((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Radius 0 asks for the circle with the two points as its diameter: (0,0) and (10,0) give
    // centre (5,0) and radius 5. It is unique, so it is added without a choice.
    if (r == 0) {
        AddArc(d, (x1 + x2) / 2, (y1 + y2) / 2, d.Pick.NearZ, dist / 2, 0, 360);
        Rearm(v, 714);
        return;
    }
    if (dist < d.GeometricEpsilon) {
        d.GeometryErrorCode = GeometryErrorConcentric;
        ReportGeometryError(d);
        return;
    }
    CandidateRun run(v);
    d.Intersect.Side = 1;
    auto attempt = [&](bool otherHalf) {
        double h = dist, cx = 0, cy = 0;
        IntersectCircles(d, x1, y1, r, x2, y2, r, h, cx, cy);
        if (d.GeometryErrorCode != 0) {
            run.Failed();
            return false;
        }
        double a1 = AngleTo(cx, cy, x1, y1), a2 = AngleTo(cx, cy, x2, y2);
        // Half a turn on both angles gives the opposite half of the same circle.
        if (otherHalf) a1 += 180, a2 += 180;
        run.Add(cx, cy, r, a1, a2);
        return true;
    };
    if (attempt(false)) {
        // When the points lie a diameter apart both sides give the same centre, so the second
        // choice is the other half of that circle instead of a repeated arc.
        if (fnlib::KFROUND(r, RadiusPlaces) == fnlib::KFROUND(dist / 2, RadiusPlaces)) {
            attempt(true);
        } else {
            d.Intersect.Side = -1;
            attempt(false);
        }
    } else {
        d.Intersect.Side = -1;
        attempt(false);
    }
    // Taken before Finish, so that the points are marked only where the attempts built something
    // to choose from.
    const bool built = d.CandidateCount > 0;
    run.Finish();
    if (built) {
        d.Host->MarkPoint(x1, y1, s.LineStart.Z, ColourHighlight);
        d.Host->MarkPoint(x2, y2, d.Pick.NearZ, ColourHighlight);
    }
}

// An index of 0 or less gives an empty circle and loads nothing; otherwise CurrentElement is
// overwritten.
ElementCircle ArcAt(Drawing& d, int32_t index) {
    if (index <= 0) return {};
    LoadElem(d, index);
    return CircleOf(d.CurrentElement);
}

// Circles of radius R touching two arcs, or passing through a point and touching an arc. The point
// is treated as a circle of radius 0, so both commands share the same construction.
void TangentCircles(ValueSession& v, double R) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    const bool pointArc = d.Command.CommandCode == CmdCirclePointArc;
    const ElementCircle c1 =
        pointArc ? ElementCircle{s.LineStart.X, s.LineStart.Y, s.LineStart.Z, 0} : ArcAt(d, d.FirstPick);
    const ElementCircle c2 = ArcAt(d, d.SecondPick);
    const double D = fnlib::KFRAD(c2.X - c1.X, c2.Y - c1.Y);
    if (R == 0) {
        // Radius 0 here means the circle about the point that just reaches the arc: with the point
        // 10 from the arc's centre and an arc radius of 4, the radius is 6.
        if (pointArc) {
            AddArc(d, c1.X, c1.Y, c2.Z, D - c2.R, 0, 360);
        } else if (D > 0) {
            // The circle that fills the gap between the two on their centre line.
            const double g = D - c2.R - c1.R, ux = (c2.X - c1.X) / D, uy = (c2.Y - c1.Y) / D;
            // Distance of the new centre from the first centre. With D 10 and radii 2 and 4 the
            // gap g is 4 and along is 4, so the circle of radius 2 runs from 2 to 6, exactly
            // between the two.
            const double along = D - c2.R - g / 2;
            AddArc(d, c1.X + ux * along, c1.Y + uy * along, c2.Z, g / 2, 0, 360);
        }
        return;
    }
    CandidateRun run(v);
    // The sign of a radius chooses how that circle is touched: plus from outside, minus with one
    // circle inside the other. With radii 2 and 4 and R 3 the centre distances are 5 and 7, then 5
    // and -1, 1 and -1, 1 and 7. A point has radius 0, where the sign makes no difference, so two
    // pairs are enough.
    const std::vector<std::pair<double, double>> passes =
        pointArc ? std::vector<std::pair<double, double>>{{c1.R, c2.R}, {c1.R, -c2.R}}
                 : std::vector<std::pair<double, double>>{{c1.R, c2.R}, {c1.R, -c2.R}, {-c1.R, -c2.R}, {-c1.R, c2.R}};
    for (const auto& [r1, r2] : passes) {
        for (int16_t trySide : {-1, 1}) {
            // Circles with a common centre have no line between centres to build on; the attempts
            // are noted as failed and Finish reports it.
            if (D < d.GeometricEpsilon) {
                d.GeometryErrorCode = GeometryErrorNotPossible;
                run.Failed();
                continue;
            }
            const double same = (r1 >= 0) == (r2 >= 0) ? 1 : -1;
            int16_t side = trySide;
            // The side rules decide the order in which the two solutions of a pair take their
            // slots, not which are tried: the two values of trySide end up opposite in any case.
            // For circles apart the two flips for unlike signs cancel out, leaving side equal to
            // trySide.
            if (same * R < 0) side = static_cast<int16_t>(-side);
            if (D - std::fabs(r2) - std::fabs(r1) > TouchingGap) {
                side = static_cast<int16_t>(side * same);
            } else if (D < std::fabs(std::fabs(r2) - std::fabs(r1)) && same > 0) {
                side = static_cast<int16_t>(-side);
            }
            d.Intersect.Side = side;
            double h = D, cx = 0, cy = 0;
            IntersectCircles(d, c1.X, c1.Y, r1 + R, c2.X, c2.Y, r2 + R, h, cx, cy);
            if (d.GeometryErrorCode != 0) {
                run.Failed();
                continue;
            }
            // Each end faces the circle it touches.
            auto facing = [&](const ElementCircle& c, double r) {
                // Tries the point of the new circle that lies away from c, and turns half round if
                // that point is not on c. With c at the origin, radius 2, R 3 and the centre at
                // (5,0), the point (8,0) is not on c, so the angle becomes 180 and meets (2,0).
                // Inside a circle of radius 10 with the centre at (7,0), the point (10,0) fits and
                // the angle stays.
                double a = AngleTo(c.X, c.Y, cx, cy);
                const double px = cx + R * std::cos(Rad(a)), py = cy + R * std::sin(Rad(a));
                if (std::fabs(fnlib::KFRAD(px - c.X, py - c.Y) - std::fabs(r)) > d.GeometricEpsilon) a += 180;
                return a;
            };
            run.Add(cx, cy, R, facing(c1, r1), facing(c2, r2));
        }
    }
    // Must come before Finish, which replaces the notice with the prompt to pick an arc.
    if (pointArc) TurnRepeatedPointArcCandidate(v);
    run.Finish();
}

}  // namespace

void TurnRepeatedPointArcCandidate(ValueSession& v) {
    Drawing& d = v.D;
    // Candidates start in slot 2, so slot 4 is filled from the third one on.
    if (d.CandidateCount < 3) return;
    auto angle = [&](int32_t slot, int k) { return fnlib::KFROUND(d.Elements[slot].V[static_cast<size_t>(k)], AnglePlaces); };
    // Values 5 and 6 are the start and end angles. They are compared rounded, since equal angles
    // reached by different calculations may differ in their last digits.
    for (int k : {5, 6}) {
        if (angle(2, k) != angle(3, k) || angle(3, k) != angle(4, k)) return;
    }
    LoadElem(d, 4);
    d.Host->HighlightElement(d.CurrentElement);  // the old drawing goes
    // Both angles turn by the same amount, so the arc keeps its sweep and shows the opposite part
    // of its circle.
    d.CurrentElement.V[5] += 180;
    d.CurrentElement.V[6] += 180;
    NormaliseArcAngles(d);
    SaveElem(d, 4);
    d.Host->HighlightElement(d.CurrentElement);
    d.Command.PromptText = InArcCheckText;
    v.S.ShowStatus();
    v.S.ErrorBeep();
    v.Services->WaitSeconds(InArcCheckSeconds);
}

namespace {

// Direction in degrees from a candidate's centre to the line it touches, square to the line on the
// side given by the offset's sign. A line at 0 degrees with a negative offset gives -90, returned
// as 270.
double QuarterTurn(double lineAngle, double offset) {
    double a = Deg(lineAngle) + 90 * Sign(offset);
    if (a < 0) a += 360;
    return a;
}

// Circles of radius R touching two lines. Each centre is the crossing of two parallels, one at
// distance R from either line, and the four sign pairs give the four corners: for the lines x = 0
// and y = 0 with R 5 the centres are (5,5), (-5,5), (-5,-5) and (5,-5). Parallel lines have no
// such crossing.
void LineLineCircle(ValueSession& v, double R) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    if (R == 0) {
        s.ErrorBeep();
        return;
    }
    CandidateRun run(v);
    const auto& l1 = s.CircleLine1;
    const auto& l2 = s.CircleLine2;
    for (const auto& [s1, s2] : {std::pair{R, R}, std::pair{-R, R}, std::pair{-R, -R}, std::pair{R, -R}}) {
        double x = 0, y = 0, r1 = 0, r2 = 0;
        IntersectLines(d, l1[0], l1[1], l1[2] + s1, l2[0], l2[1], l2[2] + s2, x, y, r1, r2);
        d.Pick.NearX = x, d.Pick.NearY = y;
        if (d.GeometryErrorCode != 0) {
            run.Failed();
            continue;
        }
        run.Add(x, y, R, QuarterTurn(s.LineAngle1, s1), QuarterTurn(s.LineAngle2, s2));
    }
    run.Finish();
}

// Circles of radius R touching a line and an arc, or touching a line and passing through a point.
// The centre lies on a parallel at distance R from the line and on a ring about the arc's centre.
// In groove mode the line and arc command takes the point branch, with a circle of radius 0.
void LineCircleCircle(ValueSession& v, double R) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    const bool lineArc = d.Command.CommandCode == CmdCircleLineArc && s.GrooveMode == 0;
    ElementCircle c{d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ, 0};
    if (lineArc) c = ArcAt(d, d.SecondPick);
    s.CircleLine2 = {c.X, c.Y, c.R};
    const auto& l1 = s.CircleLine1;
    // The parallel through the circle's centre: its constant against the line's.
    const double rc = c.X * l1[0] - c.Y * l1[1];
    // Radius 0 asks for the circle about c that touches the line, so the radius is the distance
    // from the centre to the line. With l1 as 0, 1, 0 and the centre at (3,4), rc is -4 and the
    // radius 4.
    if (R == 0) {
        RestoreElementCount(d);
        AddArc(d, c.X, c.Y, d.CurrentElement.V[3], std::fabs(rc - l1[2]), 0, 360);
        UnmarkPicks(d);
        Rearm(v, 713);
        return;
    }
    CandidateRun run(v);
    // The first value shifts the line, the second changes the circle's radius: an arc of radius 4
    // with R 3 gives rings of 7, touching outside, and 1, touching inside. For a point, R and -R
    // describe the same ring, so the minus pairs are left out.
    std::vector<std::pair<double, double>> pairs{{R, R}, {-R, R}};
    if (lineArc) pairs.insert(pairs.end(), {{-R, -R}, {R, -R}});
    // With both constants zero the point lies on the line. Each parallel then just touches the
    // ring about the point, and the other side would repeat the same centres.
    const bool onePass = !lineArc && RoundsToZero(l1[2], ComparePlaces) && RoundsToZero(rc, ComparePlaces);
    for (int pass = 0; pass < (onePass ? 1 : 2); ++pass) {
        // The first pass takes Side as it stands; the second negates it to reach the other
        // crossing.
        if (pass == 1) d.Intersect.Side = static_cast<int16_t>(-d.Intersect.Side);
        for (const auto& [s1, s2] : pairs) {
            IntersectRegisters& in = d.Intersect;
            in.LineP = l1[0], in.LineQ = l1[1], in.LineR = l1[2] + s1;
            in.CircleX = c.X, in.CircleY = c.Y, in.CircleR = c.R + s2;
            double x = 0, y = 0;
            IntersectLineCircle(d, x, y);
            d.Pick.NearX = x, d.Pick.NearY = y;
            if (d.GeometryErrorCode != 0) {
                run.Failed();
                continue;
            }
            double end = AngleTo(c.X, c.Y, x, y);
            const double px = x + R * std::cos(Rad(end)), py = y + R * std::sin(Rad(end));
            if (std::fabs(fnlib::KFRAD(px - c.X, py - c.Y) - c.R) > d.GeometricEpsilon) end += 180;
            run.Add(x, y, R, QuarterTurn(s.LineAngle1, s1), end);
        }
    }
    run.Finish();
}

// Sends a typed radius to the construction of the current command. The sign is dropped and the
// size kept as LastRadius. Zero is passed on because its meaning differs: it is refused for a
// centre point and for two lines, and elsewhere asks for the circle that the picks alone
// determine.
void RadiusCircle(ValueSession& v, double value) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    const double R = std::fabs(value);
    s.LastRadius = R;
    switch (d.Command.CommandCode) {
    case CmdCentrePoint:
        if (R == 0) {
            Refuse(v, 1072);
            return;
        }
        AddArc(d, d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ, R, 0, 360);
        Rearm(v, 696);
        return;
    case CmdTwoPoints: TwoPointCircle(v, R); return;
    case CmdCirclePointArc:
    case CmdCircleArcArc: TangentCircles(v, R); return;
    case CmdCircleLineLine: LineLineCircle(v, R); return;
    case CmdCircleLineArc:
    case CmdCircleLinePoint: LineCircleCircle(v, R); return;
    default:
        if (d.Ui != nullptr)
            d.Ui->MessageBox(Msg(ToldrawText::BadSelectCaseSingle5), "", platform::MsgButtons::Ok,
                             platform::MsgIcon::None);
        return;
    }
}

void AxisLine(ValueSession& v, double value) {
    CommandSession& s = v.S;
    // Drawing the preview a second time takes it off the screen, so this must happen while
    // LineStart and LineEnd still hold the ends it was drawn with.
    if (s.PreviewLineShown) {
        s.Host->DrawPreviewLine(s.LineStart, s.LineEnd);
        s.PreviewLineShown = false;
    }
    if (s.InputState == 6) {
        // With diameter input a Y is typed as a diameter: 20 puts the line at Y 10. An X position
        // is used as typed.
        const double y = v.DiameterInput() ? value / 2 : value;
        s.LineStart.Y = s.LineEnd.Y = y;
    } else {
        s.LineStart.X = s.LineEnd.X = value;
    }
    AddLineAt(v.D, s.LineStart, s.LineEnd);
    Rearm(v, 714);
}

// Stores the taper on the second pick or, without one, on the element picked last. Indexes up to
// CandidateSlotLast are passed over, as those slots are reserved for candidates.
void TaperValue(ValueSession& v, double value) {
    Drawing& d = v.D;
    const int32_t index = d.SecondPick > 0 ? d.SecondPick : d.Pick.PickedIndex;
    if (index > CandidateSlotLast) {
        LoadElem(d, index);
        ElementBuffer& e = d.CurrentElement;
        e.Colour = ColourTaper;
        e.Extra = value;
        e.NumericAttribute = value;
        SaveElem(d, index);
        d.Host->DrawCurrentElement(e);
        d.Host->SetNotXorPen();
        d.DrawingModified = -1;
    }
    d.SecondPick = 0;
    Rearm(v, 872);
}

void NestAllowance(ValueSession& v, double value, const std::string& text) {
    // Zero leaves the present allowance and its stored setting alone.
    if (value == 0) return;
    v.S.NestKerf = value;
    // The setting keeps the text as typed, apart from outer blanks, while the session and the
    // display use the evaluated number.
    v.Services->StoreSetting("Nest", "Kerf", platform::Trim(text));
    v.Services->ShowNestKerf(FormatEntry(value));
}

// Frees the picked corner elements from their chain by clearing Group, and redraws them. The picks
// are cleared as well, so a second call changes no element.
void DissolveCornerChain(ValueSession& v) {
    Drawing& d = v.D;
    for (int32_t* pick : {&d.FirstPick, &d.SecondPick}) {
        if (*pick <= 0) continue;
        LoadElem(d, *pick);
        d.CurrentElement.Group = 0;
        SaveElem(d, *pick);
        d.Host->DrawCurrentElement(d.CurrentElement);
        *pick = 0;
    }
    d.Host->SetNotXorPen();
}

// Rounds the picked corner by offsetting its chain. A typed 0 falls below zero after the shrink,
// so nothing is built and only the input state is cleared.
void CornerFillet(ValueSession& v, double value) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    const double radius = std::fabs(value) - CornerRadiusShrink;
    if (radius > 0 && s.PickedChain <= 0) {
        // The corner's two elements were not made into a chain to round.
        DissolveCornerChain(v);
        d.Command.PromptText = ValueUnavailableText(Msg(ToldrawText::Corner));
        s.ShowStatus();
    } else if (radius > 0) {
        d.Host->SetHourglass(true);
        s.Host->EndChain();
        // Cleared first, so that a flag found after OffsetChain comes from this run. A false
        // result means the offset did not run; true with the flag set means it was given up, which
        // is reported as a tangency error.
        d.Command.AbortFlag = 0;
        const bool ran = v.Services->OffsetChain(s.PickedChain, radius, 0, true);
        if (!ran) {
            DissolveCornerChain(v);
            d.Command.PromptText = ValueUnavailableText(Msg(ToldrawText::Corner));
            s.ShowStatus();
        } else if (d.Command.AbortFlag != 0) {
            d.Command.AbortFlag = 0;
            DissolveCornerChain(v);
            d.GeometryErrorCode = GeometryErrorTangency;
            ReportGeometryError(d);
        }
        // Done for all three results, so the hourglass and the pointer are put back after a
        // failure too.
        d.Command.CommandCode = CmdDeleteChainQuiet;
        d.Host->SetHourglass(false);
        s.Host->RestoreCanvasPointer(false);
    }
    s.InputState = 0;
}

}  // namespace

void OpenSinglePrompt(ValueSession& v, const ValueRequest& request, PromptForm& form) {
    CommandSession& s = v.S;
    // SingleOk and SingleCancel choose their action by this state, so the prompt has to be opened
    // before either is called.
    s.InputState = request.State;
    form.SecondEnabled = false;
    // An empty proposal shows 0. States that pass false keep the text of the form: the grid then
    // shows its present spacing, the corner the radius typed last.
    auto set = [&](const std::string& caption, const std::string& label, bool proposes = true) {
        form.Caption = caption;
        form.Labels[0] = label;
        if (proposes) form.Texts[0] = request.Proposed.empty() ? "0" : request.Proposed;
    };
    switch (request.State) {
    case 1:
        set(Msg(ToldrawText::Grid) + " " + Msg(ToldrawText::Snap), Label(ToldrawText::GridValue), false);
        form.Texts[0] = FormatEntry(s.GridSpacing);
        break;
    case 3: set(Msg(ToldrawText::LineOffset), Label(ToldrawText::OffsetDistance658)); break;
    case 4: set(Msg(ToldrawText::ArcOffset), Label(ToldrawText::OffsetDistance658)); break;
    case 5: set(Msg(ToldrawText::Arc), Label(ToldrawText::Radius)); break;
    case 6: set(Msg(ToldrawText::LineHorizontal), " " + s.AxisLabelY + " " + Msg(ToldrawText::Position)); break;
    case 7: set(Msg(ToldrawText::LineVertical), " " + s.AxisLabelX + " " + Msg(ToldrawText::Position)); break;
    case 9: set(Msg(ToldrawText::Taper), Label(ToldrawText::TaperValue)); break;
    case 10: set(Msg(ToldrawText::NestAllowance), Label(ToldrawText::Distance)); break;
    case 11: set(Msg(ToldrawText::TaperMachining), Label(ToldrawText::BallRadius)); break;
    case 115: set(Msg(ToldrawText::Corner), Label(ToldrawText::Radius), false); break;
    default:
        set(request.Caption, request.Labels.empty() ? std::string() : request.Labels[0]);
        break;
    }
}

PromptOutcome SingleOk(ValueSession& v, const PromptForm& form) {
    CommandSession& s = v.S;
    const EntryResult r = EvaluateEntry(v, form.Texts[0]);
    // Text that does not evaluate keeps the prompt open and points to field 1; no handler runs.
    if (!r.Ok) return {false, 1};
    switch (s.InputState) {
    case 1: GridSpacing(v, r.Value); break;
    case 3: OffsetLine(v, r.Value); break;
    case 4: OffsetArc(v, r.Value); break;
    case 5: RadiusCircle(v, r.Value); break;
    case 6:
    case 7: AxisLine(v, r.Value); break;
    case 9: TaperValue(v, r.Value); break;
    case 10: NestAllowance(v, r.Value, form.Texts[0]); break;
    case 11:
        v.Services->TakeCutPathValue(r.Value);
        s.InputState = 0;
        break;
    case 115: CornerFillet(v, r.Value); break;
    default: break;
    }
    // Returned even when a handler refused the value, since the handlers tell the user themselves.
    return {};
}

// Undoes what the state had prepared: the preview line is taken away, nesting is told to abort, or
// the corner chain is dissolved. The cut path value and the command are then cancelled in whatever
// state.
void SingleCancel(ValueSession& v) {
    CommandSession& s = v.S;
    switch (s.InputState) {
    case 6:
    case 7:
        if (s.PreviewLineShown) {
            s.Host->DrawPreviewLine(s.LineStart, s.LineEnd);
            s.PreviewLineShown = false;
        }
        break;
    case 10: v.D.Command.AbortFlag = -1; break;
    case 115: DissolveCornerChain(v); break;
    default: break;
    }
    v.Services->CancelCutPathValue();
    CancelCommand(s);
}

}  // namespace draw
