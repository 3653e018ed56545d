// The offset engine on one closed chain of lines and arcs that zig-zags around a circle and
// on a notched ring whose notches the offset closes. The complexity figure is per element of
// the chain.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"
#include "draw/paths/machining.h"
#include "draw/paths/offset/offset_engine.h"
#include "draw/paths/offset/tests/long_chains.h"

#include <benchmark/benchmark.h>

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
    ->Args({100000, 1, 0})
    ->Args({1000000, 1, 0})
    ->Args({100000, 0, 0})
    ->Args({1000000, 0, 0})
    ->Args({100000, 1, 1})
    ->Args({1000000, 1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
