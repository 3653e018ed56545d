// Chains of points as a spline's fit points give them: the same point twice in a row, and
// corners that turn back on themselves. No offset point may lie farther from the chain than
// the kerf: a sharp corner that turns back would otherwise send its offset lines off to meet
// far outside the drawing, and the post stops at a number too big to write.
#include "chain_builder.h"
#include "offset_fixture.h"

#include "draw/paths/offset/chain_records.h"
#include "draw/paths/offset/offset_engine.h"

#include <algorithm>
#include <cmath>

namespace draw::testing {
namespace {

struct Xy {
    double x, y;
};

double SegmentDistance(Xy p, Xy a, Xy b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToChain(Xy p, const std::vector<Xy>& chain) {
    double nearest = 1e300;
    for (size_t i = 0; i + 1 < chain.size(); ++i) nearest = std::min(nearest, SegmentDistance(p, chain[i], chain[i + 1]));
    return nearest;
}

// The chain's points: a repeated point on the bottom edge and at a corner, a spike that runs
// up and turns back by less than two degrees, and a notch that turns back into the part.
const std::vector<Xy> Drawn = {{0, 0},    {10, 0},  {10, 0},  {20, 0},   {20, 5},  {20.2, 0.1}, {30, 0},
                               {30, 0},   {30, 20}, {16, 20}, {15.9, 12}, {15, 20}, {15, 20},   {0, 20},
                               {0, 0}};

// A figure drawn clockwise, as a spline's fit points give it, whose waist narrows to less
// than the kerf (the left edge and the curve opposite it under 1 apart), a point repeated:
// inside, the elements along the waist vanish, and the lines either side of it, which turn
// back on each other across the gap, would meet far out to the left.
const std::vector<Xy> NarrowWaist = {
    {0, 0},      {0, 80},    {21.5, 80},  {16.2, 74.7}, {16.24, 74.6}, {8.8, 69.3},   {5.1, 64},
    {5.3, 63.7}, {7.2, 58.7}, {2.9, 53.3}, {2.8, 53.1},  {0.7, 48},     {0.6, 42.7},   {0.66, 42.5},
    {0.7, 37.3}, {0.5, 37.1}, {0.76, 32},  {4.55, 26.7}, {4.55, 26.7},  {2.7, 21.3},   {8, 16},
    {11.8, 10.7}, {17.5, 5.3}, {21.5, 0},  {0, 0}};

class TurnBackOffset : public MachiningTest {};

TEST_F(TurnBackOffset, EveryOffsetPointLiesWithinTheKerfOfTheChain) {
    const struct {
        const char* name;
        const std::vector<Xy>& drawn;
        double distance, corner;
    } cases[] = {
        {"outside sharp", Drawn, -1, SharpCorner},
        {"inside sharp", Drawn, 1, SharpCorner},
        {"outside roll", Drawn, -1, RollCorner},
        {"inside roll", Drawn, 1, RollCorner},
        {"narrow waist inside sharp", NarrowWaist, -1, SharpCorner},
        {"narrow waist outside sharp", NarrowWaist, 1, SharpCorner},
        {"narrow waist inside roll", NarrowWaist, -1, RollCorner},
        {"narrow waist outside roll", NarrowWaist, 1, RollCorner},
    };
    for (const auto& c : cases) {
        const std::vector<Xy>& drawn = c.drawn;
        ChainText chain(drawn[0].x, drawn[0].y);
        for (size_t i = 1; i < drawn.size(); ++i) chain.Point(drawn[i].x, drawn[i].y);
        WriteChain("00001.CB$", chain.Lines());
        ASSERT_TRUE(Read("00001.CB$")) << c.name;
        m.Parameter(18) = c.corner;
        double distance = c.distance + OffsetBias;
        OffsetChain(m, distance);
        ASSERT_GE(m.Buffer.Count(), 3) << c.name;
        const double kerf = 2 * std::fabs(c.distance);
        for (int i = 2; i <= m.Buffer.Count(); ++i) {
            const ChainRecord& r = Rec(i);
            std::vector<ChainPoint> points = {RecordStartPoint(r), RecordEnd(r)};
            if (r.Kind == RecordArc) {
                for (int k = 1; k < 8; ++k) points.push_back(ArcPointAt(r, r.Value[7] + ArcSweep(r) * k / 8));
            }
            for (const ChainPoint& p : points) {
                EXPECT_LE(DistanceToChain({p.x, p.y}, drawn), kerf + 1e-6)
                    << c.name << ": record " << i << " at " << p.x << ", " << p.y;
            }
        }
    }
}

}  // namespace
}  // namespace draw::testing
