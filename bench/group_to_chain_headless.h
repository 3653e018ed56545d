#pragma once
// Group to Chain timed headless over a drawing that build makes afresh for every iteration,
// each in a work folder of its own: removing the last run's chain files is not part of the
// command. Every chain must be made, or the figure is not the command's.
#include "draw/geometry/chains/group_to_chain.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <optional>

namespace group_bench {

template <class Build>
void TimeGroupToChain(benchmark::State& state, int expectedChains, Build build) {
    using namespace draw;
    std::optional<QTemporaryDir> work;
    for (auto _ : state) {
        state.PauseTiming();
        work.reset();
        work.emplace();
        Drawing d;
        ChainState s;
        s.MaximumChains = MaximumChainsLimit;
        s.ResetTable();
        s.WorkFolder = work->path().toStdString() + "/";
        build(d, s);
        GroupToChainSettings settings;
        GroupToChainHost host;
        state.ResumeTiming();
        const GroupToChainResult r = GroupToChain(d, s, settings, host);
        benchmark::DoNotOptimize(r.ChainsMade);
        state.PauseTiming();
        if (r.ChainsMade != expectedChains) state.SkipWithError("not every chain was made");
        state.ResumeTiming();
    }
    work.reset();
}

}  // namespace group_bench
