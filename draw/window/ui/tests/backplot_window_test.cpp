// The backplot run from the main window: keys of the window step it, frmAnalyse shows the
// read-out and the statistics.
#include "draw/geometry/adding.h"
#include "draw/window/ui/backplot_window.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "platform/number_format.h"
#include "platform/ui/window_title.h"
#include "suite/suite_settings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QStringList>

#include <cstdlib>
#include <fstream>

using namespace draw;

namespace {

// One tool, a square of feed moves and the way home.
const char* Square =
    "11\r\n0 1 5 1 5 1\r\n"
    "10\r\n1 7 0 1 0 0 0 1 100 0 0 0 0 0 0 0 0 0\r\n"
    "0\r\n0 10 10 0 0\r\n"
    "1\r\n0 50 10 0 100\r\n1\r\n0 50 50 0 100\r\n1\r\n0 10 50 0 100\r\n1\r\n0 10 10 0 100\r\n"
    "12\r\n1 7 0 1 0 0 0 1 100 0 0 0 0 0 0 0 0 0 2.153\r\n";

class BackplotWindowTest : public draw::testing::WindowFixture {
protected:
    std::string WriteSquare() {
        const std::string path = state.WorkFolder + "square.pst";
        std::ofstream(path, std::ios::binary) << Square;
        return path;
    }
    // Presses each key once the replay waits for a key.
    void PressWhileWaiting(std::vector<Qt::Key> keys) {
        keys_ = std::move(keys);
        auto* timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, window.get(), [this, timer] {
            if (keys_.empty()) return timer->deleteLater();
            if (!window->TheMachining().State.BackplotStepWait) return;
            const Qt::Key key = keys_.front();
            keys_.erase(keys_.begin());
            if (key == Qt::Key_Escape) Keep(window.get(), "back22-backplot-step");
            QTest::keyClick(window->DrawWindow(), key);
        });
        timer->start(0);
    }
    std::vector<Qt::Key> keys_;
    // With BACKPLOT_SHOTS naming a folder, keeps pictures of the window for a look by eye.
    void Keep(QWidget* w, const char* name) {
        if (const char* folder = std::getenv("BACKPLOT_SHOTS")) w->grab().save(QString(folder) + "/" + name + ".png");
    }
    // Pixels of the square's feed moves on the canvas.
    int FeedPixels() {
        const QImage& image = window->DrawWindow()->Canvas().Image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(224, 96, 128)) ++n;
        return n;
    }
    // Replays the square to its end as the current toolpath, so that it stays shown.
    bool ShowSquare(BackplotWindows& b) {
        std::string path = WriteSquare();
        window->TheMachining().State.CurrentToolpath = path;
        PressWhileWaiting({Qt::Key_Plus});
        b.Backplot(path, false);
        return window->TheMachining().State.ToolpathShown;
    }
    QString Readout(BackplotWindows& b) { return b.AnalyseWindow()->findChild<QLabel*>("pnlAnalyse")->text(); }
};

TEST_F(BackplotWindowTest, PlusPlotsToTheEndAndShowsTheStatistics) {
    BackplotWindows b(*window);
    std::string path = WriteSquare();
    PressWhileWaiting({Qt::Key_Plus});
    b.Backplot(path, false);
    ASSERT_TRUE(b.AnalyseWindow()->isVisible());
    EXPECT_EQ(b.AnalyseWindow()->windowTitle(), "Backplot Complete");
    // The title bar shows it whole, not "Backp... plete" over a narrow read-out.
    EXPECT_GE(b.AnalyseWindow()->width(), platform::TitleFitWidth("Backplot Complete", *b.AnalyseWindow()));
    EXPECT_TRUE(Readout(b).contains("Rapid distance:28.28")) << Readout(b).toStdString();
    EXPECT_TRUE(Readout(b).contains("Feed distance:160.0"));
    EXPECT_TRUE(Readout(b).contains("Feed Time:1.6"));
    EXPECT_TRUE(window->TheMachining().State.ToolpathShown);
    Keep(window.get(), "back22-backplot-end");
    Keep(b.AnalyseWindow(), "back22-analyse-statistics");
    // Closing the analysis window ends the shown toolpath.
    b.AnalyseWindow()->reject();
    EXPECT_FALSE(window->TheMachining().State.ToolpathShown);
}

// While the replayed toolpath is shown, the zooms lay it over the drawing again and the fit
// takes in its extents; once the analysis window closes both stop.
TEST_F(BackplotWindowTest, TheShownToolpathIsReplayedByTheZoomsAndFitted) {
    double z = 0;
    AddLine(window->TheDrawing(), 0, 0, z, 10, 0, 0);
    BackplotWindows& b = *window->Backplots();
    ASSERT_TRUE(ShowSquare(b));
    EXPECT_NE(window->TheRenderer().Plot.ToolpathShown, 0);

    window->Action("mnuWZoomFit")->trigger();
    EXPECT_GE(window->TheDrawing().DrawingExtents.XMax, 50);
    EXPECT_GE(window->TheDrawing().DrawingExtents.YMax, 50);
    for (const char* zoom : {"mnuWZoomHalf", "mnuWZoomDouble", "mnuWRedraw"}) {
        window->Action(zoom)->trigger();
        EXPECT_GT(FeedPixels(), 20) << zoom;
    }
    Keep(window.get(), "faults22-zoom-replay");

    b.AnalyseWindow()->reject();
    EXPECT_EQ(window->TheRenderer().Plot.ToolpathShown, 0);
    window->Action("mnuWZoomHalf")->trigger();
    EXPECT_EQ(FeedPixels(), 0);
    window->Action("mnuWZoomFit")->trigger();
    EXPECT_LT(window->TheDrawing().DrawingExtents.XMax, 20);
}

// The redraw after a resize can come in while a redraw's replay runs and clears the canvas
// under it; the toolpath is still on screen when both have ended.
TEST_F(BackplotWindowTest, AResizeRedrawDuringTheReplayKeepsTheToolpathShown) {
    BackplotWindows& b = *window->Backplots();
    ASSERT_TRUE(ShowSquare(b));

    // The second redraw's replay gets the resize redraw once every feed move is drawn.
    window->Action("mnuWZoomFit")->trigger();
    window->Action("mnuWRedraw")->trigger();
    const int full = FeedPixels();
    ASSERT_GT(full, 20);
    bool redrawn = false;
    QTimer nested;
    QObject::connect(&nested, &QTimer::timeout, window.get(), [&] {
        if (redrawn || !b.Running() || FeedPixels() < full) return;
        redrawn = true;
        window->View().ResizeRedraw();
    });
    nested.start(0);
    window->Action("mnuWRedraw")->trigger();
    nested.stop();
    ASSERT_TRUE(redrawn) << "the redraw did not come during the replay";
    EXPECT_GT(FeedPixels(), 20);
}

TEST_F(BackplotWindowTest, EscapeEndsTheReplayWithoutStatistics) {
    BackplotWindows b(*window);
    std::string path = WriteSquare();
    PressWhileWaiting({Qt::Key_Space, Qt::Key_Space, Qt::Key_Escape});
    b.Backplot(path, false);
    EXPECT_NE(b.AnalyseWindow()->windowTitle(), "Backplot Complete");
    EXPECT_TRUE(Readout(b).simplified().startsWith("Path1 Line")) << Readout(b).toStdString();
    EXPECT_FALSE(window->TheMachining().State.ToolpathShown);
    EXPECT_FALSE(b.Running());
}

// The Backplot button asks for a job by name; its toolpath is the one of that name in the
// toolpath folder, and the redraws replay it from there.
TEST_F(BackplotWindowTest, BackplotButtonReplaysTheChosenJobFromTheToolpathFolder) {
    const Machining& m = window->TheMachining();
    std::ofstream(m.Settings.ToolpathFolder + "/square.pst", std::ios::binary) << Square;
    std::ofstream(state.GeometryFolder + "/square.Geo", std::ios::binary) << "LINE\r\n0,0,0,10,0,0\r\n";
    QTimer::singleShot(0, window.get(), [this] {
        QWidget* modal = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&modal] {
            modal = QApplication::activeModalWidget();
            return modal && modal->objectName() == "frmFiles";
        }, 60000));
        modal->findChild<QPushButton*>("cmdOk")->click();
    });
    PressWhileWaiting({Qt::Key_Plus});
    window->findChild<QPushButton*>("tbButton_3")->click();
    EXPECT_EQ(m.State.CurrentToolpath, m.Settings.ToolpathFolder + "/square.pst");
    EXPECT_TRUE(m.State.ToolpathShown);
}

TEST_F(BackplotWindowTest, AMenuCommandEndsTheReplay) {
    BackplotWindows b(*window);
    std::string path = WriteSquare();
    auto* timer = new QTimer(window.get());
    QObject::connect(timer, &QTimer::timeout, window.get(), [this, timer] {
        if (!window->TheMachining().State.BackplotStepWait) return;
        timer->stop();
        window->Action("mnuPSketch")->trigger();
    });
    timer->start(0);
    b.Backplot(path, false);
    EXPECT_FALSE(b.Running());
    EXPECT_FALSE(window->TheMachining().State.ToolpathShown);
    EXPECT_FALSE(b.AnalyseWindow()->isVisible());
}

// The statistics stand whole in the analysis window, none of their text cut off.
TEST_F(BackplotWindowTest, TheStatisticsFitTheAnalysisWindow) {
    BackplotWindows b(*window);
    ASSERT_TRUE(ShowSquare(b));
    auto* panel = b.AnalyseWindow()->findChild<QLabel*>("pnlAnalyse");
    ASSERT_TRUE(Readout(b).contains("Feed Time:"));
    const QSize text = panel->sizeHint();
    EXPECT_GE(panel->width(), text.width());
    EXPECT_GE(panel->height(), text.height());
}

// The analysis window and the replay bar stay with the main window; a modal dialog opened
// after a backplot (the arranger, Auto Layout, the toolpath's acceptance) has no window of
// the program held above it.
TEST_F(BackplotWindowTest, NoWindowIsHeldAboveAModalDialogAfterABackplot) {
    BackplotWindows b(*window);
    ASSERT_TRUE(ShowSquare(b));
    ASSERT_TRUE(b.AnalyseWindow()->isVisible());
    b.ReplayBar();
    QStringList above;
    QTimer::singleShot(0, window.get(), [&] {
        QWidget* modal = QApplication::activeModalWidget();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != modal && (w->windowFlags() & Qt::WindowStaysOnTopHint)) above << w->objectName();
        if (modal) modal->close();
    });
    window->Ui().MessageBox("Accept Toolpath", "Machining", platform::MsgButtons::YesNo, platform::MsgIcon::Question);
    EXPECT_TRUE(above.isEmpty()) << above.join(", ").toStdString();
}

// The arranger's tick boxes hide operations only with SelectTools on: a new installation has it.
TEST(ShippedSettings, LetTheArrangerHideOperations) {
    const suite::SuiteIni shipped(std::string(TOLMARA_DIST_DIR) + "/Tolmara 2000.INI");
    EXPECT_NE(platform::Val(shipped.ReadIni("Options", "SelectTools")), 0);
}

TEST(BackplotKeys, WindowKeysBecomeSteppingCodes) {
    const struct {
        int key;
        const char* text;
        int code;
    } cases[] = {
        {Qt::Key_Space, " ", KeyNextMove}, {Qt::Key_Plus, "+", KeyPlotToEnd}, {Qt::Key_A, "a", KeyAutoStep},
        {Qt::Key_S, "s", KeySingleStep},   {Qt::Key_Escape, "", KeyCancel},   {Qt::Key_Q, "q", 'Q'},
        {Qt::Key_Z, "z", 0},               {Qt::Key_D, "d", 0},               {Qt::Key_Shift, "", 0},
        // The run to the next operation is the Backplot button's; the letter O is any other key.
        {Qt::Key_O, "o", KeyNextMove},     {Qt::Key_O, "O", KeyNextMove},
    };
    for (const auto& c : cases) EXPECT_EQ(BackplotKeyCode(c.key, c.text), c.code) << c.text;
}

}  // namespace
