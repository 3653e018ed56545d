// The offset engine on one closed chain of lines and arcs that zig-zags around a circle and
// on a notched ring whose notches the offset closes. The complexity figure is per element of
// the chain. Where Clipper 1 is installed (Debian's libpolyclipping-dev), its ClipperOffset
// offsets the same ring, round joins, in the same run: it unites what the offset overlaps as
// the engine bridges the closed notches, and the zig-zag with its arcs flattened.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"
#include "draw/paths/machining.h"
#include "draw/paths/offset/offset_engine.h"
#include "draw/paths/offset/tests/long_chains.h"

#include <benchmark/benchmark.h>

#ifdef TOLMARA_BENCH_CLIPPER
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#endif

namespace {

using namespace draw;
using draw::testing::NotchedRing;
using draw::testing::ZigZagChain;

void BM_OffsetClosedChain(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    const bool roll = state.range(1) != 0;
    const bool notched = state.range(2) != 0;
    const ChainBuffer chain = notched ? NotchedRing(elements) : ZigZagChain(elements);
    const double offset = notched ? -0.3 : -0.1;
    Drawing d;
    ChainState s;
    Machining m(d, s);
    m.Read.Quiet = true;
    m.Parameter(18) = roll ? RollCorner : SharpCorner;
    const ChainRecord& first = chain.Records[1];
    m.Read.ChainStartX = m.Read.ChainEndX = first.Value[1];
    m.Read.ChainStartY = m.Read.ChainEndY = first.Value[2];
    int32_t count = 0;
    // Two offsets first, as a program that has cut chains before: the figure is then the
    // offset's own work, without the first touch of fresh memory, which on a loaded virtual
    // machine costs as much again.
    for (int warm = 0; warm < 2; ++warm) {
        m.Buffer = chain;
        m.Offset.ChainOffsetDone = 0;
        double distance = offset + OffsetBias;
        OffsetChain(m, distance);
    }
    for (auto _ : state) {
        state.PauseTiming();
        m.Buffer = chain;
        m.Offset.ChainOffsetDone = 0;
        state.ResumeTiming();
        double distance = offset + OffsetBias;
        OffsetChain(m, distance);
        count = m.Buffer.Count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["records"] = count;
    state.SetComplexityN(elements);
}

BENCHMARK(BM_OffsetClosedChain)
    ->Args({10000, 1, 0})
    ->Args({30000, 1, 0})
    ->Args({100000, 1, 0})
    ->Args({1000000, 1, 0})
    ->Args({100000, 0, 0})
    ->Args({1000000, 0, 0})
    ->Args({100000, 1, 1})
    ->Args({1000000, 1, 1})
    ->Unit(benchmark::kMillisecond);

#ifdef TOLMARA_BENCH_CLIPPER
// Clipper works in integers: the ring's units are scaled to micrometres of a millimetre
// drawing, finer than the chaining tolerance the engine works to.
constexpr double ClipperScale = 1e6;

ClipperLib::IntPoint ClipperPoint(double x, double y) {
    return {static_cast<ClipperLib::cInt>(std::llround(x * ClipperScale)),
            static_cast<ClipperLib::cInt>(std::llround(y * ClipperScale))};
}

// Offsets a closed path by distance with round joins, each timed iteration afresh. The round
// joins keep within the chaining tolerance of their arcs, as the roll arcs' points do.
void TimeClipperOffset(benchmark::State& state, const ClipperLib::Path& path, double distance) {
    const double arcTolerance = DefaultChainingTolerance * ClipperScale;
    size_t points = 0;
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset(2, arcTolerance);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths solution;
        offset.Execute(solution, distance * ClipperScale);
        points = 0;
        for (const ClipperLib::Path& p : solution) points += p.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["drawn"] = static_cast<double>(path.size());
    state.SetComplexityN(state.range(0));
}

void BM_ClipperRingOffset(benchmark::State& state) {
    const ChainBuffer chain = NotchedRing(static_cast<int>(state.range(0)));
    ClipperLib::Path ring;
    // The ring's corners: the end of each line, the last one closing on the first.
    for (size_t i = 2; i + 1 < chain.Records.size(); ++i) {
        ring.push_back(ClipperPoint(chain.Records[i].Value[4], chain.Records[i].Value[5]));
    }
    // The ring runs counter-clockwise, so a positive distance grows it outwards.
    TimeClipperOffset(state, ring, 0.3);
}

BENCHMARK(BM_ClipperRingOffset)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The zig-zag's arcs flattened to chords whose sagitta keeps within the chaining tolerance,
// the offset's own accuracy: Clipper has no arcs.
ClipperLib::Path FlattenedZigZag(const ChainBuffer& chain) {
    constexpr double Pi = 3.14159265358979323846;
    ClipperLib::Path path;
    for (size_t i = 2; i < chain.Records.size(); ++i) {
        const ChainRecord& r = chain.Records[i];
        if (r.Kind == 1) {
            path.push_back(ClipperPoint(r.Value[4], r.Value[5]));
            continue;
        }
        const double radius = std::fabs(r.Value[6]), a1 = r.Value[7] * Pi / 180, a2 = r.Value[8] * Pi / 180;
        const double step = 2 * std::acos(1 - DefaultChainingTolerance / radius);
        const int chords = std::max(1, static_cast<int>(std::ceil(std::fabs(a2 - a1) / step)));
        for (int k = 1; k <= chords; ++k) {
            const double a = a1 + (a2 - a1) * k / chords;
            path.push_back(ClipperPoint(r.Value[3] + radius * std::cos(a), r.Value[4] + radius * std::sin(a)));
        }
    }
    // The last point is the first element's start: the path closes on it.
    path.pop_back();
    return path;
}

// The zig-zag runs counter-clockwise: the engine's distance of -0.1 is Clipper's +0.1.
void BM_ClipperZigZagOffset(benchmark::State& state) {
    TimeClipperOffset(state, FlattenedZigZag(ZigZagChain(static_cast<int>(state.range(0)))), 0.1);
}

// Clipper's time on the zig-zag grows with about the cube of its size (3.9 to 4.1 s at 10,000
// elements, 77 to 94 s at 30,000): at the engine's sizes a run would take hours.
BENCHMARK(BM_ClipperZigZagOffset)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
