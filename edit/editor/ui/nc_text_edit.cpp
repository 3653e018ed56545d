#include "edit/editor/ui/nc_text_edit.h"

#include "edit/text/edit_commands.h"
#include "platform/text8.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <algorithm>

namespace toledit {
namespace {
// The bytes exactly, for the editor's own documents, and as text for every other program.
QMimeData* BytesMimeData(const std::string& bytes) {
    auto* data = new QMimeData;
    data->setData(NcBytesMimeType, QByteArray::fromStdString(bytes));
    data->setText(platform::FromWindows1252(bytes));
    return data;
}

}  // namespace

// NUL shows as the editor's NUL character, which is also a byte of its own (248, "ø", by
// default): a NUL is drawn in reverse, so a typed character never looks like a tape leader.
class NulMarks : public QSyntaxHighlighter {
public:
    NulMarks(NcTextEdit& edit, QChar nul) : QSyntaxHighlighter(edit.document()), edit_(edit), nul_(nul) {
        format_.setForeground(edit.palette().color(QPalette::Base));
        format_.setBackground(edit.palette().color(QPalette::Text));
    }

protected:
    void highlightBlock(const QString& text) override {
        if (!text.contains(nul_)) return;
        const ByteDocument& doc = edit_.Document();
        const size_t line = edit_.FirstHeldLine() + static_cast<size_t>(currentBlock().blockNumber());
        if (line >= doc.LineCount()) return;
        const size_t start = doc.LineStart(line), length = doc.LineContentLength(line);
        for (qsizetype i = text.indexOf(nul_); i >= 0 && static_cast<size_t>(i) < length; i = text.indexOf(nul_, i + 1))
            if (doc.At(start + static_cast<size_t>(i)) == '\0') setFormat(static_cast<int>(i), 1, format_);
    }

private:
    NcTextEdit& edit_;
    QChar nul_;
    QTextCharFormat format_;
};

namespace {
bool IsDocumentEndKey(QKeyEvent* event, bool& toEnd, bool& select) {
    toEnd = event->matches(QKeySequence::MoveToEndOfDocument) || event->matches(QKeySequence::SelectEndOfDocument);
    select = event->matches(QKeySequence::SelectStartOfDocument) || event->matches(QKeySequence::SelectEndOfDocument);
    return toEnd || select || event->matches(QKeySequence::MoveToStartOfDocument);
}
}  // namespace

NcTextEdit::NcTextEdit(ByteDocument& document, DisplayStyle style, QWidget* parent)
    : QPlainTextEdit(parent), document_(document), style_(style) {
    // Undo is the document's own, one level; the control's would undo display text only.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setContextMenuPolicy(Qt::NoContextMenu);
    lineBar_ = new QScrollBar(Qt::Vertical, this);
    lineBar_->setObjectName("DocumentScrollBar");
    lineBar_->setFocusPolicy(Qt::NoFocus);
    lineBar_->hide();
    connect(lineBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!updating_) ScrollToLine(static_cast<size_t>(value));
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { SyncScrollBar(); });
    connect(this->document(), &QTextDocument::contentsChange, this, &NcTextEdit::OnContentsChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &NcTextEdit::OnCursorChanged);
    connect(this, &QPlainTextEdit::selectionChanged, this, &NcTextEdit::OnCursorChanged);
    nulMarks_ = new NulMarks(*this, style_.nul);
    ShowDocument();
}

void NcTextEdit::SetHeldLineLimit(size_t lines) {
    heldLineLimit_ = std::max<size_t>(lines, 4);
    const size_t top = TopLine();
    Fill(top + VisibleLines() / 2);
    SetTopLine(top);
    SyncScrollBar();
}

size_t NcTextEdit::VisibleLines() const {
    const int spacing = std::max(1, fontMetrics().lineSpacing());
    return static_cast<size_t>(std::max(1, viewport()->height() / spacing + 1));
}

size_t NcTextEdit::HeldLimit() const { return std::max(heldLineLimit_, 4 * VisibleLines()); }

bool NcTextEdit::HeldWhole() const { return heldFirst_ == 0 && heldLast_ + 1 >= document_.LineCount(); }

bool NcTextEdit::HoldsComfortably(size_t first, size_t last) const {
    // The margin is a view's height at least, so one page move never runs off the held text.
    const size_t margin = HeldLimit() / 4;
    const size_t lastLine = document_.LineCount() - 1;
    return first >= heldFirst_ && last <= heldLast_ && (heldFirst_ == 0 || first >= heldFirst_ + margin) &&
           (heldLast_ == lastLine || last + margin <= heldLast_);
}

void NcTextEdit::Fill(size_t centreLine) {
    const size_t lines = document_.LineCount(), limit = HeldLimit();
    heldFirst_ = 0;
    heldLast_ = lines - 1;
    if (lines > limit) {
        heldFirst_ = std::min(centreLine > limit / 2 ? centreLine - limit / 2 : 0, lines - limit);
        heldLast_ = heldFirst_ + limit - 1;
    }
    // The new text first shows its first line, not the view the caller wants: nothing may
    // follow the view until the caller has put it in place.
    const bool was = updating_;
    updating_ = true;
    const int across = horizontalScrollBar()->value();
    setPlainText(DisplayLines(document_, heldFirst_, heldLast_, style_));
    PlaceScrollBar();
    ProjectSelection();
    horizontalScrollBar()->setValue(across);
    updating_ = was;
}

void NcTextEdit::PlaceScrollBar() {
    // Held whole, the control's own scroll bar serves; otherwise the document's spans all lines.
    const bool whole = HeldWhole();
    setVerticalScrollBarPolicy(whole ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    lineBar_->setVisible(!whole);
    const int width = whole ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lineBar_);
    setViewportMargins(0, 0, width, 0);
    const QRect area = viewport()->geometry();
    lineBar_->setGeometry(area.right() + 1, area.top(), width, area.height());
    SyncScrollBar();
}

void NcTextEdit::SyncScrollBar() {
    if (lineBar_->isHidden()) return;
    const int spacing = std::max(1, fontMetrics().lineSpacing());
    const int page = std::max(1, viewport()->height() / spacing);
    const QSignalBlocker block(lineBar_);
    lineBar_->setRange(0, std::max(0, static_cast<int>(document_.LineCount()) - page));
    lineBar_->setPageStep(page);
    lineBar_->setSingleStep(1);
    lineBar_->setValue(static_cast<int>(TopLine()));
}

size_t NcTextEdit::ToBytes(int displayPos) const {
    QTextBlock block = this->document()->findBlock(displayPos);
    if (!block.isValid()) block = this->document()->lastBlock();
    return BytePosition(document_, heldFirst_ + static_cast<size_t>(block.blockNumber()),
                        static_cast<size_t>(std::max(0, displayPos - block.position())));
}

int NcTextEdit::ToDisplay(size_t pos) const {
    size_t line, column;
    DisplayPosition(document_, pos, line, column);
    if (line < heldFirst_) return 0;
    if (line > heldLast_) return std::max(0, this->document()->characterCount() - 1);
    const QTextBlock block = this->document()->findBlockByNumber(static_cast<int>(line - heldFirst_));
    return block.position() + std::min(static_cast<int>(column), std::max(0, block.length() - 1));
}

void NcTextEdit::ProjectSelection() {
    const int anchor = ToDisplay(anchor_), caret = ToDisplay(caret_);
    QTextCursor c(this->document());
    c.setPosition(anchor);
    c.setPosition(caret, QTextCursor::KeepAnchor);
    const bool was = updating_;
    updating_ = true;
    setTextCursor(c);
    updating_ = was;
    shownAnchor_ = anchor;
    shownCaret_ = caret;
    // A cursor outside the held lines is not drawn at their edge, where it is not.
    setCursorWidth(Holds(document_.LineOf(caret_)) ? 1 : 0);
}

void NcTextEdit::OnCursorChanged() {
    // The user moved the control's cursor (keys, mouse): the moved ends are taken over; an
    // end left where it was put keeps its byte position, which may lie beyond the held lines.
    if (updating_) return;
    const QTextCursor c = textCursor();
    const int caret = c.position(), anchor = c.anchor();
    if (caret == shownCaret_ && anchor == shownAnchor_) return;
    if (caret != shownCaret_) {
        caret_ = ToBytes(caret);
        setCursorWidth(1);
    }
    if (anchor == caret) anchor_ = caret_;
    else if (anchor != shownAnchor_) anchor_ = ToBytes(anchor);
    shownCaret_ = caret;
    shownAnchor_ = anchor;
}

size_t NcTextEdit::TopLine() const { return heldFirst_ + static_cast<size_t>(std::max(0, firstVisibleBlock().blockNumber())); }

void NcTextEdit::SetTopLine(size_t line) {
    line = std::clamp(line, heldFirst_, heldLast_);
    const QTextBlock block = this->document()->findBlockByNumber(static_cast<int>(line - heldFirst_));
    verticalScrollBar()->setValue(block.firstLineNumber());
}

void NcTextEdit::ScrollToLine(size_t line) {
    line = std::min(line, document_.LineCount() - 1);
    const size_t visible = VisibleLines();
    if (!HoldsComfortably(line, std::min(line + visible, document_.LineCount() - 1))) Fill(line + visible / 2);
    SetTopLine(line);
    SyncScrollBar();
}

void NcTextEdit::FollowView() {
    // While the mouse selects, the moves of the mouse refill the control.
    if (!dragging_ && !HeldWhole()) {
        const size_t top = TopLine();
        if (!HoldsComfortably(top, std::min(top + VisibleLines(), document_.LineCount() - 1))) {
            Fill(top + VisibleLines() / 2);
            SetTopLine(top);
        }
    }
    SyncScrollBar();
}

void NcTextEdit::CursorLineAndColumn(size_t& line, size_t& column) const {
    DisplayPosition(document_, caret_, line, column);
    if (!Holds(line)) return;
    const QTextCursor c = textCursor();
    line = heldFirst_ + static_cast<size_t>(c.blockNumber());
    column = static_cast<size_t>(std::max(0, c.positionInBlock()));
}

void NcTextEdit::ShowDocument() {
    anchor_ = document_.SelStart();
    caret_ = document_.SelStart() + document_.SelLength();
    Fill(document_.LineOf(caret_));
    ensureCursorVisible();
    FollowView();
}

void NcTextEdit::SyncSelectionToDocument() {
    const size_t a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    document_.Select(a, b - a);
}

void NcTextEdit::ShowDocumentSelection() {
    anchor_ = document_.SelStart();
    caret_ = document_.SelStart() + document_.SelLength();
    ShowCaret();
}

void NcTextEdit::ShowCaret() {
    const size_t line = document_.LineOf(caret_);
    if (!HoldsComfortably(line, line)) Fill(line);
    ProjectSelection();
    ensureCursorVisible();
    FollowView();
}

void NcTextEdit::selectAll() {
    document_.Select(0, document_.Size());
    anchor_ = 0;
    caret_ = document_.Size();
    // The view stays where it is; only the cursor's end may lie beyond the held lines.
    const int top = verticalScrollBar()->value();
    ProjectSelection();
    verticalScrollBar()->setValue(top);
    SyncScrollBar();
}

void NcTextEdit::EditBytes(size_t pos, size_t count, const std::string& bytes) {
    // The lines the edit touches, and the line before it, whose lone CR may gain its LF.
    const size_t size = document_.Size();
    pos = std::min(pos, size);
    count = std::min(count, size - pos);
    const size_t first = document_.LineOf(pos == 0 ? 0 : pos - 1);
    const size_t last = document_.LineOf(std::min(pos + count + 1, size));
    const size_t oldLines = document_.LineCount();
    const size_t top = TopLine();
    const int scroll = verticalScrollBar()->value();
    const bool held = first >= heldFirst_ && last <= heldLast_;
    int from = 0, to = 0;
    if (held) {
        const QTextBlock firstBlock = this->document()->findBlockByNumber(static_cast<int>(first - heldFirst_));
        const QTextBlock lastBlock = this->document()->findBlockByNumber(static_cast<int>(last - heldFirst_));
        from = firstBlock.position();
        to = lastBlock.position() + lastBlock.length() - 1;
    }

    document_.Replace(pos, count, bytes);
    const size_t newLines = document_.LineCount();
    const size_t newLast = last + newLines - oldLines;
    auto follow = [&](size_t p) { return p <= pos ? p : p >= pos + count ? p - count + bytes.size() : pos; };
    anchor_ = follow(anchor_);
    caret_ = follow(caret_);

    // Held lines before or after the edit keep their text; those after it only move.
    // Touched held lines change in place while the held text stays within bounds; else the
    // control is filled anew around the same view.
    if (last < heldFirst_ || first > heldLast_) {
        if (last < heldFirst_) {
            heldFirst_ = heldFirst_ + newLines - oldLines;
            heldLast_ = heldLast_ + newLines - oldLines;
        }
        ProjectSelection();
        verticalScrollBar()->setValue(scroll);
    } else if (held && HeldLineCount() + newLines - oldLines <= 2 * HeldLimit()) {
        heldLast_ = heldLast_ + newLines - oldLines;
        updating_ = true;
        QTextCursor c(this->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        c.insertText(DisplayLines(document_, first, newLast, style_));
        updating_ = false;
        PlaceScrollBar();
        ProjectSelection();
        verticalScrollBar()->setValue(scroll);
    } else {
        const size_t newTop = std::min(top > last ? top + newLines - oldLines : top, newLines - 1);
        Fill(newTop + VisibleLines() / 2);
        SetTopLine(newTop);
    }
    SyncScrollBar();
    if (onChanged) onChanged();
}

void NcTextEdit::ReplaceSelectionBytes(const std::string& bytes) {
    SyncSelectionToDocument();
    const size_t at = document_.SelStart();
    EditBytes(at, document_.SelLength(), bytes);
    document_.Select(at + bytes.size(), 0);
    ShowDocumentSelection();
}

void NcTextEdit::DeleteBytes(size_t pos, size_t count) {
    if (count == 0) return;
    EditBytes(pos, count, {});
    document_.Select(pos, 0);
    ShowDocumentSelection();
}

void NcTextEdit::DeleteCommand() {
    SyncSelectionToDocument();
    if (document_.SelLength() > 0) return ReplaceSelectionBytes({});
    DeleteBytes(document_.SelStart(), DeleteCountAt(document_, document_.SelStart()));
}

void NcTextEdit::CopyToClipboard() {
    SyncSelectionToDocument();
    QApplication::clipboard()->clear();
    if (document_.SelLength() == 0) return;
    QApplication::clipboard()->setMimeData(BytesMimeData(document_.SelectedBytes()));
}

void NcTextEdit::CutToClipboard() {
    SyncSelectionToDocument();
    if (document_.SelLength() == 0) return;
    CopyToClipboard();
    ReplaceSelectionBytes({});
}

void NcTextEdit::PasteFromClipboard() { insertFromMimeData(QApplication::clipboard()->mimeData()); }

QMimeData* NcTextEdit::createMimeDataFromSelection() const {
    auto* self = const_cast<NcTextEdit*>(this);
    self->SyncSelectionToDocument();
    return BytesMimeData(document_.SelectedBytes());
}

bool NcTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && (source->hasFormat(NcBytesMimeType) || source->hasText());
}

void NcTextEdit::insertFromMimeData(const QMimeData* source) {
    std::string bytes;
    if (source && source->hasFormat(NcBytesMimeType))
        bytes = source->data(NcBytesMimeType).toStdString();
    else if (source && source->hasText())
        bytes = TypedBytes(source->text(), NewLineBytes(document_));
    ReplaceSelectionBytes(bytes);
}

void NcTextEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) return QPlainTextEdit::keyPressEvent(event);
    if (event->matches(QKeySequence::Copy)) return CopyToClipboard();
    if (event->matches(QKeySequence::Cut)) return CutToClipboard();
    if (event->matches(QKeySequence::Paste)) return PasteFromClipboard();
    if (event->matches(QKeySequence::SelectAll)) return selectAll();
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) return;  // the Edit menu's
    bool toEnd = false, select = false;
    if (IsDocumentEndKey(event, toEnd, select)) {
        // The document's own ends, which the held lines may not reach.
        caret_ = toEnd ? document_.Size() : 0;
        if (!select) anchor_ = caret_;
        return ShowCaret();
    }
    SyncSelectionToDocument();
    const size_t start = document_.SelStart(), length = document_.SelLength();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ReplaceSelectionBytes(NewLineBytes(document_));
    case Qt::Key_Backspace:
        if (length > 0) return ReplaceSelectionBytes({});
        if (size_t back = BackspaceCountAt(document_, start)) DeleteBytes(start - back, back);
        return;
    case Qt::Key_Delete:
        if (length > 0) return ReplaceSelectionBytes({});
        DeleteBytes(start, DeleteCountAt(document_, start));
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && (text[0].isPrint() || text[0] == QChar('\t')) &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (printable) return ReplaceSelectionBytes(TypedBytes(text, NewLineBytes(document_)));
    // Moving and selecting keys are the control's own; they change no text. A cursor that a
    // scroll left outside the held lines is brought back among them first.
    const size_t caretLine = document_.LineOf(caret_);
    if (!Holds(caretLine)) {
        Fill(caretLine);
        ensureCursorVisible();
    }
    QPlainTextEdit::keyPressEvent(event);
    SnapOffLoneCrGlyph(event->key() == Qt::Key_Right);
    FollowView();
}

void NcTextEdit::SnapOffLoneCrGlyph(bool forward) {
    // The far side of a lone CR's glyph is the same place as its near side, before the CR:
    // the cursor is shown there, and a move to the right goes on over the CR to the next line.
    const QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    if (c.position() != block.position() + block.length() - 1 || !block.text().endsWith(QChar(LoneCrGlyph))) return;
    const size_t line = heldFirst_ + static_cast<size_t>(block.blockNumber());
    if (forward && line + 1 < document_.LineCount()) caret_ = document_.LineStart(line + 1);
    if (c.anchor() == c.position()) anchor_ = caret_;
    ProjectSelection();
}

void NcTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !isReadOnly())
        ReplaceSelectionBytes(TypedBytes(event->commitString(), NewLineBytes(document_)));
    event->accept();
}

void NcTextEdit::mousePressEvent(QMouseEvent* event) {
    dragging_ = event->button() == Qt::LeftButton;
    QPlainTextEdit::mousePressEvent(event);
    if (event->modifiers() & Qt::ShiftModifier) return;
    // A plain click puts the cursor there even where it seemed to stand already.
    const QTextCursor c = textCursor();
    caret_ = ToBytes(c.position());
    anchor_ = c.anchor() == c.position() ? caret_ : ToBytes(c.anchor());
    shownCaret_ = c.position();
    shownAnchor_ = c.anchor();
    setCursorWidth(1);
}

void NcTextEdit::mouseMoveEvent(QMouseEvent* event) {
    // A selection dragged past the held lines (the control scrolls while the mouse is held
    // outside it) carries on over lines filled in around the view; its anchor is kept in bytes.
    QPlainTextEdit::mouseMoveEvent(event);
    if (!dragging_ || HeldWhole()) return;
    const size_t top = TopLine();
    if (!HoldsComfortably(top, std::min(top + VisibleLines(), document_.LineCount() - 1))) {
        Fill(top + VisibleLines() / 2);
        SetTopLine(top);
    }
    SyncScrollBar();
}

void NcTextEdit::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    dragging_ = false;
    SnapOffLoneCrGlyph(false);
    FollowView();
}

void NcTextEdit::wheelEvent(QWheelEvent* event) {
    QPlainTextEdit::wheelEvent(event);
    FollowView();
}

void NcTextEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = viewport()->geometry();
    lineBar_->setGeometry(area.right() + 1, area.top(), lineBar_->width(), area.height());
    if (!updating_) FollowView();
}

void NcTextEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // Another font shows another number of lines.
    if (event->type() == QEvent::FontChange && !updating_) FollowView();
}

void NcTextEdit::OnContentsChange(int, int removed, int added) {
    // Any change that did not come from the bytes (a route of the control this class does
    // not take over) is put back, so the window never shows what the document does not hold.
    if (updating_ || (removed == 0 && added == 0)) return;
    QMetaObject::invokeMethod(this, [this] { ShowDocument(); }, Qt::QueuedConnection);
}

}  // namespace toledit
