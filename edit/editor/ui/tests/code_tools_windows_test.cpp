/*
 * Runs whole editor frames without a user. A scripted host supplies answers and file names, menu
 * items are found by object name and triggered, keys arrive as Qt events, and the results are read
 * from document bytes, saved files, window contents and the store. Each test builds its own
 * ToolEditor with a temporary folder, so tests share no files or settings. Within a test the order
 * matters, because later steps work on the text, cursor and choices that earlier ones left.
 */
#include "edit/editor/ui/ascii_table_window.h"
#include "edit/editor/ui/editor_frame.h"
#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/find_windows.h"
#include "edit/editor/ui/nc_tools.h"
#include "edit/editor/ui/tape_window.h"
#include "platform/app_store.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace toledit {
namespace {

using platform::testing::ScriptedUiHost;
using platform::testing::TempFolder;

// An editor whose registry and program folder are its own.
struct ToolEditor {
    // Members are destroyed in reverse order: the frame goes first, before the state and the host
    // it was built with, and the folder last.
    TempFolder dir;
    EditorState state;
    ScriptedUiHost ui;
    std::unique_ptr<EditorFrame> frame;
    explicit ToolEditor(short toolbarAllowed = 0) {
        // The variable has to be set before the frame is loaded, so that settings are read from
        // this test's folder from the start.
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(dir.File("store")));
        state.ProgramFolder = dir.Path();
        state.RealEiaMode = -1;
        state.ToolbarAllowed = toolbarAllowed;
        frame = std::make_unique<EditorFrame>(state, ui);
        frame->Load("");
    }
    ~ToolEditor() { qunsetenv("TOLMARA_STORE_DIR"); }
    // Looks up the active window at each call, so it follows a newly loaded document; one has to
    // be open.
    EditorWindow& Doc() { return *frame->ActiveDocument(); }
    QAction* Item(const char* name) { return Doc().findChild<QAction*>(name); }
    void SetCursor(int pos) {
        QTextCursor c = Doc().Text1().textCursor();
        c.setPosition(pos);
        Doc().Text1().setTextCursor(c);
    }
};

// Builds text from numbers because codes such as 128 lie outside ASCII.
std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

TEST(CodeTools, ConversionsAreOneUndoStepEach) {
    ToolEditor e;
    e.Doc().SetText("N10 G01 X1.5\r\n");
    // The 14 bytes of text become 13 codes: one for each of the 12 characters, and the closing 128
    // for CR and LF together.
    const std::string eia = Bytes({69, 1, 32, 16, 103, 32, 1, 16, 55, 1, 107, 21, 128});
    e.Item("mnuEToEia")->trigger();
    EXPECT_EQ(e.Doc().Document().Bytes(), eia);
    // The text already holds EIA line ends, so a second conversion is refused with a message and
    // changes nothing.
    e.Item("mnuEToEia")->trigger();
    EXPECT_EQ(e.ui.messages.back().text, "EIA EOL Exists");
    EXPECT_EQ(e.Doc().Document().Bytes(), eia);
    e.Item("mnuEToIso")->trigger();
    // The way back gives LF alone, not the CR LF the text began with.
    EXPECT_EQ(e.Doc().Document().Bytes(), "N10 G01 X1.5\n");
    ASSERT_TRUE(e.Item("mnuEUndo")->isEnabled());
    // One undo brings back the whole EIA text, not just its last character.
    e.Item("mnuEUndo")->trigger();
    EXPECT_EQ(e.Doc().Document().Bytes(), eia);
}

TEST(CodeTools, LargeProgramsGetNoConversionOrEasyView) {
    // The two sizes stand on either side of the limit: 65536 bytes is the last size that gets the
    // items, 65537 the first that does not.
    for (size_t size : {size_t{65536}, size_t{65537}}) {
        ToolEditor e;
        e.dir.Write("BIG.NC", std::string(size, 'X'));
        ASSERT_TRUE(e.frame->LoadDocument(e.dir.File("BIG.NC")));
        const bool offered = size <= 65536;
        for (const char* name : {"mnuEToIso", "mnuEToEia", "mnuOEasyView"})
            EXPECT_EQ(e.Item(name)->isEnabled(), offered) << name << " " << size;
    }
}

TEST(CodeTools, EasyViewSwitchesBothWaysAndEscLeavesTheText) {
    ToolEditor e;
    QAction* easyView = e.Item("mnuOEasyView");
    easyView->trigger();
    EXPECT_FALSE(easyView->isChecked()) << "an empty document stays as it is";
    // The length is given because the text holds a NUL, where a plain C string would end: G1, NUL,
    // CR, LF and M30 make 8 bytes.
    e.Doc().SetText(std::string("G1\0\r\nM30", 8));
    // Esc pressed while the switch runs: the switch stops and nothing changes.
    QApplication::postEvent(&e.Doc().Text1(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // The posted key waits in the queue until events are processed, so it arrives after the
    // trigger has started the switch and not before.
    easyView->trigger();
    EXPECT_FALSE(easyView->isChecked());
    EXPECT_EQ(e.Doc().Document().Bytes(), std::string("G1\0\r\nM30", 8));
    // Esc is expected to leave 3 in ConfirmReply.
    EXPECT_EQ(e.state.ConfirmReply, 3);
    // The switch in leaves the text in the Terminal font, its size and style kept.
    QFont terminalOnly = e.Doc().Text1().font();
    terminalOnly.setFamilies({"Terminal"});
    terminalOnly.setPointSizeF(12);
    terminalOnly.setBold(true);
    e.Doc().Text1().setFont(terminalOnly);
    easyView->trigger();
    EXPECT_TRUE(easyView->isChecked());
    // In the layout each line starts with byte 255 and a tab, and the NUL is written out as <0>.
    EXPECT_EQ(e.Doc().Document().Bytes(), "\xFF\tG1<0>\r\n\xFF\tM30");
    const QStringList terminal{"Terminal", "DejaVu Sans Mono", "Monospace"};
    EXPECT_EQ(e.Doc().Text1().font().families(), terminal);
    EXPECT_DOUBLE_EQ(e.Doc().Text1().font().pointSizeF(), 12);
    EXPECT_TRUE(e.Doc().Text1().font().bold());
    easyView->trigger();
    EXPECT_FALSE(easyView->isChecked());
    // Switching back turns <0> into the real NUL again and takes the line starts away, so the
    // first 8 bytes return.
    EXPECT_EQ(e.Doc().Document().Bytes(), std::string("G1\0\r\nM30", 8));
    // Easy View wants the Terminal font.
    QFont other = e.Doc().Text1().font();
    other.setFamilies({"Courier"});
    e.Doc().Text1().setFont(other);
    easyView->trigger();
    EXPECT_FALSE(easyView->isChecked());
}

// A file that holds a 255 before a tab was not put into Easy View here: Save writes its
// bytes and what was typed, and asks nothing; once switched into the layout, Save asks.
TEST(CodeTools, SaveAsksAboutEasyViewOnlyForTheLayoutMadeHere) {
    ToolEditor e;
    // The literal is split after \x7F because E is a hexadecimal digit and would be read as part
    // of the escape. The 13 counts the NUL inside and leaves out the closing one.
    const std::string binary = std::string("\x7F" "ELF\0\xFF\tA<1>\r\n", 13);
    e.dir.Write("BIN.NC", binary);
    ASSERT_TRUE(e.frame->LoadDocument(e.dir.File("BIN.NC")));
    e.Doc().Text1().EditBytes(0, 0, "X");
    e.ui.messages.clear();
    ASSERT_TRUE(e.Doc().Save());
    EXPECT_TRUE(e.ui.messages.empty()) << e.ui.messages[0].text;
    // The 255, the tab and the <1> in the file look like the layout but have to come back
    // unchanged behind the typed X.
    EXPECT_EQ(e.dir.Read("BIN.NC"), "X" + binary);
    e.Doc().SetText("G1\r\n");
    e.Item("mnuOEasyView")->trigger();
    ASSERT_EQ(e.Doc().Document().Bytes(), "\xFF\tG1\r\n");
    // Answers No to the question about the layout; the input is the name to save under. The file
    // then holds the plain text without the line start.
    e.ui.answers = {platform::MsgAnswer::No};
    e.ui.inputs = {e.dir.File("LAYOUT.NC")};
    ASSERT_TRUE(e.Doc().SaveAs());
    ASSERT_FALSE(e.ui.messages.empty());
    EXPECT_EQ(e.ui.messages.back().text, "Save with EasyView Format");
    EXPECT_EQ(e.dir.Read("LAYOUT.NC"), "G1\r\n");
}

TEST(CharacterTable, ChosenCodesGoInAtTheCursor) {
    ToolEditor e;
    e.Doc().SetText("G1");
    e.frame->ShowCharacterTable();
    AsciiTableWindow* table = e.frame->CharacterTable();
    ASSERT_TRUE(table);
    auto* use = table->findChild<QPushButton*>("Command1");
    EXPECT_FALSE(use->isEnabled()) << "nothing chosen yet";
    // The cases fit code = 32 * column + row: row 1 in column 2 gives 65. They build on each
    // other, since each insertion goes in behind the one before.
    struct Case {
        int row, column;
        std::string label;
        std::string after;
    } cases[] = {
        {1, 2, "Decimal: 65  Hex: 41", "AG1"},
        {0, 0, "Decimal: 0  Hex: 0", std::string("A\0G1", 4)},  // the document's own NUL
        {10, 0, "Decimal: 10  Hex: A", std::string("A\0\nG1", 5)},
    };
    // In these tests target 1 is the document's text, and 3 and 4 are the first and second field
    // of the replace window.
    e.state.CharInsertTarget = 1;
    e.SetCursor(0);
    e.Doc().Text1().SyncSelectionToDocument();
    for (const Case& c : cases) {
        table->ShowCellCode(c.row, c.column);
        EXPECT_EQ(table->findChild<QLabel*>("Label1")->text().toStdString(), c.label);
        use->click();
        EXPECT_EQ(e.Doc().Document().Bytes(), c.after);
    }
    EXPECT_EQ(table->SelectedCode(), 10);
    // Undo removes the line feed from the last case only; the A and the NUL stay.
    e.Item("mnuEUndo")->trigger();
    EXPECT_EQ(e.Doc().Document().Bytes(), std::string("A\0G1", 4)) << "each insertion is one undo step";
}

TEST(CharacterTable, ReplaceFieldTarget) {
    ToolEditor e;
    e.Doc().SetText("G1");
    QWidget replace;
    // This plain widget has no tie to the editor except its object names, so the names must be the
    // ones the table looks for.
    replace.setObjectName("frmReplace");
    auto* findText = new QLineEdit("XY", &replace);
    findText->setObjectName("Text1");
    replace.show();
    findText->setCursorPosition(1);
    e.state.CharInsertTarget = 3;
    e.frame->ShowCharacterTable();
    e.frame->CharacterTable()->ShowCellCode(1, 2);
    e.frame->CharacterTable()->InsertSelectedChar(false);
    // With the cursor between X and Y, the A goes in at position 1 and the cursor moves on to 2.
    EXPECT_EQ(findText->text(), "XAY");
    EXPECT_EQ(findText->cursorPosition(), 2);
    EXPECT_EQ(e.Doc().Document().Bytes(), "G1");
}

TEST(CharacterTable, AltAInTheTextOpensIt) {
    ToolEditor e;
    e.Doc().SetText("G1");
    // Press and release are sent apart so that the state between them can be checked.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, "a");
    QApplication::sendEvent(&e.Doc().Text1(), &press);
    EXPECT_FALSE(e.frame->CharacterTable()) << "the table opens when the keys are let go";
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::AltModifier, "a");
    QApplication::sendEvent(&e.Doc().Text1(), &release);
    ASSERT_TRUE(e.frame->CharacterTable());
    EXPECT_TRUE(e.frame->CharacterTable()->isVisible());
    EXPECT_EQ(e.Doc().Document().Bytes(), "G1") << "Alt+A types nothing";
}

TEST(CharacterTable, CtrlAInTheReplaceWindowsFieldFillsThatField) {
    ToolEditor e;
    e.Doc().SetText("G1");
    e.frame->Tools().Replace(e.Doc());
    ReplaceTextWindow* replace = e.frame->Tools().ReplaceWindow();
    ASSERT_TRUE(replace);
    QLineEdit* with = replace->findChild<QLineEdit*>("Text2");
    ASSERT_TRUE(with);
    // The focus event is sent by hand, so the test does not depend on the platform giving the
    // window the focus. It makes the field the table's target.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(with, &focus);
    EXPECT_EQ(e.state.CharInsertTarget, 4);
    with->setText("XY");
    with->setCursorPosition(1);
    // A QLineEdit would take Ctrl+A as select all; here the key has to open the table and leave
    // text and cursor alone.
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "\x01");
    QApplication::sendEvent(with, &ctrlA);
    ASSERT_TRUE(e.frame->CharacterTable());
    EXPECT_TRUE(e.frame->CharacterTable()->isVisible());
    EXPECT_EQ(with->text(), "XY") << "Ctrl+A selects nothing and types nothing";
    e.frame->CharacterTable()->ShowCellCode(1, 2);
    e.frame->CharacterTable()->InsertSelectedChar(false);
    // XAY shows that the insertion used the cursor at position 1 and replaced nothing.
    EXPECT_EQ(with->text(), "XAY");
    EXPECT_EQ(e.Doc().Document().Bytes(), "G1");
}

TEST(TapeWindow, DrawsFromTheCursorWithTheChosenParityAndBase) {
    ToolEditor e;
    e.Doc().SetText("G1");
    e.SetCursor(0);
    e.frame->ShowTapePicture();
    TapeWindow* tape = e.frame->TapePicture();
    ASSERT_TRUE(tape);
    tape->DrawTape();
    QStringList lines = tape->Picture().split('\n');
    // The picture has 10 rows before the text, one for each of the 2 characters and 33 after it,
    // so index 10 is the row of the G.
    ASSERT_EQ(lines.size(), 10 + 2 + 33);
    // G is 71 = 64 + 4 + 2 + 1. After the tape's edge come a blank place, a hole for 64, three
    // blanks for 32, 16 and 8, the dot, and three holes for 4, 2 and 1.
    EXPECT_EQ(lines[10], QString(" G ") + QChar(0x258C) + " " + QChar(0x25A0) + "   ." + QString(3, QChar(0x25A0)) +
                             QChar(0x2590) + " 71");
    QKeyEvent ctrlH(QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier);
    QApplication::sendEvent(tape, &ctrlH);
    EXPECT_TRUE(tape->HexMode());
    // The same 71 is 47 in hexadecimal.
    EXPECT_TRUE(tape->Picture().split('\n')[10].endsWith(" 47"));
    tape->findChild<QRadioButton*>("Parity2")->click();
    // G has four holes, an even count; this parity adds one in the first place and makes it five.
    EXPECT_TRUE(tape->Picture().split('\n')[10].startsWith(QString(" G ") + QChar(0x258C) + QChar(0x25A0)));
    // The key goes to a radio button and not to the window, which tests the event filter.
    QKeyEvent ctrlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
    QApplication::sendEvent(tape->findChild<QRadioButton*>("Parity0"), &ctrlD);
    EXPECT_FALSE(tape->HexMode()) << "the window sees keys before its controls";
    e.SetCursor(2);
    tape->DrawTape();
    // With the cursor behind the last character no text rows remain, only the 10 + 33 around them.
    EXPECT_EQ(tape->Picture().split('\n').size(), 43);
}

TEST(Toolbar, ChoiceIsKeptInTheRegistryWhenAllowed) {
    ToolEditor e(1);
    QAction* toolbar = e.Item("mnuOToolbar");
    ASSERT_TRUE(toolbar->isVisible());
    EXPECT_TRUE(e.frame->ToolbarVisible());
    // The item works as a switch: the first trigger hides the bar and stores False, the one
    // further down shows it and stores True.
    toolbar->trigger();
    EXPECT_FALSE(e.frame->ToolbarVisible());
    EXPECT_EQ(platform::AppStore("Tolmara 2000").Read("CNCToledit", "Toolbar"), "False");
    {
        // The next start shows the tool bar as it was left.
        EditorState state;
        state.ToolbarAllowed = 1;
        ScriptedUiHost ui;
        // This frame has a fresh state but reads the same store folder, so the hidden bar can only
        // come from the stored value.
        EditorFrame next(state, ui);
        next.Load("");
        EXPECT_FALSE(next.ToolbarVisible());
    }
    toolbar->trigger();
    EXPECT_TRUE(e.frame->ToolbarVisible());
    EXPECT_EQ(platform::AppStore("Tolmara 2000").Read("CNCToledit", "Toolbar"), "True");
    // This editor points the store variable at its own folder, so the checks on the first editor's
    // store have to come before it.
    ToolEditor notAllowed;
    EXPECT_FALSE(notAllowed.Item("mnuOToolbar")->isVisible());
}

}  // namespace
}  // namespace toledit
