// Group to Chain as the user meets it: Toldraw's main window on the offscreen platform, the
// drawing of decagon groups fitted in view, the menu item triggered and the window's pending
// events (the repaint of what was chained) run. Beside it in bench_group_to_chain, the same
// drawing converted headless.
#include "decagon_groups.h"
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/launcher.h"
#include "silent_ui.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace draw;

void NeedApplication() {
    static int argc = 1;
    static char name[] = "bench_group_to_chain_window";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
}

// The start-up asks nothing of an installation with its folders in place.
using bench_support::SilentUi;

// One installation folder and store, and a Toldraw window started on them as its main does.
struct Toldraw {
    Toldraw() {
        qputenv("TOLMARA_STORE_DIR", store.path().toUtf8());
        const QString root = home.path() + "/";
        QFile ini(root + "Tolmara 2000.INI");
        ini.open(QIODevice::WriteOnly);
        ini.write("[ToolPathBurn]\r\nMaximumChains=8192\r\n");
        ini.close();
        QDir().mkpath(root + "Burn Geometry");
        QDir().mkpath(root + "Burn Toolpath");
        appStore = std::make_unique<platform::AppStore>("Tolmara 2000");
        SilentUi ui;
        StartupContext ctx{ui, *appStore, root.toStdString(), "", 1.2f, nullptr, nullptr};
        started = RunStartup(state, ctx) == StartupOutcome::Ready;
        window = std::make_unique<MainWindow>(state, *appStore, launcher);
        window->ApplyStartupState();
        window->resize(1200, 800);
        window->show();
        QApplication::processEvents();
    }
    ~Toldraw() {
        window.reset();
        qunsetenv("TOLMARA_STORE_DIR");
    }
    QTemporaryDir home, store;
    std::unique_ptr<platform::AppStore> appStore;
    platform::Launcher launcher;
    ToldrawState state;
    std::unique_ptr<MainWindow> window;
    bool started = false;
};

void BM_GroupToChainWindow(benchmark::State& state) {
    NeedApplication();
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
