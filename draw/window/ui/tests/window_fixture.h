#pragma once
// Toldraw's main window under the offscreen platform, over a fresh installation folder and
// store, started as Toldraw's main starts it.
#include "draw/geometry/adding.h"
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QAction>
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

    // Takes a window around the whole canvas, so that the drawing lies inside it wherever
    // the view put it.
    void WindowGroupEverything() {
        QWidget* canvas = window->DrawWindow();
        const QPoint far(canvas->width() + 50, canvas->height() + 50);
        window->Action("mnuMChainAllElements")->trigger();
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
        QTest::mouseMove(canvas, QPoint(canvas->width() / 2, canvas->height() / 2));
        QTest::mouseMove(canvas, far);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, far);
    }
    // A Y junction in one window group: a stem running up into the middle of a bar, with the
    // last pick below the stem, so that Group to Chain starts at its free end and meets the bar.
    void GroupAJunction() {
        Drawing& d = window->TheDrawing();
        double z = 0;
        AddLine(d, 110, -10, z, 110, 0, 0);
        AddLine(d, 100, 0, z, 110, 0, 0);
        AddLine(d, 110, 0, z, 120, 0, 0);
        WaitForPendingRedraw();
        window->Action("mnuWZoomFit")->trigger();
        WindowGroupEverything();
        for (int i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) ASSERT_LT(d.Elements[i].Group, 0) << i;
        d.Pick.HitX = 110, d.Pick.HitY = -20;
    }

    platform::testing::TempFolder home, storeDir;
    std::unique_ptr<platform::AppStore> store;
    platform::Launcher launcher;
    ToldrawState state;
    std::unique_ptr<MainWindow> window;
};

}  // namespace draw::testing
