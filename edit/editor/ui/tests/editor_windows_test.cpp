/*
 * Drives the editor's real widgets from test code and checks what comes out as bytes: in the
 * document, in files on disk and in the messages asked. Most tests put files in a temporary
 * folder, load a frame over an EditorState and a scripted host, then act through key events, menu
 * actions found by object name, or direct calls. The host stands where a user would be: answers
 * and file choices are queued before the action, and the questions it was asked are read back
 * afterwards. State and host outlive the frame, which works on both. Settings, folders and
 * environment variables are put in place before the frame is made or loaded, because it takes them
 * up at that point.
 */
#include "edit/editor/ui/editor_frame.h"
#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/printer_surface.h"
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "platform/ui/qt_ui_host.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace toledit {
namespace {

using platform::MsgAnswer;
using platform::testing::ScriptedUiHost;
using platform::testing::TempFolder;

// One running editor for tests that need no special state. The members' order matters: the frame
// is built on state and ui, so they are declared before it and destroyed after it. The constructor
// loads at once, which leaves a single untitled window ready for use.
struct Editor {
    EditorState state;
    ScriptedUiHost ui;
    EditorFrame frame{state, ui};
    Editor() { frame.Load(""); }
    // Walks the slots from 1 to the count and leaves out those without a window, so the result is
    // in slot order and can be shorter than the count. The pointers are borrowed from the frame,
    // which keeps the windows.
    std::vector<EditorWindow*> Windows() {
        std::vector<EditorWindow*> out;
        for (int n = 1; n <= state.Slots.Count(); ++n)
            if (EditorWindow* w = frame.Document(n)) out.push_back(w);
        return out;
    }
};

// Sends a key press straight to the widget, without focus or a shown window. sendEvent returns
// after the widget has handled the key, so the caller can check the result on the next line. There
// is no release and no modifier; a key that should insert something needs its character in text.
void Key(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// Typing, Enter and the deleting keys change the bytes, and the window always shows exactly
// what the bytes hold, also when an edit splits or joins a CR LF or a lone CR.
TEST(NcTextEdit, EveryKeyEditGoesThroughTheBytes) {
    // The length is given because the text holds a NUL, where a plain literal would end. The
    // twelve bytes mix a lone CR, a CR LF and a lone LF, so random edits can meet each kind of
    // line end.
    ByteDocument doc(std::string("N1\rN2\r\nN3\n\0X", 12));
    const DisplayStyle style = MakeDisplayStyle(248);
    NcTextEdit edit(doc, style);
    // The fixed seed gives the same keys and positions in each run, so the step number printed on
    // a failure leads back to the same edit.
    std::mt19937 random(3);
    const int keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_A, Qt::Key_Left, Qt::Key_Right};
    for (int step = 0; step < 400; ++step) {
        QTextCursor c = edit.textCursor();
        // characterCount includes the closing paragraph mark, so it is at least 1, even for an
        // empty text, and the remainder runs from 0 to the position after the last character. The
        // divisor is therefore not zero and the position stays valid.
        c.setPosition(static_cast<int>(random() % (edit.document()->characterCount())));
        edit.setTextCursor(c);
        int key = keys[random() % std::size(keys)];
        Key(&edit, key, key == Qt::Key_A ? "A" : key == Qt::Key_Return ? "\r" : "");
        // Compares after each key, not just at the end, and stops at the first difference: a later
        // edit could otherwise hide the one that went wrong.
        ASSERT_EQ(edit.toPlainText(), DisplayAll(doc, style)) << step;
    }
    // Guards against a run in which the keys reached nothing: the comparisons above would hold for
    // an untouched document too.
    EXPECT_NE(doc.Size(), 12u) << "the keys really edited";
    ByteDocument fresh("G1\r\n");
    NcTextEdit second(fresh, style);
    // The cursor goes behind the last line end, so G starts a new line and Enter closes it:
    // "G1\r\n" becomes "G1\r\nG" and then "G1\r\nG\r\n".
    second.moveCursor(QTextCursor::End);
    Key(&second, Qt::Key_G, "G");
    Key(&second, Qt::Key_Return, "\r");
    EXPECT_EQ(fresh.Bytes(), "G1\r\nG\r\n") << "Enter writes the program's own line end";
    Key(&second, Qt::Key_Backspace);
    EXPECT_EQ(fresh.Bytes(), "G1\r\nG") << "one Backspace takes a whole CR LF";
}

TEST(NcTextEdit, CopyAndPasteCarryTheExactBytes) {
    // These bytes are the ones a plain text copy could alter: a NUL, a lone CR beside a CR LF, and
    // a byte above 127. The length of 6 keeps the NUL from ending the string.
    ByteDocument a(std::string("%\0\r\xF8\r\n", 6)), b("X");
    const DisplayStyle style = MakeDisplayStyle(248);
    NcTextEdit from(a, style), to(b, style);
    from.selectAll();
    from.CopyToClipboard();
    to.moveCursor(QTextCursor::End);
    to.PasteFromClipboard();
    // The paste lands behind the X because the cursor was moved to the end first. The bytes are
    // compared before the display, since two different byte sequences could look the same on
    // screen.
    EXPECT_EQ(b.Bytes(), "X" + a.Bytes());
    EXPECT_EQ(to.toPlainText(), DisplayAll(b, style));
}

// Ending the program with its frame still on the screen (the session ends, the program is
// told to quit) takes the frame down while it is shown: its windows go with it, quietly.
TEST(EditorFrame, FrameTakenDownWhileShownEndsQuietly) {
    TempFolder dir;
    dir.Write("A.NC", "G0 X1\r\n");
    EditorState state;
    ScriptedUiHost ui;
    // Held by pointer so that the test can destroy the frame at a chosen moment, while state and
    // ui live on. The host's messages can then still be read after the frame is gone.
    auto frame = std::make_unique<EditorFrame>(state, ui);
    frame->show();
    frame->Load("");
    ASSERT_TRUE(frame->LoadDocument(dir.File("A.NC")));
    frame->NewDocument();
    // Lets the pending show and layout events run, so the frame and its two windows are really up
    // when the frame is destroyed.
    QApplication::processEvents();
    frame.reset();
    EXPECT_TRUE(ui.messages.empty());
}

// The frame opens at its usual size where the screen has room, smaller where it has not, and
// always whole on the screen's free area with the window manager's border around it: the
// panels at its foot (progress, size) stay in view.
TEST(EditorFrame, OpensWholeOnTheScreensFreeArea) {
    // One placement to work out. The expected rectangle has the size without the border but the
    // corner with it. For 1280 x 800 and a border of 16 x 48, the width 1200 + 16 = 1216 fits and
    // is centred at (1280 - 1216) / 2 = 32, while the height 800 + 48 does not fit and shrinks to
    // 800 - 48 = 752 at the top.
    struct Case {
        const char* name;
        QRect area;
        QSize border;
        // Where the frame stands already; without a value it is centred. A given corner is kept if
        // the frame fits there and is otherwise moved back just far enough: 500 becomes 1280 -
        // 1202 = 78, while 10 stays 10.
        std::optional<QPoint> corner;
        QRect expected;
    } cases[] = {
        {"1280 x 800", QRect(0, 0, 1280, 800), QSize(16, 48), std::nullopt, QRect(32, 0, 1200, 752)},
        {"room to spare", QRect(0, 0, 1920, 1080), QSize(16, 48), std::nullopt, QRect(352, 116, 1200, 800)},
        {"panel at the top", QRect(0, 30, 1024, 570), QSize(16, 48), std::nullopt, QRect(0, 30, 1008, 522)},
        {"second screen", QRect(1920, 0, 1280, 800), QSize(2, 24), std::nullopt, QRect(1959, 0, 1200, 776)},
        {"shown, hanging over the edge", QRect(0, 0, 1280, 800), QSize(2, 24), QPoint(500, 400),
         QRect(78, 0, 1200, 776)},
        {"shown, on the screen", QRect(0, 0, 1920, 1080), QSize(2, 24), QPoint(10, 10), QRect(10, 10, 1200, 800)},
    };
    for (const Case& c : cases) {
        const QRect place = FramePlacement(c.area, c.border, c.corner);
        EXPECT_EQ(place, c.expected) << c.name;
        // Adds the border back before testing, because the whole outer frame has to lie inside the
        // area, not just its contents.
        EXPECT_TRUE(c.area.contains(QRect(place.topLeft(), place.size() + c.border))) << c.name;
    }

    EditorState state;
    ScriptedUiHost ui;
    EditorFrame frame(state, ui);
    frame.Load("");
    frame.ShowWithinScreen();
    QApplication::processEvents();
    // The area is read from the screen the frame ended up on, after the events have run, so it is
    // the right one with several screens too.
    const QRect area = frame.screen()->availableGeometry();
    // A precondition of the checks below: on a screen with room for 1200 x 800 nothing would have
    // to shrink, and they would prove nothing. The test stops here on such a screen.
    ASSERT_FALSE(area.contains(QRect(area.topLeft(), QSize(1200, 800)))) << "the test screen is smaller than the usual frame";
    EXPECT_TRUE(area.contains(frame.frameGeometry())) << "frame at " << frame.frameGeometry().x() << ","
                                                       << frame.frameGeometry().y() << " size "
                                                       << frame.frameGeometry().width() << " x "
                                                       << frame.frameGeometry().height();
    for (const char* panel : {"pnlProgress", "kSize"}) {
        const QWidget* w = frame.findChild<QWidget*>(panel);
        ASSERT_TRUE(w) << panel;
        // A child's position is relative to its parent, so it is mapped to screen coordinates
        // before it is compared with the screen's area.
        EXPECT_TRUE(area.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << panel;
    }
}

// The file dialogs are titled by their menu items' captions without the access-key mark.
TEST(EditorFrame, FileDialogTitlesShowNoAccessKeyMark) {
    Editor editor;
    EditorWindow* w = editor.frame.ActiveDocument();
    for (const auto& [item, title] : {std::pair{"mnuFSaveAs", "Save As"}, std::pair{"mnuFOpen", "Open"}}) {
        // Cleared for each item, so that a count of one shows that this very action asked for a
        // file, and index 0 is its request.
        editor.ui.fileChoices.clear();
        w->findChild<QAction*>(item)->trigger();
        ASSERT_EQ(editor.ui.fileChoices.size(), 1u) << item;
        EXPECT_EQ(editor.ui.fileChoices[0].title, title);
    }
}

// The untitled window from the start is reused by the first file, so the count stays at one. A
// document made later gets a window of its own, and a file that cannot be opened gets none.
TEST(EditorFrame, FirstFileTakesTheStartupWindowAndOpensUnchanged) {
    TempFolder dir;
    // Lone CRs as line ends: a load and save that turned them into the usual CR LF would show up
    // in the comparison with the file below.
    dir.Write("CR.NC", "%\rG0 X1\r%\r");
    Editor editor;
    ASSERT_EQ(editor.Windows().size(), 1u);
    EXPECT_EQ(editor.Windows()[0]->CaptionBytes(), "Untitled");
    ASSERT_TRUE(editor.frame.LoadDocument(dir.File("CR.NC")));
    std::vector<EditorWindow*> windows = editor.Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->CaptionBytes(), dir.File("CR.NC"));
    // Loading sets the text but must not count as an edit, otherwise closing an untouched file
    // would ask to save it.
    EXPECT_EQ(editor.state.Slots[windows[0]->Slot()].Dirty, 0);
    EXPECT_TRUE(windows[0]->Save());
    EXPECT_EQ(dir.Read("CR.NC"), "%\rG0 X1\r%\r");
    editor.frame.NewDocument();
    EXPECT_EQ(editor.Windows().back()->CaptionBytes(), "Untitled:2");
    // A failed load returns false, reports the path and leaves the windows alone: the count below
    // is still two, the loaded file and "Untitled:2".
    EXPECT_FALSE(editor.frame.LoadDocument(dir.File("NONE.NC")));
    EXPECT_EQ(editor.ui.messages.back().text, "Can't open file: " + dir.File("NONE.NC"));
    EXPECT_EQ(editor.Windows().size(), 2u);
}

// A file name is UTF-8 on the disk: the title shows its letters, and the caption's bytes stay
// the path that opens it again, read-only note or not. A printout's header prints the same
// letters in the text's own code.
TEST(EditorFrame, ADocumentsTitleShowsItsFileNameInItsOwnLetters) {
    TempFolder dir;
    const std::string name = "Blech \xC3\xA4\xC3\xB6\xC3\xBC.nc";  // "Blech äöü.nc"
    dir.Write(name, "G0\r\n");
    Editor editor;
    ASSERT_TRUE(editor.frame.LoadDocument(dir.File(name)));
    EditorWindow* w = editor.frame.ActiveDocument();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CaptionBytes(), dir.File(name));
    EXPECT_TRUE(w->windowTitle().endsWith(QString::fromUtf8("Blech \xC3\xA4\xC3\xB6\xC3\xBC.nc")))
        << w->windowTitle().toStdString();
    // The same three letters in a single-byte code: \xE4 stands for the two UTF-8 bytes \xC3\xA4.
    // The caption, by contrast, keeps the UTF-8 bytes, since it has to serve as a path.
    const std::string printed = dir.File("Blech \xE4\xF6\xFC.nc");
    EXPECT_EQ(w->PrintCaption(), printed);
    // Replaces all permissions with reading by the owner, so the next load finds a file it cannot
    // write and adds the note to the caption.
    std::filesystem::permissions(dir.File(name), std::filesystem::perms::owner_read);
    ASSERT_TRUE(editor.frame.LoadDocument(dir.File(name)));
    // Fetched again, as the second load decides which window is active.
    w = editor.frame.ActiveDocument();
    EXPECT_EQ(w->CaptionBytes(), dir.File(name) + " (Read Only)");
    EXPECT_TRUE(w->windowTitle().endsWith(QString::fromUtf8("Blech \xC3\xA4\xC3\xB6\xC3\xBC.nc (Read Only)")))
        << w->windowTitle().toStdString();
    EXPECT_EQ(w->PrintCaption(), printed + " (Read Only)");
}

TEST(EditorWindow, CloseQuestionKeepsTheWindowUnlessTheTextIsSafe) {
    TempFolder dir;
    dir.Write("A.NC", "G0\r\n");
    Editor editor;
    ASSERT_TRUE(editor.frame.LoadDocument(dir.File("A.NC")));
    EditorWindow* w = editor.frame.ActiveDocument();
    ASSERT_TRUE(w);
    // CloseRequest tells whether the window may close; it does not destroy it, so w can be used
    // for the cases that follow.
    EXPECT_TRUE(w->CloseRequest()) << "an unchanged window closes without a question";
    EXPECT_TRUE(editor.ui.messages.empty());
    w->Text1().EditBytes(0, 0, "X");
    // The answer goes to the close question and chosen to the save dialog, where no value means
    // that the dialog was cancelled. The window may close only in the last case, where the text
    // reached a file; the third case fails because its folder does not exist.
    struct Case {
        const char* name;
        MsgAnswer answer;
        std::optional<std::string> chosen;
        bool closes;
    } cases[] = {
        {"cancel", MsgAnswer::Cancel, std::nullopt, false},
        {"yes, dialog cancelled", MsgAnswer::Yes, std::nullopt, false},
        {"yes, save fails", MsgAnswer::Yes, dir.File("NO/FOLDER/A.NC"), false},
        {"yes, saved", MsgAnswer::Yes, dir.File("B.NC"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks the text as changed again (0 means unchanged), and the lines below replace the
        // messages and the script, so no case depends on what the one before it left behind.
        editor.state.Slots[w->Slot()].Dirty = -1;
        editor.ui.messages.clear();
        editor.ui.answers = {c.answer};
        editor.ui.inputs = {c.chosen};
        EXPECT_EQ(w->CloseRequest(), c.closes);
        ASSERT_FALSE(editor.ui.messages.empty());
        // Looks at the first message only, since a failed save may add its own after it. That each
        // case still names A.NC shows that a cancelled or failed save has not renamed the
        // document.
        EXPECT_EQ(editor.ui.messages[0].text, "The text in [" + dir.File("A.NC") +
                                                  "] has changed.\n\rDo you want to save the changes?");
        // Whatever the answer, the edited text is still in the window: a refused or failed save
        // costs no work.
        EXPECT_EQ(w->Document().Bytes(), "XG0\r\n");
    }
    EXPECT_EQ(dir.Read("B.NC"), "XG0\r\n");
    EXPECT_EQ(editor.ui.fileChoices.back().defaultName, dir.File("A.NC")) << "the caption is proposed";
}

// Yes to the close question on a changed read-only document asks for a new name: its
// caption, "ro.nc (Read Only)", is no name to write under, and its own file is not written.
TEST(EditorWindow, CloseQuestionOnAReadOnlyDocumentAsksForANewName) {
    TempFolder dir;
    dir.Write("ro.nc", "G0\r\n");
    std::filesystem::permissions(dir.File("ro.nc"), std::filesystem::perms::owner_read);
    Editor editor;
    ASSERT_TRUE(editor.frame.LoadDocument(dir.File("ro.nc")));
    EditorWindow* w = editor.frame.ActiveDocument();
    ASSERT_EQ(w->CaptionBytes(), dir.File("ro.nc") + " (Read Only)");
    // A read-only file can still be edited in the window; the restriction is met when saving.
    w->Text1().EditBytes(0, 0, "X");
    editor.ui.answers = {MsgAnswer::Yes};
    editor.ui.inputs = {std::nullopt};
    EXPECT_FALSE(w->CloseRequest()) << "the dialog was cancelled";
    ASSERT_EQ(editor.ui.fileChoices.size(), 1u);
    // Nothing is proposed, unlike for a writable document, whose caption is offered as the name.
    EXPECT_EQ(editor.ui.fileChoices[0].defaultName, "");
    editor.ui.answers = {MsgAnswer::Yes};
    editor.ui.inputs = {dir.File("new.nc")};
    EXPECT_TRUE(w->CloseRequest());
    EXPECT_EQ(dir.Read("new.nc"), "XG0\r\n");
    EXPECT_EQ(dir.Read("ro.nc"), "G0\r\n");
    // Looks through the whole folder, because a file written under the caption would have a name
    // that the two reads above do not look for.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("Read Only"), std::string::npos) << entry.path();
}

// A host whose save dialog is the real one; message boxes are answered from the script.
struct RealSaveDialog : ScriptedUiHost {
    platform::QtUiHost qt;
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice& choice) override {
        fileChoices.push_back(choice);
        return qt.ChooseSaveFile(choice);
    }
};

// Runs step on every modal window that comes up while the test waits in a dialog's exec,
// until the returned timer goes.
std::unique_ptr<QTimer> OnEveryModalWindow(const std::function<void(QWidget*)>& step) {
    auto timer = std::make_unique<QTimer>();
    // The timer is also the connection's context, so destroying it ends the calls. The step is
    // copied into the lambda, which lets callers pass a temporary.
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [step] {
        if (QWidget* modal = QApplication::activeModalWidget()) step(modal);
    });
    timer->start(20);
    return timer;
}

// The close question's Yes on a named document: the save dialog proposes the document's own
// name, also after the user went through its filters, and the file written has that name.
TEST(EditorWindow, CloseQuestionSaveNeverProposesOrWritesAWildcardName) {
    TempFolder dir;
    dir.Write("ro.nc", "G0\r\n");
    EditorState state;
    RealSaveDialog ui;
    EditorFrame frame{state, ui};
    frame.Load("");
    ASSERT_TRUE(frame.LoadDocument(dir.File("ro.nc")));
    EditorWindow* w = frame.ActiveDocument();
    w->Text1().EditBytes(0, 0, "X");
    std::vector<std::string> names;
    // Each step returns at once: a box it opened itself gets its answer at the next tick.
    const auto answering = OnEveryModalWindow([&](QWidget* modal) {
        // A message box here comes from the real dialog, such as its question about overwriting an
        // existing ro.nc. The close question is not seen here, as the script answers it.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QMetaObject::invokeMethod(box->button(QMessageBox::Yes), "click", Qt::QueuedConnection);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // The dialog stays up over several ticks. The property marks it as handled, so the names
        // are collected once and accept is not posted twice.
        if (!dialog || dialog->property("done").toBool()) return;
        dialog->setProperty("done", true);
        // These are the object names inside Qt's own dialog. A native dialog has no such children,
        // so this part needs the one drawn by Qt.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(name && types);
        names.push_back(name->text().toStdString());
        // "*.M*" and "*.*": filters whose extension is a wildcard.
        for (int index : {2, 0}) {
            // Setting the index in code does not send the signals a user's choice sends, so both
            // are emitted by hand; without them the dialog would not act on the new filter.
            types->setCurrentIndex(index);
            emit types->activated(index);
            emit types->textActivated(types->itemText(index));
            names.push_back(name->text().toStdString());
        }
        // Queued, so that accept runs after this step has returned. Called directly, it could open
        // the overwrite question inside the timer's own handler, and the tick that should answer
        // it would not come.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    ui.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(w->CloseRequest());
    // The first name is the one proposed, the other two were read after each change of filter.
    EXPECT_EQ(names, (std::vector<std::string>{"ro.nc", "ro.nc", "ro.nc"}));
    EXPECT_EQ(dir.Read("ro.nc"), "XG0\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find_first_of("*?"), std::string::npos) << entry.path();
}

// Two editors on one file: neither writes over what the other saved without asking, and
// each offers the other's text when it comes back to the front.
TEST(EditorWindow, TwoEditorsOnOneFileLoseNoWork) {
    TempFolder dir;
    dir.Write("PART.NC", "G00 X0\r\n");
    // Two frames with separate state and hosts act as two running programs: they share nothing but
    // the file.
    Editor a, b;
    ASSERT_TRUE(a.frame.LoadDocument(dir.File("PART.NC")));
    ASSERT_TRUE(b.frame.LoadDocument(dir.File("PART.NC")));
    EditorWindow* wa = a.frame.ActiveDocument();
    EditorWindow* wb = b.frame.ActiveDocument();
    wa->Text1().EditBytes(0, 0, "(A)");
    ASSERT_TRUE(wa->Save());
    EXPECT_TRUE(a.ui.messages.empty()) << "nobody else wrote the file";
    wb->Text1().EditBytes(0, 0, "(B)");
    // Only the start of the message is compared, so the wording after it may change without
    // breaking the test.
    const std::string text = "File: [" + dir.File("PART.NC") + "] was changed on disk since it was opened or saved here";

    // B's save asks: Cancel writes nothing, No takes A's text, Yes writes B's over it.
    b.ui.answers = {MsgAnswer::Cancel};
    // Save returns false for both Cancel and No, since neither writes B's text. They differ in the
    // window: Cancel keeps "(B)G00 X0", No replaces it with the file's "(A)G00 X0".
    EXPECT_FALSE(wb->Save());
    ASSERT_EQ(b.ui.messages.size(), 1u);
    EXPECT_EQ(b.ui.messages[0].text.substr(0, text.size()), text);
    EXPECT_EQ(dir.Read("PART.NC"), "(A)G00 X0\r\n");
    EXPECT_EQ(wb->Document().Bytes(), "(B)G00 X0\r\n");
    b.ui.answers = {MsgAnswer::No};
    EXPECT_FALSE(wb->Save());
    EXPECT_EQ(wb->Document().Bytes(), "(A)G00 X0\r\n") << "reloaded";
    EXPECT_EQ(b.state.Slots[wb->Slot()].Dirty, 0);
    wb->Text1().EditBytes(0, 0, "(B)");
    b.ui.messages.clear();
    // Reloading also renews what B remembers of the file, so this save finds no foreign change and
    // goes through without a question.
    ASSERT_TRUE(wb->Save());
    EXPECT_TRUE(b.ui.messages.empty()) << "the reloaded file is the one B knows";
    EXPECT_EQ(dir.Read("PART.NC"), "(B)(A)G00 X0\r\n");

    // A comes to the front: it offers B's text, once per change of the file.
    a.ui.answers = {MsgAnswer::No};
    // Called directly in place of really bringing the window to the front. A last saved "(A)G00
    // X0", and the file now holds "(B)(A)G00 X0", so there is something to offer.
    wa->CheckDiskChange();
    ASSERT_EQ(a.ui.messages.size(), 1u);
    EXPECT_EQ(a.ui.messages[0].buttons, platform::MsgButtons::YesNo);
    wa->CheckDiskChange();
    EXPECT_EQ(a.ui.messages.size(), 1u) << "declined: not asked again until the file changes again";
    a.ui.answers = {MsgAnswer::Yes};
    wa->Text1().EditBytes(0, 0, "(A2)");
    b.ui.answers = {MsgAnswer::Yes};
    // Declining the reload left A's own text in place, so "(A2)" goes before "(A)G00 X0" and that
    // is what reaches the file, without B's part.
    ASSERT_TRUE(wa->Save());  // A writes over B's save, as it chose
    wb->CheckDiskChange();
    EXPECT_EQ(wb->Document().Bytes(), "(A2)(A)G00 X0\r\n") << "B took A's text when offered";

    // A file touched but not changed asks nothing.
    b.ui.messages.clear();
    // Moves the file's time while its bytes stay the same. A check that trusted the time alone
    // would ask here, both on coming to the front and on saving.
    std::filesystem::last_write_time(dir.File("PART.NC"), std::filesystem::file_time_type::clock::now());
    wb->CheckDiskChange();
    wb->Text1().EditBytes(0, 0, "N");
    EXPECT_TRUE(wb->Save());
    EXPECT_TRUE(b.ui.messages.empty());
}

// Both windows are edited before one is undone, so an undo store shared between them would bring
// back the wrong text or change the second window.
TEST(EditorWindow, UndoRestoresOnlyItsOwnDocument) {
    Editor editor;
    editor.frame.NewDocument();
    std::vector<EditorWindow*> w = editor.Windows();
    ASSERT_EQ(w.size(), 2u);
    w[0]->SetText("first");
    w[1]->SetText("second");
    // The arguments are the start, the number of bytes to replace and the new bytes: all five of
    // "first" become "1", and in the next line all six of "second" become "2".
    w[0]->Text1().EditBytes(0, 5, "1");
    w[1]->Text1().EditBytes(0, 6, "2");
    QAction* undo = w[0]->findChild<QAction*>("mnuEUndo");
    ASSERT_TRUE(undo && undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(w[0]->Document().Bytes(), "first");
    EXPECT_EQ(w[0]->Text1().toPlainText(), "first");
    EXPECT_EQ(w[1]->Document().Bytes(), "2");
    // One undo uses up what there was to take back; the SetText before the edit is not offered as
    // a further step.
    EXPECT_FALSE(undo->isEnabled());
}

TEST(EditorWindow, EditMenuCommandsChangeTheBytes) {
    Editor editor;
    EditorWindow* w = editor.Windows()[0];
    // Seven bytes: g, 1, CR, LF, x, NUL and \xE9, a small letter in the single-byte code whose
    // capital is \xC9. Case change therefore has to go beyond ASCII.
    w->SetText(std::string("g1\r\nx\0\xE9", 7));
    auto run = [&](const char* name) { w->findChild<QAction*>(name)->trigger(); };
    QTextCursor c = w->Text1().textCursor();
    c.setPosition(2);  // before the CR LF
    w->Text1().setTextCursor(c);
    run("mnuEDelete");
    EXPECT_EQ(w->Document().Bytes(), std::string("g1x\0\xE9", 5)) << "a CR LF is deleted as one";
    // Nothing is selected at this point, so the command works on the whole text, including what
    // lies before the cursor.
    run("mnuOAllCaps");
    EXPECT_EQ(w->Document().Bytes(), std::string("G1X\0\xC9", 5)) << "NUL has no capital";
    run("mnuESelectAll");
    run("mnuETime");
    EXPECT_GT(w->Document().Size(), 5u);
    EXPECT_EQ(w->Document().Bytes().find("G1X"), std::string::npos) << "the time replaced the selection";
    EXPECT_EQ(w->Text1().toPlainText(), DisplayAll(w->Document(), MakeDisplayStyle(248)));
}

TEST(EditorFrame, PostModeEditsTheLabelledFormAndSavesThePostBack) {
    TempFolder dir;
    std::string post;
    // Takes a post file as it is distributed, so the round trip is tried on real content. The test
    // works on a copy and leaves the distributed file alone.
    ASSERT_TRUE(platform::ReadFileBytes(std::string(TOLMARA_DIST_DIR) + "/Posts/ISO Burn.CFG", post));
    dir.Write("MILL.CFG", post);
    EditorState state;
    state.IniPath = dir.File("T.INI");
    // The labelled form is a separate working file, kept apart from MILL.CFG. The window shows
    // this path as its caption, while PostConfigPath remembers where the result has to go back to.
    state.PostTextPath = dir.File("own/~POST.TMP");
    std::filesystem::create_directory(dir.File("own"));
    ScriptedUiHost ui;
    EditorFrame frame(state, ui);
    frame.Load(dir.File("MILL.CFG") + " /C");
    EditorWindow* w = frame.ActiveDocument();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CaptionBytes(), state.PostTextPath);
    EXPECT_EQ(state.PostConfigPath, dir.File("MILL.CFG"));
    // The text in the window is the labelled form, not the post file itself, so saving it under
    // another name is not offered in this mode.
    EXPECT_FALSE(w->findChild<QAction*>("mnuFSaveAs")->isEnabled());
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(dir.Read("MILL.CFG"), post) << "an unedited round trip is the identity";
    w->Text1().EditBytes(0, 0, "X");
    ui.answers = {MsgAnswer::No};
    EXPECT_TRUE(w->CloseRequest());
    // Closing ends the mode even when the changes are dropped, and the post file keeps its bytes.
    EXPECT_EQ(state.PostConfigMode, 0);
    EXPECT_EQ(dir.Read("MILL.CFG"), post);
}

TEST(EditorFrame, RecentItemsFollowTheSettingsFile) {
    TempFolder dir;
    // Sends the program's stored settings to the temporary folder, so the test neither reads nor
    // changes those of the user. It is set before the frame exists, so the frame finds it from the
    // start.
    qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(dir.File("store")));
    dir.Write("T.INI", "[Recent Files]\r\nRecentFile1=" + dir.File("A.NC") + "\r\n");
    dir.Write("A.NC", "G0\r\n");
    dir.Write("B.NC", "G1\r\n");
    EditorState state;
    state.IniPath = dir.File("T.INI");
    ScriptedUiHost ui;
    EditorFrame frame(state, ui);
    frame.Load(dir.File("A.NC"));
    // Reads the list as a user sees it: items that are hidden or not there are left out. It takes
    // any widget as owner, since the frame and each window have their own copies of these items.
    auto captions = [](QWidget* owner) {
        std::vector<std::string> out;
        for (int i = 1; i <= 4; ++i) {
            QAction* a = owner->findChild<QAction*>(QString("mnuRecentFile%1").arg(i));
            if (a && a->isVisible()) out.push_back(a->text().toStdString());
        }
        return out;
    };
    const std::vector<std::string> twice{dir.File("A.NC"), dir.File("A.NC")};
    EXPECT_EQ(captions(&frame), twice) << "the command line's file heads the list even when listed";
    // The open dialog's answer. B.NC is new to the list, so it goes on top and the two earlier
    // entries move down.
    ui.inputs = {dir.File("B.NC")};
    frame.ShowOpenDialog();
    const std::vector<std::string> three{dir.File("B.NC"), dir.File("A.NC"), dir.File("A.NC")};
    EXPECT_EQ(captions(&frame), three);
    EXPECT_EQ(captions(frame.ActiveDocument()), three) << "every window in use shows the list";
    EXPECT_EQ(state.LastFolder, dir.Path());
    // A.NC is listed already, so opening it by the dialog moves nothing. That differs from the
    // command line above, where a listed file is added a second time.
    ui.inputs = {dir.File("A.NC")};
    frame.ShowOpenDialog();
    EXPECT_EQ(captions(&frame), three) << "a listed file changes neither the list nor its order";
}

// Comms is there only with the terminal installed, and hands over the window's real file.
TEST(EditorWindow, CommsHandsTheSavedFileToTheTerminal) {
    TempFolder dir;
    dir.Write("P 1.NC", "G0\r\n");
    for (short present : {0, 1}) {
        EditorState state;
        state.TerminalPresent = present;
        ScriptedUiHost ui;
        EditorFrame frame(state, ui);
        std::vector<std::string> started;
        // Replaces the calls to the terminal so that no program is started. The third one is given
        // the file and records it, which is what the test looks at.
        frame.Terminal = {[] { return false; }, [] { return std::string("tolterm"); },
                          [&](const std::string&, const std::string& file) {
                              started.push_back(file);
                              return true;
                          }};
        // The space in "P 1.NC" is deliberate input: the path has to arrive as one piece.
        frame.Load(dir.File("P 1.NC"));
        QAction* comms = frame.ActiveDocument()->findChild<QAction*>("mnuFComms");
        ASSERT_TRUE(comms);
        EXPECT_EQ(comms->isVisible(), present != 0);
        // Without the terminal the item is hidden, and there is nothing more to try.
        if (!present) continue;
        comms->trigger();
        EXPECT_EQ(started, std::vector<std::string>{dir.File("P 1.NC")});
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(EditorWindow, InsertMenuInsertsSnippetsWithTheirComment) {
    TempFolder dir;
    std::filesystem::create_directories(dir.File("Insert"));
    // The snippet has bare LFs and no line end after its last line. Inserted, both of its lines
    // end in CR LF, so what follows starts on a line of its own.
    dir.Write("Insert/DRILL.TXT", "G81\nG80");
    EditorState state;
    // Set before the load, because the Insert menu is filled from the files in this folder.
    state.ProgramFolder = dir.Path();
    ScriptedUiHost ui;
    EditorFrame frame(state, ui);
    frame.Load("");
    EditorWindow* w = frame.ActiveDocument();
    ASSERT_TRUE(w);
    w->SetText("%\r\n");
    QAction* item = w->findChild<QAction*>("mnuIns1");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "DRILL.TXT");
    EXPECT_FALSE(w->findChild<QAction*>("mnuIns31")) << "one file needs no More";
    w->Text1().moveCursor(QTextCursor::End);
    item->trigger();
    EXPECT_EQ(w->Document().Bytes(), "%\r\n' DRILL.TXT\r\nG81\r\nG80\r\n");
    // The item is a switch that starts checked; triggering it turns the comment line off for the
    // inserts that follow.
    w->findChild<QAction*>("mnuInsComment")->trigger();
    item->trigger();
    EXPECT_EQ(w->Document().Bytes(), "%\r\n' DRILL.TXT\r\nG81\r\nG80\r\nG81\r\nG80\r\n") << "unchecked: no comment";
    // The menu item outlives its file. The snippet is read at the time of the insert, so the
    // missing file is noticed then and reported.
    std::filesystem::remove(dir.File("Insert/DRILL.TXT"));
    item->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File [" + dir.File("Insert/DRILL.TXT") + "] not found!");
    EXPECT_EQ(ui.messages[0].title, "Missing File");
    // 3 bytes for "%\r\n", 13 for the comment line and 10 for each of the two inserts make 36, the
    // size before the failed attempt.
    EXPECT_EQ(w->Document().Bytes().size(), 36u) << "nothing inserted";
}

TEST(EditorWindow, LineDisplayIsSharedAndShowsLineAndColumn) {
    Editor editor;
    editor.frame.NewDocument();
    std::vector<EditorWindow*> w = editor.Windows();
    ASSERT_EQ(w.size(), 2u);
    w[0]->SetText("G0\r\nG1 X1\r\n");
    QTextCursor c = w[0]->Text1().textCursor();
    c.setPosition(5);  // "G0", the line end, then "G1 "
    w[0]->Text1().setTextCursor(c);
    w[0]->findChild<QAction*>("mnuOLineDisplay")->trigger();
    EXPECT_TRUE(w[1]->LineDisplay()) << "spread to every window";
    // Lines count from 1 and columns from 0. A CR LF takes one position in the control, so the
    // second line starts at 3 and position 5 is column 5 - 3 = 2.
    EXPECT_EQ(editor.frame.findChild<QLabel*>("CP")->text(), " Cursor on Line: 2  Col: 2");
    // Switched off from the other window, which shows that the setting has no owner: either window
    // changes it for both, and the frame's label is emptied.
    w[1]->findChild<QAction*>("mnuOLineDisplay")->trigger();
    EXPECT_FALSE(w[0]->LineDisplay());
    EXPECT_TRUE(editor.frame.findChild<QLabel*>("CP")->text().isEmpty());
    editor.frame.NewDocument();
    EXPECT_FALSE(editor.Windows().back()->LineDisplay());
}

// A program longer than the text control holds at once: the window's commands still reach
// every byte, and moving through it and saving leaves the file as it was.
TEST(EditorWindow, LongProgramIsWorkedWhole) {
    TempFolder dir;
    std::string program;
    // Every third line ends in a lone CR and the others in CR LF, so a save that made the line
    // ends uniform would change the file.
    for (int n = 1; n <= 20000; ++n) program += "N" + std::to_string(n) + (n % 3 ? " G1\r\n" : " G0\r");
    dir.Write("LONG.NC", program);
    Editor editor;
    ASSERT_TRUE(editor.frame.LoadDocument(dir.File("LONG.NC")));
    EditorWindow* w = editor.frame.ActiveDocument();
    ASSERT_TRUE(w);
    // A precondition: if the control held all the lines, the rest would not try the case this test
    // is for.
    ASSERT_LT(w->Text1().HeldLineCount(), w->Document().LineCount());
    // Pages far enough down to make the control exchange the lines it holds. None of these keys
    // may change a byte, which the save below confirms.
    for (int key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home})
        for (int n = 0; n < 40; ++n) Key(&w->Text1(), key);
    // Built by hand because Key sends no modifiers. Control makes End go to the end of the
    // document, not of the line.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&w->Text1(), &end);
    w->findChild<QAction*>("mnuOLineDisplay")->trigger();
    // The program ends with a line end, so the cursor stands on an empty line after the 20000
    // written ones. The number counts the whole document, not the lines held.
    EXPECT_EQ(editor.frame.findChild<QLabel*>("CP")->text(), " Cursor on Line: 20001  Col: 0");
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(dir.Read("LONG.NC"), program);
    w->findChild<QAction*>("mnuESelectAll")->trigger();
    // The program is in capitals already, so its bytes stay the same. The selection has to survive
    // the command, as the cut that follows takes all of the text.
    w->findChild<QAction*>("mnuOAllCaps")->trigger();
    w->findChild<QAction*>("mnuECut")->trigger();
    EXPECT_EQ(w->Document().Bytes(), "");
    w->findChild<QAction*>("mnuEPaste")->trigger();
    EXPECT_EQ(w->Document().Bytes(), program) << "cut and paste carried the whole program";
}

TEST(EditorWindow, PrintAsksThenWritesTheJob) {
    TempFolder dir;
    Editor editor;
    EditorWindow* w = editor.Windows()[0];
    // Holds a tab, an empty stretch before a NUL and the NUL itself, so the job has to get past
    // bytes that are not printable. The length of 22 carries the text beyond the NUL.
    w->SetText(std::string("%\r\nN1 G0 X1\tY2\r\n\0M30\r\n", 22));
    QPrinter& printer = editor.frame.Printer();
    // Printing to a PDF file needs no printer on the machine. The frame's own printer is set up,
    // so the menu command uses these settings.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("OUT.PDF")));
    editor.ui.answers = {MsgAnswer::Cancel};
    w->findChild<QAction*>("mnuFPrint")->trigger();
    // The question comes before the job is begun, so Cancel does not even leave an empty file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("OUT.PDF"))) << "cancelled: nothing printed";
    ASSERT_EQ(editor.ui.messages.size(), 1u);
    EXPECT_EQ(editor.ui.messages[0].text, "To the " + dir.File("OUT.PDF"));
    EXPECT_EQ(editor.ui.messages[0].title, "Print in Portrait");
    editor.ui.answers = {MsgAnswer::Ok};
    w->findChild<QAction*>("mnuFPrint")->trigger();
    // Two messages are the two questions; a failed job would have added a third.
    EXPECT_EQ(editor.ui.messages.size(), 2u) << "no printing problem reported";
    EXPECT_EQ(dir.Read("OUT.PDF").substr(0, 5), "%PDF-");
}

// The number of pages of a PDF file, counted from its page objects.
int PdfPages(const std::string& pdf) {
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

// On a machine without a printer, Print asks for a PDF file, proposes the program's name and
// writes the job there, each Print anew.
TEST(EditorWindow, PrintWithoutAPrinterGoesToAPdfFile) {
    TempFolder dir;
    std::string program;
    for (int n = 1; n <= 150; ++n) program += "N" + std::to_string(n) + " G01 X" + std::to_string(n) + "\r\n";
    dir.Write("PART.NC", program);
    Editor editor;
    ASSERT_TRUE(editor.frame.LoadDocument(dir.File("PART.NC")));
    EditorWindow* w = editor.frame.ActiveDocument();
    QPrinter& printer = editor.frame.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);  // as Qt sets it up where no printer is
    // No file name yet is what makes Print ask for one. The name chosen is used for that job only,
    // as the next Print asks again.
    printer.setOutputFileName(QString());
    editor.ui.inputs = {dir.File("OUT.pdf")};
    editor.ui.answers = {MsgAnswer::Ok};
    w->findChild<QAction*>("mnuFPrint")->trigger();
    ASSERT_EQ(editor.ui.fileChoices.size(), 1u);
    // The program's name with its extension exchanged and without its folder.
    EXPECT_EQ(editor.ui.fileChoices[0].defaultName, "PART.pdf");
    ASSERT_EQ(editor.ui.messages.size(), 1u) << "the question only, no printing problem";
    EXPECT_EQ(editor.ui.messages[0].text, "To the " + dir.File("OUT.pdf"));
    const std::string pdf = dir.Read("OUT.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_GE(PdfPages(pdf), 2) << "150 lines run over more than one page";

    w->SetText("G0\r\n");
    // Cancelling the file dialog ends the command before the print question, so the number of
    // messages stays at one.
    editor.ui.inputs = {std::nullopt};
    w->findChild<QAction*>("mnuFPrint")->trigger();
    EXPECT_EQ(editor.ui.fileChoices.size(), 2u) << "asked again";
    EXPECT_EQ(editor.ui.messages.size(), 1u) << "cancelled at the file: no question, no job";
    // A file of its own, so the page count cannot come from the long job printed earlier.
    editor.ui.inputs = {dir.File("SHORT.pdf")};
    editor.ui.answers = {MsgAnswer::Ok};
    w->findChild<QAction*>("mnuFPrint")->trigger();
    EXPECT_EQ(PdfPages(dir.Read("SHORT.pdf")), 1);

    // The file chosen is the file system's name: the job lands under it, and the question
    // names it in its own letters.
    const std::string own = dir.File("Blech \xC3\xA4\xC3\xB6\xC3\xBC.pdf");  // "Blech äöü.pdf"
    editor.ui.inputs = {own};
    editor.ui.answers = {MsgAnswer::Ok};
    w->findChild<QAction*>("mnuFPrint")->trigger();
    ASSERT_EQ(editor.ui.messages.size(), 3u);
    // The third question, after those for OUT.pdf and SHORT.pdf. It shows the name in the
    // single-byte code of the program's texts, while the file below is found under its UTF-8 name.
    EXPECT_EQ(editor.ui.messages[2].text, "To the " + dir.File("Blech \xE4\xF6\xFC.pdf"));
    EXPECT_EQ(dir.Read("Blech \xC3\xA4\xC3\xB6\xC3\xBC.pdf").substr(0, 5), "%PDF-");
}

TEST(EditorWindow, AboutShowsBothVersionsAndMissingHelpSaysSo) {
    Editor editor;
    EditorWindow* w = editor.Windows()[0];
    w->findChild<QAction*>("about")->trigger();
    ASSERT_EQ(editor.ui.messages.size(), 1u);
    // A result of 0 means that the message starts with this text. What follows the second name is
    // left open.
    EXPECT_EQ(editor.ui.messages[0].text.find("Tolmara 2000 Editor v1.13\r\nTLMFnt32 "), 0u);
    w->findChild<QAction*>("help")->trigger();
    ASSERT_EQ(editor.ui.statuses.size(), 1u);
    EXPECT_NE(editor.ui.statuses[0].find("Tolscribe.chm"), std::string::npos);
    // The frame's own status line says it, whatever host the program runs with.
    EXPECT_NE(editor.frame.statusBar()->currentMessage().indexOf("Tolscribe.chm"), -1);
}

// The margins are the printer's dots, not the screen's: a line of A4 holds a full NC block.
TEST(EditorWindow, PrintMarginsLeaveTheLineItsWidth) {
    TempFolder dir;
    Editor editor;
    QPrinter& printer = editor.frame.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(dir.File("M.pdf")));
    editor.ui.inputs = {};
    // Comes before the surface is made, as that begins the job and the resolution has to be
    // settled by then.
    UsePdfResolution(printer);
    PrinterSurface surface(printer, editor.frame.PrinterFont());
    ASSERT_TRUE(surface.Begun());
    // 220 dots in twips, of which 1440 make an inch. At 600 dots per inch that is 2.4 * 220 = 528,
    // under the limit of 720; at a screen's 96 it would be 15 * 220 = 3300, more than two inches
    // on each side.
    const double margin = surface.TwipsPerDotX() * 220;
    EXPECT_LT(margin, 0.5 * 1440) << "a margin under half an inch";
    EXPECT_GE((surface.Width() - 2 * margin) / surface.TextWidth("Q"), 80) << "characters across A4";
    surface.End();
}

TEST(EditorWindow, BlankedMenuItemsGoWithTheSeparatorAfterThem) {
    TempFolder dir;
    // Three settings files: without a HideMenus line, with 1 and with 0. The first two give the
    // same result, so hiding is the default and only 0 turns it off.
    for (const char* hide : {"", "1", "0"}) {
        dir.Write("T.INI", std::string("[Options]\r\n") + (*hide ? std::string("HideMenus=") + hide + "\r\n" : ""));
        EditorState state;
        state.IniPath = dir.File("T.INI");
        state.Messages.Set(178, "");  // Printer Font, just before a separator
        ScriptedUiHost ui;
        EditorFrame frame(state, ui);
        frame.Load("");
        EditorWindow* w = frame.ActiveDocument();
        const bool hidden = std::string(hide) != "0";
        EXPECT_EQ(w->findChild<QAction*>("mnuFPFont")->isVisible(), !hidden) << hide;
        EXPECT_EQ(w->findChild<QAction*>("mnuSep2")->isVisible(), !hidden) << hide;
        // An item that kept its caption stays in each case, so hiding touches the blanked one and
        // its separator alone.
        EXPECT_TRUE(w->findChild<QAction*>("mnuFPrint")->isVisible()) << hide;
    }
}

TEST(EditorWindow, FontFromTheRegistryAndTheTerminalStyle) {
    TempFolder dir;
    qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(dir.File("store")));
    dir.Write("T.INI", "[Recent Files]\r\nFontSize=12\r\n");
    {
        // The block ends the store's life before the frame is made, so the values are in place
        // when the frame looks for them. They are kept as text, also the number and the yes or no.
        platform::AppStore store("Tolmara 2000");
        store.Write("Note", "FontSize", "9.75");
        store.Write("Note", "FontBold", "True");
    }
    EditorState state;
    state.IniPath = dir.File("T.INI");
    ScriptedUiHost ui;
    EditorFrame frame(state, ui);
    frame.Load("");
    EditorWindow* w = frame.ActiveDocument();
    // 9.75 comes from the store and 12 from the settings file. The fraction shows too that the
    // size is not rounded to whole points.
    EXPECT_DOUBLE_EQ(w->Text1().font().pointSizeF(), 9.75) << "the registry wins over the settings file";
    EXPECT_TRUE(w->Text1().font().bold());
    w->findChild<QAction*>("mnuOTerminal")->trigger();
    // family gives the name that was asked for, so this holds on machines without such a font.
    EXPECT_EQ(w->Text1().font().family(), "Terminal");
    EXPECT_FALSE(w->Text1().font().bold());
    EXPECT_DOUBLE_EQ(w->Text1().font().pointSizeF(), 9.75) << "the size stays";
    // The item is a switch: the first trigger wraps at the width of the window, the second returns
    // to long lines.
    w->findChild<QAction*>("mnuWWrap")->trigger();
    EXPECT_EQ(w->Text1().lineWrapMode(), QPlainTextEdit::WidgetWidth);
    w->findChild<QAction*>("mnuWWrap")->trigger();
    EXPECT_EQ(w->Text1().lineWrapMode(), QPlainTextEdit::NoWrap);
    // The environment belongs to the whole process, so tests that run later would otherwise look
    // for their settings in a folder that is gone.
    qunsetenv("TOLMARA_STORE_DIR");
}

}  // namespace
}  // namespace toledit
