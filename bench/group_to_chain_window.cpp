// Group to Chain as the user meets it: Toldraw's main window on the offscreen platform, the
// drawing of decagon groups fitted in view, the menu item triggered and the window's pending
// events (the repaint of what was chained) run. Beside it in bench_group_to_chain, the same
// drawing converted headless.
#include "decagon_groups.h"
#include "draw/window/ui/main_window.h"
#include "platform/file_lookup.h"
#include "toldraw_bench_window.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace draw;


void BM_GroupToChainWindow(benchmark::State& state) {
    const int chains = static_cast<int>(state.range(0));
    window_bench::TimeGroupToChainInWindow(state, chains, 10, [chains](MainWindow& w) {
        group_bench::BuildDecagonGroups(w.TheDrawing(), w.Chains(), chains);
    });
    state.SetComplexityN(chains * 10);
}
BENCHMARK(BM_GroupToChainWindow)->Arg(800)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
