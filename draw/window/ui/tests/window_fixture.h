#pragma once
// Toldraw's main window under the offscreen platform, over a fresh installation folder and
// store, started as Toldraw's main starts it.
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace draw::testing {

class WindowFixture : public ::testing::Test {
protected:
    explicit WindowFixture(int width = 800, int height = 600) {
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        home.Write("Tolmara 2000.INI", "[ToolPathBurn]\r\nDrawDelay=10\r\n");
        QDir().mkpath(QString::fromStdString(home.Path() + "Burn Geometry"));
        QDir().mkpath(QString::fromStdString(home.Path() + "Burn Toolpath"));
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
        platform::testing::ScriptedUiHost ui;
        StartupContext ctx{ui, *store, home.Path(), "", 1.2f, nullptr, nullptr};
        EXPECT_EQ(RunStartup(state, ctx), StartupOutcome::Ready);
        window = std::make_unique<MainWindow>(state, *store, launcher);
        window->ApplyStartupState();
        window->resize(width, height);
        window->show();
        QApplication::processEvents();
    }
    ~WindowFixture() override {
        window.reset();
        qunsetenv("TOLMARA_STORE_DIR");
    }
    // Until the redraw that follows a resize has run, the view may still be refitted under
    // the mouse; picks made after it land where the view shows them.
    void WaitForPendingRedraw() {
        QTimer* redraw = window->findChild<QTimer*>("TimerRedraw");
        ASSERT_NE(redraw, nullptr);
        // A resize still queued would start the timer only once it is delivered.
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([redraw] { return !redraw->isActive(); }, 60000));
    }

    platform::testing::TempFolder home, storeDir;
    std::unique_ptr<platform::AppStore> store;
    platform::Launcher launcher;
    ToldrawState state;
    std::unique_ptr<MainWindow> window;
};

}  // namespace draw::testing
