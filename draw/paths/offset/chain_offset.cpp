#include "draw/paths/offset/offset_engine.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/offset/chain_records.h"
#include "draw/paths/offset/clearance_grid.h"
#include "draw/paths/offset/offset_angles.h"
#include "draw/paths/offset/offset_trim.h"
#include "platform/invariant.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace draw {

namespace {

// A roll arc's radius before the offset: small enough to stand for the corner point, and of
// the side that the offset grows it to |distance| + RollArcRadius.
constexpr double RollArcRadius = 0.0000001;
// Below this absolute distance no corner is rolled: the arcs would be shorter than the
// chaining tolerance can tell apart (a kerf of 0.0001 or less).
constexpr double RollDistanceMinimum = 0.0001;
// A turn that rounds to 0 or to a full turn at this many places (degrees) is a tangent
// junction: nothing to roll.
constexpr int TangentTurnPlaces = 1;
// A turn that rounds to 180 at this many places runs straight back.
constexpr int HalfTurnPlaces = 3;
// A sharp corner that turns more than this (degrees) is rolled all the same: its offset lines
// would meet farther from the corner than twice the distance (1 / cos of half the turn), and
// a corner that turns back on itself sends them off towards infinity.
constexpr double SharpTurnLimit = 120;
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
// Below this direction tolerance (degrees) a line's turn is told from its angles only.
constexpr double MinimumVectorTolerance = 1e-6;
// Below this direction tolerance (degrees) a line turned twice the tolerance or more from its
// element's way is told from the vectors to be out of it: twice that is under a right angle.
constexpr double TurnedOutTolerance = 45;
// How many elements either side of a vanished one are tested against the chain.
constexpr int32_t ClearanceReach = 8;

// Whether value rounds to 0 at places. A value well above a unit of the last place kept does
// not, which settles most turns, directions and radii here without the library's rounding.
constexpr double WellAboveUnit(int places) {
    double unit = 1.5;
    for (int p = 0; p < places; ++p) unit /= 10;
    return unit;
}
template <int Places>
inline bool ZeroAt(double value) {
    static_assert(Places >= 0, "a unit of a place after the point");
    constexpr double above = WellAboveUnit(Places);
    return !(std::fabs(value) >= above) && RoundsToZero(value, Places);
}

inline double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
// Plain square root of the sum: the overflow care of hypot is not needed for drawing values
// and costs several times as much on long chains.
inline double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
inline double Degrees(double radians) { return radians * (180 / Pi); }
inline double Radians(double degrees) { return degrees * (Pi / 180); }
using offset_angles::Direction;
using offset_angles::Wrap360;
// An angle difference brought into -180 < a <= 180.
inline double Wrap180(double a) {
    a = Wrap360(a);
    return a > 180 ? a - 360 : a;
}

// The working copy is the buffer itself: each record is offset in place and keeps the chain
// layout (line: start x, y, z, end x, y, z; arc: end x, y, centre x, y, z, signed radius,
// start and end angle), with a negative kind once dropped and, in value 0, what the
// validity checks compare with: a line's direction, an arc's signed sweep. A second copy of
// a long chain would cost more in fresh memory than the whole offset.
constexpr int Ref = 0;
constexpr int ArcCx = 3, ArcCy = 4, ArcZ = 5, ArcRadius = 6, ArcStart = 7, ArcEnd = 8;

inline int16_t Dropped(int16_t kind) { return static_cast<int16_t>(-(kind + DeletedTypeOffset)); }

// Whether the chord between an arc's start and end angles, as PointAt's points give it, is
// longer than length for certain, told without the points: a chord is at least 2 / pi of
// the shorter way round its circle, and the slack covers the rounding of the points.
bool ChordSurelyLonger(const ChainRecord& r, double length) {
    const double radius = std::fabs(r.Value[ArcRadius]);
    double turn = std::fabs(r.Value[ArcEnd] - r.Value[ArcStart]);
    // fmod gives a turn under a full one back unchanged: most arcs spare the library call.
    if (!(turn < 360)) turn = std::fmod(turn, 360.0);
    if (!(turn >= 0)) return false;
    const double shorter = Radians(std::min(turn, 360 - turn));
    const double slack = 1e-9 * (std::fabs(r.Value[ArcCx]) + std::fabs(r.Value[ArcCy]) + radius);
    return 2 * radius * shorter / Pi - slack > length * (1 + 1e-9);
}

// The point at an angle of an arc, asked for every arc of every offset: the series lies as
// near the true point as the library's, at a fraction of its cost, and puts the quarter
// turns exactly on the axes.
void PointAt(const ChainRecord& r, double degrees, double& x, double& y) {
    const double radius = std::fabs(r.Value[ArcRadius]);
    double c = 0, s = 0;
    if (!offset_angles::RoughCosSin(degrees, c, s)) {
        const double a = Radians(degrees);
        c = std::cos(a), s = std::sin(a);
    }
    x = r.Value[ArcCx] + radius * c;
    y = r.Value[ArcCy] + radius * s;
}

// How far the points ArcCloseCount turns on from an arc's start may lie from the points
// PointAt gives, for an arc with the given sweep: the angles' rounding and their sums, the
// series and the turns (under 1e-14 of the radius all told), the products and sums (units
// in the last place), each taken four times over, in both coordinates.
double RoughPointSlack(const ChainRecord& r, double sweep) {
    constexpr double Unit = std::numeric_limits<double>::epsilon();
    const double radius = std::fabs(r.Value[ArcRadius]), largest = std::fabs(r.Value[ArcStart]) + std::fabs(sweep);
    return 2 * (radius * (4e-14 + 1e-16 * largest) +
                8 * Unit * (std::fabs(r.Value[ArcCx]) + std::fabs(r.Value[ArcCy]) + radius));
}

// The element a record of the chain stands for before the offset: an arc with its sweep.
void TakeOriginal(const ChainRecord& r, OriginalElement& e) {
    e.Arc = r.Kind == RecordArc;
    if (e.Arc) {
        e.A[0] = r.Value[ArcCx], e.A[1] = r.Value[ArcCy], e.A[2] = std::fabs(r.Value[ArcRadius]);
        e.A[3] = r.Value[ArcStart], e.A[4] = ArcSweep(r);
    } else {
        e.A[0] = r.Value[1], e.A[1] = r.Value[2], e.A[2] = r.Value[4], e.A[3] = r.Value[5];
    }
}

// Outgoing direction at the end of an element and incoming at its start, in degrees.
double OutDirection(const ChainRecord& r) {
    if (r.Kind == RecordArc) return r.Value[ArcEnd] + 90 * Sign(r.Value[ArcRadius]);
    return Direction(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
}
double InDirection(const ChainRecord& r) {
    if (r.Kind == RecordArc) return r.Value[ArcStart] + 90 * Sign(r.Value[ArcRadius]);
    return Direction(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
}

// Both intersections of two circles; 0, or 3 when they do not meet, 5 when the solution
// fails within the tolerance (a near touch).
int CircleMeet(double x1, double y1, double r1, double x2, double y2, double r2, double epsilon, double& px,
               double& py, double& qx, double& qy) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double centres = Length(dx, dy);
    const double a = std::fabs(r1), b = std::fabs(r2);
    if (centres - a - b > epsilon || centres - std::fabs(a - b) < -epsilon || centres == 0) {
        return GeometryErrorCircles;
    }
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

// Room for a list by record (indexes, directions), kept from one offset for the next: a long
// chain's lists are megabytes, which neither fresh memory nor a vector's filling of them
// should cost.
template <typename T>
class KeptRoom {
public:
    T* Room(size_t count) {
        if (room_ < count) data_.reset(new T[count]), room_ = count;
        return data_.get();
    }

private:
    std::unique_ptr<T[]> data_;
    size_t room_ = 0;
};
using KeptIndexes = KeptRoom<int32_t>;

// MergeSecond: the second arc is taken into the first (concentric), so nothing of the
// contour is lost with it.
enum class Junction { Joined, Unjoined, DropFirst, DropSecond, MergeSecond };

// Which records a chain's pieces are taken from, and how.
struct PieceTaking {
    // Without them, the chain as drawn: the roll arcs put in at its corners are points of
    // it, where the elements either side meet.
    bool RollArcs = true;
    // An arc's end where the record holds it (as the junctions take it), rather than at its
    // end angle: a roll arc before the offset holds the corner there, its centre.
    bool StoredEnds = false;
};

// A record of the chain as a piece of the trimming: arcs by their ends and signed sweep,
// written into a fresh piece. False for a record that has no extent, and for a roll arc
// unless taken.
bool PieceOfRecord(const ChainRecord& r, PieceTaking taking, OffsetPiece& p) {
    if (r.Kind == RecordArc) {
        const double radius = std::fabs(r.Value[ArcRadius]), sweep = ArcSweep(r);
        if (!(radius > 0) || sweep == 0 || (!taking.RollArcs && radius < RollDistanceMinimum)) return false;
        p.Arc = true;
        p.Cx = r.Value[ArcCx], p.Cy = r.Value[ArcCy], p.R = radius, p.Sweep = Radians(sweep);
        PointAt(r, r.Value[ArcStart], p.X0, p.Y0);
        if (taking.StoredEnds) {
            p.X1 = r.Value[1], p.Y1 = r.Value[2];
        } else {
            PointAt(r, r.Value[ArcEnd], p.X1, p.Y1);
        }
        p.Z0 = p.Z1 = r.Value[ArcZ];
    } else if (r.Kind == RecordLine) {
        p.X0 = r.Value[1], p.Y0 = r.Value[2], p.X1 = r.Value[4], p.Y1 = r.Value[5];
        p.Z0 = r.Value[3], p.Z1 = r.Value[6];
    } else {
        return false;
    }
    p.Colour = r.Colour;
    return true;
}

// The elements after the start record.
std::vector<OffsetPiece> PiecesOfRecords(const std::vector<ChainRecord>& records, PieceTaking taking) {
    std::vector<OffsetPiece> pieces;
    pieces.reserve(records.size());
    for (size_t i = 2; i < records.size(); ++i) {
        if (!PieceOfRecord(records[i], taking, pieces.emplace_back())) pieces.pop_back();
    }
    return pieces;
}

// A piece of the trimmed path as a chain record: angles in the order of travel.
ChainRecord RecordOfPiece(const OffsetPiece& p) {
    ChainRecord r;
    r.Colour = p.Colour;
    if (!p.Arc) {
        r.Kind = RecordLine;
        r.Value = {0, p.X0, p.Y0, p.Z0, p.X1, p.Y1, p.Z1, 0, 0};
        return r;
    }
    r.Kind = RecordArc;
    const double start = Wrap360(Direction(p.X0 - p.Cx, p.Y0 - p.Cy));
    const double sweep = Degrees(p.Sweep);
    r.Value = {0, 0, 0, p.Cx, p.Cy, p.Z0, p.Sweep >= 0 ? p.R : -p.R, start, start + sweep};
    PointAt(r, r.Value[ArcEnd], r.Value[1], r.Value[2]);
    return r;
}

class OffsetEngine {
public:
    OffsetEngine(Machining& m, double distance)
        : m_(m), d_(m.D), recs_(m.Buffer.Records), distance_(distance), roll_(m.Parameter(18) == RollCorner),
          epsilon_(m.Settings.GeometricEpsilon), tolerance_(m.Settings.ChainingTolerance),
          fillet_(m.Offset.InputState == CornerRadiusFillet),
          directionSlope_(m.Settings.DirectionTolerance > MinimumVectorTolerance
                              ? std::tan(Radians(m.Settings.DirectionTolerance) / 2)
                              : -1),
          turnedSlope_(directionSlope_ > 0 && m.Settings.DirectionTolerance < TurnedOutTolerance
                           ? std::tan(Radians(2 * m.Settings.DirectionTolerance))
                           : -1) {}

    void Run();

private:
    bool ChainClosed() const {
        return RoundsToZero(m_.Read.ChainStartX - m_.Read.ChainEndX, ChainClosePlaces) &&
               RoundsToZero(m_.Read.ChainStartY - m_.Read.ChainEndY, ChainClosePlaces);
    }
    void TakeElements();
    // outgoing and incoming are a's direction at its end and b's at its start.
    bool RollsCorner(const ChainRecord& a, const ChainRecord& b, double outgoing, double incoming, double side,
                     double& g) const;
    void InsertRollArcs();
    bool OffsetRecords();
    bool JoinAll();
    void WriteBack();
    // Where the path the junctions made comes nearer the chain than the distance, crosses
    // itself or dissolved, the trimmed offset of the chain takes its place.
    void TrimToClearance();

    // Joins each of the records from in turn with the live record after it.
    bool Process(std::span<const int32_t> from);
    // Tests the candidates again, and the records the bridging of a drop changes, until
    // nothing more drops; when clearing, also against the distance from the chain.
    enum class Clearing { None, Whole, Part };
    bool Recheck(std::span<const int32_t> candidates, Clearing clearing);
    // Whether the ends and the middle of r (all of them, or any) lie too close to the chain.
    bool TooClose(const ChainRecord& r, Clearing clearing);
    // How many of the ends and the middle of r lie within limit of the chain.
    int CloseCount(size_t i, const ChainRecord& r, double limit, Clearing clearing);
    // CloseCount of an arc. The ends of the lines either side that meet it are answered in
    // the same pass.
    int ArcCloseCount(size_t i, const ChainRecord& r, double limit);
    // Whether a line's end (its start when atStart) lies within limit of the chain: kept
    // from the question of the arc it meets, else asked.
    bool EndClose(size_t line, bool atStart, double limit, Clearing clearing);
    // Whether the start of arc i lies farther than limit from the chain for certain, told
    // from the distance kept for the end of the line before it, where it begins.
    bool ArcStartClear(size_t i, const ChainRecord& r, double limit) const;
    // Whether the answers kept for record i hold: a junction that changes it forgets them.
    void Forget(size_t i) {
        validated_[i] = 0;
        closeCount_[i] = startClose_[i] = endClose_[i] = -1;
    }
    // Of two junction points, whether the second is the one to take: the nearer to the
    // element's own end (ex, ey), or on a tie the one clear of the chain.
    bool PreferSecond(double px, double py, double qx, double qy, double ex, double ey) const;
    Junction JoinPair(int32_t a, int32_t b);
    // Where two lines' offsets meet: false when that lies farther than the kerf from the
    // chain they stand for (both lines and what vanished between them), past their ends.
    // la is a's length, which the junction takes on.
    bool LinesMeet(int32_t a, int32_t b, double& jx, double& jy, double& la) const;
    void JoinLines(ChainRecord& a, ChainRecord& b, double jx, double jy, double la);
    // Links a's end with b's start by a straight line in a dropped record between them;
    // false when there is none.
    bool Bevel(int32_t a, int32_t b);
    // length is the line's, as its junction's caller measured it.
    bool JoinLineArc(ChainRecord& line, double length, ChainRecord& arc, bool lineFirst);
    Junction JoinArcs(ChainRecord& a, ChainRecord& b);
    // Whether record i still stands for its element; asked by place, so that the side tables
    // are read without working the place out from the record.
    bool Valid(int32_t i) const;
    // Whether the line (dx, dy) of record i runs within half the direction tolerance of the
    // way its element ran before the offset, or twice the tolerance or more away from it,
    // told from the two vectors alone; Unsure when that takes the angles.
    enum class Heading { Kept, Out, Unsure };
    Heading HeadingOf(size_t i, double dx, double dy) const;
    // sweep is ArcSweep(r).
    static bool ArcVanished(const ChainRecord& r, double sweep) {
        return ZeroAt<ArcLengthPlaces>(Radians(sweep) * r.Value[ArcRadius]);
    }
    // Drops a live record; false when the offset must stop (the corner-radius fillet).
    bool Drop(int32_t i);
    bool StopFillet() {
        // The corner radius does not fit the chain here: the caller reports it.
        d_.Command.AbortFlag = -1;
        return false;
    }
    bool Progress();
    // How many features of the contour the offset bridged: runs of elements that vanished
    // because the kerf does not fit into them (a notch, a slot narrower than the kerf).
    int BridgedFeatures() const;
    ChainRecord& At(int32_t i) { return recs_[static_cast<size_t>(i)]; }

    Machining& m_;
    Drawing& d_;
    std::vector<ChainRecord>& recs_;  // [1] the start record, then the elements
    const double distance_;
    const bool roll_;
    const double epsilon_, tolerance_;
    const bool fillet_;
    // The tangent of half the direction tolerance, or -1 when that is too fine to tell a
    // turn from rounding by the vectors.
    const double directionSlope_;
    // The tangent of twice the direction tolerance, or -1 when a line turned that far from
    // its element's way is not told from the vectors to be out of the tolerance.
    const double turnedSlope_;
    bool closed_ = false;
    // Whether each line record holds its direction in its reference slot already.
    bool lineDirectionsKept_ = false;
    int progressNumber_ = 0;
    // Junctions left before the next prompt: counted down, which spares a division at each.
    int pairsToPrompt_ = PairsPerPrompt;

    // The live records as a list (-1 at open ends), in storage kept from the last call: only
    // the entries of live records are ever read, and each is set when its record joins the
    // list, so the rest is left as it was.
    int32_t* next_ = nullptr;
    int32_t* prev_ = nullptr;
    int32_t live_ = 0;
    int32_t first_ = -1;
    // The records the junctions change, collected while the last checks run, and those of
    // the round before, tested in this one.
    bool recordTouched_ = false;
    std::vector<int32_t> touched_, again_;
    // The records dropped, in the order they dropped, drops_ of them: in storage kept from the
    // last call, room for each slot twice (once more as a bevel's link).
    int32_t drops_ = 0;
    int32_t* dropped_ = nullptr;
    // By record, how many of the runs around dropped elements begin there, less those that
    // ended just before. A slot drops twice at most (the second time as a bevel's link), so
    // no more than twice 2 * ClearanceReach + 1 runs cover a record: a short count does.
    std::vector<int16_t> cover_;
    // By record after the start record, whether it lies near a dropped one: each is set
    // before it is read, in room kept from the last call.
    char* near_ = nullptr;
    // By record: lost (vanished in the offset, not taken into a neighbour), merged into the
    // arc before it.
    std::vector<char> lost_, merged_;
    // By record: a straight link that a bevel put in place of a vanished element.
    std::vector<char> link_;
    // The chain before the offset, in cells of the distance's size.
    const std::vector<OriginalElement>* originals_ = nullptr;
    // The chain's records before the offset (the start record and the elements, roll arcs
    // among them).
    const std::vector<ChainRecord>* before_ = nullptr;
    ClearanceGrid grid_;
    // By record, kept until a junction changes it: found valid by a recheck; how many of the
    // three points TooClose asked about were too close (-1 not asked). A long chain's records
    // are tens of megabytes: a copy of each to tell whether it changed would cost as much
    // again in memory traffic.
    std::vector<char> validated_;
    std::vector<signed char> closeCount_;
    // By line record, kept as closeCount_ is: whether its start and its end lie too close (-1
    // not asked). A line longer than a cell asks about its three points one by one, and its
    // ends lie where the rolled corners either side of it begin and end: the corners' questions
    // answer them in the same pass.
    std::vector<signed char> startClose_, endClose_;
    // By line record, where its end's answer was measured alone in the pass after whole
    // records: the end's distance from the chain (up to a little more than the limit), else
    // -1. Read only where endClose_ is set, which sets it too, in room kept from the last call.
    double* endDistance_ = nullptr;
};

// closeCount_ of an arc whose start lies clear: not all three points lie too close, and how
// many do is asked only if a later pass needs to know.
constexpr signed char FewerThanAll = -2;

// Points become lines from the previous end and lines without length go: both buffers then
// hold the same elements, one record each. Each record is worked on where it lies and moved
// down only once one has gone before it: a record left out is never read again, and the end
// asked for is that of one kept before.
void OffsetEngine::TakeElements() {
    const size_t n = recs_.size();
    size_t w = 2;
    for (size_t i = 2; i < n; ++i) {
        ChainRecord& r = recs_[i];
        if (r.Kind == RecordLine || r.Kind == RecordPoint) {
            if (r.Kind == RecordPoint) r.Colour = PointAsLineColour;
            r.Kind = RecordLine;
            const ChainPoint p = RecordEnd(recs_[w - 1]);
            r.Value[1] = p.x, r.Value[2] = p.y;
            if (Length(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]) < NoLength) continue;
        } else if (r.Kind != RecordArc) {
            continue;
        }
        if (w != i) recs_[w] = r;
        ++w;
    }
    recs_.resize(w);
}

// Whether the corner from a to b is bridged by a roll arc, and with which arc (the sign of g
// is the side it bends to); false where the offset elements meet without one.
inline bool OffsetEngine::RollsCorner(const ChainRecord& a, const ChainRecord& b, double outgoing, double incoming,
                                      double side, double& g) const {
    const double turn = Wrap360(incoming - outgoing);
    if (ZeroAt<TangentTurnPlaces>(turn) || ZeroAt<TangentTurnPlaces>(turn - 360)) return false;
    g = turn > 180 ? -RollArcRadius : RollArcRadius;
    if (ZeroAt<HalfTurnPlaces>(turn - 180)) {
        // Turning straight back: the arc's own bend decides, or the side of the offset.
        const bool aArc = a.Kind == RecordArc, bArc = b.Kind == RecordArc;
        if (aArc && bArc) {
            g = -RollArcRadius * side;
        } else if (aArc || bArc) {
            g = -RollArcRadius * Sign(aArc ? a.Value[ArcRadius] : b.Value[ArcRadius]);
        } else {
            g = RollArcRadius;
        }
    }
    if (Sign(g) == side) return false;
    return roll_ || std::min(turn, 360 - turn) > SharpTurnLimit;
}

void OffsetEngine::InsertRollArcs() {
    TOLMARA_ASSERT(recs_.size() >= 2, "roll arcs are put between the elements after the start record");
    const size_t n = recs_.size() - 2;
    if (n == 0) return;
    const double side = Sign(distance_);
    // On a closed chain the corner between the last element and the first is rolled too.
    const size_t junctions = closed_ ? n : n - 1;
    const ChainRecord* elements = recs_.data() + 2;
    // Each element's directions at its start and end, worked out once: a line's is the same
    // at both, and each is asked for at two corners.
    static thread_local KeptRoom<double> keptIns, keptOuts;
    double* const ins = keptIns.Room(n);
    double* const outs = keptOuts.Room(n);
    for (size_t i = 0; i < n; ++i) {
        const ChainRecord& r = elements[i];
        if (r.Kind == RecordArc) {
            ins[i] = InDirection(r), outs[i] = OutDirection(r);
        } else {
            ins[i] = outs[i] = Direction(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
        }
    }
    if (!roll_) {
        // Sharp corners keep the chain as it is unless one turns back: most chains pay only
        // for this look.
        bool any = false;
        double g = 0;
        for (size_t i = 0; i < junctions && !any; ++i) {
            const size_t j = (i + 1) % n;
            any = RollsCorner(elements[i], elements[j], outs[i], ins[j], side, g);
        }
        if (!any) return;
    }
    // The chain with its roll arcs is built in storage kept from the last call, and the old
    // buffer's storage is kept for the next: on long chains touching fresh memory costs more
    // than the offset itself.
    static thread_local std::vector<ChainRecord> spare;
    std::vector<ChainRecord>& out = spare;
    out.clear();
    out.reserve(recs_.size() + n);
    out.push_back(recs_[0]);
    out.push_back(recs_[1]);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(elements[i]);
        // The offset of the records starts from each line's direction: it is kept in the
        // reference slot, which the offset sets before anything reads it.
        if (elements[i].Kind == RecordLine) out.back().Value[Ref] = outs[i];
        if (i >= junctions) continue;
        const size_t j = (i + 1) % n;
        const ChainRecord& a = elements[i];
        const ChainRecord& b = elements[j];
        const double outgoing = outs[i], incoming = ins[j];
        double g = 0;
        if (!RollsCorner(a, b, outgoing, incoming, side, g)) continue;
        // The corner lies where the offset elements part: bridge it with an arc around it.
        const ChainPoint corner = RecordEnd(a);
        double from = outgoing + 90 * side, to = incoming + 90 * side;
        if (g < 0) {
            while (to > from) to -= 360;
            while (from - to > 360) to += 360;
        } else {
            while (to < from) to += 360;
            while (to - from > 360) to -= 360;
        }
        while (from >= 360 && to >= 360) from -= 360, to -= 360;
        // End x, y, centre x, y, z, radius, start and end angle.
        out.push_back(ChainRecord{
            RecordArc, b.Colour,
            std::array<double, 9>{0, corner.x, corner.y, corner.x, corner.y, corner.z, g + OffsetBias, from, to}});
    }
    recs_.swap(out);
    lineDirectionsKept_ = true;
}

bool OffsetEngine::Progress() {
    if (!m_.Read.Quiet) {
        d_.Command.PromptText = Msg(ToldrawText::ProcessingData785) + platform::StrNumber(++progressNumber_);
        d_.Host->ShowStatusQuiet(d_.Command.PromptText);
    }
    d_.Host->YieldEvents();
    if (d_.Command.AbortFlag == 0) return true;
    m_.Read.ChainReadCancelled = ChainReadCancelledCode;
    return false;
}

bool OffsetEngine::OffsetRecords() {
    const double side = Sign(distance_), amount = std::fabs(distance_);
    // The chain before the offset is kept as the records are offset, each element just before
    // its record, in storage kept from the last call.
    static thread_local std::vector<OriginalElement> kept;
    kept.clear();
    const size_t n = recs_.size();
    kept.reserve(n);
    originals_ = &kept;
    ChainRecord* previous = nullptr;  // the record offset just before, live or not
    for (size_t i = 2; i < n; ++i) {
        ChainRecord& r = recs_[i];
        OriginalElement& original = kept.emplace_back();
        TakeOriginal(r, original);
        ChainRecord* before = previous;
        previous = &r;
        const bool directionKept = lineDirectionsKept_ && r.Kind == RecordLine;
        if (r.Kind == RecordArc) {
            const double radius = r.Value[ArcRadius] - distance_;
            if (Sign(radius) != Sign(r.Value[ArcRadius]) || ZeroAt<CollapsedRadiusPlaces>(radius)) {
                if (roll_) {
                    r.Kind = Dropped(RecordArc);
                    lost_[i] = 1;
                    if (fillet_) return StopFillet();
                    continue;
                }
                // A collapsed arc becomes its chord, offset as any line.
                double sx, sy;
                PointAt(r, r.Value[ArcStart], sx, sy);
                const double ex = r.Value[1], ey = r.Value[2], z = r.Value[ArcZ];
                r.Kind = RecordLine;
                r.Value = {0, sx, sy, z, ex, ey, z, 0, 0};
                if (Length(ex - sx, ey - sy) < NoLength) {
                    r.Kind = Dropped(RecordLine);
                    continue;
                }
            } else {
                const bool rollArc = std::fabs(r.Value[ArcRadius]) < epsilon_;
                r.Value[ArcRadius] = radius;
                // The radius keeps its sign, and with it the arc its sweep.
                r.Value[Ref] = original.A[4];
                if (rollArc && !ChordSurelyLonger(r, 2 * tolerance_)) {
                    double sx, sy, ex, ey;
                    PointAt(r, r.Value[ArcStart], sx, sy);
                    PointAt(r, r.Value[ArcEnd], ex, ey);
                    // A corner that turns too little to matter: its neighbours meet directly.
                    if (Length(ex - sx, ey - sy) < 2 * tolerance_) r.Kind = Dropped(RecordArc);
                }
                continue;
            }
        }
        const double direction =
            directionKept ? r.Value[Ref] : Direction(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
        r.Value[Ref] = direction;
        double c = 0, sine = 0;
        if (!offset_angles::RoughCosSin(direction + 90 * side, c, sine)) {
            const double a = Radians(direction + 90 * side);
            c = std::cos(a), sine = std::sin(a);
        }
        const double dx = amount * c, dy = amount * sine;
        if (before != nullptr && before->Kind == RecordLine &&
            ZeroAt<CollinearPlaces>(direction - before->Value[Ref])) {
            // Two lines in a row that run the same way are one line: it starts where the
            // earlier one started (that one is already offset by the same step).
            r.Value[1] = before->Value[1] - dx, r.Value[2] = before->Value[2] - dy, r.Value[3] = before->Value[3];
            before->Kind = Dropped(RecordLine);
        }
        r.Value[1] += dx, r.Value[2] += dy, r.Value[4] += dx, r.Value[5] += dy;
    }
    return Progress();
}

bool OffsetEngine::LinesMeet(int32_t ia, int32_t ib, double& jx, double& jy, double& la) const {
    const ChainRecord& a = recs_[static_cast<size_t>(ia)];
    const ChainRecord& b = recs_[static_cast<size_t>(ib)];
    const double ax = a.Value[4] - a.Value[1], ay = a.Value[5] - a.Value[2];
    const double bx = b.Value[4] - b.Value[1], by = b.Value[5] - b.Value[2];
    la = Length(ax, ay);
    const double lb = Length(bx, by);
    jx = a.Value[4], jy = a.Value[5];
    // Lines within the geometric tolerance of parallel meet at the end of the first.
    const double cross = ax * by - ay * bx;
    if (la > 0 && lb > 0 && std::fabs(cross / (la * lb)) >= epsilon_) {
        const double t = ((b.Value[1] - a.Value[1]) * by - (b.Value[2] - a.Value[2]) * bx) / cross;
        jx = a.Value[1] + t * ax;
        jy = a.Value[2] + t * ay;
    }
    // A corner of the chain turns at most SharpTurnLimit unrolled, so its offset lines meet
    // within twice the distance of it: only a junction made across vanished elements, where
    // the lines turn back on each other, lands farther. It stands for the two lines and what
    // vanished between them.
    const double kerf = 2 * std::fabs(distance_) + tolerance_;
    // Most junctions lie near the corner of the chain at a's end, and no farther from a's
    // element than from that corner: told from the corner alone, when it lies within the kerf
    // by more than the measure of the element can round.
    const OriginalElement& own = (*originals_)[static_cast<size_t>(ia - 2)];
    if (!own.Arc) {
        const double slack = 1e-12 * (std::fabs(jx) + std::fabs(jy) + std::fabs(own.A[0]) + std::fabs(own.A[1]) +
                                      std::fabs(own.A[2]) + std::fabs(own.A[3]) + kerf);
        if (Length(jx - own.A[2], jy - own.A[3]) + slack <= kerf) return true;
    }
    const int32_t count = static_cast<int32_t>(recs_.size());
    for (int32_t i = ia;; ++i) {
        if (i == count) {
            if (!closed_) break;
            i = 2;
        }
        if (DistanceToOriginal((*originals_)[static_cast<size_t>(i - 2)], jx, jy) <= kerf) return true;
        if (i == ib) break;
    }
    return false;
}

bool OffsetEngine::Bevel(int32_t ia, int32_t ib) {
    const ChainRecord& a = At(ia);
    const ChainRecord& b = At(ib);
    // Already meeting: nothing to link.
    if (Length(b.Value[1] - a.Value[4], b.Value[2] - a.Value[5]) < NoLength) return true;
    const int32_t count = static_cast<int32_t>(recs_.size());
    int32_t link = -1;
    for (int32_t i = ia + 1;; ++i) {
        if (i == count) {
            if (!closed_) break;
            i = 2;
        }
        if (i == ib || i == ia) break;
        // A slot is a link once at most, so that linking and dropping cannot go round for ever.
        if (recs_[static_cast<size_t>(i)].Kind <= 0 && !link_[static_cast<size_t>(i)]) {
            link = i;
            break;
        }
    }
    if (link < 0) return false;
    ChainRecord& r = At(link);
    r.Kind = RecordLine;
    r.Colour = b.Colour;
    r.Value = {0, a.Value[4], a.Value[5], a.Value[6], b.Value[1], b.Value[2], b.Value[3], 0, 0};
    r.Value[Ref] = Direction(r.Value[4] - r.Value[1], r.Value[5] - r.Value[2]);
    link_[static_cast<size_t>(link)] = 1;
    next_[static_cast<size_t>(ia)] = link, prev_[static_cast<size_t>(link)] = ia;
    next_[static_cast<size_t>(link)] = ib, prev_[static_cast<size_t>(ib)] = link;
    ++live_;
    if (recordTouched_) {
        touched_.push_back(link);
        Forget(static_cast<size_t>(link));
    }
    return true;
}

void OffsetEngine::JoinLines(ChainRecord& a, ChainRecord& b, double jx, double jy, double la) {
    double z = a.Value[6];
    if (m_.Run.ProfileRun != 1) {
        const double ratio = Length(jx - a.Value[1], jy - a.Value[2]) / (la > 0 ? la : ZeroLengthForZ);
        z = a.Value[3] + (a.Value[6] - a.Value[3]) * ratio;
    }
    a.Value[4] = jx, a.Value[5] = jy, a.Value[6] = z;
    b.Value[1] = jx, b.Value[2] = jy, b.Value[3] = z;
}

// False when the line misses the arc's circle.
// Inline: most junctions of a rolled chain join a line and an arc.
inline bool OffsetEngine::JoinLineArc(ChainRecord& line, double length, ChainRecord& arc, bool lineFirst) {
    const double lx = line.Value[4] - line.Value[1], ly = line.Value[5] - line.Value[2];
    if (length <= 0) return false;
    const double ux = lx / length, uy = ly / length;
    const double cx = arc.Value[ArcCx], cy = arc.Value[ArcCy];
    // The foot of the centre on the line, and the half chord either side of it.
    const double t0 = (cx - line.Value[1]) * ux + (cy - line.Value[2]) * uy;
    const double fx = line.Value[1] + t0 * ux, fy = line.Value[2] + t0 * uy;
    const double off = Length(cx - fx, cy - fy);
    const double radius = std::fabs(arc.Value[ArcRadius]);
    const double gap = radius - off;
    if (gap < -epsilon_) return false;
    const double h = gap > TangentTolerance ? std::sqrt(radius * radius - off * off) : 0;
    // Of the two, the one nearer the line's own end at this junction.
    const double ex = lineFirst ? line.Value[4] : line.Value[1], ey = lineFirst ? line.Value[5] : line.Value[2];
    double jx = fx + h * ux, jy = fy + h * uy;
    const double ox = fx - h * ux, oy = fy - h * uy;
    if (PreferSecond(jx, jy, ox, oy, ex, ey)) jx = ox, jy = oy;
    const double angle = Direction(jx - cx, jy - cy);
    if (lineFirst) {
        line.Value[4] = jx, line.Value[5] = jy;
        arc.Value[ArcStart] = angle;
    } else {
        line.Value[1] = jx, line.Value[2] = jy;
        arc.Value[ArcEnd] = angle;
    }
    return true;
}

Junction OffsetEngine::JoinArcs(ChainRecord& a, ChainRecord& b) {
    const double ax = a.Value[ArcCx], ay = a.Value[ArcCy], bx = b.Value[ArcCx], by = b.Value[ArcCy];
    if (Length(ax - bx, ay - by) < epsilon_) {
        if (Sign(a.Value[ArcRadius]) != Sign(b.Value[ArcRadius])) {
            m_.Offset.OffsetIntersectionFault = 2;
            return Junction::Unjoined;
        }
        // Concentric: one arc, unless a stop or the orientation test keeps them apart.
        if (a.Colour == ColourStop || b.Colour == ColourStop || m_.Offset.OrientationTestMode) {
            return Junction::Unjoined;
        }
        a.Value[ArcEnd] = b.Value[ArcEnd];
        a.Colour = b.Colour;
        a.Value[Ref] += b.Value[Ref];
        return Junction::MergeSecond;
    }
    double px = 0, py = 0, qx = 0, qy = 0;
    double ra = a.Value[ArcRadius], rb = b.Value[ArcRadius];
    int status = CircleMeet(ax, ay, ra, bx, by, rb, epsilon_, px, py, qx, qy);
    if (status == GeometryErrorTangency) {
        // A near touch: try the smaller circle a little larger, then a little smaller.
        double& smaller = std::fabs(ra) <= std::fabs(rb) ? ra : rb;
        smaller += CircleRetryGrow * Sign(smaller);
        status = CircleMeet(ax, ay, ra, bx, by, rb, epsilon_, px, py, qx, qy);
        if (status == GeometryErrorTangency) {
            smaller -= CircleRetryShrink * Sign(smaller);
            status = CircleMeet(ax, ay, ra, bx, by, rb, epsilon_, px, py, qx, qy);
        }
    }
    if (status == GeometryErrorCircles) return Junction::DropSecond;
    if (status != 0) {
        m_.Offset.OffsetIntersectionFault = 2;
        return Junction::Unjoined;
    }
    double ex, ey;
    PointAt(a, a.Value[ArcEnd], ex, ey);
    if (PreferSecond(px, py, qx, qy, ex, ey)) px = qx, py = qy;
    a.Value[ArcEnd] = Direction(px - ax, py - ay);
    b.Value[ArcStart] = Direction(px - bx, py - by);
    return Junction::Joined;
}

Junction OffsetEngine::JoinPair(int32_t ia, int32_t ib) {
    ChainRecord& a = At(ia);
    ChainRecord& b = At(ib);
    if (recordTouched_) {
        touched_.push_back(ia);
        touched_.push_back(ib);
        Forget(static_cast<size_t>(ia));
        Forget(static_cast<size_t>(ib));
    }
    if (a.Kind == RecordLine && b.Kind == RecordLine) {
        double jx, jy, la;
        // Lines that turn back on each other are linked straight across, not sent off to
        // meet far outside the chain; a bevel that finds no slot leaves the lines as they were.
        if (LinesMeet(ia, ib, jx, jy, la) || !Bevel(ia, ib)) JoinLines(a, b, jx, jy, la);
        return Junction::Joined;
    }
    if (a.Kind == RecordLine || b.Kind == RecordLine) {
        const bool lineFirst = a.Kind == RecordLine;
        // A line that its junctions have shrunk to a point (a side of a notch that the offset
        // closes) is what vanished, not the arc: the arc then meets the line's other neighbour.
        const ChainRecord& line = lineFirst ? a : b;
        const double length = Length(line.Value[4] - line.Value[1], line.Value[5] - line.Value[2]);
        if (length < NoLength) return lineFirst ? Junction::DropFirst : Junction::DropSecond;
        if (!(lineFirst ? JoinLineArc(a, length, b, true) : JoinLineArc(b, length, a, false))) {
            m_.Offset.OffsetIntersectionFault = 1;
            return lineFirst ? Junction::DropSecond : Junction::DropFirst;
        }
    } else {
        const Junction j = JoinArcs(a, b);
        if (j != Junction::Joined) return j;
    }
    if (a.Kind == RecordArc && ArcVanished(a, ArcSweep(a))) return Junction::DropFirst;
    if (b.Kind == RecordArc && ArcVanished(b, ArcSweep(b))) return Junction::DropSecond;
    return Junction::Joined;
}

// Inline: the checks after the junctions ask it of every record of a long chain.
inline bool OffsetEngine::Valid(int32_t i) const {
    const ChainRecord& r = recs_[static_cast<size_t>(i)];
    if (r.Kind == RecordLine) {
        const double dx = r.Value[4] - r.Value[1], dy = r.Value[5] - r.Value[2];
        if (Length(dx, dy) < NoLength) return false;
        const Heading heading = HeadingOf(static_cast<size_t>(i), dx, dy);
        if (heading != Heading::Unsure) return heading == Heading::Kept;
        // Reversed: its neighbours' junction passed its end.
        return std::fabs(Wrap180(Direction(dx, dy) - r.Value[Ref])) <= m_.Settings.DirectionTolerance;
    }
    const double sweep = ArcSweep(r);
    if (std::fabs(sweep - r.Value[Ref]) > 180) return false;
    // An arc that closed on itself vanished, unless it is all that is left of a closed
    // contour: the arcs of a ring whose notches the offset closed merge into its circle.
    if (std::fabs(r.Value[Ref]) < 360 && std::fabs(sweep) == 360 && !(closed_ && live_ == 1)) return false;
    return !ArcVanished(r, sweep);
}

// Most lines keep their direction to the last bits when their junctions move their ends, and
// the rest mostly run back where a junction passed their end, or swing far round where a
// junction lands off their line (a short side of a notch that the offset closes): a cross and
// a dot product settle those without the angles.
// A line within half the tolerance of its element's direction lies well inside it, and one
// at twice the tolerance or more (a right angle or more when running back) well outside it,
// however the angles round; the line's reference direction is its element's. Inline, as
// validity is.
inline OffsetEngine::Heading OffsetEngine::HeadingOf(size_t i, double dx, double dy) const {
    // A bevel's link runs its own way, and a collapsed arc's chord is not its element's line.
    if (link_[i]) return Heading::Unsure;
    const OriginalElement& o = (*originals_)[i - 2];
    if (o.Arc) return Heading::Unsure;
    const double ox = o.A[2] - o.A[0], oy = o.A[3] - o.A[1];
    const double along = ox * dx + oy * dy, across = ox * dy - oy * dx;
    if (along > 0 && std::fabs(across) <= directionSlope_ * along) return Heading::Kept;
    if (turnedSlope_ < 0) return Heading::Unsure;
    return along <= 0 || std::fabs(across) >= turnedSlope_ * along ? Heading::Out : Heading::Unsure;
}

bool OffsetEngine::Drop(int32_t i) {
    if (fillet_) return StopFillet();
    ChainRecord& r = At(i);
    r.Kind = Dropped(r.Kind);
    lost_[static_cast<size_t>(i)] = !merged_[static_cast<size_t>(i)];
    dropped_[drops_++] = i;
    const int32_t p = prev_[static_cast<size_t>(i)], n = next_[static_cast<size_t>(i)];
    if (p >= 0) next_[static_cast<size_t>(p)] = n;
    if (n >= 0) prev_[static_cast<size_t>(n)] = p;
    if (first_ == i) first_ = n == i ? -1 : n;
    next_[static_cast<size_t>(i)] = prev_[static_cast<size_t>(i)] = -1;
    if (--live_ == 0) first_ = -1;
    return true;
}

// Joins record a with the live record after it; a drop bridges the gap by joining the
// neighbours of the dropped record. A junction depends only on the two elements it joins,
// so this gives what joining the whole chain again from its start would, without the
// quadratic cost of that on long chains. The first pass hands over every record at once.
bool OffsetEngine::Process(std::span<const int32_t> from) {
    for (int32_t a : from) {
        bool joining = true;
        while (joining && a >= 0 && At(a).Kind > 0) {
            const int32_t b = next_[static_cast<size_t>(a)];
            if (b < 0 || b == a) break;
            const Junction j = JoinPair(a, b);
            if (--pairsToPrompt_ == 0) {
                pairsToPrompt_ = PairsPerPrompt;
                if (!Progress()) return false;
            }
            switch (j) {
            case Junction::MergeSecond:
                merged_[static_cast<size_t>(b)] = 1;
                [[fallthrough]];
            case Junction::DropSecond:
                if (!Drop(b)) return false;
                continue;
            case Junction::DropFirst: {
                const int32_t p = prev_[static_cast<size_t>(a)];
                if (!Drop(a)) return false;
                a = p;
                continue;
            }
            case Junction::Joined:
                // The first line of two is tested at once: a reversed short line goes here.
                if (At(a).Kind == RecordLine && At(b).Kind == RecordLine && !Valid(a)) {
                    const int32_t p = prev_[static_cast<size_t>(a)];
                    if (!Drop(a)) return false;
                    a = p;
                    continue;
                }
                joining = false;
                break;
            case Junction::Unjoined: joining = false; break;
            }
        }
    }
    return true;
}

bool OffsetEngine::JoinAll() {
    const size_t n = recs_.size();
    static thread_local std::vector<int32_t> keptNext, keptPrev;
    if (keptNext.size() < n) keptNext.resize(n), keptPrev.resize(n);
    next_ = keptNext.data();
    prev_ = keptPrev.data();
    static thread_local KeptIndexes keptDropped;
    dropped_ = keptDropped.Room(2 * n);
    // The live records in chain order.
    static thread_local KeptIndexes keptOrder;
    int32_t* const live = keptOrder.Room(n);
    size_t lives = 0;
    for (size_t i = 2; i < n; ++i) {
        if (recs_[i].Kind > 0) live[lives++] = static_cast<int32_t>(i);
    }
    const std::span<const int32_t> order(live, lives);
    live_ = static_cast<int32_t>(order.size());
    if (live_ == 0) return true;
    for (size_t k = 0; k + 1 < order.size(); ++k) {
        next_[static_cast<size_t>(order[k])] = order[k + 1];
        prev_[static_cast<size_t>(order[k + 1])] = order[k];
    }
    first_ = order.front();
    next_[static_cast<size_t>(order.back())] = closed_ ? order.front() : -1;
    prev_[static_cast<size_t>(order.front())] = closed_ ? order.back() : -1;
    if (!Process(order)) return false;
    // Every live record once more: a junction made later may have reversed an element that
    // passed its own test, such as the first element of a closed chain.
    validated_.assign(n, 0);
    closeCount_.assign(n, -1);
    startClose_.assign(n, -1);
    endClose_.assign(n, -1);
    static thread_local KeptRoom<double> keptEndDistance;
    endDistance_ = keptEndDistance.Room(n);
    if (!Recheck(order, Clearing::None)) return false;
    if (drops_ == 0) return true;
    // Where elements vanished, a neighbour may survive its own tests in a place that lies
    // closer to the chain than the distance (a side of a notch that the offset closes): the
    // vanished elements' neighbours then bridge it too. Where nothing vanished every element
    // lies at the distance by construction, so long chains pay for this only when needed.
    // Elements that lie wholly too close go first, so that their neighbours' junction trims
    // an element that is too close only in part, rather than losing it.
    // Only the chain around what vanished takes part: the elements ClearanceReach places
    // either side of each dropped one, in the grid and among the records tested.
    // Each dropped element marks a run of the chain, counted at its ends and summed along it:
    // a notched chain drops every other element or so.
    const int32_t count = static_cast<int32_t>(recs_.size());
    cover_.assign(recs_.size() + 1, 0);
    auto mark = [&](int32_t from, int32_t to) {
        ++cover_[static_cast<size_t>(from)];
        --cover_[static_cast<size_t>(to) + 1];
    };
    const int32_t elements = count - 2;
    for (int32_t k = 0; k < drops_; ++k) {
        const int32_t dropped = dropped_[k];
        int32_t from = dropped - ClearanceReach, to = dropped + ClearanceReach;
        if (!closed_) {
            mark(std::max(from, int32_t{2}), std::min(to, count - 1));
        } else if (to - from + 1 >= elements) {
            mark(2, count - 1);
        } else {
            // A run across the closing corner goes on from the other end of the chain.
            if (from < 2) mark(from + elements, count - 1), from = 2;
            if (to >= count) mark(2, to - elements), to = count - 1;
            mark(from, to);
        }
    }
    static thread_local KeptRoom<char> keptNear;
    near_ = keptNear.Room(recs_.size());
    for (int32_t i = 2, depth = 0; i < count; ++i) {
        depth += cover_[static_cast<size_t>(i)];
        near_[static_cast<size_t>(i)] = depth > 0;
    }
    grid_.Build(*originals_, near_ + 2, std::fabs(distance_));
    // The records of each pass are listed in storage kept from the last call.
    static thread_local KeptIndexes keptCandidates;
    int32_t* const candidates = keptCandidates.Room(order.size());
    for (const Clearing clearing : {Clearing::Whole, Clearing::Part}) {
        size_t listed = 0;
        for (const int32_t i : order) {
            if (At(i).Kind > 0 && near_[static_cast<size_t>(i)]) candidates[listed++] = i;
        }
        if (!Recheck({candidates, listed}, clearing)) return false;
    }
    return true;
}

bool OffsetEngine::Recheck(std::span<const int32_t> candidates, Clearing clearing) {
    recordTouched_ = true;
    // The caller's list is read where it lies: the first round on a long chain is most of it.
    std::span<const int32_t> round = candidates;
    while (!round.empty()) {
        touched_.clear();
        for (const int32_t i : round) {
            const ChainRecord& r = At(i);
            if (r.Kind <= 0) continue;
            // A record found valid stays so until a junction changes it: fewer live records
            // only ever let a closed circle pass.
            char& valid = validated_[static_cast<size_t>(i)];
            if (!valid) valid = Valid(i);
            if (valid && (clearing == Clearing::None || !TooClose(r, clearing))) continue;
            const int32_t p = prev_[static_cast<size_t>(i)];
            const int32_t after = next_[static_cast<size_t>(i)];
            if (!Drop(i)) return false;
            if (p >= 0 && !Process({&p, 1})) return false;
            if (after >= 0) touched_.push_back(after);
        }
        again_.swap(touched_);
        round = again_;
    }
    recordTouched_ = false;
    return true;
}

bool OffsetEngine::TooClose(const ChainRecord& r, Clearing clearing) {
    const double limit = std::fabs(distance_) - tolerance_;
    if (limit <= 0) return false;
    // A bevel's link runs across where the chain is narrower than the kerf: dropping it for
    // that would only make it again.
    if (link_[static_cast<size_t>(&r - recs_.data())]) return false;
    // Both clearing passes ask about most records, and a record the first pass left alone
    // is asked about again unchanged: the answer is kept with the record it was for.
    const size_t i = static_cast<size_t>(&r - recs_.data());
    signed char& kept = closeCount_[i];
    if (clearing == Clearing::Whole) {
        // A rolled corner whose neighbour vanishes is asked again once their junction moved
        // it: where its start alone shows it is not wholly too close, the count waits.
        if (kept == FewerThanAll) return false;
        if (kept < 0 && r.Kind == RecordArc && ArcStartClear(i, r, limit)) {
            kept = FewerThanAll;
            return false;
        }
    }
    if (kept < 0) kept = static_cast<signed char>(CloseCount(i, r, limit, clearing));
    return clearing == Clearing::Whole ? kept == 3 : kept > 0;
}

inline int OffsetEngine::CloseCount(size_t i, const ChainRecord& r, double limit, Clearing clearing) {
    if (r.Kind == RecordArc) return ArcCloseCount(i, r, limit);
    const double x0 = r.Value[1], y0 = r.Value[2], x1 = r.Value[4], y1 = r.Value[5];
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    if (grid_.SegmentApart(x0, y0, x1, y1)) {
        return EndClose(i, true, limit, clearing) + (grid_.Clearance(mx, my, limit) < limit) +
               EndClose(i, false, limit, clearing);
    }
    const double px[3] = {x0, mx, x1}, py[3] = {y0, my, y1};
    bool near[3];
    grid_.Within(px, py, 3, limit, near);
    return near[0] + near[1] + near[2];
}

bool OffsetEngine::EndClose(size_t line, bool atStart, double limit, Clearing clearing) {
    signed char& kept = (atStart ? startClose_ : endClose_)[line];
    if (kept >= 0) return kept > 0;
    const int32_t arc = (atStart ? prev_ : next_)[line];
    const bool arcAfter = !atStart && arc >= 0 && At(arc).Kind == RecordArc;
    // The pass after whole records asks about the arc after a line only whether all of it
    // lies too close, and that arc is mostly the corner before a vanishing side, asked again
    // once their junction moves it: the end is measured alone, its distance kept, which most
    // often tells the arc's start clear without the arc's own question.
    if (arcAfter && clearing == Clearing::Whole) {
        const ChainRecord& r = recs_[line];
        // Up to half the tolerance beyond the limit: the two points lie far closer together,
        // and the elements at the distance itself, where the offset puts most ends, are
        // still passed over by their circles.
        const double d = grid_.Clearance(r.Value[4], r.Value[5], limit + tolerance_ / 2);
        endDistance_[line] = d;
        kept = d < limit;
        return kept > 0;
    }
    // Otherwise the arc the end meets is asked about first, which answers the end too.
    if (arc >= 0 && At(arc).Kind == RecordArc && closeCount_[static_cast<size_t>(arc)] < 0 &&
        (clearing != Clearing::Whole || closeCount_[static_cast<size_t>(arc)] != FewerThanAll)) {
        const size_t a = static_cast<size_t>(arc);
        closeCount_[a] = static_cast<signed char>(ArcCloseCount(a, recs_[a], limit));
    }
    if (kept < 0) {
        const ChainRecord& r = recs_[line];
        const double x = r.Value[atStart ? 1 : 4], y = r.Value[atStart ? 2 : 5];
        if (!atStart) endDistance_[line] = -1;
        kept = grid_.Clearance(x, y, limit) < limit;
    }
    return kept > 0;
}

bool OffsetEngine::ArcStartClear(size_t i, const ChainRecord& r, double limit) const {
    const int32_t before = prev_[i];
    if (before < 0) return false;
    const size_t line = static_cast<size_t>(before);
    if (recs_[line].Kind != RecordLine || endClose_[line] < 0) return false;
    const double measured = endDistance_[line];
    if (!(measured >= limit)) return false;
    const double start = r.Value[ArcStart], sweep = ArcSweep(r);
    double c, s;
    if (!(std::fabs(start) + std::fabs(sweep) < 1e6) || !offset_angles::RoughCosSin(start, c, s)) return false;
    const double radius = std::fabs(r.Value[ArcRadius]), cx = r.Value[ArcCx], cy = r.Value[ArcCy];
    const double x = cx + radius * c, y = cy + radius * s;
    const double ex = recs_[line].Value[4], ey = recs_[line].Value[5];
    // The start as the arc's question takes it lies within the rough point's slack of the
    // rough point, and that as far from the line's end as measured here, give or take its
    // rounding; each distance from the chain rounds its own way.
    const double gap = Length(ex - x, ey - y) * (1 + 1e-9);
    const double magnitude = std::max(std::fabs(x) + std::fabs(y), std::fabs(ex) + std::fabs(ey));
    return measured >= limit + gap + RoughPointSlack(r, sweep) + 2 * grid_.Rounding(magnitude);
}

int OffsetEngine::ArcCloseCount(size_t i, const ChainRecord& r, double limit) {
    const double sweep = ArcSweep(r);
    // The points of an arc cost a cosine and a sine each, more than the question itself.
    // Asked first about points computed roughly (the middle and the end turned on from the
    // start by half the sweep), the grid most often settles each point as the exact point
    // would be settled: its distance clears limit by more than the two lie apart.
    const double start = r.Value[ArcStart], half = sweep / 2;
    double c0, s0, ch, sh;
    if (std::fabs(start) + std::fabs(sweep) < 1e6 && offset_angles::RoughCosSin(start, c0, s0) &&
        offset_angles::RoughCosSin(half, ch, sh)) {
        const double c1 = c0 * ch - s0 * sh, s1 = s0 * ch + c0 * sh;
        const double c2 = c1 * ch - s1 * sh, s2 = s1 * ch + c1 * sh;
        const double radius = std::fabs(r.Value[ArcRadius]), cx = r.Value[ArcCx], cy = r.Value[ArcCy];
        constexpr int Most = 3 + ClearanceGrid::MaxExact;
        double px[Most], py[Most];
        px[0] = cx + radius * c0, py[0] = cy + radius * s0;
        px[1] = cx + radius * c1, py[1] = cy + radius * s1;
        px[2] = cx + radius * c2, py[2] = cy + radius * s2;
        const double apart = RoughPointSlack(r, sweep);
        // The ends where the lines either side meet the arc are asked about with it, for the
        // lines whose points are asked one by one: as they are, where they still meet it.
        signed char* answers[ClearanceGrid::MaxExact];
        int n = 3;
        auto take = [&](int32_t line, bool atStart, double ax, double ay) {
            if (line < 0) return;
            const ChainRecord& l = At(line);
            signed char& kept = (atStart ? startClose_ : endClose_)[static_cast<size_t>(line)];
            if (l.Kind != RecordLine || kept >= 0) return;
            const double x = l.Value[atStart ? 1 : 4], y = l.Value[atStart ? 2 : 5];
            if (std::fabs(x - ax) + std::fabs(y - ay) > tolerance_ ||
                !grid_.SegmentApart(l.Value[1], l.Value[2], l.Value[4], l.Value[5])) {
                return;
            }
            answers[n - 3] = &kept;
            if (!atStart) endDistance_[static_cast<size_t>(line)] = -1;
            px[n] = x, py[n] = y;
            ++n;
        };
        take(prev_[i], false, px[0], py[0]);
        take(next_[i], true, px[2], py[2]);
        bool near[Most], sure[Most];
        const bool told = grid_.WithinSureEach(px, py, apart, n - 3, limit, near, sure);
        for (int k = 3; k < n; ++k) {
            if (sure[k]) *answers[k - 3] = near[k];
        }
        if (told) return near[0] + near[1] + near[2];
    }
    double px[3], py[3];
    PointAt(r, r.Value[ArcStart], px[0], py[0]);
    PointAt(r, r.Value[ArcStart] + sweep / 2, px[1], py[1]);
    PointAt(r, r.Value[ArcStart] + sweep, px[2], py[2]);
    bool near[3];
    grid_.Within(px, py, 3, limit, near);
    return near[0] + near[1] + near[2];
}

inline bool OffsetEngine::PreferSecond(double px, double py, double qx, double qy, double ex, double ey) const {
    const double dp = Length(px - ex, py - ey), dq = Length(qx - ex, qy - ey);
    if (!grid_.Built() || std::fabs(dp - dq) > tolerance_) return dq < dp;
    // Points this close together differ in clearance by no more than their distance, which
    // cannot be the tolerance that the test below asks for (a line touching a rolled
    // corner's circle meets it twice in one point).
    if (Length(qx - px, qy - py) <= tolerance_ / 2) return false;
    // As near as each other: the one that keeps its distance from the chain. Whether the
    // second keeps more is settled at the first element nearer than that.
    return grid_.SecondClearer(px, py, qx, qy, std::fabs(distance_), tolerance_);
}

void OffsetEngine::WriteBack() {
    TOLMARA_ASSERT(recs_.size() >= 2, "the offset keeps the chain's start record in slot 1");
    ChainRecord start = recs_[1];
    // The live records are in chain order in the buffer: drops only ever unlink.
    // Each record is finished where it lies, then moved down over the dropped ones.
    std::vector<ChainRecord>::iterator w = recs_.begin() + 2;
    const size_t n = recs_.size();
    for (size_t i = 2; i < n; ++i) {
        ChainRecord& r = recs_[i];
        if (r.Kind <= 0) continue;
        if (r.Kind == RecordArc) {
            const double sweep = ArcSweep(r);
            // Angles in the order of travel, as the chain files hold them.
            if (sweep > 0) {
                r.Value[ArcStart] = Wrap360(r.Value[ArcStart]);
                r.Value[ArcEnd] = r.Value[ArcStart] + sweep;
            } else {
                r.Value[ArcEnd] = Wrap360(r.Value[ArcEnd]);
                r.Value[ArcStart] = r.Value[ArcEnd] - sweep;
            }
            PointAt(r, r.Value[ArcEnd], r.Value[1], r.Value[2]);
        } else {
            r.Value[7] = r.Value[8] = 0;
        }
        r.Value[Ref] = 0;
        if (&*w != &r) *w = r;
        ++w;
    }
    recs_.erase(w, recs_.end());
    if (m_.Offset.OrientationTestMode) {
        for (size_t i = 2; i < recs_.size(); ++i) d_.Host->HighlightElement(RecordElement(recs_[i], m_.Buffer.ChainLayer));
    }
    d_.Command.PromptText.clear();
    d_.Host->ShowStatus(d_.Command.PromptText);
    m_.Offset.ChainOffsetDone = 1;
    if (recs_.size() == 2) {
        // Nothing survived: the path dissolved.
        recs_[1] = start;
        if (!m_.Offset.OrientationTestMode) m_.Buffer.Clear();
        return;
    }
    const ChainPoint s = RecordStartPoint(recs_[2]);
    start.Value[1] = start.Value[4] = s.x;
    start.Value[2] = start.Value[5] = s.y;
    start.Value[3] = start.Value[6] = s.z;
    recs_[1] = start;
}

void OffsetEngine::Run() {
    d_.Command.AbortFlag = 0;
    m_.Offset.BridgedFeatures = 0;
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
    if (m_.Offset.ChainOffsetDone == 0 && (roll_ || !fillet_) && std::fabs(distance_) > RollDistanceMinimum)
        InsertRollArcs();
    lost_.assign(recs_.size(), 0);
    merged_.assign(recs_.size(), 0);
    link_.assign(recs_.size(), 0);
    // The chain as it stands before the offset, for the trimming after it; in storage kept
    // from the last call.
    static thread_local std::vector<ChainRecord> keptBefore;
    keptBefore.assign(recs_.begin(), recs_.end());
    before_ = &keptBefore;
    if (!OffsetRecords() || !JoinAll()) {
        // Stopped part way: the buffer keeps a chain of what is left, partly offset.
        recs_.erase(std::remove_if(recs_.begin() + 2, recs_.end(), [](const ChainRecord& r) { return r.Kind < 0; }),
                    recs_.end());
        for (ChainRecord& r : recs_) r.Value[Ref] = 0;
        return;
    }
    m_.Offset.BridgedFeatures = BridgedFeatures();
    WriteBack();
    TrimToClearance();
}

void OffsetEngine::TrimToClearance() {
    // The orientation test and the corner radius ask the junctions' own answer.
    if (m_.Offset.OrientationTestMode || fillet_ || before_ == nullptr) return;
    TrimSettings settings;
    settings.Distance = distance_;
    settings.Tolerance = tolerance_;
    settings.Sharp = !roll_;
    settings.SharpTurnLimit = Radians(SharpTurnLimit);
    settings.Closed = closed_;
    if (!(std::fabs(distance_) - tolerance_ > 0)) return;
    const std::vector<OffsetPiece> drawn = PiecesOfRecords(*before_, {false, true});
    if (drawn.empty()) return;
    const bool dissolved = recs_.size() <= 2;
    if (!dissolved && m_.Offset.OffsetIntersectionFault == 0 &&
        OffsetPathClear(PiecesOfRecords(recs_, {true, true}), drawn, settings)) {
        return;
    }
    // A chain that crosses itself has no side to offset to: the junctions' answer stands, and
    // where it comes too near the chain or crosses itself the user is asked as at a junction
    // that failed, not given it as clean.
    if (ChainCrossesItself(drawn, closed_, tolerance_)) {
        if (!dissolved && m_.Offset.OffsetIntersectionFault == 0) m_.Offset.OffsetIntersectionFault = 1;
        return;
    }
    const TrimmedOffset trimmed = TrimmedOffsetOf(PiecesOfRecords(*before_, {true, false}), settings);
    m_.Offset.OffsetIntersectionFault = 0;
    m_.Offset.BridgedFeatures = trimmed.Bridged;
    ChainRecord start = (*before_)[1];
    recs_.resize(2);
    if (trimmed.Path.empty()) {
        m_.Buffer.Clear();
        return;
    }
    for (const OffsetPiece& p : trimmed.Path) recs_.push_back(RecordOfPiece(p));
    const OffsetPiece& first = trimmed.Path.front();
    start.Value[1] = start.Value[4] = first.X0;
    start.Value[2] = start.Value[5] = first.Y0;
    start.Value[3] = start.Value[6] = first.Z0;
    recs_[1] = start;
}

int OffsetEngine::BridgedFeatures() const {
    const size_t n = recs_.size() - 2;
    if (live_ == 0 || n == 0) return 0;
    enum Part { Kept, Corner, Lost };
    auto part = [&](size_t k) {
        const size_t i = k + 2;
        const ChainRecord& r = recs_[i];
        // A bevel's link stands where an element vanished.
        if ((r.Kind > 0 && !link_[i]) || merged_[i]) return Kept;
        const OriginalElement& o = (*originals_)[k];
        if (o.Arc && o.A[2] < epsilon_) return Corner;  // a corner of the drawing, not an element of it
        return lost_[i] ? Lost : Kept;
    };
    // A closed contour is walked from a kept element, so that a run across its closing
    // corner counts once.
    size_t from = 0;
    if (closed_) {
        while (from < n && part(from) != Kept) ++from;
        if (from == n) return 0;
    }
    // One element that vanished is a round or a corner the torch cuts past; two or more
    // in a row were a feature of their own.
    constexpr int FeatureElements = 2;
    int features = 0, run = 0;
    for (size_t step = 0; step <= n; ++step) {
        const Part p = step == n ? Kept : part((from + step) % n);
        if (p == Lost) ++run;
        if (p != Kept) continue;
        if (run >= FeatureElements) ++features;
        run = 0;
    }
    return features;
}

}  // namespace

void OffsetChain(Machining& m, double& distance) {
    OffsetEngine engine(m, distance);
    engine.Run();
}

}  // namespace draw
