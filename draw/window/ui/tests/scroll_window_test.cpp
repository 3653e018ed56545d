// The arranger window as the machining side's arranger button opens it: a toolpath chosen,
// an operation picked by its thumbnail, moved, edited and excluded, and the toolpath written.
#include "draw/window/ui/backplot_window.h"
#include "draw/window/ui/scroll_window.h"
#include "draw/window/ui/tests/window_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace draw;

namespace {

// A plate outline and then its holes.
const char* PlateThenHoles =
    "15\r\nPlate\r\n11\r\n0 2 5 1 5 1\r\n"
    "10\r\n1 7 0 1 0 1.5 5 1 1000 0 0 0 0 0 0 0 0 500\r\n"
    "0\r\n0 10 0 5 0\r\n1\r\n0 40 0 0 1000\r\n1\r\n0 40 60 0 1000\r\n1\r\n0 10 60 0 1000\r\n1\r\n0 10 0 0 1000\r\n"
    "12\r\n1 7 0 1 0 1.5 5 1 1000 0 0 0 0 0 0 0 0 500 2.153\r\n"
    "15\r\nHoles\r\n"
    "10\r\n1 7 0 2 0 1.5 5 2 800 0 0 0 0 0 0 0 0 0\r\n"
    "81\r\n0 20 20 -3 0 300 0 0 0 0 1 5\r\n0\r\n0 30 40 5 0\r\n80\r\n\r\n"
    "12\r\n1 7 0 2 0 1.5 5 2 800 0 0 0 0 0 0 0 0 0 2.153\r\n";

// Binary mode keeps the \r\n pairs, so the result can be compared byte for byte with
// PlateThenHoles. A file that cannot be opened reads as an empty string, which then fails the
// comparison instead of throwing.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScrollWindowTest : public draw::testing::WindowFixture {
protected:
    ScrollWindowTest() {
        toolpath = window->TheMachining().Settings.ToolpathFolder + "/job.pst";
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the toolpath is complete before a test opens the arranger.
        std::ofstream(toolpath, std::ios::binary) << PlateThenHoles;
    }
    // Opens the arranger from its button and runs steps on it once it shows.
    void WithArranger(std::function<void(QDialog&)> steps) {
        // Queued before the click below, because the dialog runs modally inside that click: the
        // timer fires from the dialog's own event loop, and WithArranger returns once the dialog
        // has closed. A test can therefore read the written file straight afterwards.
        QTimer::singleShot(0, window.get(), [steps] {
            QWidget* modal = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&modal] {
                modal = QApplication::activeModalWidget();
                return modal && modal->objectName() == "frmScroll";
            }, 60000));
            // The cast itself checks nothing; it relies on the object name compared in the wait
            // above.
            steps(*static_cast<QDialog*>(modal));
            // A failed ASSERT inside the steps leaves only their lambda, with the dialog still
            // open. Closing it here ends the modal loop; otherwise the click that opened it would
            // not return.
            if (modal->isVisible()) modal->findChild<QPushButton*>("cmdClose")->click();
        });
        window->findChild<QPushButton*>("tbFunctionButton_0")->click();
    }
    // Emits activated by hand, since QComboBox sends it for a user's choice and not for
    // setCurrentIndex. The box's current index stays as it was. A name that is not listed gives -1
    // and ends only Pick, so the caller's steps go on.
    static void Pick(QDialog& d, const char* name) {
        const int index = d.findChild<QComboBox*>("cboFiles")->findText(name);
        ASSERT_GE(index, 0);
        emit d.findChild<QComboBox*>("cboFiles")->activated(index);
    }
    // k is a place in the displayed order, not an operation's number: after the plate moves down,
    // place 0 reads "2 - Holes".
    static QString Caption(QDialog& d, int k) {
        return d.findChild<QLabel*>(QString("pnlComment_%1").arg(k))->text();
    }
    void Keep(QWidget& w, const char* name) {
        if (const char* folder = std::getenv("ARRANGER_SHOTS")) w.grab().save(QString(folder) + "/" + name + ".png");
    }
    std::string toolpath;
};

TEST_F(ScrollWindowTest, OuterContourMovedLastEditedAndExcludedIsWrittenInItsNewOrder) {
    WithArranger([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Modify/Arrange Toolpath");
        EXPECT_FALSE(d.findChild<QPushButton*>("cmdOk")->isEnabled());
        Pick(d, "job");
        EXPECT_TRUE(d.findChild<QPushButton*>("cmdOk")->isEnabled());
        EXPECT_EQ(Caption(d, 0), "1 - Plate");
        EXPECT_EQ(Caption(d, 1), "2 - Holes");
        EXPECT_FALSE(d.findChild<QLabel*>("picBMP_0")->pixmap().isNull());
        EXPECT_FALSE(d.findChild<QWidget*>("pnlToolMod")->isEnabled());
        QTest::mouseClick(d.findChild<QLabel*>("picBMP_0"), Qt::LeftButton);
        // The panel may be enabled only after further events have run, so the wait keeps the event
        // loop going instead of checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&d] { return d.findChild<QWidget*>("pnlToolMod")->isEnabled(); }, 60000));
        EXPECT_EQ(d.findChild<QLineEdit*>("txtTool_5")->text(), "1000");
        EXPECT_FALSE(d.findChild<QPushButton*>("cmdUp")->isEnabled());
        // The selection moves with the operation: the feed typed below goes to the plate, now in
        // second place.
        d.findChild<QPushButton*>("cmdDown")->click();
        EXPECT_EQ(Caption(d, 0), "2 - Holes");
        EXPECT_EQ(Caption(d, 1), "1 - Plate");
        QLineEdit* feed = d.findChild<QLineEdit*>("txtTool_5");
        feed->setFocus();
        // Without the selection the typed digits would join the old 1000 instead of replacing it.
        feed->selectAll();
        QTest::keyClicks(feed, "900");
        QTest::keyClick(feed, Qt::Key_Return);
        d.findChild<QCheckBox*>("chkInclude_0")->click();  // the holes, now first
        Keep(d, "scroll22-arranger-window");
        d.findChild<QPushButton*>("cmdOk")->click();
        EXPECT_FALSE(d.isVisible());
    });
    const std::string written = Read(toolpath);
    // "15", "Holes" and their two line ends make 2 + 2 + 5 + 2 = 11 characters. The holes are
    // still written although they are excluded; the exclusion shows in the operation table below.
    EXPECT_EQ(written.substr(0, 11), "15\r\nHoles\r\n");
    const size_t plate = written.find("15\r\nPlate\r\n");
    ASSERT_NE(plate, std::string::npos);
    // The plate follows another offset: its tool record stays a tool change (10), and its
    // moves take the new feed.
    EXPECT_EQ(written.find("\n14\r\n"), std::string::npos);
    // The plate's first move, "0 40 0 0 1000" in the input, with only its last value changed.
    EXPECT_NE(written.find("1\r\n0 40 0 0 900\r\n"), std::string::npos);
    const std::vector<OperationEntry>& table = window->Replays()->Arranger().List().State().OperationTable;
    // The table follows the new order, so entry 0 is the excluded holes, marked -1, and entry 1
    // the plate.
    EXPECT_EQ(table[0].Excluded, -1);
    EXPECT_EQ(table[1].Excluded, 0);
    EXPECT_FALSE(std::filesystem::exists(window->TheMachining().Settings.WorkFolder + "$PATH1.pst"));
}

// A toolpath's file name is the file system's: listed in its own letters, and picked and
// written back under the same name.
TEST_F(ScrollWindowTest, AToolpathNamedInItsOwnLettersIsListedPickedAndWritten) {
    // The escapes are UTF-8, two bytes to a letter. A hex escape takes in every hex digit after
    // it, so a letter from a to f placed directly behind one would become part of it.
    const std::string own = window->TheMachining().Settings.ToolpathFolder + "/Blech \xC3\xA4\xC3\xB6\xC3\xBC.pst";
    // Renamed, not copied, so the folder holds a single file and the count at the end can reveal a
    // second one. From here on the toolpath member names a file that is gone.
    std::filesystem::rename(toolpath, own);
    WithArranger([](QDialog& d) {
        Pick(d, "Blech \xC3\xA4\xC3\xB6\xC3\xBC");  // "Blech äöü"
        EXPECT_EQ(Caption(d, 0), "1 - Plate");
        QTest::mouseClick(d.findChild<QLabel*>("picBMP_0"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&d] { return d.findChild<QWidget*>("pnlToolMod")->isEnabled(); }, 60000));
        d.findChild<QPushButton*>("cmdDown")->click();
        d.findChild<QPushButton*>("cmdOk")->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Read(own).substr(0, 11), "15\r\nHoles\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(window->TheMachining().Settings.ToolpathFolder),
                            std::filesystem::directory_iterator{}),
              1)
        << "no second toolpath under another name";
}

TEST_F(ScrollWindowTest, EscapeLeavesTheToolpathAndRemovesTheOperationFiles) {
    WithArranger([](QDialog& d) {
        Pick(d, "job");
        // Sent to the dialog itself, so the result does not depend on which field has the focus.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    // The whole file is compared, so even a rewrite that only changed line ends would fail.
    EXPECT_EQ(Read(toolpath), PlateThenHoles);
    EXPECT_FALSE(std::filesystem::exists(window->TheMachining().Settings.WorkFolder + "$PATH1.pst"));
}

}  // namespace
