// Group to Chain over a drawing of closed decagons (ten lines each), one window group per ten
// chains on alternate layers, so that the walk, the orientation and the chain files all
// count. The complexity figure is per element.
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/group_to_chain.h"
#include "platform/file_lookup.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

namespace {

using namespace draw;

void BuildDrawing(Drawing& d, ChainState& s, int chains) {
    const int perRow = 50;
    int16_t group = 0;
    for (int c = 0; c < chains; ++c) {
        if (c % 10 == 0) {
            NewChain(d, s);
            group = static_cast<int16_t>(-s.Cursor.CurrentChain);
            ++s.GroupCount;
        }
        const double cx = (c % perRow) * 30.0, cy = (c / perRow) * 30.0;
        const int16_t layer = static_cast<int16_t>((c / 10) % 2);
        for (int k = 0; k < 10; ++k) {
            // Every other decagon runs clockwise, so half of them are reversed.
            const int a = c % 2 ? k : 10 - k, b = c % 2 ? k + 1 : 9 - k;
            const double a1 = a * 36.0 * 3.14159265358979323846 / 180, a2 = b * 36.0 * 3.14159265358979323846 / 180;
            const int32_t slot = ++d.LastElementIndex;
            while (slot > d.Elements.ElementCapacity()) d.Elements.Grow();
            ElementRecord& r = d.Elements[slot];
            r.Code = PackCode(TypeLine, layer);
            r.V = {0, cx + 10 * std::cos(a1), cy + 10 * std::sin(a1), 0, cx + 10 * std::cos(a2),
                   cy + 10 * std::sin(a2), 0};
            r.Group = group;
            r.Colour = 7;
        }
    }
}

void BM_GroupToChain(benchmark::State& state) {
    const int chains = static_cast<int>(state.range(0));
    std::optional<QTemporaryDir> work;
    for (auto _ : state) {
        state.PauseTiming();
        work.reset();  // removing the last run's chain files is not part of the command
        work.emplace();
        Drawing d;
        ChainState s;
        s.MaximumChains = MaximumChainsLimit;
        s.ResetTable();
        s.WorkFolder = work->path().toStdString() + "/";
        BuildDrawing(d, s, chains);
        GroupToChainSettings settings;
        GroupToChainHost host;
        state.ResumeTiming();
        const GroupToChainResult r = GroupToChain(d, s, settings, host);
        benchmark::DoNotOptimize(r.ChainsMade);
        state.PauseTiming();
        if (r.ChainsMade != chains) state.SkipWithError("not every chain was made");
        state.ResumeTiming();
    }
    work.reset();
    state.SetComplexityN(chains * 10);
}
BENCHMARK(BM_GroupToChain)->Arg(800)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

// Numbering chains one after another, as Group to Chain and a chain-block load do: each new
// chain takes the lowest free number, with every number below it in use.
void BM_NewChainNumbers(benchmark::State& state) {
    const int chains = static_cast<int>(state.range(0));
    Drawing d;
    ChainState s;
    s.MaximumChains = static_cast<int16_t>(chains);
    for (auto _ : state) {
        state.PauseTiming();
        s.ResetTable();
        state.ResumeTiming();
        for (int n = 0; n < chains; ++n) NewChain(d, s);
        if (s.Cursor.CurrentChain != chains) state.SkipWithError("a number was not given");
    }
    state.SetComplexityN(chains);
}
BENCHMARK(BM_NewChainNumbers)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
