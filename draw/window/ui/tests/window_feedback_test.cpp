// What the main window shows the user while it asks or after it took something: the chain
// candidates and the group label on the screen during the wait, the bottom rows within the
// screen, the layer names the dialog refuses, the system's colours, the Curve item and the
// coordinate read-out.
#include "draw/geometry/adding.h"
#include "draw/geometry/canvas/named_colours.h"
#include "draw/window/layer_dialogs.h"
#include "draw/window/ui/main_window.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace draw::testing {
namespace {

class WindowFeedbackTest : public WindowFixture {
protected:
    // What the screen shows of the main window: what was painted and flushed, not what the
    // canvas image holds.
    QImage OnScreen() { return window->screen()->grabWindow(window->winId()).toImage(); }

    // With FEEDBACK_SHOTS naming a folder, keeps what the screen shows for a look by eye.
    void Keep(const QImage& shot, const char* name) {
        if (const char* folder = std::getenv("FEEDBACK_SHOTS")) shot.save(QString(folder) + "/" + name + ".png");
    }

    QPoint WindowPixel(double x, double y) {
        double px = 0, py = 0;
        WorldToCanvas(window->TheRenderer(), x, y, 0, px, py);
        return window->DrawWindow()->mapTo(window.get(), QPoint(static_cast<int>(std::lround(px)),
                                                                 static_cast<int>(std::lround(py))));
    }

    static int ChangedPixels(const QImage& before, const QImage& after, const QRect& box) {
        int n = 0;
        const QRect inside = box.intersected(before.rect()).intersected(after.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) n += before.pixel(x, y) != after.pixel(x, y);
        return n;
    }

    // Runs Group to Chain and, once it waits for the user, calls look and then presses Esc;
    // a pop-up menu that a cancelled pick brings up is closed.
    void GroupToChainWaiting(const std::function<void()>& look) {
        bool looked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (looked || !window->Chains().Cursor.ChainWaiting) return;
            looked = true;
            // Let the waiting loop run a round, as the user's eye would.
            QTest::qWait(100);
            look();
            QTest::keyClick(window->DrawWindow(), Qt::Key_Escape);
        });
        poll.start(10);
        window->Action("mnuMWindowToFileChain")->trigger();
        EXPECT_TRUE(looked);
    }
};

// The user is asked to choose among the candidates: they must be on the screen before any
// click, not only after the next one.
TEST_F(WindowFeedbackTest, JunctionCandidatesAreOnTheScreenWhileTheUserIsAsked) {
    GroupAJunction();
    QApplication::processEvents();
    const QImage before = OnScreen();
    GroupToChainWaiting([&] {
        EXPECT_EQ(window->TheDrawing().Command.PromptText, "Select next element");
        const QImage during = OnScreen();
        Keep(during, "junction-candidates");
        for (auto [from, to] : {std::pair{100.0, 110.0}, {110.0, 120.0}}) {
            const QPoint a = WindowPixel(from + 0.2 * (to - from), 0), b = WindowPixel(to - 0.2 * (to - from), 0);
            const QRect along(QPoint(a.x(), a.y() - 2), QPoint(b.x(), b.y() + 2));
            EXPECT_GT(ChangedPixels(before, during, along), 3) << "candidate from x " << from;
        }
    });
}

// With Branch on the user picks where each group's chain starts; the group's number stands
// beside the group while the user is asked.
TEST_F(WindowFeedbackTest, GroupNumberIsOnTheScreenWhileTheStartIsPicked) {
    GroupAJunction();
    window->findChild<QPushButton*>("barToggle_6")->click();
    ASSERT_TRUE(window->Chains().Cursor.BranchMode);
    const QImage before = OnScreen();
    GroupToChainWaiting([&] {
        EXPECT_EQ(window->TheDrawing().Command.PromptText.rfind("Pick Start position on Group [", 0), 0u)
            << window->TheDrawing().Command.PromptText;
        const QImage during = OnScreen();
        Keep(during, "group-label");
        // The label stands right of and above the group's first element's start point.
        const QPoint start = WindowPixel(110, -10);
        const int g = static_cast<int>(window->State().Settings.GravityField);
        const QRect label(QPoint(start.x() + g - 2, start.y() - g - 24), QPoint(start.x() + g + 24, start.y() - g + 24));
        EXPECT_GT(ChangedPixels(before, during, label), 5);
    });
}

// A status text longer than the window is wide (a line for each chain left out) wraps within
// the message box: the window keeps its width and the read-out stays on the screen.
TEST_F(WindowFeedbackTest, ALongStatusTextDoesNotWidenTheWindow) {
    const QRect screen = window->screen()->availableGeometry();
    window->resize(screen.width() / 2, window->height());
    QApplication::processEvents();
    const int width = window->width();
    std::string text;
    for (int chain = 1; chain <= 60; ++chain) text += "Chain " + std::to_string(chain) + " left out: open. ";
    window->SetPrompt(text, false);
    QApplication::processEvents();
    EXPECT_EQ(window->width(), width);
    EXPECT_GE(window->minimumSizeHint().width(), 0);
    EXPECT_LE(window->minimumSizeHint().width(), screen.width());
    auto* mouse = window->findChild<QLabel*>("MouseBox");
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(window->rect().contains(QRect(mouse->mapTo(window.get(), QPoint(0, 0)), mouse->size())));
}

// The function row is found behind "Extra"; shown, every button lies within the window and
// the window within the screen.
TEST_F(WindowFeedbackTest, FunctionRowFitsTheScreen) {
    QPushButton* extra = window->findChild<QPushButton*>("tbButton_0");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->text(), "Extra");
    const QRect screen = window->screen()->availableGeometry();
    window->resize(screen.width() - (window->frameGeometry().width() - window->width()), window->height());
    QApplication::processEvents();
    extra->click();
    QApplication::processEvents();
    EXPECT_LE(window->frameGeometry().width(), screen.width());
    for (int i = 0; i <= 6; ++i) {
        auto* b = window->findChild<QPushButton*>(QStringLiteral("tbFunctionButton_%1").arg(i));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible()) << i;
        const QRect shown(b->mapTo(window.get(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(window->rect().contains(shown)) << i << ": " << shown.x() << "+" << shown.width();
        EXPECT_GE(b->width(), b->sizeHint().width()) << i << " cut off";
    }
    for (const char* name : {"tbButton_10", "LayerBox", "pnlColour"}) {
        auto* b = window->findChild<QPushButton*>(name);
        const QRect shown(b->mapTo(window.get(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(window->rect().contains(shown)) << name;
    }
}

// A comma would be turned into ";" when the drawing is written: the dialog says so at once
// and keeps the name out.
TEST_F(WindowFeedbackTest, LayerNameWithACommaIsRefusedByTheDialog) {
    QString refusal;
    bool closedWithCancel = false;
    QTimer poll;
    int step = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            refusal = box->text();
            box->accept();
            return;
        }
        if (modal->objectName() != "frmLayer") return;
        auto* name = modal->findChild<QLineEdit*>("txtLayer_3");
        if (step == 0) {
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, "Top,Bottom");
            step = 1;
            // Clicked from outside this timer, so that the refusal's box can be answered.
            QTimer::singleShot(0, modal, [modal] { modal->findChild<QPushButton*>("cmdOK")->click(); });
        } else if (step == 1 && !refusal.isEmpty()) {
            EXPECT_TRUE(modal->isVisible());  // still open for a better name
            modal->findChild<QPushButton*>("cmdCancel")->click();
            closedWithCancel = true;
            step = 2;
        }
    });
    poll.start(20);
    window->findChild<QPushButton*>("LayerBox")->click();
    EXPECT_EQ(refusal.toStdString(), LayerNameRefusal);
    EXPECT_TRUE(closedWithCancel);
    EXPECT_EQ(window->TheDrawing().Layers[3].Name.find(','), std::string::npos);
}

// System takes the desktop's face colour for the background, not a built-in grey.
TEST_F(WindowFeedbackTest, SystemColoursTakeTheButtonFace) {
    QWidget* bar = window->findChild<QWidget*>("ButtonBar");
    QPalette face = bar->palette();
    face.setColor(QPalette::Button, QColor(30, 90, 150));
    bar->setPalette(face);
    window->Action("mnuWSystem")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window->TheRenderer().Colours.Background(), PackRgb(30, 90, 150));
    const QImage canvas = window->DrawWindow()->Canvas().Image();
    EXPECT_EQ(QColor(canvas.pixel(canvas.width() - 3, canvas.height() - 3)), QColor(30, 90, 150));
}

// Lines > Curve is captioned "Curve" and is there to use once chains exist.
TEST_F(WindowFeedbackTest, CurveItemIsCaptionedCurveAndFollowsTheChains) {
    QAction* curve = window->Action("mnuLSpline");
    EXPECT_EQ(curve->text(), "Curve");
    EXPECT_TRUE(curve->isVisible());
    Drawing& d = window->TheDrawing();
    for (int i = 0; i < 4; ++i) {
        double z = 0;
        AddPoint(d, i * 10.0, (i % 2) * 5.0, z);
    }
    EXPECT_FALSE(curve->isEnabled());  // nothing chained yet: nothing to fit a curve through
    WaitForPendingRedraw();
    window->Action("mnuWZoomFit")->trigger();
    WindowGroupEverything();
    window->Action("mnuMWindowToFileChain")->trigger();
    EXPECT_TRUE(curve->isEnabled());
}

// The read-out shows coordinates from the start, before the mouse has moved.
TEST_F(WindowFeedbackTest, ReadoutIsFilledAtStart) {
    const QString readout = window->findChild<QLabel*>("MouseBox")->text();
    EXPECT_TRUE(readout.startsWith("X")) << readout.toStdString();
    EXPECT_TRUE(readout.contains("\nY")) << readout.toStdString();
}

}  // namespace
}  // namespace draw::testing
