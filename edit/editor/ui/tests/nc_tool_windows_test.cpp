/*
 * Drives the editor's search, replace, renumber, axis transform and extents windows through the
 * same menu actions, fields and buttons a user works, then checks the program's bytes. Each test
 * builds its own Editor, loads a short NC program, triggers a menu action by its object name and
 * reaches the tool's window through the frame's Tools(). Messages, beeps and prepared answers go
 * through a scripted UI host, so no real message box waits for a click. A tool's window outlives
 * its run, so later steps of a test can meet what earlier ones left in its fields. The renumber
 * window holds up the triggering call until it closes, so its clicks are queued on a timer
 * beforehand.
 */
#include "edit/editor/display_text.h"
#include "edit/editor/ui/axis_transform_window.h"
#include "edit/editor/ui/editor_frame.h"
#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/extents_display.h"
#include "edit/editor/ui/find_windows.h"
#include "edit/editor/ui/nc_tools.h"
#include "edit/editor/ui/renumber_window.h"
#include "platform/testing/scripted_ui_host.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace toledit {
namespace {

using platform::MsgAnswer;
using platform::testing::ScriptedUiHost;

// The NC program of the demo part as Tolpost writes it, in short.
const char* const kProgram =
    "%\r\nN0010 G90 G71\r\nN0020 G00 X10.5 Y-3\r\nN0030 G01 X60 Y-3 F200\r\nN0040 G01 X60 Y40\r\n"
    "N0050 G01 X10.5 Y40\r\nN0060 G01 X10.5 Y-3\r\nN0070 M30\r\n%";

// The fixture for the tests below. The frame takes references to state and ui, so both must stay
// declared before it: members are built in declaration order and destroyed in reverse.
struct Editor {
    EditorState state;
    ScriptedUiHost ui;
    EditorFrame frame{state, ui};
    EditorWindow* doc = nullptr;
    Editor() {
        frame.Load("");
        frame.resize(900, 600);
        doc = frame.ActiveDocument();
        // The text goes in after Load and the lookup of the active document, so a test starts from
        // kProgram whatever an empty load puts there.
        doc->SetText(kProgram);
    }
    // The lookup is by object name and its result is not checked, so a misspelt or renamed item
    // crashes the test instead of failing an expectation.
    void Trigger(const char* item) { doc->findChild<QAction*>(item)->trigger(); }
    // The cursor before the byte at pos.
    void Caret(size_t pos) {
        // The selection is set in the document first and then shown in the control. Without the
        // second call the control's own cursor would stay where it was.
        doc->Document().Select(pos, 0);
        doc->Text1().ShowDocumentSelection();
    }
    std::string Bytes() { return doc->Document().Bytes(); }
};

// With a shot folder named in the environment, a window's picture is kept there.
void Shot(QWidget* w, const char* name) {
    // An unset variable gives null, so an ordinary run writes no pictures.
    const char* folder = std::getenv("TOLMARA_SHOT_DIR");
    if (!folder) return;
    // The result of save is ignored and no folder is created: a wrong path loses the picture but
    // fails no test.
    w->grab().save(QString("%1/edit25a-%2.png").arg(folder, name));
}

// Looks a child up by type and object name. EXPECT_TRUE records a missing child by name but does
// not stop, so a caller that uses the result at once still crashes, with the name already in the
// log.
template <class T>
T* Child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_TRUE(c) << name;
    return c;
}

TEST(FindWindows, FindStepsThroughMatchesAndSaysWhenNoneIsLeft) {
    Editor e;
    // The search runs on from the cursor, so starting at byte 0 puts both X60 words, in N0030 and
    // N0040, ahead of it.
    e.Caret(0);
    e.Trigger("mnuSFind");
    FindTextWindow* find = e.frame.Tools().FindWindow();
    ASSERT_TRUE(find && find->isVisible());
    EXPECT_EQ(find->Text1->text(), "") << "nothing selected: an empty find field";
    EXPECT_FALSE(find->cmdFind->isEnabled());
    find->Text1->setText("x60");
    // The field holds a small x and the program a capital one, so there is a match only with case
    // ignored.
    find->options.chkCase->setChecked(false);
    ASSERT_TRUE(find->cmdFind->isEnabled());
    Shot(find, "find");
    find->cmdFind->click();
    EXPECT_EQ(e.doc->Document().SelectedBytes(), "X60");
    const size_t first = e.doc->Document().SelStart();
    e.Trigger("mnuSFindNext");
    EXPECT_GT(e.doc->Document().SelStart(), first);
    EXPECT_EQ(e.doc->Text1().textCursor().selectedText(), "X60");
    // The second X60 was the last one. The third search does not wrap round to N0030; it reports
    // that nothing is left, quoting the text as typed, not as matched.
    e.Trigger("mnuSFindNext");
    ASSERT_EQ(e.ui.messages.size(), 1u);
    EXPECT_EQ(e.ui.messages[0].text, "Text \"x60\" not found!");
    EXPECT_EQ(e.ui.messages[0].title, "Toledit");
    EXPECT_EQ(e.Bytes(), kProgram);
}

// Keys typed after Search > Find go into the find field, never into the program; the tool
// windows float above the editor's frame alone, so its message boxes come up above them.
TEST(FindWindows, FindTakesTheKeysAndFloatsAboveItsFrameOnly) {
    Editor e;
    // The frame must be shown and the events processed before the window opens, since activation
    // and focus arrive as events and the focus checks below depend on them.
    e.frame.show();
    QApplication::processEvents();
    e.Trigger("mnuSFind");
    QApplication::processEvents();
    FindTextWindow* find = e.frame.Tools().FindWindow();
    ASSERT_TRUE(find && find->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), find);
    ASSERT_EQ(QApplication::focusWidget(), find->Text1);
    for (const char c : std::string("ZZZ")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::ShiftModifier, QString(c));
        // The key goes to whichever widget has the focus, not to the find field by name. If the
        // program's text had kept the focus, the letters would land there and the check of the
        // bytes below would fail.
        QApplication::sendEvent(QApplication::focusWidget(), &key);
    }
    // Enter in the field starts the search as the Find button does. ZZZ is not in the program, so
    // the single message proves that the search ran.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(QApplication::focusWidget(), &enter);
    EXPECT_EQ(find->Text1->text(), "ZZZ");
    ASSERT_EQ(e.ui.messages.size(), 1u);
    EXPECT_EQ(e.ui.messages[0].text, "Text \"ZZZ\" not found!");
    EXPECT_EQ(e.Bytes(), kProgram);

    // The lookup by name in the loop needs these windows to exist, so each is opened first;
    // frmFind is still there from above.
    e.Trigger("mnuSReplace");
    e.Trigger("mnuOAscii");
    for (const char* name : {"frmFind", "frmReplace", "FrmAscii"}) {
        auto* w = e.frame.findChild<QWidget*>(name);
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->parentWidget(), &e.frame) << name;
        EXPECT_EQ(w->windowType(), Qt::Tool) << name;
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << name;
    }
}

TEST(FindWindows, FindNextWithoutFindTextOpensTheFindWindow) {
    Editor e;
    // A new editor has no find text yet, so there is nothing to repeat: the window opens and no
    // message is shown.
    e.Trigger("mnuSFindNext");
    ASSERT_TRUE(e.frame.Tools().FindWindow());
    EXPECT_TRUE(e.frame.Tools().FindWindow()->isVisible());
    EXPECT_TRUE(e.ui.messages.empty());
}

TEST(FindWindows, ReplaceAllIsOneUndoStep) {
    Editor e;
    e.Trigger("mnuSReplace");
    ReplaceTextWindow* r = e.frame.Tools().ReplaceWindow();
    ASSERT_TRUE(r);
    // An empty replacement is allowed, but an empty find text is not, so both buttons wait for
    // Text1.
    EXPECT_FALSE(r->cmdReplace->isEnabled()) << "no find text, whatever the rest";
    EXPECT_FALSE(r->cmdVerify->isEnabled());
    r->Text1->setText("G01");
    r->Text2->setText("G1");
    EXPECT_TRUE(r->cmdReplace->isEnabled());
    Shot(r, "replace");
    r->cmdReplace->click();
    EXPECT_EQ(e.Bytes().find("G01"), std::string::npos);
    EXPECT_NE(e.Bytes().find("N0030 G1 X60"), std::string::npos);
    // A changed document is marked with -1, not 1, so a comparison with 1 or true would miss it.
    EXPECT_EQ(e.state.Slots[e.doc->Slot()].Dirty, -1);
    QAction* undo = e.doc->findChild<QAction*>("mnuEUndo");
    ASSERT_TRUE(undo->isEnabled());
    // The program holds four G01 words, N0030 to N0060. One Undo must bring all four back; a step
    // for each match would leave three of them replaced.
    undo->trigger();
    EXPECT_EQ(e.Bytes(), kProgram);

    r->Text1->setText("G02");
    // A run without a match reports it and leaves the bytes as the Undo above restored them.
    r->cmdReplace->click();
    ASSERT_EQ(e.ui.messages.size(), 1u);
    EXPECT_EQ(e.ui.messages[0].text, "Text \"G02\" not found!");
    EXPECT_EQ(e.Bytes(), kProgram);
}

// Replace All that the rule greys out says why, and the reason goes once Match Case is ticked.
TEST(FindWindows, GreyedReplaceAllSaysWhy) {
    Editor e;
    // Each line is 14 bytes. 4681 lines make 65534, still within the limit, so the loop adds one
    // more and stops at 65548, just past 64 KB.
    std::string large;
    while (large.size() <= 65536) large += "N1 G01 X1 Y2\r\n";
    e.doc->SetText(large);
    // The large mark is set here by hand, next to a text that really is over the limit.
    e.doc->SetLargeDocument(true);
    e.Trigger("mnuSReplace");
    ReplaceTextWindow* r = e.frame.Tools().ReplaceWindow();
    // The rule needs case to be ignored as well as a large document, so the box is cleared here
    // and ticked again below to lift it.
    r->options.chkCase->setChecked(false);
    r->Text1->setText("G01");
    EXPECT_FALSE(r->cmdReplace->isEnabled());
    EXPECT_TRUE(r->lblReplaceAllRule->isVisible());
    EXPECT_TRUE(r->lblReplaceAllRule->text().contains("64 KB"));
    // The reason stands in two places, the label and the button's tip, and both must carry the
    // same words.
    EXPECT_EQ(r->cmdReplace->toolTip(), r->lblReplaceAllRule->text());
    Shot(r, "replace-greyed");
    r->options.chkCase->click();
    EXPECT_TRUE(r->cmdReplace->isEnabled());
    EXPECT_FALSE(r->lblReplaceAllRule->isVisible());
    r->Text1->clear();
    EXPECT_FALSE(r->lblReplaceAllRule->isVisible()) << "an empty find text needs no reason";
}

TEST(FindWindows, VerifyAsksAtEachMatchAndCancelKeepsWhatWasReplaced) {
    Editor e;
    e.Caret(0);
    e.Trigger("mnuSReplace");
    ReplaceTextWindow* r = e.frame.Tools().ReplaceWindow();
    r->Text1->setText("G01");
    r->Text2->setText("G1");
    r->cmdVerify->click();
    ReplaceConfirmWindow* ask = e.frame.Tools().ConfirmWindow();
    ASSERT_TRUE(ask && ask->isVisible());
    EXPECT_EQ(e.doc->Document().SelectedBytes(), "G01");
    Shot(ask, "verify");
    // The matches come in program order: Yes replaces the one in N0030, No passes over N0040, and
    // the question then stands at N0050, where Cancel ends the run. Only N0030 is changed.
    Child<QPushButton>(ask, "Command1")->click();  // Yes
    Child<QPushButton>(ask, "Command2")->click();  // No
    ASSERT_TRUE(ask->isVisible());
    Child<QPushButton>(ask, "Command3")->click();  // Cancel
    EXPECT_FALSE(ask->isVisible());
    EXPECT_NE(e.Bytes().find("N0030 G1 X60"), std::string::npos);
    EXPECT_NE(e.Bytes().find("N0040 G01 X60"), std::string::npos);
    EXPECT_NE(e.Bytes().find("N0050 G01"), std::string::npos);
    EXPECT_EQ(e.doc->Text1().toPlainText(), DisplayAll(e.doc->Document(), MakeDisplayStyle(248)))
        << "the window shows each replacement";
    // Cancel ends the run without the not-found message, so the single message expected further
    // down belongs to the second run.
    EXPECT_TRUE(e.ui.messages.empty());

    // Yes to every match: the run ends with the not-found message, and Undo takes it all back.
    const std::string once = e.Bytes();
    // The first run left the selection further down, so the cursor goes back to the top to reach
    // the G01 that was passed over.
    e.Caret(0);
    r->cmdVerify->click();
    // Three matches are left, so three clicks are enough. The bound of 10 keeps a window that does
    // not close from looping for ever.
    for (int n = 0; n < 10 && ask->isVisible(); ++n) Child<QPushButton>(ask, "Command1")->click();
    EXPECT_FALSE(ask->isVisible());
    EXPECT_EQ(e.Bytes().find("G01"), std::string::npos);
    ASSERT_EQ(e.ui.messages.size(), 1u);
    EXPECT_EQ(e.ui.messages[0].text, "Text \"G01\" not found!");
    // Each run is an undo step of its own: this goes back to the text after the first run, which
    // has one G1, and not to kProgram.
    e.Trigger("mnuEUndo");
    EXPECT_EQ(e.Bytes(), once);
}

TEST(RenumberWindow, ProposesFromTheProgramAndRenumbersFromTheCursor) {
    Editor e;
    const std::string program = kProgram;
    e.Caret(program.find("N0030"));
    bool proposed = false;
    // Trigger does not return while the renumber window is open, so the lambda is queued first and
    // runs inside the window's event loop. An ASSERT in it leaves only the lambda, not the test,
    // which is why the outcome is carried out in a variable.
    QTimer::singleShot(0, [&] {
        RenumberWindow* w = e.frame.Tools().RenumWindow();
        ASSERT_TRUE(w && w->isVisible());
        // The cursor is at N0030 and the next block is N0040: start 30, step 40 - 30 = 10, and 4
        // digits as in 0030.
        proposed = w->Text1->text() == "30" && w->Text2->text() == "10" && w->Text3->text() == "4";
        w->Text1->setText("10");
        w->Text2->setText("5");
        // A width of 0 writes numbers without leading zeros, so the first is N10 and not N0010.
        w->Text3->setText("0");
        Shot(w, "renumber");
        w->Command1->click();
    });
    e.Trigger("mnuERenumber");
    EXPECT_TRUE(proposed);
    // The two blocks before the cursor keep N0010 and N0020. From the cursor on, the five blocks
    // get 10, 15, 20, 25 and 30, and the closing % gets no number.
    EXPECT_EQ(e.Bytes(),
              "%\r\nN0010 G90 G71\r\nN0020 G00 X10.5 Y-3\r\nN10 G01 X60 Y-3 F200\r\nN15 G01 X60 Y40\r\n"
              "N20 G01 X10.5 Y40\r\nN25 G01 X10.5 Y-3\r\nN30 M30\r\n%");
    e.Trigger("mnuEUndo");
    EXPECT_EQ(e.Bytes(), kProgram);

    QTimer::singleShot(0, [&] { e.frame.Tools().RenumWindow()->Command2->click(); });
    e.Trigger("mnuERenumber");
    EXPECT_EQ(e.Bytes(), kProgram) << "Cancel changes nothing";
    RenumberWindow* w = e.frame.Tools().RenumWindow();
    EXPECT_EQ(w->Text1->text() + "," + w->Text2->text() + "," + w->Text3->text(), "10,10,4")
        << "proposed from the first two blocks";

    // Without an N word the window shows what it showed last; once closed, its defaults.
    e.doc->SetText("G00 X1\r\n");
    QString shown;
    QTimer::singleShot(0, [&] {
        shown = w->Text1->text() + "," + w->Text2->text() + "," + w->Text3->text();
        // Closing differs from the Cancel button used above: after Cancel the next opening still
        // showed 10,10,4, while after this one it starts from 1,1,0.
        w->close();
    });
    e.Trigger("mnuERenumber");
    EXPECT_EQ(shown, "10,10,4");
    QTimer::singleShot(0, [&] {
        shown = w->Text1->text() + "," + w->Text2->text() + "," + w->Text3->text();
        w->Command2->click();
    });
    e.Trigger("mnuERenumber");
    EXPECT_EQ(shown, "1,1,0");
    EXPECT_EQ(e.Bytes(), "G00 X1\r\n");
}

// Block-delete lines take their number like any other block, unless the box keeps them; the
// proposal reads no N out of a comment.
TEST(RenumberWindow, NumbersBlockDeleteLinesAndProposesFromBlocksOnly) {
    Editor e;
    // The first line ends in an N followed by a bracket, inside a comment. The first real N word
    // is N10, and the step comes from the block-delete line: 20 - 10 = 10, where N30 would have
    // given 20.
    const std::string program = "(PLATE 200X100 BURN)\r\nN10 G00 X0\r\n/N20 M08\r\nN30 G01 X5\r\n";
    struct Case {
        bool keepSlashLines;
        const char* expected;
    } cases[] = {
        {false, "(PLATE 200X100 BURN)\r\nN100 G00 X0\r\n/N110 M08\r\nN120 G01 X5\r\n"},
        {true, "(PLATE 200X100 BURN)\r\nN100 G00 X0\r\n/N20 M08\r\nN110 G01 X5\r\n"},
    };
    for (const Case& c : cases) {
        // The run before changed the text, so each case loads it afresh and puts the cursor back
        // at the start.
        e.doc->SetText(program);
        e.Caret(0);
        QString proposed;
        QTimer::singleShot(0, [&] {
            RenumberWindow* w = e.frame.Tools().RenumWindow();
            ASSERT_TRUE(w && w->isVisible());
            proposed = w->Text1->text() + "," + w->Text2->text() + "," + w->Text3->text();
            w->Text1->setText("100");
            w->Text3->setText("0");
            // With the box ticked, /N20 keeps its number and uses none up: the line after it gets
            // 110. Unticked, it takes 110 itself, behind its slash, and the next line gets 120.
            w->Check1->setChecked(c.keepSlashLines);
            w->Command1->click();
        });
        e.Trigger("mnuERenumber");
        EXPECT_EQ(proposed, "10,10,2");
        EXPECT_EQ(e.Bytes(), c.expected);
    }
}

// The focus comes back to the text from the tool's window: the snapshot from before the tool
// stays, so Undo takes back the tool's change, and only the focus gain after that takes a new
// snapshot.
TEST(NcToolUndo, FocusComingBackFromTheToolKeepsTheSnapshot) {
    Editor e;
    // Sends a focus loss and a focus gain straight to the text control, so the test does not
    // depend on which window the desktop makes active.
    auto focusAway = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&e.doc->Text1(), &out);
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&e.doc->Text1(), &in);
    };
    focusAway();
    e.Trigger("mnuSReplace");
    ReplaceTextWindow* r = e.frame.Tools().ReplaceWindow();
    r->Text1->setText("M30");
    r->Text2->setText("M02");
    r->cmdReplace->click();
    // This focus gain follows a tool's change. If it took a snapshot, Undo would return to the
    // text with M02 instead of the one with M30.
    focusAway();
    QAction* undo = e.doc->findChild<QAction*>("mnuEUndo");
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(e.Bytes(), kProgram);
    // Removes the leading % without a tool, so the next focus gain records the program as it is
    // without that byte.
    e.doc->Text1().EditBytes(0, 1, "");
    focusAway();
    undo->trigger();
    EXPECT_EQ(e.Bytes(), std::string(kProgram).substr(1)) << "the next focus gain took a snapshot again";
}

TEST(ScaleWindow, ShiftsXAndScalesYInTheWindowsFormat) {
    Editor e;
    e.Trigger("mnuScale");
    AxisTransformWindow* w = e.frame.Tools().ScaleWindow();
    ASSERT_TRUE(w && w->isVisible());
    // The examples show the limits on decimals, at least 1 and at most 3 at the start: 1 is filled
    // up to 1.0, and the longest example has three places.
    EXPECT_EQ(w->examples[0]->text(), "1.0");
    EXPECT_EQ(w->examples[1]->text(), "1.235");
    EXPECT_EQ(w->examples[2]->text(), "-0.005");
    EXPECT_EQ(w->examples[3]->text(), "0.5");
    // Raising the minimum to 4 would put it above the maximum of 3, so the maximum moves up with
    // it, and 1.0 becomes 1.0000.
    w->Text6->setText("4");
    EXPECT_EQ(w->Text5->text(), "4") << "the maximum follows a larger minimum";
    EXPECT_EQ(w->examples[0]->text(), "1.0000");
    w->Text6->setText("1");
    w->Text5->setText("3");
    w->Text2->setText("0");
    // setText does not send editingFinished, which a user leaving the field would cause, so the
    // test sends it to start the field's check.
    emit w->Text2->editingFinished();
    EXPECT_EQ(w->Text2->text(), "1") << "the factor field refuses 0";
    EXPECT_EQ(e.ui.beeps.size(), 1u);
    Shot(w, "axis-xform");

    w->Text1->setText("X");
    w->operations[0]->click();  // Add
    w->Text2->setText("100");
    w->Command1->click();
    EXPECT_FALSE(w->isVisible());
    // 10.5 + 100 = 110.5. 60 + 100 = 160 is written as 160.0 because one decimal is the minimum.
    // The Y words are not named in Text1 and stay as they were.
    EXPECT_NE(e.Bytes().find("N0020 G00 X110.5 Y-3\r\n"), std::string::npos) << e.Bytes();
    EXPECT_NE(e.Bytes().find("N0030 G01 X160.0 Y-3"), std::string::npos);
    e.Trigger("mnuScale");
    w->Text1->setText("Y");
    w->operations[2]->click();  // Multiply
    w->Text2->setText("2");
    w->Command1->click();
    // The second run works on the result of the first: X stays at 110.5, and Y becomes -3 * 2 =
    // -6.0 and 40 * 2 = 80.0.
    EXPECT_NE(e.Bytes().find("N0020 G00 X110.5 Y-6.0\r\n"), std::string::npos) << e.Bytes();
    EXPECT_NE(e.Bytes().find("N0040 G01 X160.0 Y80.0\r\n"), std::string::npos);

    e.doc->SetText("G01 X1.2.3\r\n");
    e.Trigger("mnuScale");
    w->Text1->setText("X");
    w->Command1->click();
    EXPECT_EQ(e.Bytes(), "G01 X1.2.3\r\n");
    ASSERT_FALSE(e.ui.messages.empty());
    EXPECT_EQ(e.ui.messages.back().text,
              "Error: the number after X in line 1 has two decimal points; the program is unchanged");
}

// A factor the field refuses (0, "-0", no number) is said, set back to 1 and nothing runs;
// the next Apply runs with the 1 the field shows. A factor that makes values too long for the
// format asks the format warning, above the window, and Cancel leaves the program.
TEST(ScaleWindow, ARefusedFactorSaysWhyAndChangesNothing) {
    Editor e;
    e.Trigger("mnuScale");
    AxisTransformWindow* w = e.frame.Tools().ScaleWindow();
    ASSERT_TRUE(w && w->isVisible());
    for (const char* typed : {"abc", "-0", "0", ""}) {
        SCOPED_TRACE(typed);
        // Cleared for each typed text, so that the count of one below belongs to this refusal
        // alone.
        e.ui.messages.clear();
        w->Text2->setText(typed);
        w->Command1->click();
        ASSERT_EQ(e.ui.messages.size(), 1u);
        EXPECT_EQ(e.ui.messages[0].text,
                  "\"" + std::string(typed) + "\" is no factor: the factor must be a number other than 0. It is 1 again.");
        EXPECT_EQ(e.ui.messages[0].title, "Axis Xform");
        EXPECT_EQ(w->Text2->text(), "1");
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->Command1->isEnabled());
        EXPECT_EQ(e.Bytes(), kProgram);
    }
    // Enter in the field refuses it the same way, and runs nothing.
    e.ui.messages.clear();
    w->Text2->setText("-0");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w->Text2, &enter);
    ASSERT_EQ(e.ui.messages.size(), 1u);
    EXPECT_EQ(w->Text2->text(), "1");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(e.Bytes(), kProgram);
    w->Command1->click();
    EXPECT_FALSE(w->isVisible());
    // A factor of 1 still rewrites the values in the window's format: X60 becomes X60.0 and Y-3
    // becomes Y-3.0. F200 is no axis word and stays.
    EXPECT_NE(e.Bytes().find("N0030 G01 X60.0 Y-3.0 F200"), std::string::npos) << e.Bytes();

    e.doc->SetText(kProgram);
    e.Trigger("mnuScale");
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        << "a window above every other one hides the warning asked over the frame";
    e.ui.messages.clear();
    // 1e300 is a number other than 0, so the field accepts it. The trouble shows later, when the
    // products do not fit the format.
    w->Text2->setText("1e300");
    // The answer must be in place before the click, because the warning is asked and answered
    // during the run.
    e.ui.answers = {MsgAnswer::Cancel};
    w->Command1->click();
    ASSERT_EQ(e.ui.messages.size(), 1u);
    EXPECT_EQ(e.ui.messages[0].text, "Integer Value Larger than Specified");
    EXPECT_EQ(e.ui.messages[0].title, "WARNING! Format Error");
    EXPECT_EQ(e.Bytes(), kProgram);
}

// "XI" times -1 mirrors the part in X: the arcs change direction with it, the comment stays,
// and the window says so before Apply.
TEST(ScaleWindow, MirrorSwapsTheArcsAndLeavesComments) {
    Editor e;
    e.doc->SetText("(PLATE 200X100 BURN)\r\nG00 X10 Y5\r\nG02 X30 Y5 I10 J0\r\nG3 X10 Y5 I-10 J0\r\n");
    e.Trigger("mnuScale");
    AxisTransformWindow* w = e.frame.Tools().ScaleWindow();
    ASSERT_TRUE(w && w->isVisible());
    w->Text1->setText("XI");
    w->operations[2]->click();  // Multiply
    EXPECT_FALSE(w->lblMirror->isVisible()) << "times 1 mirrors nothing";
    w->Text2->setText("-1");
    ASSERT_TRUE(w->lblMirror->isVisible());
    EXPECT_TRUE(w->lblMirror->text().startsWith("Mirrors X:")) << w->lblMirror->text().toStdString();
    Shot(w, "axis-mirror");
    w->Command1->click();
    EXPECT_EQ(e.Bytes(),
              "(PLATE 200X100 BURN)\r\nG00 X-10.0 Y5\r\nG03 X-30.0 Y5 I-10.0 J0\r\nG2 X-10.0 Y5 I10.0 J0\r\n");
}

// "X" alone times -1 mirrors the arc centres too: every arc keeps its radius; the note says
// so, and says what a factor that also scales does not keep.
TEST(ScaleWindow, MirrorOfAnAxisAloneTakesItsCentreOffsetAlong) {
    Editor e;
    e.doc->SetText("G00 X10 Y5\r\nG02 X30 Y5 I10 J0\r\nG3 X10 Y5 I-10 J0\r\n");
    e.Trigger("mnuScale");
    AxisTransformWindow* w = e.frame.Tools().ScaleWindow();
    ASSERT_TRUE(w && w->isVisible());
    w->Text1->setText("X");
    w->operations[2]->click();
    // Typing the factor changes only the note. Nothing is applied until the click below, so the -2
    // leaves no trace in the program.
    w->Text2->setText("-2");
    EXPECT_TRUE(w->lblMirror->text().contains("R words are not scaled")) << w->lblMirror->text().toStdString();
    w->Text2->setText("-1");
    EXPECT_TRUE(w->lblMirror->text().contains("I with X")) << w->lblMirror->text().toStdString();
    EXPECT_FALSE(w->lblMirror->text().contains("R words"));
    w->Command1->click();
    EXPECT_EQ(e.Bytes(), "G00 X-10.0 Y5\r\nG03 X-30.0 Y5 I-10.0 J0\r\nG2 X-10.0 Y5 I10.0 J0\r\n");
}

TEST(ExtentsWindow, ShowsTheEnvelopeOfTheProgram) {
    Editor e;
    e.Trigger("mnuSExtents");
    ExtentsDisplay* w = e.frame.Tools().ExtentsWindow();
    ASSERT_TRUE(w && w->isVisible());
    auto text = [&](const char* name) { return Child<QLineEdit>(w, name)->text().toStdString(); };
    // A value that is not negative has a blank where the minus would stand, so " 10.5" and "-3"
    // are both right. The smallest X is 10.5 and not 0: the origin is not counted as a point of
    // the program.
    EXPECT_EQ(text("minx"), " 10.5");
    EXPECT_EQ(text("maxx"), " 60");
    EXPECT_EQ(text("miny"), "-3");
    EXPECT_EQ(text("maxy"), " 40");
    EXPECT_EQ(text("minz"), " 0");
    // Travel is the largest less the smallest value: 60 - 10.5 = 49.5 in X and 40 - (-3) = 43 in
    // Y. With no Z word, Z stays 0 throughout.
    EXPECT_EQ(text("xtrav"), " 49.5");
    EXPECT_EQ(text("ytrav"), " 43");
    EXPECT_EQ(text("ztrav"), " 0");
    // The envelope is drawn as a box, which has 12 edges, even though this program is flat in Z.
    EXPECT_EQ(w->drawregion->Drawing().edgeCount, 12);
    w->resize(640, 560);
    Shot(w, "envelope");
    Child<QPushButton>(w, "Command3D2")->click();
    EXPECT_FALSE(w->isVisible());

    // A program from a control that ends its lines in CR alone, and a single block, have
    // extents too; a value ends at the next address letter or blank.
    const struct {
        const char* program;
        const char* minx;
        const char* maxx;
    } cases[] = {
        {"G00 X-4 Y2\rG01 X8\r", "-4", " 8"},
        {"X1 Y2 no line feed", " 1", " 1"},
        {"G01 X10 D01\r\nX10 E5\r\nX2D1\r\n", " 2", " 10"},
    };
    for (const auto& c : cases) {
        e.doc->SetText(c.program);
        // Emptied first, so that a value left from the case before cannot pass for a new result.
        w->findChild<QLineEdit*>("minx")->clear();
        e.Trigger("mnuSExtents");
        ASSERT_TRUE(w->isVisible()) << c.program;
        EXPECT_EQ(text("minx"), c.minx) << c.program;
        EXPECT_EQ(text("maxx"), c.maxx) << c.program;
        Child<QPushButton>(w, "Command3D2")->click();
    }
}

// Esc pressed while a run lets its events through stops it at the next line.
TEST(NcToolCancel, EscDuringARunLeavesTheDocumentAndHidesTheEnvelope) {
    Editor e;
    std::string program;
    for (int n = 0; n < 500; ++n) program += "G01 X" + std::to_string(n) + " Y1\r\n";
    e.doc->SetText(program);
    // The key comes as the progress panel first moves, that is in the middle of the run.
    QProgressBar* progress = e.frame.findChild<QProgressBar*>("pnlProgress");
    ASSERT_TRUE(progress);
    bool armed = false;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        // Skips the start and end values, so the key falls while lines are still being worked on,
        // and disarms itself so that one run gets one Esc.
        if (!armed || value == 0 || value == 100) return;
        armed = false;
        // Posted, not sent: the key waits in the queue until the run lets events through, as a
        // real key press would. The queue takes over the event and deletes it, so it must come
        // from new.
        QApplication::postEvent(&e.doc->Text1(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    e.Trigger("mnuScale");
    // Armed after the window has opened, so that the Esc is kept for the run that Command1 starts.
    armed = true;
    e.frame.Tools().ScaleWindow()->Command1->click();
    EXPECT_FALSE(armed) << "the run showed its progress";
    // The run stopped part way, yet the bytes are all as before: a cancelled transform leaves no
    // half-changed program.
    EXPECT_EQ(e.Bytes(), program);
    EXPECT_FALSE(e.frame.Tools().ScaleWindow()->isVisible());

    armed = true;
    e.Trigger("mnuSExtents");
    EXPECT_FALSE(armed);
    EXPECT_FALSE(e.frame.Tools().ExtentsWindow()->isVisible());

    // The test is no longer armed, so this run gets no Esc and reads all 500 lines, up to X499.
    e.Trigger("mnuSExtents");
    EXPECT_TRUE(e.frame.Tools().ExtentsWindow()->isVisible()) << "an earlier Esc does not stop the next run";
    EXPECT_EQ(Child<QLineEdit>(e.frame.Tools().ExtentsWindow(), "maxx")->text(), " 499");
}

TEST(NcToolMenus, ItemsSitInTheirMenusInOrder) {
    Editor e;
    auto names = [&](const char* menu) {
        std::vector<std::string> out;
        for (QAction* a : e.doc->findChild<QMenu*>(menu)->actions())
            out.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
        return out;
    };
    const std::vector<std::string> search = {"mnuSExtents", "-", "mnuSReplace", "mnuSFind", "mnuSFindNext"};
    EXPECT_EQ(names("mnuSearch"), search);
    const std::vector<std::string> edit = names("mnuEdit");
    auto at = [&](const char* name) { return std::find(edit.begin(), edit.end(), name) - edit.begin(); };
    // A distance of 2 leaves exactly one entry between the two items. Only the distances are
    // checked, so entries before mnuETime may change freely.
    EXPECT_EQ(at("mnuERenumber"), at("mnuETime") + 2);
    EXPECT_EQ(at("mnuScale"), at("mnuERenumber") + 2);
    EXPECT_EQ(at("mnuOAllCaps"), at("mnuScale") + 2);
    QMenu* menu = e.doc->findChild<QMenu*>("mnuSearch");
    // popup returns at once, where exec would wait for a choice, so the open menu can be pictured
    // and then hidden.
    menu->popup(e.doc->mapToGlobal(QPoint(0, 0)));
    Shot(menu, "search-menu");
    menu->hide();
}

}  // namespace
}  // namespace toledit
