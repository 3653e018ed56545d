/*
 * Turns one construction command into a new numbered point, line or circle. Construct joins the
 * item letters into a word, loads the first two elements named into RefA and RefB, and passes the
 * work to Points, Lines or Circles by the word's first letter. Those call the geometry functions
 * and put the result into a free place of the element tables. Signs carry the sense: a line has a
 * direction, and a circle of positive radius lies to the left of a line that touches it. The Last
 * values and RefA stay in ShapeState for later assignments.
 */
#include "shape/constructions.h"

#include "platform/fnlib.h"
#include "platform/whole_number.h"
#include "shape/shape_text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace shape {

namespace {

// Where a line counts as parallel, a circle as touching a line, and so on. The values are
// the ones macros were tuned against; changing one moves which shapes can be built.
constexpr double ParallelLimit = 0.0001;
// A Miss limit is how far two shapes may fall short and still count as meeting; a Touch limit is
// the margin within which two crossing points are taken as one.
constexpr double LineCircleMiss = 0.001;
constexpr double LineCircleTouch = 0.0001;
constexpr double ConcentricLimit = 1e-5;
constexpr double CircleMiss = 0.0001;
constexpr double CircleTouch = 0.0005;
constexpr double TangentMiss = 0.0001;
// Compared with twice the area of the triangle in CPPP, so it is not a distance.
constexpr double CollinearLimit = 1e-6;
// A line that does not come within this distance of the origin is not kept: nothing on a
// plate lies that far out, and such a line can only come from a construction gone wrong.
constexpr double DrawingRadius = 12000;

constexpr std::string_view Alphabet = "PLC#XYARINO";
// A word is the item letters in order without their numbers: P3 L1 L2 spells PLL.
constexpr std::string_view PointWords[] = {"PRA", "PC", "PLL", "PLC", "PCC", "PXY", "PCL", "PRAP", "PCA"};
constexpr std::string_view LineWords[] = {"LL",  "LY",    "LX",    "LPP",  "LLI",  "LPA",  "LCA", "LPC",
                                          "LCP", "LCC",   "LXYXY", "LXYRA", "LXYA", "LPAL", "LCAL"};
constexpr std::string_view CircleWords[] = {"CPR",  "CXYR", "CLLR", "CLCR", "CLPR", "CCLR", "CPLR", "CCCR",
                                            "CPCR", "CCPR", "CPPR", "CPL",  "CPC",  "CPPP", "CCI"};

double Sign(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
// Zero counts as plus, so that element number 0 keeps its stored sense.
double SignOrPlus(double v) { return v < 0 ? -1 : 1; }

template <size_t N>
bool InList(const std::string_view (&list)[N], const std::string& word) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// A line in direction a (degrees) through (x0, y0), moved by t.
Line2 Through(double x0, double y0, double degrees, double t) {
    const double a = degrees * DegToRad;
    Line2 l{std::sin(a), std::cos(a), 0};
    // A positive t moves the line to the left of its direction: through (0, 5) at 0 degrees c is
    // -5, and with t = 2 it is -7, the line y = 7.
    l.c = x0 * l.sinA - y0 * l.cosA - t;
    return l;
}

Line2 ThroughRadians(double x0, double y0, double a) {
    Line2 l{std::sin(a), std::cos(a), 0};
    l.c = x0 * l.sinA - y0 * l.cosA;
    return l;
}

// Loads element `value` of the kind `letter` into ref; 0 or the error for an undefined one.
int Load(const ShapeState& s, const std::string& letter, double value, Reference& ref) {
    const int n = ElementNumber(value);
    // A minus on the number reverses the element. A line negates all three values, which keeps the
    // same points but turns the direction round; a circle changes only the sign of its radius; a
    // point ignores it.
    const double sign = SignOrPlus(value);
    if (letter == "P") {
        if (!s.Elements.PointDefined(n)) return err::UndefinedPoint;
        const auto& p = s.Elements.Points[size_t(n)];
        ref = {p[0], p[1], 0};
    } else if (letter == "L") {
        if (!s.Elements.LineDefined(n)) return err::UndefinedLine;
        const auto& l = s.Elements.Lines[size_t(n)];
        ref = {l[0] * sign, l[1] * sign, l[2] * sign};
    } else if (letter == "C") {
        if (!s.Elements.CircleDefined(n)) return err::UndefinedCircle;
        const auto& c = s.Elements.Circles[size_t(n)];
        ref = {c[0], c[1], c[2] * sign};
    }
    return 0;
}

Line2 AsLine(const Reference& r) { return {r.v1, r.v2, r.v3}; }
Circle2 AsCircle(const Reference& r) { return {r.v1, r.v2, r.v3}; }

}  // namespace

double SafeRoot(double x) {
    if (x == 0) return 0;
    const double m = std::fabs(x);
    // For magnitudes from 1e-6 up the two halves are equal in size: 4 gives 0.5 * (2 + 2) = 2,
    // while -4 gives 0.5 * (2 - 2) = 0.
    return 0.5 * (std::sqrt(m) + x / std::sqrt(m < 1e-6 ? m + 1 : m));
}

double LineDirection(const Line2& l) {
    double a;
    if (std::fabs(l.cosA) < 1e-20) {
        a = l.sinA >= 0 ? 90 : 270;
    } else {
        // atan only covers -90 to 90, so the sign of cosA picks the half: sine -0.707 with cosine
        // 0.707 gives -45, which becomes 315.
        a = std::atan(l.sinA / l.cosA) / DegToRad;
        if (l.cosA < 0) a += 180;
        else if (a < 0) a += 360;
    }
    // A tiny negative angle plus 360 can round to exactly 360, which has to read as 0.
    if (a >= 360) a -= 360;
    return a;
}

int IntersectLines(const Line2& a, const Line2& b, double t, Point2& out) {
    // This is the sine of the angle between the lines, so ParallelLimit refuses lines within about
    // 0.006 degrees of each other, either way round.
    const double d = b.cosA * a.sinA - b.sinA * a.cosA;
    if (std::fabs(d) < ParallelLimit) return err::ParallelLines;
    // Both lines are moved left by t before they meet. CLLR passes its radius as t, which makes
    // the meeting point the centre of a circle touching both.
    out.x = ((a.c - t) * b.cosA - a.cosA * (b.c - t)) / d;
    out.y = ((a.c - t) * b.sinA - a.sinA * (b.c - t)) / d;
    return 0;
}

int IntersectLineCircle(const Line2& l, const Circle2& c, double side, Point2& out) {
    // Signed distance from the centre to the line, positive when the centre lies to the left of
    // the line's direction.
    const double e = l.c - c.x * l.sinA + c.y * l.cosA;
    const double gap = std::fabs(c.r) - std::fabs(e);
    if (gap < -LineCircleMiss) return err::LineCircleApart;
    // Half the chord. Side 1 steps back from the foot of the perpendicular and gives the crossing
    // met first: the line y = 0 running to +x and a circle of radius 5 at the origin give (-5, 0),
    // side -1 gives (5, 0).
    const double h = gap <= LineCircleTouch ? 0 : side * SafeRoot(c.r * c.r - e * e);
    out.x = c.x + e * l.sinA - h * l.cosA;
    out.y = c.y - e * l.cosA - h * l.sinA;
    return 0;
}

int IntersectCircles(const Circle2& a, const Circle2& b, double side, Point2& out) {
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    if (d < ConcentricLimit) return err::Concentric;
    const double ra = std::fabs(a.r), rb = std::fabs(b.r);
    if (d - ra - rb > CircleMiss || d - std::fabs(ra - rb) < -CircleMiss) return err::CirclesApart;
    // p, q and c describe the line through both crossing points in the form of Line2, and from
    // there the work is that of IntersectLineCircle.
    const double p = (a.x - b.x) / d, q = (b.y - a.y) / d;
    const double c = ((a.x + b.x) * p - (a.y + b.y) * q + (b.r * b.r - a.r * a.r) / d) / 2;
    const double e = c - p * a.x + q * a.y;
    const double gap = ra - std::fabs(e);
    if (gap < -CircleMiss) return err::NoTangency;
    const double h = gap <= CircleTouch ? 0 : side * SafeRoot(a.r * a.r - e * e);
    // Side 1 gives the crossing to the left of the way from a to b: radius 5 at (0, 0) and at (6,
    // 0) gives e = -3, h = 4 and the point (3, 4).
    out.x = a.x + e * p - h * q;
    out.y = a.y - e * q - h * p;
    return 0;
}

int TangentLine(const Circle2& a, const Circle2& b, Line2& out) {
    const double dx = b.x - a.x, dy = b.y - a.y, dr = b.r - a.r;
    const double q = dx * dx + dy * dy;
    // The squared length of the tangent between its touching points. Radii of opposite sign make
    // dr their sum, which gives the tangent crossing between the circles.
    double h = q - dr * dr;
    if (q == 0 || h < -TangentMiss) return err::NoTangency;
    h = h <= 0 ? 0 : std::sqrt(h);
    out.sinA = (dy * h - dx * dr) / q;
    out.cosA = (dx * h + dy * dr) / q;
    // Puts a at distance a.r to the left of the line. Two circles of radius 1 at (0, 0) and (10,
    // 0) give c = 1, the line y = -1 running from a to b.
    out.c = a.x * out.sinA - a.y * out.cosA + a.r;
    return 0;
}

int CircleLineCircle(const Line2& l, const Circle2& c, double r, double side, Point2& centre) {
    if (c.r != 0) {
        // When both circles turn the same way the side is reversed, unless the line passes clear
        // of the given circle. A point has radius 0 and keeps the side as given.
        if (c.r * r > 0) {
            side = -side;
            const double distance = std::fabs(l.c - c.x * l.sinA + c.y * l.cosA);
            if (distance - std::fabs(c.r) > LineCircleTouch) side = -side;
        }
    }
    const Line2 moved{l.sinA, l.cosA, l.c - r};
    // The centre lies r to the left of the line and |c.r - r| from the given centre: radii 10 and
    // 3 give 7, one circle inside the other, and 10 and -3 give 13, outside it.
    return IntersectLineCircle(moved, {c.x, c.y, c.r - r}, side, centre);
}

int CircleTwoCircles(const Circle2& a, const Circle2& b, double r, Point2& centre) {
    double side = 1;
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    if (d < ConcentricLimit) return err::Concentric;
    // Two points, both of radius 0, count as equal signs; a point with a circle counts as unequal.
    const double g = Sign(a.r) == Sign(b.r) ? 1 : -1;
    if (g * r < 0) side = -side;
    const double ra = std::fabs(a.r), rb = std::fabs(b.r);
    // No N item reaches this function, so the side follows from the signs and from whether the
    // circles lie apart, overlap or lie one inside the other. Two points at (0, 0) and (6, 0) with
    // r = 5 give the centre (3, 4), with r = -5 it is (3, -4).
    if (d >= ra + rb - CircleMiss) side *= g;
    else if (d < std::fabs(ra - rb) && g > 0) side = -side;
    if (IntersectCircles({a.x, a.y, a.r - r}, {b.x, b.y, b.r - r}, side, centre) != 0) return err::NoFit;
    return 0;
}

int ElementNumber(double value) {
    const auto n = platform::RoundedWhole<int>(std::fabs(value));
    return n ? *n : -1;
}

std::string PointLabel(const ShapeState& s, int n) {
    const auto& p = s.Elements.Points[size_t(n)];
    // The tables hold coordinates already multiplied by the unit factor, so a label divides it out
    // again. The caller must have checked that n is defined.
    return "P" + FormatInteger(n) + " X" + FormatReal4(p[0] / s.UnitFactor) + "  Y" + FormatReal4(p[1] / s.UnitFactor);
}

std::string LineLabel(const ShapeState& s, int n) {
    const auto& l = s.Elements.Lines[size_t(n)];
    return "L" + FormatInteger(n) + " A" + FormatReal4(LineDirection({l[0], l[1], l[2]})) + "  D" +
           FormatReal4(l[2] / s.UnitFactor);
}

std::string CircleLabel(const ShapeState& s, int n) {
    const auto& c = s.Elements.Circles[size_t(n)];
    return "C" + FormatInteger(n) + " X" + FormatReal4(c[0] / s.UnitFactor) + " Y" + FormatReal4(c[1] / s.UnitFactor) +
           " R" + FormatReal4(c[2] / s.UnitFactor);
}

namespace {

struct Work {
    ShapeState& s;
    std::vector<Item> items;
    double side = 1;
    // An item that was not given reads as 0, which lets a shorter word share the code of a longer
    // one.
    double v(size_t k) const { return k < items.size() ? items[k].value : 0; }
    const std::string& letter(size_t k) const {
        // Static, because a reference to it is returned.
        static const std::string none;
        return k < items.size() ? items[k].letter : none;
    }
    // A further element named by item k (beyond the two references).
    int Extra(size_t k, Reference& ref) const { return Load(s, letter(k), v(k), ref); }
};

ConstructionOutcome Fail(int error) {
    ConstructionOutcome o;
    o.error = error;
    return o;
}

// The point is worked out first and stored last, so a failure leaves the tables, LastX and LastY
// as they were. LastAngle is set on the way by the words that carry an angle.
ConstructionOutcome Points(Work& w, const std::string& word, int n) {
    ShapeState& s = w.s;
    const Reference& A = s.RefA;
    const Reference& B = s.RefB;
    Point2 p;
    int e = 0;
    if (word == "PRA") {
        s.LastAngle = w.v(2);
        p = {w.v(1) * std::cos(w.v(2) * DegToRad), w.v(1) * std::sin(w.v(2) * DegToRad)};
    } else if (word == "PC") {
        p = {A.v1, A.v2};
    } else if (word == "PLL") {
        e = IntersectLines(AsLine(A), AsLine(B), 0, p);
    } else if (word == "PLC") {
        e = IntersectLineCircle(AsLine(A), AsCircle(B), w.side, p);
    } else if (word == "PCL") {
        e = IntersectLineCircle(AsLine(B), AsCircle(A), w.side, p);
    } else if (word == "PCC") {
        e = IntersectCircles(AsCircle(A), AsCircle(B), w.side, p);
    } else if (word == "PXY") {
        p = {w.v(1), w.v(2)};
    } else if (word == "PRAP") {
        Reference m;
        // The centre is the third element of the command, after the radius and angle, so it is not
        // among the references already loaded.
        e = w.Extra(3, m);
        s.LastAngle = w.v(2);
        p = {m.v1 + w.v(1) * std::cos(w.v(2) * DegToRad), m.v2 + w.v(1) * std::sin(w.v(2) * DegToRad)};
    } else {  // PCA
        s.LastAngle = w.v(2);
        // The sign of the radius only tells the turning sense and must not throw the point to the
        // opposite side.
        const double r = std::fabs(A.v3);
        p = {A.v1 + r * std::cos(w.v(2) * DegToRad), A.v2 + r * std::sin(w.v(2) * DegToRad)};
    }
    if (e) return Fail(e);
    if (n > MaxPoint) return Fail(err::PointLimit);
    if (s.Elements.PointDefined(n)) return Fail(err::PointUsed);
    s.Elements.Points[size_t(n)] = {p.x, p.y};
    s.LastX = p.x;
    s.LastY = p.y;
    ConstructionOutcome o;
    o.stored = true;
    o.label = PointLabel(s, n);
    return o;
}

ConstructionOutcome Lines(Work& w, const std::string& word, int n) {
    ShapeState& s = w.s;
    const Reference& A = s.RefA;
    const Reference& B = s.RefB;
    Line2 l;
    int e = 0;
    if (word == "LLI") {
        // Taking the distance from c moves the parallel to the left of the line's direction for a
        // positive value.
        l = {A.v1, A.v2, A.v3 - w.v(2)};
    } else if (word == "LY") {
        // N2 makes the side negative and so turns the line to run towards -x; LX does the same
        // between up and down.
        l = Through(0, w.v(1), w.side < 0 ? 180 : 0, 0);
    } else if (word == "LX") {
        l = Through(w.v(1), 0, w.side < 0 ? -90 : 90, 0);
    } else if (word == "LPP") {
        l = ThroughRadians(A.v1, A.v2, fnlib::KFANG(B.v1 - A.v1, B.v2 - A.v2));
    } else if (word == "LPA") {
        l = Through(A.v1, A.v2, w.v(2), 0);
    } else if (word == "LCA") {
        // Moving right by the radius leaves a circle of positive radius on the left, as
        // TangentLine does: radius 5 at the origin and angle 0 give y = -5.
        l = Through(A.v1, A.v2, w.v(2), -A.v3);
    } else if (word == "LPC" || word == "LCP" || word == "LCC") {
        // Load gives a point the radius 0, so one routine serves all three words.
        e = TangentLine(AsCircle(A), AsCircle(B), l);
    } else if (word == "LXYXY") {
        l = ThroughRadians(w.v(1), w.v(2), fnlib::KFANG(w.v(3) - w.v(1), w.v(4) - w.v(2)));
    } else if (word == "LXYRA") {
        l = Through(w.v(1), w.v(2), w.v(4), -w.v(3));
    } else if (word == "LXYA") {
        l = Through(w.v(1), w.v(2), w.v(3), 0);
    } else {  // LPAL, LCAL: at an angle to line k, through a point or touching a circle
        Reference k;
        e = w.Extra(3, k);
        if (!e) {
            // The angle is counted from the direction of line k, so a minus on k turns the result
            // by 180 degrees.
            const double a = LineDirection(AsLine(k)) + w.v(2);
            l = Through(A.v1, A.v2, a, word == "LCAL" ? -A.v3 : 0);
        }
    }
    if (e) return Fail(e);
    Point2 unused;
    // Such a line ends the command with neither an error nor a stored element, and the macro goes
    // on.
    if (IntersectLineCircle(l, {0, 0, DrawingRadius}, 1, unused) != 0) return {};
    if (n > MaxLine) return Fail(err::LineLimit);
    if (s.Elements.LineDefined(n)) return Fail(err::LineUsed);
    s.Elements.Lines[size_t(n)] = {l.sinA, l.cosA, l.c};
    s.LastAngle = LineDirection(l);
    // An assignment from D reads RefA.v3, so after a line it finds the new line's distance.
    s.RefA.v3 = l.c;
    ConstructionOutcome o;
    o.stored = true;
    o.label = LineLabel(s, n);
    return o;
}

ConstructionOutcome Circles(Work& w, const std::string& word, int n, const std::function<bool()>& askAbort) {
    ShapeState& s = w.s;
    const Reference& A = s.RefA;
    const Reference& B = s.RefB;
    Point2 p;
    double r = 0;
    int e = 0;
    if (word == "CPR") {
        p = {A.v1, A.v2};
        r = w.v(2);
    } else if (word == "CXYR") {
        p = {w.v(1), w.v(2)};
        r = w.v(3);
    } else if (word == "CLLR") {
        r = w.v(3);
        // The sign of r chooses the side of both lines: y = 0 running to +x and x = 0 running up,
        // with r = 2, give the centre (-2, 2).
        e = IntersectLines(AsLine(A), AsLine(B), r, p);
    } else if (word == "CLCR" || word == "CLPR") {
        r = w.v(3);
        e = CircleLineCircle(AsLine(A), AsCircle(B), r, w.side, p);
    } else if (word == "CCLR" || word == "CPLR") {
        r = w.v(3);
        // The circle is named before the line here, so the references change places and the side
        // is reversed.
        e = CircleLineCircle(AsLine(B), AsCircle(A), r, -w.side, p);
    } else if (word == "CCCR" || word == "CPCR" || word == "CCPR" || word == "CPPR") {
        r = w.v(3);
        e = CircleTwoCircles(AsCircle(A), AsCircle(B), r, p);
    } else if (word == "CPL") {
        p = {A.v1, A.v2};
        // The signed distance from the centre to the line, positive with the centre on its left.
        r = B.v3 - A.v1 * B.v1 + A.v2 * B.v2;
    } else if (word == "CPC") {
        p = {A.v1, A.v2};
        const double distance = std::hypot(B.v1 - A.v1, B.v2 - A.v2);
        // Side 1 gives the given radius less the distance, side -1 their sum: radius 5 at distance
        // 20 gives -15 or 25. A negative given radius reverses both signs.
        r = ((std::fabs(B.v3) * w.side - distance) * Sign(B.v3)) * w.side;
        if (r == 0) e = err::NoTangency;
    } else if (word == "CPPP") {
        Reference third;
        e = w.Extra(3, third);
        if (!e) {
            const double x1 = A.v1, y1 = A.v2, x2 = B.v1, y2 = B.v2, x3 = third.v1, y3 = third.v2;
            const double d = (x1 - x2) * (y1 - y3) - (x1 - x3) * (y1 - y2);
            if (std::fabs(d) < CollinearLimit) {
                // No circle runs through three points in a line: Yes stops the macro, No
                // goes on without defining the circle.
                if (askAbort()) return Fail(err::PointsMakeALine);
                return {};
            }
            // Solves for the point equally far from all three. (0, 0), (4, 0) and (0, 3) give d =
            // 12, e1 = -8, e2 = -4.5 and the centre (2, 1.5).
            const double e1 = (x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2) / 2;
            const double e2 = (x1 * x1 + y1 * y1 - x3 * x3 - y3 * y3) / 2;
            p = {(e1 * (y1 - y3) - e2 * (y1 - y2)) / d, (e2 * (x1 - x2) - e1 * (x1 - x3)) / d};
            // d is positive when the points run anticlockwise, and the radius takes that sign.
            r = std::hypot(x1 - p.x, y1 - p.y) * (d < 0 ? -1 : 1);
        }
    } else {  // CCI
        p = {A.v1, A.v2};
        // Radius 10 less 2 gives 8, but -10 less 2 gives -12: the offset goes to the left of the
        // turning sense, as for a parallel line.
        r = A.v3 - w.v(2);
    }
    if (e) return Fail(e);
    if (n > MaxCircle) return Fail(err::CircleLimit);
    if (s.Elements.CircleDefined(n)) return Fail(err::CircleUsed);
    s.Elements.Circles[size_t(n)] = {p.x, p.y, r};
    s.LastX = p.x;
    s.LastY = p.y;
    s.LastRadius = r;
    ConstructionOutcome o;
    o.stored = true;
    o.label = CircleLabel(s, n);
    return o;
}

}  // namespace

ConstructionOutcome Construct(ShapeState& s, const std::vector<Item>& given, bool pointLoad,
                              const std::function<bool()>& askAbort) {
    Work w{s, {}};
    // Cleared for each command, so that an assignment after it does not pick up a distance or
    // radius of an earlier one. LastX, LastY and LastAngle do carry over.
    s.RefA = {};
    s.RefB = {};
    s.LastRadius = 0;
    std::string word;
    for (size_t k = 0; k < given.size(); ++k) {
        Item item = given[k];
        // Only a last item N is the choice between two solutions, and it stays out of the word. N1
        // gives side 1, N2 gives -1.
        if (item.letter == "N" && k + 1 == given.size() && k > 0) {
            w.side = Sign(1.5 - item.value);
            if (w.side == 0) w.side = 1;
            continue;
        }
        if (item.letter.size() != 1 || Alphabet.find(item.letter[0]) == std::string_view::npos) {
            if (pointLoad) continue;
            ConstructionOutcome o;
            o.unrecognised = true;
            return o;
        }
        // Only these letters are scaled: in inches X2 becomes 50.8, while an angle or an element
        // number stays as typed.
        if (item.letter == "X" || item.letter == "Y" || item.letter == "R") item.value *= s.UnitFactor;
        word += item.letter;
        w.items.push_back(item);
    }
    const bool known = !word.empty() && ((word[0] == 'P' && InList(PointWords, word)) || (word[0] == 'L' && InList(LineWords, word)) ||
                       (word[0] == 'C' && InList(CircleWords, word)));
    if (!known) {
        ConstructionOutcome o;
        o.unrecognised = true;
        return o;
    }
    // Only items 1 and 2 can become references. A word with a third element loads it itself
    // through Extra.
    for (size_t k = 1; k <= 2 && k < w.items.size(); ++k) {
        const std::string& l = w.items[k].letter;
        if (l == "P" || l == "L" || l == "C") {
            if (int e = Load(s, l, w.items[k].value, k == 1 ? s.RefA : s.RefB)) return Fail(e);
        }
    }
    // A negative element number has no place in any table.
    if (w.items[0].value < 0) return Fail(err::OutsideRange);
    int n = ElementNumber(w.items[0].value);
    if (n < 0) n = MaxPoint + MaxLine + MaxCircle;  // beyond every table: the limit error
    // A line copied without a distance is a parallel at distance 0, since the missing item reads
    // as 0.
    if (word == "LL") word = "LLI";
    switch (word[0]) {
    case 'P': return Points(w, word, n);
    case 'L': return Lines(w, word, n);
    default: return Circles(w, word, n, askAbort);
    }
}

}  // namespace shape
