#pragma once
// Toldraw's main window as the Group to Chain benches drive it: one installation folder and
// store of its own (room for 8192 chains), started as the program's main starts it.
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/launcher.h"
#include "silent_ui.h"
#include "window_bench_support.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace window_bench {

struct Toldraw {
    Toldraw() {
        App();
        qputenv("TOLMARA_STORE_DIR", store.path().toUtf8());
        const QString root = home.path() + "/";
        QFile ini(root + "Tolmara 2000.INI");
        ini.open(QIODevice::WriteOnly);
        ini.write("[ToolPathBurn]\r\nMaximumChains=8192\r\n");
        ini.close();
        QDir().mkpath(root + "Burn Geometry");
        QDir().mkpath(root + "Burn Toolpath");
        appStore = std::make_unique<platform::AppStore>("Tolmara 2000");
        bench_support::SilentUi ui;
        draw::StartupContext ctx{ui, *appStore, root.toStdString(), "", 1.2f, nullptr, nullptr};
        started = draw::RunStartup(state, ctx) == draw::StartupOutcome::Ready;
        window = std::make_unique<draw::MainWindow>(state, *appStore, launcher);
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
    draw::ToldrawState state;
    std::unique_ptr<draw::MainWindow> window;
    bool started = false;
};

// Times Group to Chain through the window over the drawing `build` makes: the drawing fitted
// in view and the command offered as after the window selections, then the menu item
// triggered and the window's pending events (the repaint of what was chained) run. Every
// chain must have been made, `elementsPerChain` elements each.
inline void TimeGroupToChainInWindow(benchmark::State& state, int chains, int elementsPerChain,
                                     const std::function<void(draw::MainWindow&)>& build) {
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Toldraw>();
        if (!t->started) {
            state.SkipWithError("Toldraw did not start");
            break;
        }
        draw::MainWindow& w = *t->window;
        build(w);
        w.Action("mnuWZoomFit")->trigger();
        w.Action("mnuMWindowToFileChain")->setEnabled(true);
        QApplication::processEvents();
        state.ResumeTiming();
        w.Action("mnuMWindowToFileChain")->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        int made = 0;
        for (int32_t i = draw::FirstDrawingSlot; i <= w.TheDrawing().LastElementIndex; ++i)
            made += w.TheDrawing().Elements[i].Group > 0;
        if (made != chains * elementsPerChain ||
            platform::ListFiles(t->state.WorkFolder, "*.CB$").size() != static_cast<size_t>(chains)) {
            state.SkipWithError("not every chain was made");
        }
        t.reset();
        state.ResumeTiming();
    }
}

}  // namespace window_bench
