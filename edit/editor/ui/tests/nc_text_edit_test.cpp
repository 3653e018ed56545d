#include "edit/editor/ui/nc_text_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <random>

namespace toledit {
namespace {

// A program of many lines with every kind of line end, NUL and a byte above 127.
std::string Program(int lines) {
    std::string s;
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n"};
    for (int n = 0; n < lines; ++n) {
        s += "N" + std::to_string(n) + " X" + std::to_string(n % 7);
        if (n % 9 == 0) s += std::string("\0\xE9", 2);
        s += ends[n % 4];
    }
    return s + "M30";
}

// A control that holds only part of a long program, shown so that it has a view.
struct HeldEdit {
    ByteDocument doc;
    DisplayStyle style = MakeDisplayStyle(248);
    NcTextEdit edit;
    explicit HeldEdit(int lines) : doc(Program(lines)), edit(doc, style) {
        edit.resize(320, 140);
        edit.show();
        edit.SetHeldLineLimit(20);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&edit, &press);
    }
    size_t CaretLine() {
        size_t line, column;
        edit.CursorLineAndColumn(line, column);
        return line;
    }
    std::pair<size_t, size_t> Selection() {
        edit.SyncSelectionToDocument();
        return {doc.SelStart(), doc.SelLength()};
    }
    void ClickTopLine(Qt::KeyboardModifiers modifiers, bool release = true) {
        QTextCursor top(edit.document()->findBlockByNumber(static_cast<int>(edit.TopLine() - edit.FirstHeldLine())));
        const QPoint at = edit.cursorRect(top).center() + QPoint(1, 0);
        const QPoint global = edit.viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
        QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(edit.viewport(), &press);
        if (release) QApplication::sendEvent(edit.viewport(), &up);
    }
    // The control shows exactly the held lines of the bytes, and its scroll bar the view.
    void ExpectShowsTheBytes(int step = 0) {
        ASSERT_EQ(edit.toPlainText(), DisplayLines(doc, edit.FirstHeldLine(),
                                                   edit.FirstHeldLine() + edit.HeldLineCount() - 1, style))
            << step;
        ASSERT_EQ(edit.FirstHeldLine() + edit.HeldLineCount() == doc.LineCount() && edit.FirstHeldLine() == 0,
                  edit.DocumentScrollBar()->isHidden())
            << step;
        if (!edit.DocumentScrollBar()->isHidden())
            ASSERT_EQ(static_cast<size_t>(edit.DocumentScrollBar()->value()), edit.TopLine()) << step;
    }
};

TEST(NcTextEditHeldLines, ALongProgramIsHeldInPartAndReachedWhole) {
    HeldEdit e(400);
    EXPECT_LT(e.edit.HeldLineCount(), e.doc.LineCount() / 2);
    EXPECT_EQ(e.edit.FirstHeldLine(), 0u);
    e.ExpectShowsTheBytes();
    // Select All and Copy carry every byte, not the held ones.
    e.edit.selectAll();
    e.edit.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(NcBytesMimeType).toStdString(), e.doc.Bytes());
    // Ctrl+End reaches the document's end: typing lands there.
    e.Key(Qt::Key_End, Qt::ControlModifier);
    e.Key(Qt::Key_Y, Qt::NoModifier, "Y");
    EXPECT_EQ(e.doc.Bytes(), Program(400) + "Y");
    EXPECT_EQ(e.CaretLine(), e.doc.LineCount() - 1);
    e.ExpectShowsTheBytes();
    // Ctrl+Shift+Home from there selects everything, whatever is held.
    e.Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.Selection(), std::make_pair(size_t{0}, e.doc.Size()));
    e.Key(Qt::Key_Delete);
    EXPECT_EQ(e.doc.Bytes(), "");
    e.ExpectShowsTheBytes();
}

// The cursor walks past the held lines, the selection keeps its far end exactly, and a
// scroll away from the cursor leaves typing at the cursor.
TEST(NcTextEditHeldLines, SelectionAndCursorOutliveTheHeldLines) {
    HeldEdit e(400);
    for (int n = 0; n < 150; ++n) e.Key(Qt::Key_Down);
    EXPECT_EQ(e.CaretLine(), 150u);
    EXPECT_GT(e.edit.FirstHeldLine(), 0u) << "the held lines followed the cursor";
    for (int n = 0; n < 120; ++n) e.Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(e.Selection(), std::make_pair(e.doc.LineStart(30), e.doc.LineStart(150) - e.doc.LineStart(30)));
    for (int n = 0; n < 320; ++n) e.Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(e.Selection(), std::make_pair(e.doc.LineStart(150), e.doc.LineStart(350) - e.doc.LineStart(150)));
    e.ExpectShowsTheBytes();

    e.edit.ScrollToLine(5);
    EXPECT_EQ(e.edit.TopLine(), 5u);
    e.ExpectShowsTheBytes();
    EXPECT_EQ(e.Selection(), std::make_pair(e.doc.LineStart(150), e.doc.LineStart(350) - e.doc.LineStart(150)))
        << "a scroll changes no selection";
    const std::string before = e.doc.Bytes();
    const size_t from = e.doc.LineStart(150), to = e.doc.LineStart(350);
    e.Key(Qt::Key_Q, Qt::NoModifier, "Q");
    EXPECT_EQ(e.doc.Bytes(), before.substr(0, from) + "Q" + before.substr(to)) << "the selection was replaced";
    e.ExpectShowsTheBytes();

    // The document scroll bar moves the view over the whole program; a click takes the
    // cursor to the line clicked.
    e.edit.DocumentScrollBar()->setValue(120);
    EXPECT_EQ(e.edit.TopLine(), 120u);
    e.ExpectShowsTheBytes();
    e.ClickTopLine(Qt::NoModifier);
    EXPECT_EQ(e.Selection(), std::make_pair(e.doc.LineStart(120), size_t{0}));
    // Shift+click far away, after a scroll, selects from the cursor that scrolled out.
    e.edit.ScrollToLine(15);
    e.ClickTopLine(Qt::ShiftModifier);
    EXPECT_EQ(e.Selection(), std::make_pair(e.doc.LineStart(15), e.doc.LineStart(120) - e.doc.LineStart(15)));
}

TEST(NcTextEditHeldLines, AJumpKeepsTheSidewaysScroll) {
    HeldEdit e(0);
    e.edit.EditBytes(0, e.doc.Size(), [] {
        std::string wide;
        for (int n = 0; n < 400; ++n) wide += "N" + std::to_string(n) + std::string(300, 'X') + "\r\n";
        return wide;
    }());
    e.edit.horizontalScrollBar()->setValue(120);
    e.edit.ScrollToLine(350);
    EXPECT_EQ(e.edit.TopLine(), 350u);
    EXPECT_EQ(e.edit.horizontalScrollBar()->value(), 120);
    e.ExpectShowsTheBytes();
}

// The mouse held below the view drags the selection on, past the lines first held.
TEST(NcTextEditHeldLines, MouseSelectionRunsPastTheHeldLines) {
    HeldEdit e(400);
    e.edit.ScrollToLine(10);
    e.ClickTopLine(Qt::NoModifier, /*release=*/false);
    const QPoint below(5, e.edit.viewport()->height() + 20);
    for (int n = 0; n < 60; ++n) {
        // What the control's own scrolling does while the mouse is held outside it.
        e.edit.verticalScrollBar()->setValue(e.edit.verticalScrollBar()->value() + 5);
        QMouseEvent move(QEvent::MouseMove, below, e.edit.viewport()->mapToGlobal(below), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e.edit.viewport(), &move);
        e.ExpectShowsTheBytes(n);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, below, e.edit.viewport()->mapToGlobal(below), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(e.edit.viewport(), &release);
    const size_t end = e.CaretLine();
    EXPECT_GT(end, 250u) << "far past the lines held at the press";
    const auto [start, length] = e.Selection();
    EXPECT_EQ(start, e.doc.LineStart(10));
    EXPECT_EQ(start + length, e.doc.LineStart(end)) << "the mouse is at the lines' start";
}

// Find and the tools put the document's selection anywhere; it is shown in view.
TEST(NcTextEditHeldLines, DocumentSelectionIsShownWhereverItIs) {
    HeldEdit e(400);
    for (size_t line : {size_t{380}, size_t{12}, size_t{200}}) {
        e.doc.Select(e.doc.LineStart(line) + 1, 2);
        e.edit.ShowDocumentSelection();
        EXPECT_EQ(e.edit.textCursor().selectedText(),
                  QString::fromStdString(e.doc.Bytes().substr(e.doc.LineStart(line) + 1, 2)));
        EXPECT_TRUE(e.edit.viewport()->rect().contains(e.edit.cursorRect())) << "in view";
        e.ExpectShowsTheBytes();
    }
}

// A tool's edit far from the view changes the bytes there and leaves the view on its lines.
TEST(NcTextEditHeldLines, EditsAwayFromTheViewLeaveItOnItsLines) {
    HeldEdit e(400);
    e.edit.ScrollToLine(200);
    const QString shown = e.edit.cursorForPosition(QPoint(2, 2)).block().text();
    e.edit.EditBytes(0, 0, "%\r\nO1\r\n");
    EXPECT_EQ(e.edit.TopLine(), 202u);
    e.edit.EditBytes(e.doc.Size(), 0, "\r\nM2");
    e.edit.EditBytes(e.doc.LineStart(300), e.doc.LineStart(310) - e.doc.LineStart(300), "");
    EXPECT_EQ(e.edit.TopLine(), 202u);
    EXPECT_EQ(e.edit.cursorForPosition(QPoint(2, 2)).block().text(), shown);
    EXPECT_EQ(e.doc.Bytes().substr(0, 8), "%\r\nO1\r\nN");
    EXPECT_EQ(e.doc.LineCount(), 401u + 2 + 1 - 10) << "two lines before, one after, ten out";
    e.ExpectShowsTheBytes();
}

// On a CR-only program the caret's line end is the line's end: End and typing add to that
// block, Enter opens a block after it, and the cursor never rests beyond the CR's glyph.
TEST(NcTextEditLoneCr, EndTypesIntoItsOwnBlock) {
    HeldEdit e(0);
    const std::string program = "%\rN10 G00 X0\rN20 G00 X5\rM30\r";
    e.edit.EditBytes(0, e.doc.Size(), program);
    e.doc.Select(0, 0);
    e.edit.ShowDocumentSelection();
    e.Key(Qt::Key_Down);
    e.Key(Qt::Key_End);
    EXPECT_EQ(e.edit.textCursor().positionInBlock(), 10) << "before the glyph";
    for (const QChar c : QString(" M08")) e.Key(Qt::Key_M, Qt::NoModifier, QString(c));
    EXPECT_EQ(e.doc.Bytes(), "%\rN10 G00 X0 M08\rN20 G00 X5\rM30\r");
    e.Key(Qt::Key_Return, Qt::NoModifier, "\r");
    for (const QChar c : QString("N15")) e.Key(Qt::Key_N, Qt::NoModifier, QString(c));
    EXPECT_EQ(e.doc.Bytes(), "%\rN10 G00 X0 M08\rN15\rN20 G00 X5\rM30\r");
    e.ExpectShowsTheBytes();
    // Right at a line's end goes on to the next line; Left back skips the CR again.
    e.Key(Qt::Key_Right);
    size_t line, column;
    e.edit.CursorLineAndColumn(line, column);
    EXPECT_EQ(std::make_pair(line, column), std::make_pair(size_t{3}, size_t{0}));
    e.Key(Qt::Key_Left);
    e.Key(Qt::Key_X, Qt::NoModifier, "X");
    EXPECT_EQ(e.doc.Bytes(), "%\rN10 G00 X0 M08\rN15X\rN20 G00 X5\rM30\r");
    // Shift+End selects the content only: Delete leaves the block end.
    e.Key(Qt::Key_Home);
    e.Key(Qt::Key_End, Qt::ShiftModifier);
    e.Key(Qt::Key_Delete);
    EXPECT_EQ(e.doc.Bytes(), "%\rN10 G00 X0 M08\r\rN20 G00 X5\rM30\r");
    e.ExpectShowsTheBytes();
}

// A NUL shows as the NUL character, drawn apart from the same character typed: the two
// bytes never look alike.
TEST(NcTextEditNul, NulIsDrawnApartFromItsCharacter) {
    ByteDocument doc(std::string("\0\xF8G\r\n\xF8\0", 7));
    NcTextEdit edit(doc, MakeDisplayStyle(248));
    auto marked = [&](int block, int column) {
        for (const QTextLayout::FormatRange& r : edit.document()->findBlockByNumber(block).layout()->formats())
            if (column >= r.start && column < r.start + r.length && r.format.hasProperty(QTextFormat::BackgroundBrush))
                return true;
        return false;
    };
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("\u00F8\u00F8G\n\u00F8\u00F8"));
    EXPECT_TRUE(marked(0, 0));
    EXPECT_FALSE(marked(0, 1)) << "a typed 248 is drawn as itself";
    EXPECT_FALSE(marked(1, 0));
    EXPECT_TRUE(marked(1, 1));
    // An edit shows the new bytes the same way.
    edit.EditBytes(0, 1, "\xF8");
    edit.EditBytes(3, 0, std::string(1, '\0'));
    EXPECT_FALSE(marked(0, 0));
    EXPECT_TRUE(marked(0, 3));
}

// Whatever keys and scrolls come, the control never shows what the bytes do not hold, and
// moving alone changes no byte.
TEST(NcTextEditHeldLines, RandomKeysAndScrollsKeepTheDisplayTrue) {
    HeldEdit e(300);
    std::mt19937 random(5);
    const int keys[] = {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Right, Qt::Key_End};
    for (int step = 0; step < 300; ++step) {
        if (step % 10 == 0) e.edit.ScrollToLine(random() % e.doc.LineCount());
        const Qt::KeyboardModifiers shift = random() % 3 == 0 ? Qt::ShiftModifier : Qt::NoModifier;
        e.Key(keys[random() % std::size(keys)], shift);
        e.ExpectShowsTheBytes(step);
    }
    EXPECT_EQ(e.doc.Bytes(), Program(300));
    for (int step = 0; step < 300; ++step) {
        const int pick = static_cast<int>(random() % 8);
        if (pick == 0) e.edit.ScrollToLine(random() % e.doc.LineCount());
        else if (pick == 1) e.Key(Qt::Key_Return, Qt::NoModifier, "\r");
        else if (pick == 2) e.Key(Qt::Key_Backspace);
        else if (pick == 3) e.Key(Qt::Key_Delete);
        else if (pick == 4) e.Key(Qt::Key_A, Qt::NoModifier, "A");
        else e.Key(pick == 5 ? Qt::Key_PageDown : pick == 6 ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
        e.ExpectShowsTheBytes(step);
    }
}

}  // namespace
}  // namespace toledit
