// Group to Chain over a drawing of closed decagons in window groups, headless. The complexity
// figure is per element.
#include "decagon_groups.h"
#include "draw/geometry/chains/group_to_chain.h"
#include "platform/file_lookup.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace draw;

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
        group_bench::BuildDecagonGroups(d, s, chains);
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
