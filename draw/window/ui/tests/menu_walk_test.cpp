// Every menu item, key and button of Toldraw's main window, tried on a small drawing: each one
// acts (a dialog or menu opens, a command is armed, the drawing, the view or a file changes)
// or puts a reason on the status line. None may be silent.
#include "draw/geometry/adding.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "draw/window/ui/move_palette.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace draw;
using platform::testing::TempFolder;

namespace {

// What a user could notice after one action.
struct Look {
    // Acts compares two of these, one taken before the action and one after. A field added here
    // must also be added to operator==, or a change in it goes unnoticed.
    std::string status, title;
    int32_t code = 0;
    int16_t step = 0, zoomState = 0, button = 0;
    int32_t lastIndex = 0;
    int16_t modified = 0;
    double scale = 0, offsetX = 0, offsetY = 0;
    // Only the numbers of files are kept, so a file rewritten in place has to show through another
    // field, such as the status text.
    size_t workFiles = 0, homeFiles = 0;
    int visibleWindows = 0;
    // One flag for each action, then two for each push button, checked and visible, in the order
    // findChildren gives them. An action or button created meanwhile makes the vectors differ in
    // length, which also counts as a change.
    std::vector<bool> checks;
    QImage picture;
    bool operator==(const Look& o) const {
        return status == o.status && title == o.title && code == o.code && step == o.step &&
               zoomState == o.zoomState && button == o.button && lastIndex == o.lastIndex && modified == o.modified &&
               scale == o.scale && offsetX == o.offsetX && offsetY == o.offsetY && workFiles == o.workFiles &&
               homeFiles == o.homeFiles && visibleWindows == o.visibleWindows && checks == o.checks &&
               picture == o.picture;
    }
};

// Acts does the work for the three walks: it brings the window to a known state, takes a Look,
// runs the action and takes another. The closer timer runs beside it and records in opened what
// the two Looks can miss, a modal window that came and went in between. The other tests use opened
// the opposite way, to show that nothing was asked.
class MenuWalkTest : public draw::testing::WindowFixture {
protected:
    MenuWalkTest() : WindowFixture(900, 650) {
        // Whatever opens modally (a message, a file or colour choice, a pop-up menu) is
        // noted and closed, so the walk goes on.
        closer.setInterval(20);
        // A modal exec() runs its own event loop inside the action, and the timer still fires
        // there. Without it the first dialog would block the test for good.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = true;
                popup->close();
            }
            // Looked at after the pop-up and not instead of it, so a menu shown over a dialog and
            // the dialog itself can both go on one tick.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                // Rejecting ends exec() with the cancelled result, so the command that asked
                // carries on as if the user had pressed Cancel.
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                else modal->close();
            }
        });
        closer.start();
    }
    // Runs before the base class is torn down, so window can still be compared here. The timer is
    // stopped first, then other top-level windows left open are hidden.
    ~MenuWalkTest() override {
        closer.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->hide();
    }

    // A square, a circle and a point, the square chained.
    void SmallDrawing() {
        Drawing& d = window->TheDrawing();
        double z = 0;
        AddLine(d, 0, 0, z, 40, 0, 0);
        AddLine(d, 40, 0, z, 40, 40, 0);
        AddLine(d, 40, 40, z, 0, 40, 0);
        AddLine(d, 0, 40, z, 0, 0, 0);
        AddArc(d, 20, 20, 0, 5, 0, 360);
        AddPoint(d, 60, 20, 0);
        window->View().ZoomFit();
        window->UpdateGeometryMenus();
        // The chain is made through the same steps as picking by hand: start the command, pick
        // element 11, continue, then cancel to return to idle. PickedIndex, LoadElem and
        // ChainPickAt must all name the same element.
        StartChainCommand(window->Session());
        d.Pick.PickedIndex = 11;
        LoadElem(d, 11);
        window->Session().Host->ChainPickAt(11);
        window->Session().Host->ContinueChain();
        CancelCommand(window->Session());
        // The second refresh comes with the chain in place. The walks skip disabled items, so the
        // state set here decides what they cover.
        window->UpdateGeometryMenus();
    }

    Look Now() {
        // Queued events are handled first, so that text, windows and repaints still on their way
        // are part of the Look.
        QApplication::processEvents();
        Look l;
        l.status = window->findChild<QLabel*>("MessageBox")->text().toStdString();
        l.title = window->windowTitle().toStdString();
        const Drawing& d = window->TheDrawing();
        l.code = d.Command.CommandCode;
        l.step = d.Command.PickStep;
        l.zoomState = window->Session().ZoomWindowState;
        l.button = window->Chains().ButtonSignal;  // what the pop-up's Continue gives a waiting loop
        l.lastIndex = d.LastElementIndex;
        l.modified = d.DrawingModified;
        const auto& view = window->TheRenderer().View.Canvases[0];
        l.scale = view.ViewScale, l.offsetX = view.ViewOffsetX, l.offsetY = view.ViewOffsetY;
        l.workFiles = platform::ListFiles(state.WorkFolder, "*").size();
        // The iterator starts before the first file, so the count is raised in the body and next()
        // in the loop step merely moves on. Three files give three rounds.
        for (QDirIterator it(QString::fromStdString(home.Path()), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++l.homeFiles;
        // Palettes and other windows that are not modal are left alone by the timer when they are
        // no pop-up, and show up here as a higher count.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) ++l.visibleWindows;
        for (QAction* a : window->findChildren<QAction*>()) l.checks.push_back(a->isChecked());
        for (auto* b : window->findChildren<QPushButton*>()) {
            l.checks.push_back(b->isChecked());
            l.checks.push_back(b->isVisible());
        }
        // A copy with its own pixels, so later painting on the canvas cannot change the picture
        // taken before the action.
        l.picture = window->DrawWindow()->Canvas().Image().copy();
        return l;
    }

    // Back to idle with an empty status line, then the action; true when anything showed.
    bool Acts(const std::function<void()>& act) {
        CancelCommand(window->Session());
        // The zoom state is held by both the session and the renderer, and both are put back so
        // that they agree before the action starts.
        window->Session().ZoomWindowState = 0;
        window->TheRenderer().ZoomWindowState = 0;
        // A marker text makes a repeated message visible: if two actions in a row give the same
        // reason, the second still replaces "(walk)" and counts.
        window->findChild<QLabel*>("MessageBox")->setText("(walk)");
        // The redraw a resize schedules would repaint the canvas while the picture before is
        // taken, and a redraw that paints the same picture again would then look silent.
        WaitForPendingRedraw();
        // A redraw that paints the same picture still shows as one.
        window->DrawWindow()->Canvas().Image().fill(Qt::magenta);
        // A window left open by the previous action would keep the count unchanged when the next
        // action shows it again, so it is hidden first.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->hide();
        const Look before = Now();
        // Cleared after the first Look, because Now handles events and the timer may fire during
        // it. From here on, opened speaks for this action alone.
        opened = false;
        act();
        // Gives work that the action posted or deferred a turn of the event loop before the second
        // Look.
        QTest::qWait(1);
        const Look after = Now();
        // A modal dialog is already closed again when the second Look is taken, so opened has to
        // be asked as well as the comparison.
        return opened || !(after == before);
    }

    QTimer closer;
    // Set by the timer and never cleared by it; whoever wants to use it sets it to false just
    // before the action.
    bool opened = false;
};

// The items that end the program or change the user are tried by their own tests.
const std::set<std::string> kNotWalked = {"mnuFExit", "mnuUserLogin", "mnuUserCurrent"};

// The names of silent items are collected instead of stopping at the first, so one run reports
// them together.
TEST_F(MenuWalkTest, EveryEnabledMenuItemActsOrSaysWhy) {
    SmallDrawing();
    std::vector<std::string> silent;
    for (QAction* a : window->findChildren<QAction*>()) {
        const std::string name = a->objectName().toStdString();
        // rfind from position 0 can match only at the start, which makes it a prefix test. Actions
        // that carry a submenu are passed over, since the items inside are actions of their own.
        if (name.rfind("mnu", 0) != 0 || a->isSeparator() || a->menu() != nullptr) continue;
        // Asked when the item's turn comes, not once at the start: an earlier item may have
        // changed the drawing and with it what is enabled.
        if (!a->isEnabled() || !a->isVisible() || kNotWalked.count(name)) continue;
        if (!Acts([a] { a->trigger(); })) silent.push_back(name);
    }
    EXPECT_TRUE(silent.empty()) << ::testing::PrintToString(silent);
}

TEST_F(MenuWalkTest, EveryKeyActsOrSaysWhy) {
    SmallDrawing();
    std::vector<std::string> silent;
    const char* letters = "ACDEFHMPRTUVWZ";
    std::vector<std::pair<std::string, int>> keys;
    for (const char* c = letters; *c; ++c) keys.push_back({std::string(1, *c), *c});
    // Control codes count from 1 for A, so 'A' + 19 - 1 gives S and code 19 is reported as Ctrl+S.
    for (int ctrl : {1, 2, 3, 5, 7, 15, 18, 19}) keys.push_back({"Ctrl+" + std::string(1, char('A' + ctrl - 1)), ctrl});
    for (const auto& [name, code] : keys) {
        if (name == "Ctrl+S") continue;  // asks for a name in the job window: its own test
        // A plain copy, because a lambda cannot portably capture a structured binding before
        // C++20.
        const int k = code;
        if (!Acts([this, k] { window->DrawWindow()->onKeyPress(k); })) silent.push_back(name);
    }
    // Insert and Delete are tried through the key-up handler, unlike the keys above, which go
    // through key-press.
    for (const auto& [name, code] : std::vector<std::pair<std::string, int>>{{"Insert", 45}, {"Delete", 46}}) {
        const int k = code;
        if (!Acts([this, k] { window->DrawWindow()->onKeyUp(k); })) silent.push_back(name);
    }
    EXPECT_TRUE(silent.empty()) << ::testing::PrintToString(silent);
}

TEST_F(MenuWalkTest, EveryEnabledButtonActsOrSaysWhy) {
    SmallDrawing();
    std::vector<std::string> silent;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        const std::string name = b->objectName().toStdString();
        // isVisibleTo asks whether the button would show if the main window did, so buttons on
        // hidden panels are left out whether or not the window itself is on screen.
        if (name.empty() || !b->isEnabled() || !b->isVisibleTo(window.get())) continue;
        if (!Acts([b] { b->click(); })) silent.push_back(name);
    }
    EXPECT_TRUE(silent.empty()) << ::testing::PrintToString(silent);
}

TEST_F(MenuWalkTest, GroupedItemsOpenAsSubmenus) {
    const std::pair<const char*, const char*> cases[] = {
        {"mnuLRectangle", "mnuLRectPoints"},       {"mnuMWindowChain", "mnuMChainLinesArcs"},
        {"mnuZoomZoom", "mnuWZoomFit"},            {"mnuWColor", "mnuWChainColour"},
        {"mnuMDeleteDuplicateVectors", "mnuDeleteExactDuplicate"}, {"mnuWColor", "mnuWSystem"},
    };
    // The head's own action must carry the very menu that is looked up by its name, and the item
    // must sit in it. mnuWColor appears twice to check two of its items.
    for (const auto& [head, item] : cases) {
        SCOPED_TRACE(head);
        QMenu* sub = window->Menu(head);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(window->Action(head)->menu(), sub);
        EXPECT_TRUE(sub->actions().contains(window->Action(item)));
    }
    EXPECT_TRUE(window->Menu("mnuTransform")->actions().contains(window->Action("mnuMMove")));
}

TEST_F(MenuWalkTest, CtrlSReplacesTheOpenedNativeDrawingWithoutAsking) {
    SmallDrawing();
    const std::string path = home.Path() + "Burn Geometry/Plate.Geo";
    ASSERT_TRUE(SaveGeometryFile(window->TheDrawing(), window->Files(), path));
    std::string before;
    ASSERT_TRUE(platform::ReadFileBytes(path, before));
    // Name and native flag are set by hand to stand for a drawing that was opened from this path.
    // The next test gets there by really opening one.
    window->FileState().CurrentFileName = path;
    window->Session().NativeDocument = true;
    double z = 0;
    // The new line ends at x = 120, a number not among the coordinates of the small drawing, so
    // finding it in the file points to the added line.
    AddLine(window->TheDrawing(), 100, 100, z, 120, 100, 0);
    opened = false;
    window->DrawWindow()->onKeyPress(19);
    QApplication::processEvents();
    EXPECT_FALSE(opened);  // no name asked, no overwrite question
    std::string after;
    ASSERT_TRUE(platform::ReadFileBytes(path, after));
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("120"), std::string::npos);
}

// A drawing named on the command line is opened as File > Open opens it: Ctrl+S then saves
// it under its own name too.
TEST_F(MenuWalkTest, CtrlSReplacesTheDrawingOpenedFromTheCommandLine) {
    SmallDrawing();
    const std::string path = home.Path() + "Burn Geometry/Bracket.Geo";
    ASSERT_TRUE(SaveGeometryFile(window->TheDrawing(), window->Files(), path));
    // Emptied after saving, so what the later steps work on has to come from the file.
    window->TheDrawing().Reset();
    state.PendingImport = path;
    window->OpenPendingDrawing();
    // Checked before the key is pressed: saving without a question depends on the opened path
    // having become the current name.
    ASSERT_EQ(window->FileState().CurrentFileName, path);
    double z = 0;
    AddLine(window->TheDrawing(), 100, 100, z, 130, 100, 0);
    opened = false;
    window->DrawWindow()->onKeyPress(19);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    std::string after;
    ASSERT_TRUE(platform::ReadFileBytes(path, after));
    EXPECT_NE(after.find("130"), std::string::npos);
}

TEST_F(MenuWalkTest, AFileDroppedOnTheCanvasIsOpened) {
    SmallDrawing();
    const std::string path = home.Path() + "Burn Geometry/Dropped.Geo";
    ASSERT_TRUE(SaveGeometryFile(window->TheDrawing(), window->Files(), path));
    window->TheDrawing().Reset();
    // With the count at 0 here, the four lines and one arc found at the end can only come from the
    // drop.
    ASSERT_EQ(window->TheDrawing().Counters.Lines, 0);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    // The event keeps just a pointer to the mime data, so mime has to outlive both the enter and
    // the drop.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->DrawWindow(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->DrawWindow(), &drop);
    EXPECT_EQ(window->TheDrawing().Counters.Lines, 4);
    EXPECT_EQ(window->TheDrawing().Counters.Arcs, 1);
}

TEST_F(MenuWalkTest, AChainExportDroppedOnTheCanvasBringsItsChainsBack) {
    const std::string path = home.Path() + "Burn Geometry/Two.chn";
    // Two chains, numbered 3 and 4 in the file, with three lines and one line. That gives the four
    // lines expected below, and the numbers 1 and 2 show that the file's own were not kept.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "CHAIN 00003\r\nLINE    0.,0.,0.,10.,0.,0., 7, 0, 1\r\n"
                                                    "LINE    10.,0.,0.,10.,10.,0., 7, 0, 1\r\nLINE    10.,10.,0.,0.,0.,0., 7, 0, 1\r\n"
                                                    "CHAIN 00004\r\nLINE    20.,0.,0.,30.,0.,0., 7, 0, 1\r\n"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->DrawWindow(), &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->DrawWindow(), &drop);
    // Numbered afresh from the window's chain table, as chains made by picking are.
    const Drawing& d = window->TheDrawing();
    ASSERT_EQ(d.Counters.Lines, 4);
    // The last line read belongs to the second chain, so its group is 2 and not the 4 written in
    // the file.
    EXPECT_EQ(d.Elements[d.LastElementIndex].Group, 2);
    EXPECT_TRUE(platform::FileExists(ChainWorkFolder(state) + "00001.CB$"));
    EXPECT_TRUE(platform::FileExists(ChainWorkFolder(state) + "00002.CB$"));
    EXPECT_TRUE(window->Chains().ChainTable[2].X != FreeChainMarker);
    EXPECT_TRUE(window->Action("mnuMOffsetChain")->isEnabled());
}

TEST_F(MenuWalkTest, AToolpathDroppedOnTheCanvasBecomesItsMovesAndTheJobsToolpath) {
    const std::string path = home.Path() + "Burn Toolpath/Holes.pst";
    const std::string records = "10\r\n1 7 0 2 0 0 2 1000 800 1 10 10 0 0 0 0 6 0\r\n81\r\n0 10 10 0 6 800 0 2 0 0 0 1.5\r\n"
                                "0\r\n42 20 10 1.5 0\r\n80\r\n\r\n12\r\n1 7 0 2 0 0 2 1000 800 1 10 10 0 0 0 0 6 0 2.153\r\n";
    ASSERT_TRUE(platform::WriteFileAtomically(path, records));
    // Calls the handler directly with a path, without the drag events of the two tests above.
    window->DrawWindow()->onDrop(path);
    EXPECT_EQ(window->TheDrawing().Counters.Points, 2);
    EXPECT_EQ(window->TheMachining().State.CurrentToolpath, path);
    EXPECT_NE(window->findChild<QLabel*>("MessageBox")->text().toStdString().find("Loaded File"), std::string::npos);
}

TEST_F(MenuWalkTest, NestChainsTheClosedContoursAgainOffsetByTheStoredAllowance) {
    SmallDrawing();
    // Stored before the action is triggered; with 2 the outline of the 0 to 40 square must run
    // from -2 to 42.
    store->Write("Nest", "Kerf", "2");
    opened = false;
    window->Action("mnuMNest")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(opened);  // a stored allowance is not asked for
    // The chains went into the drag: the square from 0 to 40 grown by the allowance on every
    // side is the ghost, dragged by the lower left corner of the parts.
    const ChainBuffer& ghost = window->Mover().State().Gather.Buffer;
    // An assertion that stops the test, since Records[1] is read below.
    ASSERT_GT(ghost.Count(), 1);
    bool low = false, high = false;
    for (const ChainRecord& r : ghost.Records) {
        // v + 2 is near zero at -2 and v - 42 at 42. Both must turn up, so an outline shifted or
        // grown on one side only fails.
        for (double v : r.Value) low = low || std::abs(v + 2) < 1e-6, high = high || std::abs(v - 42) < 1e-6;
    }
    EXPECT_TRUE(low && high);
    // Both values are 0, the corner of the parts themselves, and not the -2 of the grown outline.
    EXPECT_DOUBLE_EQ(ghost.Records[1].Value[1], 0);
    EXPECT_DOUBLE_EQ(ghost.Records[1].Value[2], 0);
    EXPECT_TRUE(platform::ListFiles(ChainWorkFolder(state), "*.CB$").empty());
    auto* palette = window->findChild<QWidget*>("frmMove");
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(window->findChild<QWidget*>("txtOffset")->isVisible());
    // Holds the allowance while the drag lasts; placing the parts sets it back to 0.
    EXPECT_EQ(window->Session().NestKerf, 2);
    // The right button places the parts where the ghost is (nothing moved) and ends the drag.
    MouseDown(window->Session(), 0, RightButton, 0, 10, 10);
    QApplication::processEvents();
    EXPECT_EQ(window->Session().NestKerf, 0);
    EXPECT_EQ(window->Session().DragActive, 0);
    EXPECT_FALSE(palette->isVisible());
    // Still 40 and not 42: the allowance shapes the ghost but does not end up in the placed
    // geometry.
    EXPECT_DOUBLE_EQ(window->TheDrawing().Elements[12].V[4], 40);
}

}  // namespace
