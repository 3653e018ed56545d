#pragma once
// Toldraw's main window as the Group to Chain benches drive it: one installation folder and
// store of its own (room for 8192 chains), started as the program's main starts it.
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "platform/app_store.h"
#include "platform/launcher.h"
#include "silent_ui.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace window_bench
