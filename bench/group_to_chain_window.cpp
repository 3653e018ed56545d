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

using window_bench::Toldraw;

void BM_GroupToChainWindow(benchmark::State& state) {
    const int chains = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Toldraw>();
        if (!t->started) {
            state.SkipWithError("Toldraw did not start");
            break;
        }
        MainWindow& w = *t->window;
        group_bench::BuildDecagonGroups(w.TheDrawing(), w.Chains(), chains);
        // As after the window selections: the groups drawn, the command offered.
        w.Action("mnuWZoomFit")->trigger();
        w.Action("mnuMWindowToFileChain")->setEnabled(true);
        QApplication::processEvents();
        state.ResumeTiming();
        w.Action("mnuMWindowToFileChain")->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        int made = 0;
        for (int32_t i = FirstDrawingSlot; i <= w.TheDrawing().LastElementIndex; ++i) made += w.TheDrawing().Elements[i].Group > 0;
        if (made != chains * 10 ||
            platform::ListFiles(t->state.WorkFolder, "*.CB$").size() != static_cast<size_t>(chains)) {
            state.SkipWithError("not every chain was made");
        }
        t.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(chains * 10);
}
BENCHMARK(BM_GroupToChainWindow)->Arg(800)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
