// Group to Chain over a drawing of closed decagons in window groups, headless. The complexity
// figure is per element.
#include "decagon_groups.h"
#include "group_to_chain_headless.h"
#include "platform/file_lookup.h"

#include <benchmark/benchmark.h>

namespace {

using namespace draw;

void BM_GroupToChain(benchmark::State& state) {
    const int chains = static_cast<int>(state.range(0));
    group_bench::TimeGroupToChain(state, chains, [chains](Drawing& d, ChainState& s) {
        group_bench::BuildDecagonGroups(d, s, chains);
    });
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
