#include "draw/paths/offset/offset_pieces.h"

#include "platform/pi.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

constexpr double Pi = platform::Pi;
constexpr double Turn = 2 * Pi;
// Lines whose directions' cross product is below this share of their lengths' product run
// parallel: their crossing would lie farther out than any drawing reaches.
constexpr double ParallelShare = 1e-12;

inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }
inline double Dot(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
inline double Hypot(double x, double y) { return std::sqrt(x * x + y * y); }

// The angle from the arc's start to the direction (vx, vy) seen from its centre, in the
// arc's own sense, taken where it lies nearest to the arc's span [0, Sweep].
double AngleAlong(const OffsetPiece& p, double vx, double vy) {
    const double sx = p.X0 - p.Cx, sy = p.Y0 - p.Cy;
    double rel = std::atan2(Cross(sx, sy, vx, vy), Dot(sx, sy, vx, vy));  // (-pi, pi]
    if (p.Sweep >= 0) {
        if (rel < 0) {
            const double up = rel + Turn;
            // Whichever lies nearer the span: just before the start, or within it.
            if (up <= p.Sweep || up - p.Sweep < -rel) rel = up;
        }
    } else if (rel > 0) {
        const double down = rel - Turn;
        if (down >= p.Sweep || p.Sweep - down < rel) rel = down;
    }
    return rel;
}

double ArcParameter(const OffsetPiece& p, double x, double y) {
    if (p.Sweep == 0) return 0;
    return std::clamp(AngleAlong(p, x - p.Cx, y - p.Cy) / p.Sweep, 0.0, 1.0);
}

double LineParameter(const OffsetPiece& p, double x, double y) {
    const double dx = p.X1 - p.X0, dy = p.Y1 - p.Y0;
    const double ll = dx * dx + dy * dy;
    if (ll == 0) return 0;
    return std::clamp(Dot(x - p.X0, y - p.Y0, dx, dy) / ll, 0.0, 1.0);
}

// Adds a crossing at (x, y) when it lies on both pieces (within slack); false when full.
bool Keep(const PieceShape& sa, const PieceShape& sb, double x, double y, double slack, PieceCrossing out[2], int& n) {
    if (n >= 2) return false;
    const OffsetPiece &a = sa.Piece(), &b = sb.Piece();
    if (a.Arc && !sa.InSweep(x - a.Cx, y - a.Cy, slack / a.R)) return true;
    if (b.Arc && !sb.InSweep(x - b.Cx, y - b.Cy, slack / b.R)) return true;
    out[n++] = {x, y, 0, 0};
    return true;
}

// Two pieces along one line or circle meet along the stretch they share: its ends are the
// ends of either that lie on the other.
int OverlapEnds(const OffsetPiece& a, const OffsetPiece& b, double slack, PieceCrossing out[2]) {
    int n = 0;
    const double points[4][2] = {{a.X0, a.Y0}, {a.X1, a.Y1}, {b.X0, b.Y0}, {b.X1, b.Y1}};
    for (int k = 0; k < 4 && n < 2; ++k) {
        const OffsetPiece& other = k < 2 ? b : a;
        if (PointToPiece(other, points[k][0], points[k][1]) > slack) continue;
        bool again = false;
        for (int j = 0; j < n; ++j) again |= Hypot(out[j].X - points[k][0], out[j].Y - points[k][1]) <= slack;
        if (!again) out[n++] = {points[k][0], points[k][1], 0, 0};
    }
    return n;
}

int CrossLines(const OffsetPiece& a, const OffsetPiece& b, double slack, PieceCrossing out[2]) {
    const double rx = a.X1 - a.X0, ry = a.Y1 - a.Y0, sx = b.X1 - b.X0, sy = b.Y1 - b.Y0;
    const double la = Hypot(rx, ry), lb = Hypot(sx, sy);
    if (la == 0 || lb == 0) return 0;
    const double denom = Cross(rx, ry, sx, sy);
    const double qx = b.X0 - a.X0, qy = b.Y0 - a.Y0;
    if (std::fabs(denom) <= ParallelShare * la * lb) {
        // Parallel: they meet only where they overlap on one line, and then along a stretch,
        // whose ends are where each stops.
        if (std::fabs(Cross(qx, qy, rx, ry)) / la > slack) return 0;
        return OverlapEnds(a, b, slack, out);
    }
    const double t = Cross(qx, qy, sx, sy) / denom, u = Cross(qx, qy, rx, ry) / denom;
    if (t < -slack / la || t > 1 + slack / la || u < -slack / lb || u > 1 + slack / lb) return 0;
    out[0] = {a.X0 + t * rx, a.Y0 + t * ry, std::clamp(t, 0.0, 1.0), std::clamp(u, 0.0, 1.0)};
    return 1;
}

int CrossLineArc(const PieceShape& sline, const PieceShape& sarc, double slack, PieceCrossing out[2], bool lineFirst) {
    const OffsetPiece &line = sline.Piece(), &arc = sarc.Piece();
    const double dx = line.X1 - line.X0, dy = line.Y1 - line.Y0;
    const double ll = dx * dx + dy * dy;
    if (ll == 0) return 0;
    const double length = std::sqrt(ll);
    // The foot of the centre on the line, and how far the circle reaches either way of it.
    const double t0 = Dot(arc.Cx - line.X0, arc.Cy - line.Y0, dx, dy) / ll;
    const double fx = line.X0 + t0 * dx, fy = line.Y0 + t0 * dy;
    const double h = Hypot(fx - arc.Cx, fy - arc.Cy);
    if (h > arc.R + slack) return 0;
    const double half = h >= arc.R ? 0 : std::sqrt((arc.R - h) * (arc.R + h)) / length;
    int n = 0;
    PieceCrossing found[2];
    for (const double t : {t0 - half, t0 + half}) {
        if (t < -slack / length || t > 1 + slack / length) continue;
        const double x = line.X0 + t * dx, y = line.Y0 + t * dy;
        if (half == 0 && n == 1) break;
        if (lineFirst) {
            Keep(sline, sarc, x, y, slack, found, n);
        } else {
            Keep(sarc, sline, x, y, slack, found, n);
        }
    }
    for (int k = 0; k < n; ++k) out[k] = found[k];
    return n;
}

int CrossArcs(const PieceShape& sa, const PieceShape& sb, double slack, PieceCrossing out[2]) {
    const OffsetPiece &a = sa.Piece(), &b = sb.Piece();
    const double dx = b.Cx - a.Cx, dy = b.Cy - a.Cy;
    const double centres = Hypot(dx, dy);
    int n = 0;
    if (centres <= slack * 1e-3) {
        // One circle: the arcs meet only along a stretch they share, ended by their ends.
        if (std::fabs(a.R - b.R) > slack) return 0;
        return OverlapEnds(a, b, slack, out);
    }
    if (centres > a.R + b.R + slack || centres < std::fabs(a.R - b.R) - slack) return 0;
    // The points are found from the smaller circle's centre: of an arc all but straight, the
    // squares of its radius and of the way to the other centre are nearly equal and lose
    // the other circle's digits in their difference. Circles that touch within the slack
    // touch where they come nearest, on the smaller circle along the line of the centres:
    // of nearly concentric ones, the division puts that far off.
    const bool fromA = a.R <= b.R;
    const double small = fromA ? a.R : b.R, large = fromA ? b.R : a.R;
    const double along =
        std::clamp(((centres - large) * (centres + large) + small * small) / (2 * centres), -small, small);
    const double hh = (small - along) * (small + along);
    const double h = hh > 0 ? std::sqrt(hh) : 0;
    const double ux = dx / centres, uy = dy / centres;
    const double mx = fromA ? a.Cx + along * ux : b.Cx - along * ux;
    const double my = fromA ? a.Cy + along * uy : b.Cy - along * uy;
    Keep(sa, sb, mx - h * uy, my + h * ux, slack, out, n);
    if (h > 0) Keep(sa, sb, mx + h * uy, my - h * ux, slack, out, n);
    return n;
}

double SquaredToLine(const OffsetPiece& p, double x, double y) {
    const double t = LineParameter(p, x, y);
    const double dx = p.X0 + t * (p.X1 - p.X0) - x, dy = p.Y0 + t * (p.Y1 - p.Y0) - y;
    return dx * dx + dy * dy;
}

double DistanceToLine(const OffsetPiece& p, double x, double y) { return std::sqrt(SquaredToLine(p, x, y)); }

double DistanceToArc(const PieceShape& sp, double x, double y) {
    const OffsetPiece& p = sp.Piece();
    const double vx = x - p.Cx, vy = y - p.Cy;
    const double v = Hypot(vx, vy);
    if (v == 0) return p.R;
    if (sp.InSweep(vx, vy, 0)) return std::fabs(v - p.R);
    return std::min(Hypot(x - p.X0, y - p.Y0), Hypot(x - p.X1, y - p.Y1));
}

// Where a line and an arc that do not cross come nearest inside both: along the normal of
// the line through the arc's centre.
bool LineArcNearer(const OffsetPiece& line, const PieceShape& sarc, double limit) {
    const OffsetPiece& arc = sarc.Piece();
    const double dx = line.X1 - line.X0, dy = line.Y1 - line.Y0;
    const double ll = dx * dx + dy * dy;
    if (ll == 0) return false;
    const double t = Dot(arc.Cx - line.X0, arc.Cy - line.Y0, dx, dy) / ll;
    if (t < 0 || t > 1) return false;
    const double fx = line.X0 + t * dx, fy = line.Y0 + t * dy;
    double ux = fx - arc.Cx, uy = fy - arc.Cy;
    const double h = Hypot(ux, uy);
    if (h == 0) {
        const double length = std::sqrt(ll);
        ux = -dy / length, uy = dx / length;
    } else {
        ux /= h, uy /= h;
    }
    if (sarc.InSweep(ux, uy, 0) && std::fabs(h - arc.R) < limit) return true;
    return sarc.InSweep(-ux, -uy, 0) && h + arc.R < limit;
}

// Where two arcs that do not cross come nearest inside both: on the line through their
// centres.
bool ArcsNearer(const PieceShape& sa_, const PieceShape& sb_, double limit) {
    const OffsetPiece &a = sa_.Piece(), &b = sb_.Piece();
    const double dx = b.Cx - a.Cx, dy = b.Cy - a.Cy;
    const double centres = Hypot(dx, dy);
    if (centres == 0) {
        if (std::fabs(a.R - b.R) >= limit) return false;
        // One centre: as near as the radii differ wherever the arcs' angles overlap.
        return sa_.InSweep(b.X0 - b.Cx, b.Y0 - b.Cy, 0) || sa_.InSweep(b.X1 - b.Cx, b.Y1 - b.Cy, 0) ||
               sb_.InSweep(a.X0 - a.Cx, a.Y0 - a.Cy, 0);
    }
    const double ux = dx / centres, uy = dy / centres;
    for (const double sa : {1.0, -1.0}) {
        if (!sa_.InSweep(sa * ux, sa * uy, 0)) continue;
        const double px = a.Cx + sa * a.R * ux, py = a.Cy + sa * a.R * uy;
        for (const double sb : {1.0, -1.0}) {
            if (!sb_.InSweep(sb * ux, sb * uy, 0)) continue;
            const double qx = b.Cx + sb * b.R * ux, qy = b.Cy + sb * b.R * uy;
            if (Hypot(px - qx, py - qy) < limit) return true;
        }
    }
    return false;
}

}  // namespace

// The sweep's middle: the bisector of the ends.
PieceShape::PieceShape(const OffsetPiece& p) : piece_(&p) {
    if (!p.Arc) return;
        whole_ = std::fabs(p.Sweep) >= Turn;
        if (whole_) return;
        double sx = p.X0 - p.Cx, sy = p.Y0 - p.Cy;
        double ex = p.X1 - p.Cx, ey = p.Y1 - p.Cy;
        const double sl = Hypot(sx, sy), el = Hypot(ex, ey);
        if (sl == 0 || el == 0) {
            whole_ = true;
            return;
        }
        sx /= sl, sy /= sl, ex /= el, ey /= el;
        const double bx = sx + ex, by = sy + ey, bl = Hypot(bx, by);
        const double sense = p.Sweep >= 0 ? 1 : -1;
        // The ends' bisector tells the middle well but where the arc is about a half turn.
        if (bl < 0.25) {
            // About a half turn: the middle is the start turned by half the sweep, in the
            // arc's own sense.
            const double h = std::fabs(p.Sweep) / 2;
            const double c = std::cos(h), s = std::sin(h);
            mx_ = c * sx - sense * s * sy, my_ = sense * s * sx + c * sy;
        } else {
            mx_ = bx / bl, my_ = by / bl;
            if (std::fabs(p.Sweep) > Pi) mx_ = -mx_, my_ = -my_;
        }
        cos_ = Dot(mx_, my_, sx, sy);
        sin_ = std::fabs(Cross(mx_, my_, sx, sy));
}

// The direction's angle from the middle against half the sweep widened by the slack, told by
// the sine of their difference: a sine or a cosine alone is flat where the angle nears a
// quarter or a half turn, and there took a direction well past the end for within it.
bool PieceShape::InSweep(double vx, double vy, double slack) const {
    if (whole_ || (vx == 0 && vy == 0)) return true;
    // The widened half sweep's cosine and sine, to the first order of the slack.
    const double c = cos_ - slack * sin_, s = sin_ + slack * cos_;
    if (s < 0) return true;  // widened past a half turn either way
    return s * Dot(mx_, my_, vx, vy) - c * std::fabs(Cross(mx_, my_, vx, vy)) >= 0;
}

OffsetPiece ArcPiece(double cx, double cy, double r, double start, double sweep) {
    OffsetPiece p;
    p.Arc = true;
    p.Cx = cx, p.Cy = cy, p.R = r, p.Sweep = sweep;
    p.X0 = cx + r * std::cos(start), p.Y0 = cy + r * std::sin(start);
    p.X1 = cx + r * std::cos(start + sweep), p.Y1 = cy + r * std::sin(start + sweep);
    return p;
}

OffsetPiece LinePiece(double x0, double y0, double x1, double y1) {
    OffsetPiece p;
    p.X0 = x0, p.Y0 = y0, p.X1 = x1, p.Y1 = y1;
    return p;
}

PieceBox BoxOf(const OffsetPiece& p) {
    PieceBox b{std::min(p.X0, p.X1), std::min(p.Y0, p.Y1), std::max(p.X0, p.X1), std::max(p.Y0, p.Y1)};
    if (!p.Arc) return b;
    // The circle's extreme points the arc passes, told by the sides of its ends: counter-
    // clockwise from s to e, an arc of a half turn at most passes a direction that lies
    // left of s and right of e, a longer one every direction but those right of s and left
    // of e. Every piece of every check has its box built: no root and no division.
    double sx = p.X0 - p.Cx, sy = p.Y0 - p.Cy, ex = p.X1 - p.Cx, ey = p.Y1 - p.Cy;
    if (p.Sweep < 0) std::swap(sx, ex), std::swap(sy, ey);
    const bool whole = std::fabs(p.Sweep) >= Turn, major = std::fabs(p.Sweep) > Pi;
    // leftOfS: the direction lies left of s (or on it); rightOfE: right of e.
    auto passes = [&](double leftOfS, double rightOfE) {
        return whole || (major ? leftOfS >= 0 || rightOfE >= 0 : leftOfS >= 0 && rightOfE >= 0);
    };
    if (passes(-sy, ey)) b.XMax = std::max(b.XMax, p.Cx + p.R);
    if (passes(sx, -ex)) b.YMax = std::max(b.YMax, p.Cy + p.R);
    if (passes(sy, -ey)) b.XMin = std::min(b.XMin, p.Cx - p.R);
    if (passes(-sx, ex)) b.YMin = std::min(b.YMin, p.Cy - p.R);
    return b;
}

void PointOn(const OffsetPiece& p, double t, double& x, double& y) {
    if (!p.Arc) {
        x = p.X0 + t * (p.X1 - p.X0), y = p.Y0 + t * (p.Y1 - p.Y0);
        return;
    }
    const double a = std::atan2(p.Y0 - p.Cy, p.X0 - p.Cx) + t * p.Sweep;
    x = p.Cx + p.R * std::cos(a), y = p.Cy + p.R * std::sin(a);
}

double ParameterOf(const OffsetPiece& p, double x, double y) {
    return p.Arc ? ArcParameter(p, x, y) : LineParameter(p, x, y);
}

OffsetPiece SubPiece(const OffsetPiece& p, double t0, double t1, double x0, double y0, double x1, double y1) {
    OffsetPiece s = p;
    s.X0 = x0, s.Y0 = y0, s.X1 = x1, s.Y1 = y1;
    s.Z0 = p.Z0 + t0 * (p.Z1 - p.Z0), s.Z1 = p.Z0 + t1 * (p.Z1 - p.Z0);
    if (p.Arc) s.Sweep = (t1 - t0) * p.Sweep;
    return s;
}

double PieceLength(const OffsetPiece& p) {
    return p.Arc ? std::fabs(p.Sweep) * p.R : Hypot(p.X1 - p.X0, p.Y1 - p.Y0);
}

int CrossPoints(const PieceShape& sa, const PieceShape& sb, double slack, PieceCrossing out[2]) {
    const OffsetPiece &a = sa.Piece(), &b = sb.Piece();
    if (!a.Arc && !b.Arc) return CrossLines(a, b, slack, out);
    if (a.Arc && b.Arc) return CrossArcs(sa, sb, slack, out);
    if (!a.Arc) return CrossLineArc(sa, sb, slack, out, true);
    return CrossLineArc(sb, sa, slack, out, false);
}

int CrossPoints(const OffsetPiece& a, const OffsetPiece& b, double slack, PieceCrossing out[2]) {
    return CrossPoints(PieceShape(a), PieceShape(b), slack, out);
}

int CrossPieces(const OffsetPiece& a, const OffsetPiece& b, double slack, PieceCrossing out[2]) {
    const int n = CrossPoints(a, b, slack, out);
    for (int k = 0; k < n; ++k) {
        // A line's crossing keeps the parameter it was found at; the rest are measured.
        if (a.Arc || out[k].Ta == 0) out[k].Ta = ParameterOf(a, out[k].X, out[k].Y);
        if (b.Arc || out[k].Tb == 0) out[k].Tb = ParameterOf(b, out[k].X, out[k].Y);
    }
    return n;
}

double PointToPiece(const PieceShape& p, double x, double y) {
    return p.Piece().Arc ? DistanceToArc(p, x, y) : DistanceToLine(p.Piece(), x, y);
}

double PointToPiece(const OffsetPiece& p, double x, double y) { return PointToPiece(PieceShape(p), x, y); }

namespace {

bool Opposite(double u, double v) { return (u < 0 && v > 0) || (u > 0 && v < 0); }

// Whether the whole of b lies to one side of a's line, limit (squared: ll) or more from
// it: then no point of b comes that near a. A line and its offset, and the lines either
// side of a corner that turns away from the offset, are told so from two cross products.
bool LineApart(const OffsetPiece& a, const OffsetPiece& b, double ll) {
    const double ax = a.X1 - a.X0, ay = a.Y1 - a.Y0;
    const double aa = ax * ax + ay * ay;
    if (!(aa > 0)) return false;
    const double c0 = Cross(ax, ay, b.X0 - a.X0, b.Y0 - a.Y0), c1 = Cross(ax, ay, b.X1 - a.X0, b.Y1 - a.Y0);
    const double reach = ll * aa;
    return ((c0 > 0 && c1 > 0) || (c0 < 0 && c1 < 0)) && c0 * c0 >= reach && c1 * c1 >= reach;
}

// Two lines come nearer than limit (above 0) where an end of one lies that near the other;
// otherwise only where they cross. Most questions of a check are about neighbours: squares
// and signs answer them without a root or a division.
bool LinesNearer(const OffsetPiece& a, const OffsetPiece& b, double limit) {
    const double ll = limit * limit;
    if (LineApart(a, b, ll) || LineApart(b, a, ll)) return false;
    if (SquaredToLine(b, a.X0, a.Y0) < ll || SquaredToLine(b, a.X1, a.Y1) < ll || SquaredToLine(a, b.X0, b.Y0) < ll ||
        SquaredToLine(a, b.X1, b.Y1) < ll) {
        return true;
    }
    const double ax = a.X1 - a.X0, ay = a.Y1 - a.Y0, bx = b.X1 - b.X0, by = b.Y1 - b.Y0;
    return Opposite(Cross(ax, ay, b.X0 - a.X0, b.Y0 - a.Y0), Cross(ax, ay, b.X1 - a.X0, b.Y1 - a.Y0)) &&
           Opposite(Cross(bx, by, a.X0 - b.X0, a.Y0 - b.Y0), Cross(bx, by, a.X1 - b.X0, a.Y1 - b.Y0));
}

// Whether the whole arc lies past the end (px, py) of a line that runs along (ux, uy) to it,
// or behind it by no more than reach along the line: each point of the arc then lies as far
// from the line as from that end, or less by so little that its square less reach's square
// bounds it. An arc rolled round a corner ends on the line's normal at the corner, so
// exactly on the border, where rounding puts it either side. Along (ux, uy) the arc comes
// back farthest at its ends, or, where its sweep holds the way back, a radius behind its
// centre. The ends are asked first: most arcs asked about reach back behind the end there.
bool ArcPastLineEnd(const PieceShape& sarc, double px, double py, double ux, double uy, double reach) {
    const OffsetPiece& arc = sarc.Piece();
    const double length = Hypot(ux, uy), back = -reach * length;
    if (!(Dot(arc.X0 - px, arc.Y0 - py, ux, uy) >= back && Dot(arc.X1 - px, arc.Y1 - py, ux, uy) >= back)) return false;
    return !sarc.InSweep(-ux, -uy, 0) || Dot(arc.Cx - px, arc.Cy - py, ux, uy) - arc.R * length >= back;
}

// Which end of another arc an arc is rolled round: 1 its end, 0 its start, -1 neither. The
// centre lies there but for the rounding of two points worked out apart (the corner's point,
// and the other's start from its angle); off is how far apart they lie, so that each point
// of the arc lies its radius from the end, give or take off.
int RolledRound(const OffsetPiece& arc, const OffsetPiece& other, double& off) {
    const double near = 1e-9 * (1 + std::fabs(arc.Cx) + std::fabs(arc.Cy) + arc.R);
    for (const int at : {1, 0}) {
        const double dx = (at ? other.X1 : other.X0) - arc.Cx, dy = (at ? other.Y1 : other.Y0) - arc.Cy;
        const double dd = dx * dx + dy * dy;
        if (dd <= near * near) {
            off = std::sqrt(dd);
            return at;
        }
    }
    return -1;
}

// Whether an arc rolled round an end of another arc keeps limit from that arc: 0 when it
// does, -1 when not told. Past the end, across the radius there, each point of it lies
// outside the other's sweep (of a half turn at most), where the other's ends are its
// nearest points: the rolled arc's radius from the one end, less the chord from the other.
int RolledRoundArcEnd(const PieceShape& sroll, const OffsetPiece& other, double limit) {
    const OffsetPiece& roll = sroll.Piece();
    double off = 0;
    const int at = RolledRound(roll, other, off);
    if (at < 0 || std::fabs(other.Sweep) > Pi) return -1;
    const double px = at ? other.X1 : other.X0, py = at ? other.Y1 : other.Y0;
    const double qx = at ? other.X0 : other.X1, qy = at ? other.Y0 : other.Y1;
    // Out past that end along the tangent: the way of travel at the end, against it at the start.
    const double sense = (other.Sweep >= 0 ? 1 : -1) * (at ? 1 : -1);
    const double ux = -(py - other.Cy) * sense, uy = (px - other.Cx) * sense;
    const double reach = 1e-9 * (1 + std::fabs(px) + std::fabs(py) + std::fabs(other.Cx) + std::fabs(other.Cy) +
                                 other.R + roll.R);
    if (!ArcPastLineEnd(sroll, px, py, ux, uy, reach)) return -1;
    const double lowest = roll.R - off;
    return lowest > 0 && lowest * lowest - reach * reach >= limit * limit &&
                   Hypot(qx - px, qy - py) - roll.R - off >= limit
               ? 0
               : -1;
}

// Whether the whole arc lies to one side of the line's own line, limit or more from it: each
// point of the arc is then that far from the line. An arc trimmed where it meets the offset
// of the line beside it lies so. Between its ends the arc comes nearest the line where its
// sweep passes the way to it, a radius from its centre.
bool ArcApartFromLine(const PieceShape& sarc, const OffsetPiece& line, double limit) {
    const OffsetPiece& arc = sarc.Piece();
    const double dx = line.X1 - line.X0, dy = line.Y1 - line.Y0;
    const double length = Hypot(dx, dy);
    if (!(length > 0)) return false;
    const double reach = limit * length;
    const double c0 = Cross(dx, dy, arc.X0 - line.X0, arc.Y0 - line.Y0);
    if (!(std::fabs(c0) >= reach)) return false;
    const double side = c0 > 0 ? 1 : -1;
    if (!(side * Cross(dx, dy, arc.X1 - line.X0, arc.Y1 - line.Y0) >= reach)) return false;
    return !sarc.InSweep(side * dy, -side * dx, 0) ||
           side * Cross(dx, dy, arc.Cx - line.X0, arc.Cy - line.Y0) - arc.R * length >= reach;
}

// What the shapes alone tell of whether two pieces come nearer than limit (above 0),
// without the general measurement: 1 nearer, 0 not, -1 not told. An arc rolled round a
// corner lies past the ends of the lines that meet there, and an arc offset from another
// keeps its centre.
int NearerByShape(const PieceShape& sa, const PieceShape& sb, double limit) {
    const OffsetPiece &a = sa.Piece(), &b = sb.Piece();
    if (a.Arc && b.Arc) {
        // Every point of one lies within the centres' distance of its radius from the other's
        // centre.
        const double centres = Hypot(a.Cx - b.Cx, a.Cy - b.Cy);
        if (std::fabs(a.R - b.R) - centres >= limit || centres - a.R - b.R >= limit) return 0;
        if (RolledRoundArcEnd(sa, b, limit) == 0 || RolledRoundArcEnd(sb, a, limit) == 0) return 0;
        return -1;
    }
    const PieceShape& sarc = a.Arc ? sa : sb;
    const OffsetPiece& arc = sarc.Piece();
    const OffsetPiece& line = a.Arc ? b : a;
    // A line that keeps the radius and limit from the centre keeps limit from the whole
    // circle: a long line passes many arcs it comes nowhere near. An arc rolled round one of
    // the line's ends does not: its centre is that end exactly, a line's ends being the
    // corners' own points.
    const int rolledAt = arc.Cx == line.X1 && arc.Cy == line.Y1 ? 1 : arc.Cx == line.X0 && arc.Cy == line.Y0 ? 0 : -1;
    const double r = arc.R + limit;
    if (rolledAt < 0 && SquaredToLine(line, arc.Cx, arc.Cy) >= r * r) return 0;
    const double dx = line.X1 - line.X0, dy = line.Y1 - line.Y0;
    const double ends[2][3] = {{line.X1, line.Y1, 1}, {line.X0, line.Y0, -1}};
    // Rounding of the coordinates, with room to spare: far below any distance asked about.
    const double reach = 1e-9 * (1 + std::fabs(line.X0) + std::fabs(line.Y0) + std::fabs(line.X1) +
                                 std::fabs(line.Y1) + arc.R);
    auto past = [&](double end) {
        if (end < limit) return 1;
        return end * end - reach * reach >= limit * limit ? 0 : -1;
    };
    // Rolled round that end, the arc keeps its radius from it.
    if (rolledAt >= 0) {
        const double* e = ends[rolledAt ? 0 : 1];
        if (ArcPastLineEnd(sarc, e[0], e[1], e[2] * dx, e[2] * dy, reach)) return past(arc.R);
    }
    if (rolledAt < 0 && ArcApartFromLine(sarc, line, limit)) return 0;
    for (const auto& e : ends) {
        if (!ArcPastLineEnd(sarc, e[0], e[1], e[2] * dx, e[2] * dy, reach)) continue;
        return past(DistanceToArc(sarc, e[0], e[1]));
    }
    return -1;
}

}  // namespace

bool PiecesNearer(const PieceShape& sa, const PieceShape& sb, double limit) {
    const OffsetPiece &a = sa.Piece(), &b = sb.Piece();
    if (limit > 0) {
        if (!a.Arc && !b.Arc) return LinesNearer(a, b, limit);
        const int told = NearerByShape(sa, sb, limit);
        if (told >= 0) return told == 1;
    }
    if (PointToPiece(sb, a.X0, a.Y0) < limit || PointToPiece(sb, a.X1, a.Y1) < limit ||
        PointToPiece(sa, b.X0, b.Y0) < limit || PointToPiece(sa, b.X1, b.Y1) < limit) {
        return true;
    }
    PieceCrossing c[2];
    if (CrossPoints(sa, sb, 0, c) > 0) return true;
    if (!a.Arc && !b.Arc) return false;
    if (a.Arc && b.Arc) return ArcsNearer(sa, sb, limit);
    return a.Arc ? LineArcNearer(b, sa, limit) : LineArcNearer(a, sb, limit);
}

bool PiecesNearer(const OffsetPiece& a, const OffsetPiece& b, double limit) {
    return PiecesNearer(PieceShape(a), PieceShape(b), limit);
}

double TwiceAreaShare(const OffsetPiece& p, double ox, double oy) {
    double share = (p.X0 - ox) * (p.Y1 - oy) - (p.X1 - ox) * (p.Y0 - oy);
    if (p.Arc) share += p.R * p.R * (p.Sweep - std::sin(p.Sweep));
    return share;
}

}  // namespace draw
