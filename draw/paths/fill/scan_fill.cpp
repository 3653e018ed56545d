#include "draw/paths/fill/scan_fill.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/event_pump.h"
#include "platform/fnlib.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace draw {

namespace {

// A crossing of the infinite lines this far beyond either end of the element cannot pass the
// direction and length tests, which round to far finer places.
constexpr double OffElementMargin = 0.001;

// A direction in degrees as the crossing tests compare it: 0 up to below 360.
double Direction(double dx, double dy) {
    const double a = RoundAt(fnlib::KFRADTODEG(fnlib::KFANG(dx, dy)), FillAnglePlaces);
    return a >= 360 ? 0.0 : a;
}

// The scan line in the normal form of the solvers: p*x - q*y = r.
struct NormalForm {
    double P = 0, Q = 0, R = 0;
};

NormalForm ScanNormal(const ScanLine& line) {
    const double a = fnlib::KFDEGTORAD(line.Angle);
    NormalForm n;
    n.P = std::sin(a);
    n.Q = std::cos(a);
    n.R = line.X * n.P - line.Y * n.Q;
    return n;
}

// A line counts from its start up to, not including, its end, so that the vertex two
// elements share is met once: through the next element's start.
bool LineCrossing(Drawing& d, const ChainRecord& r, const NormalForm& scan, double& x, double& y) {
    const double sx = r.Value[1], sy = r.Value[2], ex = r.Value[4], ey = r.Value[5];
    ElementBuffer& e = d.CurrentElement;
    e.V[1] = sx;
    e.V[2] = sy;
    e.V[4] = ex;
    e.V[5] = ey;
    double p, q, c;
    LineNormalForm(d, p, q, c);
    double c1, c2;
    IntersectLines(d, p, q, c, scan.P, scan.Q, scan.R, x, y, c1, c2);
    if (d.GeometryErrorCode != 0) return false;
    const double length = fnlib::KFRAD(ex - sx, ey - sy);
    if (length == 0) return false;
    // Far off the element the tests below cannot pass; most crossings of the infinite lines
    // end here without the rounding.
    const double along = ((x - sx) * (ex - sx) + (y - sy) * (ey - sy)) / length;
    if (along < -OffElementMargin || along > length + OffElementMargin) return false;
    if (Direction(ex - x, ey - y) != Direction(ex - sx, ey - sy)) return false;
    return RoundAt(length - fnlib::KFRAD(ex - x, ey - y), ComparePlaces) >= 0;
}

// An arc counts from its start in the order of travel up to, not including, its end, like a
// line: counter-clockwise from the lower angle, clockwise from the upper one.
template <typename Add>
void ArcCrossings(Drawing& d, const ChainRecord& r, const NormalForm& scan, Add add) {
    const double cx = r.Value[3], cy = r.Value[4];
    double radius = r.Value[6], start = r.Value[7], end = r.Value[8];
    const bool clockwise = radius < 0;
    if (clockwise) {
        radius = -radius;
        ExchangeValues(start, end);
    }
    NormaliseArcAngles(start, end);
    start = RoundAt(start, FillAnglePlaces);
    end = RoundAt(end, FillAnglePlaces);
    const auto within = [&](double t) { return clockwise ? (t > start && t <= end) : (t >= start && t < end); };
    IntersectRegisters& g = d.Intersect;
    for (const int16_t side : {int16_t{1}, int16_t{-1}}) {
        g.LineP = scan.P;
        g.LineQ = scan.Q;
        g.LineR = scan.R;
        g.CircleX = cx;
        g.CircleY = cy;
        g.CircleR = radius;
        g.Side = side;
        double x = 0, y = 0;
        IntersectLineCircle(d, x, y);
        if (d.GeometryErrorCode != 0) return;
        const double angle = Direction(x - cx, y - cy);
        // 360 is read as 0: the angle + 360 finds arcs that run past 0 degrees.
        if (!within(angle) && !within(angle + 360)) continue;
        if (!RoundsToZero(fnlib::KFRAD(x - cx, y - cy) - radius, ComparePlaces)) continue;
        add(x, y);
    }
}

platform::Clock& FillClock(Machining& m) {
    static platform::SteadyClock steady;
    return m.Chains.Clock != nullptr ? *m.Chains.Clock : steady;
}

class Sweep {
public:
    Sweep(Machining& m, const std::vector<FillChainRange>& chains, bool hatchLines, int16_t colour)
        : m_(m), chains_(chains), hatchLines_(hatchLines), colour_(colour), clock_(FillClock(m)),
          lastProgress_(clock_.Seconds()) {}

    SweepResult Run();

private:
    SweepResult Finish(SweepEnd end) {
        result_.End = end;
        return result_;
    }
    // The crossings of the line at distance d on side (+90 or -90 degrees); -1 after Esc.
    int Scan(double side, double d);
    bool MakeSegments();
    bool Segment(const Crossing& from, const Crossing& to);
    bool SweepFrom(double side, double d, SweepEnd& end);
    double Reach(double side) const;
    void Progress();

    Machining& m_;
    const std::vector<FillChainRange>& chains_;
    const bool hatchLines_;
    const int16_t colour_;
    platform::Clock& clock_;
    double lastProgress_;
    std::string dots_;
    double angle_ = 0, spacing_ = 0;
    double originX_ = 0, originY_ = 0;
    double startX_ = 0, startY_ = 0;
    Extents extents_;
    ScanLine line_;
    std::vector<Crossing> crossings_;
    SweepResult result_;
};

SweepResult Sweep::Run() {
    const FillState& f = m_.Fill;
    // A negative spacing would sweep each side towards the other and lay every line twice.
    spacing_ = std::fabs(f.HatchSpacing);
    if (spacing_ == 0 || !std::isfinite(spacing_)) return Finish(SweepEnd::ZeroSpacing);
    const ChainRecord* first = nullptr;
    for (const FillChainRange& c : chains_) {
        for (int32_t i = c.First; i <= c.Last && first == nullptr; ++i) {
            const ChainRecord& r = m_.Buffer.Records[i];
            if (r.Kind == 1 || r.Kind == 2) first = &r;
        }
        if (first != nullptr) break;
    }
    if (first == nullptr) return Finish(SweepEnd::NothingToFill);
    double sx = first->Value[1], sy = first->Value[2];
    if (first->Kind == 2) {
        const double a = fnlib::KFDEGTORAD(first->Value[7]);
        const double radius = std::fabs(first->Value[6]);
        sx = first->Value[3] + radius * std::cos(a);
        sy = first->Value[4] + radius * std::sin(a);
    }
    angle_ = f.HatchAngle;
    extents_ = ChainBufferExtents(m_.Buffer);
    startX_ = sx;
    startY_ = sy;
    // Every line starts a whole diagonal of the extents back from the start, outside them.
    const double diagonal = fnlib::KFRAD(extents_.XMax - extents_.XMin, extents_.YMax - extents_.YMin);
    const double a = fnlib::KFDEGTORAD(angle_);
    originX_ = sx - diagonal * std::cos(a);
    originY_ = sy - diagonal * std::sin(a);

    // The first side is the one whose line one spacing away meets the boundary; failing that,
    // the one whose line just beside the start does (a part narrower than the spacing).
    double firstSide = 0;
    for (const double d : {spacing_, FirstLineDistance}) {
        for (const double side : {90.0, -90.0}) {
            if (firstSide != 0) break;
            const int n = Scan(side, d);
            if (n < 0) return Finish(SweepEnd::Cancelled);
            if (n > 0) firstSide = side;
        }
    }
    // Nothing beside the start: both sides are swept all the same, other parts may lie there.
    if (firstSide == 0) firstSide = 90;

    // A first line through a vertex meets the boundary an odd number of times; moving it a
    // little takes it off the vertex.
    double d = FirstLineDistance;
    int n = Scan(firstSide, d);
    for (int moves = 0; n > 0 && n % 2 != 0;) {
        if (moves == MaximumFirstLineMoves) return Finish(SweepEnd::OddFirstLine);
        ++moves;
        d += moves <= FirstLineSmallMoves ? FirstLineSmallStep : FirstLineLargeStep;
        n = Scan(firstSide, d);
    }
    if (n < 0) return Finish(SweepEnd::Cancelled);
    if (n > 0 && !MakeSegments()) return Finish(SweepEnd::Full);
    SweepEnd end = SweepEnd::Complete;
    if (SweepFrom(firstSide, d + spacing_, end)) SweepFrom(-firstSide, spacing_, end);
    return Finish(end);
}

// How far the chains reach from the start on that side: the farthest corner of their extents.
double Sweep::Reach(double side) const {
    const double a = fnlib::KFDEGTORAD(angle_ + side);
    const double nx = std::cos(a), ny = std::sin(a);
    double reach = 0;
    for (const double x : {extents_.XMin, extents_.XMax}) {
        for (const double y : {extents_.YMin, extents_.YMax}) {
            reach = std::max(reach, (x - startX_) * nx + (y - startY_) * ny);
        }
    }
    return reach;
}

int Sweep::Scan(double side, double d) {
    const double a = fnlib::KFDEGTORAD(angle_ + side);
    line_.X = originX_ + (d + ScanLineBias) * std::cos(a);
    line_.Y = originY_ + (d + ScanLineBias) * std::sin(a);
    line_.Angle = angle_;
    if (!ScanCrossings(m_, chains_, line_, colour_, crossings_)) return -1;
    return static_cast<int>(crossings_.size());
}

// Lines at d, d + spacing ... as far as the chains reach. A line that meets nothing does not
// end the side: separate parts, and parts with a bay between them, lie beyond such lines.
// False when the fill is to stop.
bool Sweep::SweepFrom(double side, double d, SweepEnd& end) {
    const double reach = Reach(side);
    while (d + ScanLineBias <= reach) {
        const int n = Scan(side, d);
        if (n < 0) {
            end = SweepEnd::Cancelled;
            return false;
        }
        if (n > 0 && !MakeSegments()) {
            end = SweepEnd::Full;
            return false;
        }
        const double next = d + spacing_;
        if (next == d) break;  // a spacing too small to move the line any further
        d = next;
    }
    return true;
}

// Pairs of crossings from the near end, alternating with pairs from the far end; an odd count
// cannot tell inside from outside and gives nothing.
bool Sweep::MakeSegments() {
    if (crossings_.size() % 2 != 0) return true;
    OrderCrossings(crossings_, line_.X, line_.Y);
    size_t low = 0, high = crossings_.size();
    for (bool fromFirst = true; low < high; fromFirst = !fromFirst) {
        if (fromFirst) {
            if (!Segment(crossings_[low], crossings_[low + 1])) return false;
            low += 2;
        } else {
            if (!Segment(crossings_[high - 1], crossings_[high - 2])) return false;
            high -= 2;
        }
    }
    return true;
}

bool Sweep::Segment(const Crossing& from, const Crossing& to) {
    const double length = fnlib::KFRAD(to.X - from.X, to.Y - from.Y);
    if (RoundsToZero(length, FillSegmentPlaces)) return true;
    if (hatchLines_) {
        Drawing& d = m_.D;
        ElementBuffer& e = d.CurrentElement;
        e.Type = TypeHatchLine;
        e.Layer = d.CurrentLayer;
        e.Colour = colour_;
        e.Group = m_.Fill.HatchNumber;
        e.V = {0, from.X, from.Y, 0, to.X, to.Y, 0};
        e.Extra = 0.0;
        e.Text.clear();
        NextElementSlot(d);
        const int32_t slot = d.LastElementIndex;
        if (!SaveElem(d, slot)) {
            // A full table: the slot taken for the line is given back.
            if (d.LastElementIndex == slot) --d.LastElementIndex;
            return false;
        }
        CountElement(d);
        d.Host->DrawCurrentElement(e);
    } else {
        m_.Fill.FillTotal += length;
    }
    ++result_.Segments;
    Progress();
    return true;
}

void Sweep::Progress() {
    const double now = clock_.Seconds();
    if (now - lastProgress_ <= FillProgressSeconds) return;
    lastProgress_ = now;
    if (dots_.size() >= FillProgressDots) dots_.clear();
    dots_ += '.';
    std::string& prompt = m_.D.Command.PromptText;
    prompt = Msg(ToldrawText::PleaseWaitCalculatingArea) + dots_;
    m_.D.Host->ShowStatus(prompt);
    result_.ProgressShown = true;
}

}  // namespace

bool ScanCrossings(Machining& m, const std::vector<FillChainRange>& chains, const ScanLine& line, int16_t colour,
                   std::vector<Crossing>& out) {
    out.clear();
    Drawing& d = m.D;
    const NormalForm scan = ScanNormal(line);
    for (size_t c = 0; c < chains.size(); ++c) {
        for (int32_t i = chains[c].First; i <= chains[c].Last; ++i) {
            d.Host->YieldEvents();
            if (d.Command.AbortFlag != 0) return false;
            const ChainRecord& r = m.Buffer.Records[static_cast<size_t>(i)];
            const auto add = [&](double x, double y) {
                out.push_back(Crossing{x, y, i, static_cast<int32_t>(c + 1)});
                m.Host->DrawPointMarker(x, y, colour);
            };
            if (r.Kind == 1) {
                double x = 0, y = 0;
                if (LineCrossing(d, r, scan, x, y)) add(x, y);
            } else if (r.Kind == 2) {
                ArcCrossings(d, r, scan, add);
            }
        }
    }
    return true;
}

void OrderCrossings(std::vector<Crossing>& crossings, double x, double y) {
    if (crossings.size() < 2) return;
    const auto nearest = std::min_element(crossings.begin(), crossings.end(), [&](const Crossing& a, const Crossing& b) {
        return fnlib::KFRAD(a.X - x, a.Y - y) < fnlib::KFRAD(b.X - x, b.Y - y);
    });
    std::iter_swap(crossings.begin(), nearest);
    const Crossing& head = crossings.front();
    std::stable_sort(crossings.begin() + 1, crossings.end(), [&](const Crossing& a, const Crossing& b) {
        return fnlib::KFRAD(a.X - head.X, a.Y - head.Y) < fnlib::KFRAD(b.X - head.X, b.Y - head.Y);
    });
}

SweepResult SweepChains(Machining& m, const std::vector<FillChainRange>& chains, bool hatchLines, int16_t colour) {
    Sweep sweep(m, chains, hatchLines, colour);
    return sweep.Run();
}

}  // namespace draw
