// frmFiles under the offscreen platform, over a drawing folder of a few jobs.
#include "draw/window/jobs/job_window_dialog.h"

#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace draw;
using platform::testing::TempFolder;

namespace {

// A line and an arc in their own colours.
constexpr const char* JobDrawing =
    "WINDOW##  0, 100,-5, 50, 10,-20, 2.5, 1 , 0 , 0 ,True, 0\r\n"
    "ELEMENTS 2 ,0,0\r\n"
    "LAYER    1101111111,7,1,2,3,4,5,6,7,8,9,Outline,Holes;Slots,,,,,,,,\r\n"
    "LINE     0,  0,  0,  10.5, -.25,  0, 3, 1, 1,  0\r\n"
    "ARC      5,  5,  0,  2.5,  0,  90, 1, 1, 0, 1,  0\r\n";

// Every test starts with its own temporary folders holding three jobs and one window over them.
// The window works on the same state and store objects as the test, so a test may change state
// after construction and see what Choose makes of it, or read back what the window wrote.
class JobWindowTest : public ::testing::Test {
protected:
    JobWindowTest() {
        // The environment belongs to the whole process, so the destructor has to take this back or
        // it would carry over into later tests.
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
        d.Ui = &ui;
        // TempFolder paths already end in a separator, so a name can be joined directly. The
        // folders kept in state have none, hence the slash before tmb below.
        state.GeometryFolder = tmp.Path() + "geo";
        state.ToolpathFolder = tmp.Path() + "paths";
        // DrawingFiles and state each hold the geometry folder; both must name the same one.
        files.GeometryFolder = state.GeometryFolder;
        QDir().mkpath(QString::fromStdString(state.GeometryFolder + "/tmb"));
        QDir().mkpath(QString::fromStdString(state.ToolpathFolder));
        for (const char* job : {"Alpha", "Beta", "Gamma"}) tmp.Write(std::string("geo/") + job + ".Geo", JobDrawing);
        window = std::make_unique<JobWindowDialog>(JobWindowContext{d, files, renderer, state, *store});
    }
    ~JobWindowTest() override {
        // The window goes first, while the variable still points to the temporary store.
        window.reset();
        qunsetenv("TOLMARA_STORE_DIR");
    }

    // Runs the window modal in mode; act drives it once it is up. A window still open after
    // act is cancelled, so every test ends.
    std::string Choose(int mode, const std::function<void()>& act) {
        stillOpen = false;
        // Choose blocks in its own event loop, so the driving code is queued beforehand and runs
        // once that loop turns. Capturing act by reference is sound because this function does not
        // return until the window has closed. An ASSERT failing inside act leaves only act, so the
        // cancelling below still happens.
        QTimer::singleShot(0, [&] {
            act();
            // Lets pending events, such as a close caused by act, take effect before visibility is
            // read.
            QApplication::processEvents();
            // False means that act itself ended the window; true means that it had to be cancelled
            // here.
            stillOpen = window->isVisible();
            if (stillOpen) QTest::mouseClick(Button("cmdClose"), Qt::LeftButton);
        });
        return window->Choose(mode);
    }
    QPushButton* Button(const char* name) { return window->findChild<QPushButton*>(name); }
    QLineEdit* Edit(const char* name) { return window->findChild<QLineEdit*>(name); }
    QTreeWidget* List() { return window->findChild<QTreeWidget*>("lstFiles"); }
    // Gives null when no row has this name, which the tests also use to show that a job is gone.
    QTreeWidgetItem* Item(const char* name) {
        auto found = List()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    void Click(QTreeWidgetItem* item) {
        // A tree view receives mouse input on its viewport, and visualItemRect is in viewport
        // coordinates. The item must not be null.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(item).center());
    }

    // Members are destroyed in reverse order, so window, declared after the objects it is built
    // from, goes before them. The renderer likewise needs d to exist first.
    TempFolder tmp, storeDir;
    std::unique_ptr<platform::AppStore> store;
    platform::testing::ScriptedUiHost ui;
    Drawing d;
    DrawingFiles files;
    Renderer renderer{d};
    ToldrawState state;
    std::unique_ptr<JobWindowDialog> window;
    bool stillOpen = false;
};

TEST_F(JobWindowTest, SaveModeTakesANewNameAndRefusesForbiddenCharacters) {
    struct Case {
        const char* typed;
        std::string result;
        // A refused name gives one message and leaves the window open.
        bool refused;
    };
    // Beta already exists and is still accepted without a message: this window does not ask about
    // overwriting.
    for (const Case& c : {Case{"Delta", "Delta", false}, Case{"Beta", "Beta", false}, Case{"Del?ta", "", true},
                          Case{"a/b", "", true}}) {
        // The same host and window serve all the cases, so messages of an earlier one must not be
        // counted again.
        ui.messages.clear();
        const std::string chosen = Choose(FileListSave, [&] {
            EXPECT_TRUE(Edit("txtFilename")->isEnabled());
            Edit("txtFilename")->setText(c.typed);
            QTest::mouseClick(Button("cmdOk"), Qt::LeftButton);
        });
        // For a refused name the empty result comes from the cancelling in Choose, which follows
        // because the window stayed open.
        EXPECT_EQ(chosen, c.result) << c.typed;
        EXPECT_EQ(stillOpen, c.refused) << c.typed;
        if (c.refused) {
            // An ASSERT, because the lines below index the first message.
            ASSERT_EQ(ui.messages.size(), 1u) << c.typed;
            EXPECT_EQ(ui.messages[0].text, Msg(draw::ToldrawText::FilenameMayNotContainAnyFollowing) + "\n" +
                                               std::string(32, ' ') + "\\ / : * ? \" < > |");
            EXPECT_EQ(ui.messages[0].title, Msg(draw::ToldrawText::NameError));
        } else {
            EXPECT_TRUE(ui.messages.empty()) << c.typed;
        }
    }
}

TEST_F(JobWindowTest, SaveModeProposesTheCurrentDrawingsName) {
    // The proposal drops both folder and extension: geo/Beta.geo becomes Beta. The path is set
    // after the window was built, so it must be read when Choose starts.
    state.CurrentFileName = tmp.Path() + "geo/Beta.geo";
    std::string proposed;
    Choose(FileListSave, [&] { proposed = Edit("txtFilename")->text().toStdString(); });
    EXPECT_EQ(proposed, "Beta");
    EXPECT_EQ(window->windowTitle().toStdString(), Msg(draw::ToldrawText::SaveJob));
}

TEST_F(JobWindowTest, OpenModeReturnsTheDoubleClickedJob) {
    const std::string chosen = Choose(FileListOpen, [&] {
        // In open mode the name cannot be typed; it has to come from the list.
        EXPECT_FALSE(Edit("txtFilename")->isEnabled());
        EXPECT_EQ(List()->topLevelItemCount(), 3);
        QTreeWidgetItem* gamma = Item("Gamma");
        ASSERT_NE(gamma, nullptr);
        const QPoint at = List()->visualItemRect(gamma).center();
        // A single click selects the row before the double click accepts it, as with a real mouse.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(chosen, "Gamma");
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(window->windowTitle().toStdString(), Msg(draw::ToldrawText::OpenJob));
}

TEST_F(JobWindowTest, CancelReturnsNothingAndTheWindowKeepsItsPlace) {
    const std::string chosen = Choose(FileListSave, [&] {
        // The typed name must not leak into the result when the window is cancelled.
        Edit("txtFilename")->setText("Delta");
        window->move(30, 40);
    });
    EXPECT_EQ(chosen, "");
    // Checks only that a position was stored, not which values.
    EXPECT_FALSE(store->Read("frmFiles", "Top").empty());
    EXPECT_FALSE(store->Read("frmFiles", "Left").empty());
}

TEST_F(JobWindowTest, RenameOntoAnotherJobFailsAndTheLabelReturns) {
    // A toolpath file beside the job shows that a refused rename leaves both folders alone.
    tmp.Write("paths/Alpha.pst", "N1");
    Choose(FileListOpen, [&] {
        Click(Item("Alpha"));
        window->findChild<QAction*>("Rename")->trigger();
        // OK is disabled while a label is being edited and comes back when the edit ends.
        EXPECT_FALSE(Button("cmdOk")->isEnabled());
        // The view creates this line edit as its child when editing starts, so it can be looked up
        // only after the trigger.
        auto* editor = List()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText("Beta");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(Button("cmdOk")->isEnabled());
    });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Filename already in use");
    // The label had been edited to Beta, so finding Alpha again proves that the old text was put
    // back.
    EXPECT_NE(Item("Alpha"), nullptr);
    EXPECT_TRUE(platform::FileExists(tmp.Path() + "geo/Alpha.Geo"));
    EXPECT_TRUE(platform::FileExists(tmp.Path() + "paths/Alpha.pst"));
}

TEST_F(JobWindowTest, RenameMovesTheWholeJob) {
    tmp.Write("paths/Alpha.pst", "N1");
    std::string name;
    Choose(FileListOpen, [&] {
        Click(Item("Alpha"));  // builds its thumbnail too
        window->findChild<QAction*>("Rename")->trigger();
        auto* editor = List()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText("Omega");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // Read while the window is up: the name box must follow the renamed row.
        name = Edit("txtFilename")->text().toStdString();
    });
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(name, "Omega");
    EXPECT_TRUE(platform::FileExists(platform::ResolvePath(tmp.Path() + "geo/Omega.Geo")));
    // This thumbnail exists only because the click on Alpha built one, which the rename then had
    // to move along with the drawing and the toolpath.
    EXPECT_TRUE(platform::FileExists(platform::ResolvePath(tmp.Path() + "geo/tmb/Omega.tmb")));
    EXPECT_TRUE(platform::FileExists(platform::ResolvePath(tmp.Path() + "paths/Omega.pst")));
    EXPECT_FALSE(platform::FileExists(platform::ResolvePath(tmp.Path() + "geo/Alpha.Geo")));
}

TEST_F(JobWindowTest, DeletingTheFirstJobLeavesNoneSelected) {
    // The scripted reply to the confirmation, which is the one message counted at the end.
    ui.answers = {platform::MsgAnswer::Yes};
    std::string name;
    Choose(FileListOpen, [&] {
        Click(Item("Alpha"));
        QTest::keyClick(List(), Qt::Key_Delete);
        name = Edit("txtFilename")->text().toStdString();
        // Beta and Gamma remain, yet neither takes over the selection, so OK could not act on a
        // job nobody picked.
        EXPECT_TRUE(List()->selectedItems().isEmpty());
    });
    EXPECT_EQ(name, "");
    EXPECT_EQ(Item("Alpha"), nullptr);
    EXPECT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_FALSE(platform::FileExists(platform::ResolvePath(tmp.Path() + "geo/Alpha.Geo")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, Msg(draw::ToldrawText::DeleteFile));
}

TEST_F(JobWindowTest, AJobWithoutThumbnailGetsOneAndTheDrawingStaysAsItWas) {
    // Puts a line into the open drawing, so that there is something to disturb when the window
    // loads Beta to picture it.
    ElementBuffer& e = d.CurrentElement;
    e = ElementBuffer{};
    e.Type = TypeLine;
    e.Colour = 7;
    e.V[4] = 1;
    ++d.LastElementIndex;
    ASSERT_TRUE(SaveElem(d, d.LastElementIndex));
    const int32_t last = d.LastElementIndex;
    bool pictured = false;
    Choose(FileListOpen, [&] {
        Click(Item("Beta"));
        pictured = !Button("picBMP")->icon().isNull();
    });
    // Building the thumbnail loads another job's elements; the last index must be back where it
    // was.
    EXPECT_EQ(d.LastElementIndex, last);
    EXPECT_TRUE(pictured);
    // The name is in capitals here; ResolvePath finds the file in whatever letter case it was
    // written.
    const QImage thumbnail(QString::fromStdString(platform::ResolvePath(tmp.Path() + "geo/tmb/BETA.TMB")));
    ASSERT_FALSE(thumbnail.isNull());
    // The job's elements were drawn on the black background, away from its corners.
    int lit = 0;
    // Counts the pixels that are not black. In a picture of 160 by 120 a quarter is 4800, so
    // between 21 and 4799 must be lit: enough to prove a drawing, too few for a filled picture.
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x) lit += thumbnail.pixelColor(x, y) != QColor(Qt::black);
    EXPECT_EQ(thumbnail.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_GT(lit, 20);
    EXPECT_LT(lit, thumbnail.width() * thumbnail.height() / 4);
}

TEST_F(JobWindowTest, StoredPlaceIsKeptOnTheScreen) {
    struct Case {
        const char *top, *left;
        bool clampedTop;
        int y, x;  // pixels, when not clamped
    };
    // A negative top and an unreadable left both become 0. A top far below the screen is pulled up
    // until the window just fits: with a screen 600 high and a window 400 high, to 200.
    for (const Case& c : {Case{"-5", "abc", false, 0, 0}, Case{"99999999", "0", true, 0, 0}}) {
        store->Write("frmFiles", "Top", c.top);
        store->Write("frmFiles", "Left", c.left);
        // A fresh window reads the place again.
        window = std::make_unique<JobWindowDialog>(JobWindowContext{d, files, renderer, state, *store});
        QPoint at;
        QRect screen;
        Choose(FileListOpen, [&] {
            // Position and screen are taken while the window is shown, before Choose closes it.
            at = window->pos();
            screen = window->screen()->geometry();
        });
        EXPECT_EQ(at.x(), c.x) << c.left;
        EXPECT_EQ(at.y(), c.clampedTop ? screen.height() - window->height() : c.y) << c.top;
    }
}

TEST_F(JobWindowTest, DateColumnSortsDescendingFirstThenAscending) {
    for (const auto& [job, date] : {std::pair{"Alpha", "2026-01-02"}, {"Beta", "2026-03-04"}, {"Gamma", "2025-12-31"}}) {
        QFile file(QString::fromStdString(tmp.Path() + "geo/" + job + ".Geo"));
        // Append opens the file for writing without emptying it; setting its time needs an open
        // file.
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromString(date, Qt::ISODate), QFileDevice::FileModificationTime));
    }
    std::vector<std::string> first, second;
    auto order = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) names.push_back(List()->topLevelItem(i)->text(0).toStdString());
        return names;
    };
    Choose(FileListOpen, [&] {
        // Emits the header's signal directly, which stands for a click on the date column.
        List()->header()->sectionClicked(1);
        first = order();
        List()->header()->sectionClicked(1);
        second = order();
    });
    // The dates are dd/MM/yyyy texts and sort as text.
    EXPECT_EQ(first, (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));
    EXPECT_EQ(second, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(JobWindowTest, ChangingTheFolderListsItsJobsAndKeepsItInTheProfile) {
    // The ChangeDirectory option is what makes the folder frame visible.
    tmp.Write("Tolmara 2000.INI", "[Options]\r\nChangeDirectory=True\r\n");
    state.Ini = suite::SuiteIni(tmp.File("Tolmara 2000.INI"));
    // The user name becomes part of the section name, hence ToolPathBurnAnn below.
    state.UserName = "Ann";
    QDir().mkpath(QString::fromStdString(tmp.Path() + "other"));
    tmp.Write("other/Plate.Geo", JobDrawing);
    // The folder is entered with a trailing slash, but is kept and stored without it.
    ui.inputs = {tmp.Path() + "other/"};
    std::vector<std::string> listed;
    Choose(FileListOpen, [&] {
        EXPECT_TRUE(window->findChild<QWidget*>("fraDirectory")->isVisible());
        QTest::mouseClick(Button("cmdChange"), Qt::LeftButton);
        for (int i = 0; i < List()->topLevelItemCount(); ++i) listed.push_back(List()->topLevelItem(i)->text(0).toStdString());
    });
    EXPECT_EQ(listed, std::vector<std::string>{"Plate"});
    EXPECT_EQ(state.GeometryFolder, tmp.Path() + "other");
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnAnn", "GeometryDirectory"), tmp.Path() + "other");
    // Both folders are written, although only the geometry folder changed.
    EXPECT_EQ(state.Ini.ReadIni("ToolPathBurnAnn", "ToolPathDirectory"), state.ToolpathFolder);
}

TEST_F(JobWindowTest, StaleThumbnailsGoAndSavedJobsAreListedOnce) {
    // No job is called GONE, so merely opening the window must remove this thumbnail.
    tmp.Write("geo/tmb/GONE.TMB", "x");
    Choose(FileListOpen, [] {});
    EXPECT_FALSE(platform::FileExists(tmp.Path() + "geo/tmb/GONE.TMB"));
    window->ListSavedFile("Delta");
    window->ListSavedFile("Delta");
    window->ListSavedFile("Beta");
    // Three jobs from the fixture plus Delta. The second Delta and the existing Beta add no row,
    // and Delta is listed although no such file was written.
    EXPECT_EQ(List()->topLevelItemCount(), 4);
    EXPECT_FALSE(window->PlaceholderPicture().isNull());
}

}  // namespace
