// Group to Chain over one window group of thousands of separate squares, as a window round a
// full plate gives: headless, and through Toldraw's main window on the offscreen platform
// (the menu item triggered, the window's pending events run). The walk must stay linear: four
// times the parts may take at most five times as long.
#include "draw/window/ui/main_window.h"
#include "group_to_chain_headless.h"
#include "one_group_squares.h"
#include "platform/file_lookup.h"
#include "toldraw_bench_window.h"

#include <benchmark/benchmark.h>

namespace {

using namespace draw;

void BM_GroupToChainOneGroup(benchmark::State& state) {
    const int squares = static_cast<int>(state.range(0));
    group_bench::TimeGroupToChain(state, squares, [squares](Drawing& d, ChainState& s) {
        group_bench::BuildOneGroupOfSquares(d, s, squares);
    });
    state.SetComplexityN(squares);
}
BENCHMARK(BM_GroupToChainOneGroup)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GroupToChainOneGroupWindow(benchmark::State& state) {
    const int squares = static_cast<int>(state.range(0));
    window_bench::TimeGroupToChainInWindow(state, squares, 4, [squares](MainWindow& w) {
        group_bench::BuildOneGroupOfSquares(w.TheDrawing(), w.Chains(), squares);
    });
    state.SetComplexityN(squares);
}
BENCHMARK(BM_GroupToChainOneGroupWindow)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
