// The main window under the offscreen platform, wired to a start-up state as Toldraw's main
// wires it.
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

using namespace draw;
using platform::testing::TempFolder;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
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
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
    }
    ~MainWindowTest() override {
        window.reset();
        qunsetenv("TOLMARA_STORE_DIR");
    }
    TempFolder home, storeDir;
    std::unique_ptr<platform::AppStore> store;
    platform::Launcher launcher;
    ToldrawState state;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, EmptyDrawingMenusAndControls) {
    EXPECT_EQ(window->windowTitle().toStdString(), "Toldraw v2.153 - Toldraw: 2-D drawing and cutting paths");
    for (const char* name : {"mnuFile", "mnuFNew", "mnuFExit", "mnuLPointPoint", "mnuMTrimOrExtend", "mnuWZoomFit",
                             "mnuPopUpCancel", "mnuHSettings"})
        EXPECT_NE(window->Action(name), nullptr) << name;
    EXPECT_FALSE(window->Action("mnuPEndPoint")->isEnabled());
    EXPECT_FALSE(window->Action("mnuPMidPoint")->isEnabled());
    EXPECT_FALSE(window->Action("mnuFSave")->isEnabled());
    EXPECT_TRUE(window->Action("mnuLPointPoint")->isEnabled());
    EXPECT_FALSE(window->Action("mnuUser")->isVisible());
    EXPECT_NE(window->findChild<QWidget*>("MessageBox"), nullptr);
    EXPECT_NE(window->findChild<QWidget*>("MouseBox"), nullptr);
    // The machining and companion buttons wait for the machining side.
    EXPECT_FALSE(window->findChild<QWidget*>("tbButton_1")->isEnabled());
    EXPECT_FALSE(window->findChild<QWidget*>("tbFunctionButton_2")->isEnabled());
}

TEST_F(MainWindowTest, ViewCommandsDrawTheAxesOnTheBackground) {
    window->Action("mnuWZoomFit")->trigger();
    window->Action("mnuWRedraw")->trigger();
    QApplication::processEvents();
    const ImageCanvas& c = window->DrawWindow()->Canvas();
    ASSERT_GT(c.ScaleWidth(), 10);
    const Rgb background = window->TheRenderer().Colours.Background();
    EXPECT_EQ(c.PixelAt(2, 2), background);
    // Somewhere on the canvas the axes differ from the background.
    bool axis = false;
    for (int x = 0; x < c.ScaleWidth() && !axis; ++x)
        for (int y = 0; y < c.ScaleHeight() && !axis; y += 3) axis = c.PixelAt(x, y) != background;
    EXPECT_TRUE(axis);
    window->Action("mnuWZoomHalf")->trigger();
    window->Action("mnuWZoomLast")->trigger();
    window->Action("mnuWISO")->trigger();
    window->Action("mnuWXY")->trigger();
    EXPECT_TRUE(window->Action("mnuWXY")->isChecked());
}

TEST_F(MainWindowTest, DrawsALineWithTheMouseAndTakesItBack) {
    QWidget* canvas = window->DrawWindow();
    window->Action("mnuLPointPoint")->trigger();
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 5201);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QApplication::processEvents();
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 1);
    EXPECT_TRUE(window->TheDrawing().DrawingModified != 0);
    // The command stays armed for the next line, and the menus follow the counters.
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 5201);
    EXPECT_TRUE(window->Action("mnuPEndPoint")->isEnabled());
    EXPECT_TRUE(window->Action("mnuFSave")->isEnabled());

    // Escape disarms; the delete mode and a pick on the line delete it; Insert brings it back.
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 0);
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(window->TheDrawing().Command.CommandCode, 10001);
    // Pick the line at its middle, wherever the view has put it by now.
    QTest::qWait(150);
    const auto& line = window->TheDrawing().Elements[FirstDrawingSlot];
    double px = 0, py = 0;
    WorldToCanvas(window->TheRenderer(), (line.V[1] + line.V[4]) / 2, (line.V[2] + line.V[5]) / 2, 0, px, py);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>(px), static_cast<int>(py)));
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 0);
    QTest::keyClick(canvas, Qt::Key_Insert);
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 1);
}

TEST_F(MainWindowTest, WindowGroupSelectsTheRectangle) {
    QWidget* canvas = window->DrawWindow();
    window->Action("mnuLRectPoints")->trigger();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(500, 350));
    QTest::keyClick(canvas, Qt::Key_Escape);
    ASSERT_EQ(window->TheDrawing().Counters.Lines, 4);
    // Let the redraw after the first element settle the view, then take a window around the
    // whole canvas, so that the rectangle lies inside it wherever the view put it.
    QTest::qWait(150);
    const QPoint far(canvas->width() + 50, canvas->height() + 50);
    window->Action("mnuMChainAllElements")->trigger();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    QTest::mouseMove(canvas, QPoint(canvas->width() / 2, canvas->height() / 2));
    QTest::mouseMove(canvas, far);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, far);
    int grouped = 0;
    for (int i = FirstDrawingSlot; i <= window->TheDrawing().LastElementIndex; ++i)
        if (window->TheDrawing().Elements[i].Group < 0) ++grouped;
    EXPECT_EQ(grouped, 4);

    // Group to Chain turns the group into one closed chain with its chain file.
    window->Action("mnuMWindowToFileChain")->trigger();
    EXPECT_EQ(platform::ListFiles(state.WorkFolder, "*.CB$").size(), 1u);
}

}  // namespace
