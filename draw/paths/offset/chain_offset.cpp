#include "draw/paths/offset/offset_engine.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/offset/chain_records.h"
#include "platform/number_format.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace draw {

namespace {

// A roll arc's radius before the offset: small enough to stand for the corner point, and of
// the side that the offset grows it to |distance| + RollArcRadius.
constexpr double RollArcRadius = 0.0000001;
// Below this absolute distance no corner is rolled: the arcs would be shorter than the
// chaining tolerance can tell apart (a kerf of 0.0001 or less).
constexpr double RollDistanceMinimum = 0.0001;
// A junction within this many tenths of a degree of straight is tangent: nothing to roll.
constexpr int TangentTurnPlaces = 1;
constexpr int HalfTurnPlaces = 3;
// Consecutive lines whose directions agree to this many places (degrees) are one line.
constexpr int CollinearPlaces = 4;
// An offset radius that rounds to 0 here has collapsed.
constexpr int CollapsedRadiusPlaces = 6;
// An arc shorter than this rounds to nothing and is dropped.
constexpr int ArcLengthPlaces = 2;
// A line of length 0 counts as this long when its junction's z is interpolated.
constexpr double ZeroLengthForZ = 0.000001;
// Lines shorter than this have no direction; they cannot be offset and are left out.
constexpr double NoLength = 1e-9;
// The two tries of a circle junction that had no solution.
constexpr double CircleRetryGrow = 0.00001;
constexpr double CircleRetryShrink = 0.00002;
// Junctions between progress prompts.
constexpr int PairsPerPrompt = 20;
constexpr int CornerRadiusFillet = 115;
constexpr int16_t PointAsLineColour = 127;

inline double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
inline double Degrees(double radians) { return radians * (180 / Pi); }
inline double Radians(double degrees) { return degrees * (Pi / 180); }
// Direction of a vector in degrees, 0 <= a < 360.
inline double Direction(double dx, double dy) {
    double a = Degrees(std::atan2(dy, dx));
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a;
}
// An angle brought into 0 <= a < 360.
inline double Wrap360(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a;
}
// An angle difference brought into -180 < a <= 180.
inline double Wrap180(double a) {
    a = Wrap360(a);
    return a > 180 ? a - 360 : a;
}

// A record of the working copy: kind (negative when dropped), colour and six values,
// line: start x, y, z, end x, y, z; arc: centre x, y, z, signed radius, start, end angle.
struct OffsetRecord {
    int16_t Kind = 0;
    int16_t Colour = 0;
    double V[7] = {};
    // What the validity checks compare with: a line's direction, an arc's signed sweep.
    double Reference = 0;
};

enum class Junction { Joined, Unjoined, DropFirst, DropSecond };

class OffsetEngine {
public:
    OffsetEngine(Machining& m, double distance)
        : m_(m), d_(m.D), distance_(distance), roll_(m.Parameter(18) == RollCorner),
          epsilon_(m.Settings.GeometricEpsilon), tolerance_(m.Settings.ChainingTolerance),
          fillet_(m.Offset.InputState == CornerRadiusFillet) {}

    void Run();

private:
    bool ChainClosed() const {
        return RoundsToZero(m_.Read.ChainStartX - m_.Read.ChainEndX, 3) &&
               RoundsToZero(m_.Read.ChainStartY - m_.Read.ChainEndY, 3);
    }
    void TakeElements();
    void InsertRollArcs();
    bool OffsetRecords();
    bool JoinAll();
    void WriteBack();

    // Joining.
    bool Process(int32_t a);
    Junction JoinPair(int32_t a, int32_t b);
    Junction JoinLines(OffsetRecord& a, OffsetRecord& b);
    Junction JoinLineArc(OffsetRecord& line, OffsetRecord& arc, bool lineFirst, bool& dropArc);
    Junction JoinArcs(int32_t ia, int32_t ib);
    bool Valid(const OffsetRecord& r) const;
    bool ArcVanished(const OffsetRecord& r) const;
    // Drops a live record; false when the offset must stop (the corner-radius fillet).
    bool Drop(int32_t i);
    bool Progress();

    double ArcSweepOf(const OffsetRecord& r) const;
    void ArcPoint(const OffsetRecord& r, double degrees, double& x, double& y) const {
        const double a = Radians(degrees), radius = std::fabs(r.V[4]);
        x = r.V[1] + radius * std::cos(a);
        y = r.V[2] + radius * std::sin(a);
    }

    Machining& m_;
    Drawing& d_;
    const double distance_;
    const bool roll_;
    const double epsilon_, tolerance_;
    const bool fillet_;
    bool closed_ = false;
    bool stopped_ = false;
    int progressNumber_ = 0;
    int pairs_ = 0;

    ChainRecord start_;
    std::vector<ChainRecord> elements_;   // the chain's elements, roll arcs inserted
    std::vector<OffsetRecord> offset_;    // OffsetBuffer
    std::vector<int32_t> next_, prev_;    // the live records as a list (-1 at open ends)
    int32_t live_ = 0;
    int32_t first_ = -1;
    std::vector<int32_t> touched_;
};

double OffsetEngine::ArcSweepOf(const OffsetRecord& r) const {
    double span = Wrap360(r.V[6] - r.V[5]);
    if (r.V[4] >= 0) return span == 0 ? 360 : span;
    span = 360 - span;
    return span == 360 ? -360 : -span;
}

void OffsetEngine::TakeElements() {
    const ChainBuffer& b = m_.Buffer;
    start_ = b.Records[1];
    elements_.clear();
    elements_.reserve(static_cast<size_t>(b.Count()) * 2);
    for (int32_t i = 2; i <= b.Count(); ++i) {
        const ChainRecord& r = b.Records[static_cast<size_t>(i)];
        if (r.Kind == RecordArc) {
            elements_.push_back(r);
        } else if (r.Kind == RecordLine || r.Kind == RecordPoint) {
            ChainRecord line = r;
            if (r.Kind == RecordPoint) line.Colour = PointAsLineColour;
            line.Kind = RecordLine;
            // The start of a line or point record is where the record before it ended.
            if (!elements_.empty()) {
                const ChainPoint p = RecordEnd(elements_.back());
                line.Value[1] = p.x, line.Value[2] = p.y;
            } else {
                line.Value[1] = start_.Value[1], line.Value[2] = start_.Value[2];
            }
            if (std::hypot(line.Value[4] - line.Value[1], line.Value[5] - line.Value[2]) < NoLength) continue;
            elements_.push_back(line);
        }
    }
}

// Outgoing direction at the end of an element and incoming at its start, in degrees.
double OutDirection(const ChainRecord& r) {
    if (r.Kind == RecordArc) return r.Value[8] + 90 * Sign(r.Value[6]);
    return Direction(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
}
double InDirection(const ChainRecord& r) {
    if (r.Kind == RecordArc) return r.Value[7] + 90 * Sign(r.Value[6]);
    return Direction(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
}

void OffsetEngine::InsertRollArcs() {
    if (elements_.empty()) return;
    const size_t n = elements_.size();
    std::vector<ChainRecord> out;
    out.reserve(n * 2);
    const double side = Sign(distance_);
    // On a closed chain the corner between the last element and the first is rolled too.
    const size_t junctions = closed_ ? n : n - 1;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(elements_[i]);
        if (i >= junctions) continue;
        const ChainRecord& a = elements_[i];
        const ChainRecord& b = elements_[(i + 1) % n];
        const double outgoing = OutDirection(a), incoming = InDirection(b);
        const double turn = Wrap360(incoming - outgoing);
        if (RoundsToZero(turn, TangentTurnPlaces) || RoundsToZero(turn - 360, TangentTurnPlaces)) continue;
        double g = turn > 180 ? -RollArcRadius : RollArcRadius;
        if (RoundsToZero(turn - 180, HalfTurnPlaces)) {
            // Turning straight back: the arc's own bend decides, or the side of the offset.
            const bool aArc = a.Kind == RecordArc, bArc = b.Kind == RecordArc;
            if (aArc && bArc) {
                g = -RollArcRadius * side;
            } else if (aArc || bArc) {
                g = -RollArcRadius * Sign(aArc ? a.Value[6] : b.Value[6]);
            } else {
                g = RollArcRadius;
            }
        }
        if (Sign(g) == side) continue;
        // The corner lies where the offset elements part: bridge it with an arc around it.
        const ChainPoint corner = RecordEnd(a);
        ChainRecord arc;
        arc.Kind = RecordArc;
        arc.Colour = b.Colour;
        arc.Value[1] = arc.Value[3] = corner.x;
        arc.Value[2] = arc.Value[4] = corner.y;
        arc.Value[5] = corner.z;
        arc.Value[6] = g + OffsetBias;
        double from = outgoing + 90 * side, to = incoming + 90 * side;
        if (g < 0) {
            while (to > from) to -= 360;
            while (from - to > 360) to += 360;
        } else {
            while (to < from) to += 360;
            while (to - from > 360) to -= 360;
        }
        while (from >= 360 && to >= 360) from -= 360, to -= 360;
        arc.Value[7] = from;
        arc.Value[8] = to;
        out.push_back(arc);
    }
    elements_ = std::move(out);
}

bool OffsetEngine::Progress() {
    if (!m_.Read.Quiet) {
        d_.Command.PromptText = Msg(785) + platform::StrNumber(++progressNumber_);
        d_.Host->ShowStatusQuiet(d_.Command.PromptText);
    }
    d_.Host->YieldEvents();
    if (d_.Command.AbortFlag == 0) return true;
    m_.Read.ChainReadCancelled = ChainReadCancelledCode;
    stopped_ = true;
    return false;
}

bool OffsetEngine::OffsetRecords() {
    offset_.clear();
    offset_.reserve(elements_.size());
    const double side = Sign(distance_), amount = std::fabs(distance_);
    for (ChainRecord& r : elements_) {
        OffsetRecord o;
        o.Colour = r.Colour;
        if (r.Kind == RecordArc) {
            const double radius = r.Value[6] - distance_;
            if (Sign(radius) != Sign(r.Value[6]) || RoundsToZero(radius, CollapsedRadiusPlaces)) {
                if (roll_) {
                    o.Kind = -(RecordArc + DeletedTypeOffset);
                    offset_.push_back(o);
                    if (fillet_ && std::fabs(r.Value[6]) >= epsilon_) {
                        d_.Command.AbortFlag = -1;
                        stopped_ = true;
                        return false;
                    }
                    continue;
                }
                // A collapsed arc becomes its chord, offset as any line.
                const ChainPoint s = ArcPointAt(r, r.Value[7]);
                ChainRecord chord;
                chord.Kind = RecordLine;
                chord.Colour = r.Colour;
                chord.Value[1] = s.x, chord.Value[2] = s.y, chord.Value[3] = r.Value[5];
                chord.Value[4] = r.Value[1], chord.Value[5] = r.Value[2], chord.Value[6] = r.Value[5];
                r = chord;
                if (std::hypot(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]) < NoLength) {
                    o.Kind = -(RecordLine + DeletedTypeOffset);
                    offset_.push_back(o);
                    continue;
                }
            } else {
                o.Kind = RecordArc;
                o.V[1] = r.Value[3], o.V[2] = r.Value[4], o.V[3] = r.Value[5];
                o.V[4] = radius;
                o.V[5] = r.Value[7], o.V[6] = r.Value[8];
                o.Reference = ArcSweepOf(o);
                if (std::fabs(r.Value[6]) < epsilon_) {
                    double sx, sy, ex, ey;
                    ArcPoint(o, o.V[5], sx, sy);
                    ArcPoint(o, o.V[6], ex, ey);
                    // A corner that turns too little to matter: its neighbours meet directly.
                    if (std::hypot(ex - sx, ey - sy) < 2 * tolerance_) o.Kind = -(RecordArc + DeletedTypeOffset);
                }
                offset_.push_back(o);
                continue;
            }
        }
        o.Kind = RecordLine;
        for (int k = 1; k <= 6; ++k) o.V[k] = r.Value[k];
        o.Reference = Direction(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
        if (!offset_.empty() && offset_.back().Kind == RecordLine &&
            RoundsToZero(o.Reference - offset_.back().Reference, CollinearPlaces)) {
            // Two lines in a row that run the same way are one line.
            OffsetRecord& earlier = offset_.back();
            const double nx = -std::sin(Radians(o.Reference)) * side * amount;
            const double ny = std::cos(Radians(o.Reference)) * side * amount;
            o.V[1] = earlier.V[1] - nx, o.V[2] = earlier.V[2] - ny, o.V[3] = earlier.V[3];
            earlier.Kind = -(RecordLine + DeletedTypeOffset);
        }
        const double a = Radians(o.Reference + 90 * side);
        const double dx = amount * std::cos(a), dy = amount * std::sin(a);
        o.V[1] += dx, o.V[2] += dy, o.V[4] += dx, o.V[5] += dy;
        offset_.push_back(o);
    }
    return Progress();
}

Junction OffsetEngine::JoinLines(OffsetRecord& a, OffsetRecord& b) {
    const double ax = a.V[4] - a.V[1], ay = a.V[5] - a.V[2];
    const double bx = b.V[4] - b.V[1], by = b.V[5] - b.V[2];
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    double jx = a.V[4], jy = a.V[5];
    // Lines within the geometric tolerance of parallel meet at the end of the first.
    const double cross = (ax * by - ay * bx);
    if (la > 0 && lb > 0 && std::fabs(cross / (la * lb)) >= epsilon_) {
        const double t = ((b.V[1] - a.V[1]) * by - (b.V[2] - a.V[2]) * bx) / cross;
        jx = a.V[1] + t * ax;
        jy = a.V[2] + t * ay;
    }
    double z = a.V[6];
    if (m_.Run.ProfileRun != 1) {
        const double ratio = std::hypot(jx - a.V[1], jy - a.V[2]) / (la > 0 ? la : ZeroLengthForZ);
        z = a.V[3] + (a.V[6] - a.V[3]) * ratio;
    }
    a.V[4] = jx, a.V[5] = jy, a.V[6] = z;
    b.V[1] = jx, b.V[2] = jy, b.V[3] = z;
    return Junction::Joined;
}

Junction OffsetEngine::JoinLineArc(OffsetRecord& line, OffsetRecord& arc, bool lineFirst, bool& dropArc) {
    dropArc = false;
    const double lx = line.V[4] - line.V[1], ly = line.V[5] - line.V[2];
    const double length = std::hypot(lx, ly);
    if (length <= 0) {
        dropArc = true;
        return Junction::DropSecond;
    }
    const double ux = lx / length, uy = ly / length;
    // The foot of the centre on the line, and the half chord either side of it.
    const double t0 = (arc.V[1] - line.V[1]) * ux + (arc.V[2] - line.V[2]) * uy;
    const double fx = line.V[1] + t0 * ux, fy = line.V[2] + t0 * uy;
    const double off = std::hypot(arc.V[1] - fx, arc.V[2] - fy);
    const double radius = std::fabs(arc.V[4]);
    const double gap = radius - off;
    if (gap < -epsilon_) {
        dropArc = true;
        return Junction::DropSecond;
    }
    double h = 0;
    if (gap > TangentTolerance) h = std::sqrt(radius * radius - off * off);
    const double ex = lineFirst ? line.V[4] : line.V[1], ey = lineFirst ? line.V[5] : line.V[2];
    double jx = fx + h * ux, jy = fy + h * uy;
    const double ox = fx - h * ux, oy = fy - h * uy;
    if (std::hypot(ox - ex, oy - ey) < std::hypot(jx - ex, jy - ey)) jx = ox, jy = oy;
    const double angle = Direction(jx - arc.V[1], jy - arc.V[2]);
    if (lineFirst) {
        line.V[4] = jx, line.V[5] = jy;
        arc.V[5] = angle;
    } else {
        line.V[1] = jx, line.V[2] = jy;
        arc.V[6] = angle;
    }
    return Junction::Joined;
}

// Both intersections of two circles; 0, or 3 when they do not meet, 5 when the solution
// fails within the tolerance (a near touch).
int CircleMeet(double x1, double y1, double r1, double x2, double y2, double r2, double epsilon, double& px,
               double& py, double& qx, double& qy) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double centres = std::hypot(dx, dy);
    const double a = std::fabs(r1), b = std::fabs(r2);
    if (centres - a - b > epsilon || centres - std::fabs(a - b) < -epsilon) return GeometryErrorCircles;
    if (centres == 0) return GeometryErrorCircles;
    const double along = (centres * centres + a * a - b * b) / (2 * centres);
    const double gap = a - std::fabs(along);
    if (gap < -epsilon) return GeometryErrorTangency;
    const double h = gap > TangentTolerance ? std::sqrt(std::max(0.0, a * a - along * along)) : 0;
    const double ux = dx / centres, uy = dy / centres;
    const double mx = x1 + along * ux, my = y1 + along * uy;
    px = mx - h * uy, py = my + h * ux;
    qx = mx + h * uy, qy = my - h * ux;
    return 0;
}

Junction OffsetEngine::JoinArcs(int32_t ia, int32_t ib) {
    OffsetRecord& a = offset_[static_cast<size_t>(ia)];
    OffsetRecord& b = offset_[static_cast<size_t>(ib)];
    if (std::hypot(a.V[1] - b.V[1], a.V[2] - b.V[2]) < epsilon_) {
        // Concentric: one arc, unless a stop or the orientation test keeps them apart.
        if (a.Colour == ColourStop || b.Colour == ColourStop || m_.Offset.OrientationTestMode ||
            Sign(a.V[4]) != Sign(b.V[4])) {
            if (Sign(a.V[4]) != Sign(b.V[4])) m_.Offset.OffsetIntersectionFault = 2;
            return Junction::Unjoined;
        }
        a.V[6] = b.V[6];
        a.Colour = b.Colour;
        a.Reference += b.Reference;
        return Junction::DropSecond;
    }
    double px = 0, py = 0, qx = 0, qy = 0;
    double ra = a.V[4], rb = b.V[4];
    int status = CircleMeet(a.V[1], a.V[2], ra, b.V[1], b.V[2], rb, epsilon_, px, py, qx, qy);
    if (status == GeometryErrorTangency) {
        // A near touch: try the smaller circle a little larger, then a little smaller.
        double& smaller = std::fabs(ra) <= std::fabs(rb) ? ra : rb;
        smaller += CircleRetryGrow * Sign(smaller);
        status = CircleMeet(a.V[1], a.V[2], ra, b.V[1], b.V[2], rb, epsilon_, px, py, qx, qy);
        if (status == GeometryErrorTangency) {
            smaller -= CircleRetryShrink * Sign(smaller);
            status = CircleMeet(a.V[1], a.V[2], ra, b.V[1], b.V[2], rb, epsilon_, px, py, qx, qy);
        }
    }
    if (status == GeometryErrorCircles) return Junction::DropSecond;
    if (status != 0) {
        m_.Offset.OffsetIntersectionFault = 2;
        return Junction::Unjoined;
    }
    double ex, ey;
    ArcPoint(a, a.V[6], ex, ey);
    if (std::hypot(qx - ex, qy - ey) < std::hypot(px - ex, py - ey)) px = qx, py = qy;
    a.V[6] = Direction(px - a.V[1], py - a.V[2]);
    b.V[5] = Direction(px - b.V[1], py - b.V[2]);
    return Junction::Joined;
}

bool OffsetEngine::ArcVanished(const OffsetRecord& r) const {
    return RoundsToZero(Radians(ArcSweepOf(r)) * r.V[4], ArcLengthPlaces);
}

Junction OffsetEngine::JoinPair(int32_t ia, int32_t ib) {
    OffsetRecord& a = offset_[static_cast<size_t>(ia)];
    OffsetRecord& b = offset_[static_cast<size_t>(ib)];
    touched_.push_back(ia);
    touched_.push_back(ib);
    Junction j;
    if (a.Kind == RecordLine && b.Kind == RecordLine) {
        j = JoinLines(a, b);
    } else if (a.Kind == RecordLine || b.Kind == RecordLine) {
        bool dropArc = false;
        j = a.Kind == RecordLine ? JoinLineArc(a, b, true, dropArc) : JoinLineArc(b, a, false, dropArc);
        if (dropArc) {
            m_.Offset.OffsetIntersectionFault = 1;
            return a.Kind == RecordArc ? Junction::DropFirst : Junction::DropSecond;
        }
    } else {
        j = JoinArcs(ia, ib);
    }
    if (j != Junction::Joined) return j;
    if (a.Kind == RecordArc && ArcVanished(a)) return Junction::DropFirst;
    if (b.Kind == RecordArc && ArcVanished(b)) return Junction::DropSecond;
    return Junction::Joined;
}

bool OffsetEngine::Valid(const OffsetRecord& r) const {
    if (r.Kind == RecordLine) {
        const double dx = r.V[4] - r.V[1], dy = r.V[5] - r.V[2];
        if (std::hypot(dx, dy) < NoLength) return false;
        // Reversed: its neighbours' junction passed its end.
        return std::fabs(Wrap180(Direction(dx, dy) - r.Reference)) <= m_.Settings.DirectionTolerance;
    }
    const double sweep = ArcSweepOf(r);
    if (std::fabs(sweep - r.Reference) > 180) return false;
    if (std::fabs(r.Reference) < 360 && std::fabs(sweep) == 360) return false;
    return !ArcVanished(r);
}

bool OffsetEngine::Drop(int32_t i) {
    OffsetRecord& r = offset_[static_cast<size_t>(i)];
    if (fillet_) {
        // The corner radius does not fit the chain here: the caller reports it.
        d_.Command.AbortFlag = -1;
        stopped_ = true;
        return false;
    }
    r.Kind = static_cast<int16_t>(-(r.Kind + DeletedTypeOffset));
    const int32_t p = prev_[static_cast<size_t>(i)], n = next_[static_cast<size_t>(i)];
    if (p >= 0) next_[static_cast<size_t>(p)] = n;
    if (n >= 0) prev_[static_cast<size_t>(n)] = p;
    if (first_ == i) first_ = n == i ? -1 : n;
    next_[static_cast<size_t>(i)] = prev_[static_cast<size_t>(i)] = -1;
    if (--live_ == 0) first_ = -1;
    return true;
}

// Joins record a with the live record after it; a drop bridges the gap by joining the
// neighbours of the dropped record. Since a junction depends only on the two elements it
// joins, this gives what joining the whole chain again from its start would, without the
// quadratic cost on long chains.
bool OffsetEngine::Process(int32_t a) {
    while (a >= 0 && offset_[static_cast<size_t>(a)].Kind > 0) {
        const int32_t b = next_[static_cast<size_t>(a)];
        if (b < 0 || b == a) return true;
        const Junction j = JoinPair(a, b);
        if (++pairs_ % PairsPerPrompt == 0 && !Progress()) return false;
        switch (j) {
        case Junction::DropSecond:
            if (!Drop(b)) return false;
            continue;
        case Junction::DropFirst: {
            const int32_t p = prev_[static_cast<size_t>(a)];
            if (!Drop(a)) return false;
            a = p;
            continue;
        }
        case Junction::Joined: {
            const OffsetRecord& ra = offset_[static_cast<size_t>(a)];
            if (ra.Kind == RecordLine && offset_[static_cast<size_t>(b)].Kind == RecordLine && !Valid(ra)) {
                const int32_t p = prev_[static_cast<size_t>(a)];
                if (!Drop(a)) return false;
                a = p;
                continue;
            }
            return true;
        }
        case Junction::Unjoined: return true;
        }
    }
    return true;
}

bool OffsetEngine::JoinAll() {
    const size_t n = offset_.size();
    next_.assign(n, -1);
    prev_.assign(n, -1);
    std::vector<int32_t> order;
    order.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (offset_[i].Kind > 0) order.push_back(static_cast<int32_t>(i));
    }
    live_ = static_cast<int32_t>(order.size());
    if (live_ == 0) return true;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k + 1 < order.size()) {
            next_[static_cast<size_t>(order[k])] = order[k + 1];
            prev_[static_cast<size_t>(order[k + 1])] = order[k];
        }
    }
    first_ = order.front();
    if (closed_) {
        next_[static_cast<size_t>(order.back())] = order.front();
        prev_[static_cast<size_t>(order.front())] = order.back();
    }
    touched_.reserve(n * 2);
    for (const int32_t a : order) {
        if (!Process(a)) return false;
    }
    // Every live record once more: a junction made later may have reversed an element that
    // passed its own test, such as the first element of a closed chain.
    std::vector<int32_t> candidates = order;
    while (!candidates.empty()) {
        touched_.clear();
        for (const int32_t i : candidates) {
            const OffsetRecord& r = offset_[static_cast<size_t>(i)];
            if (r.Kind <= 0 || Valid(r)) continue;
            const int32_t p = prev_[static_cast<size_t>(i)];
            const int32_t after = next_[static_cast<size_t>(i)];
            if (!Drop(i)) return false;
            if (p >= 0 && !Process(p)) return false;
            if (after >= 0) touched_.push_back(after);
        }
        candidates.swap(touched_);
    }
    return true;
}

void OffsetEngine::WriteBack() {
    ChainBuffer& buffer = m_.Buffer;
    buffer.Records.resize(2);
    buffer.Records[1] = start_;
    int32_t i = first_;
    for (int32_t k = 0; k < live_ && i >= 0; ++k, i = next_[static_cast<size_t>(i)]) {
        const OffsetRecord& o = offset_[static_cast<size_t>(i)];
        ChainRecord r;
        r.Kind = o.Kind;
        r.Colour = o.Colour;
        if (o.Kind == RecordArc) {
            const double sweep = ArcSweepOf(o);
            r.Value[3] = o.V[1], r.Value[4] = o.V[2], r.Value[5] = o.V[3], r.Value[6] = o.V[4];
            // Angles in the order of travel, as the chain files hold them.
            if (sweep > 0) {
                r.Value[7] = Wrap360(o.V[5]);
                r.Value[8] = r.Value[7] + sweep;
            } else {
                r.Value[8] = Wrap360(o.V[6]);
                r.Value[7] = r.Value[8] - sweep;
            }
            const ChainPoint e = ArcPointAt(r, r.Value[8]);
            r.Value[1] = e.x, r.Value[2] = e.y;
        } else {
            for (int k2 = 1; k2 <= 6; ++k2) r.Value[k2] = o.V[k2];
        }
        if (m_.Offset.OrientationTestMode) d_.Host->HighlightElement(RecordElement(r, buffer.ChainLayer));
        buffer.Records.push_back(r);
    }
    d_.Command.PromptText.clear();
    d_.Host->ShowStatus(d_.Command.PromptText);
    m_.Offset.ChainOffsetDone = 1;
    if (buffer.Count() == 1) {
        // Nothing survived: the path dissolved.
        if (!m_.Offset.OrientationTestMode) buffer.Clear();
        return;
    }
    const ChainPoint s = RecordStartPoint(buffer.Records[2]);
    ChainRecord& st = buffer.Records[1];
    st.Value[1] = st.Value[4] = s.x;
    st.Value[2] = st.Value[5] = s.y;
    st.Value[3] = st.Value[6] = s.z;
}

void OffsetEngine::Run() {
    d_.Command.AbortFlag = 0;
    m_.Host->ClearPendingKey();
    m_.Offset.OffsetIntersectionFault = 0;
    if (roll_ && distance_ != 0 && Sign(distance_) != Sign(m_.Offset.LastRolledOffset)) {
        m_.Offset.LastRolledOffset = distance_;
        m_.Offset.ChainOffsetDone = 0;
    }
    if (m_.Buffer.Count() < 2) return;
    closed_ = ChainClosed();
    m_.Driver.ChainIsOpen = closed_ ? 0 : 1;
    TakeElements();
    if (m_.Offset.ChainOffsetDone == 0 && roll_ && std::fabs(distance_) > RollDistanceMinimum) InsertRollArcs();
    if (!OffsetRecords()) return;
    if (!JoinAll()) return;
    WriteBack();
}

}  // namespace

void OffsetChain(Machining& m, double& distance) {
    OffsetEngine engine(m, distance);
    engine.Run();
}

}  // namespace draw
