#include "edit/editor/ui/nc_text_edit.h"

#include "edit/editor/edit_commands.h"
#include "platform/text8.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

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

NcTextEdit::NcTextEdit(ByteDocument& document, DisplayStyle style, QWidget* parent)
    : QPlainTextEdit(parent), document_(document), style_(style) {
    // Undo is the document's own, one level; the control's would undo display text only.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this->document(), &QTextDocument::contentsChange, this, &NcTextEdit::OnContentsChange);
    ShowDocument();
}

void NcTextEdit::ShowDocument() {
    updating_ = true;
    setPlainText(DisplayAll(document_, style_));
    updating_ = false;
    ShowDocumentSelection();
}

void NcTextEdit::SyncSelectionToDocument() {
    QTextCursor c = textCursor();
    auto toBytes = [&](int displayPos) {
        QTextBlock block = this->document()->findBlock(displayPos);
        return BytePosition(document_, static_cast<size_t>(block.blockNumber()),
                            static_cast<size_t>(displayPos - block.position()));
    };
    size_t a = toBytes(c.selectionStart()), b = toBytes(c.selectionEnd());
    document_.Select(a, b - a);
}

void NcTextEdit::ShowDocumentSelection() {
    auto toDisplay = [&](size_t pos) {
        size_t line, column;
        DisplayPosition(document_, pos, line, column);
        return this->document()->findBlockByNumber(static_cast<int>(line)).position() + static_cast<int>(column);
    };
    QTextCursor c(this->document());
    c.setPosition(toDisplay(document_.SelStart()));
    if (document_.SelLength() > 0)
        c.setPosition(toDisplay(document_.SelStart() + document_.SelLength()), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void NcTextEdit::EditBytes(size_t pos, size_t count, const std::string& bytes) {
    // The lines the edit touches, and the line before it, whose lone CR may gain its LF.
    const size_t size = document_.Size();
    pos = std::min(pos, size);
    count = std::min(count, size - pos);
    const size_t first = document_.LineOf(pos == 0 ? 0 : pos - 1);
    const size_t last = document_.LineOf(std::min(pos + count + 1, size));
    const size_t oldLines = document_.LineCount();
    QTextBlock firstBlock = this->document()->findBlockByNumber(static_cast<int>(first));
    QTextBlock lastBlock = this->document()->findBlockByNumber(static_cast<int>(last));
    const int from = firstBlock.position();
    const int to = lastBlock.position() + lastBlock.length() - 1;

    document_.Replace(pos, count, bytes);
    const size_t newLast = last + document_.LineCount() - oldLines;

    updating_ = true;
    QTextCursor c(this->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.insertText(DisplayLines(document_, first, newLast, style_));
    updating_ = false;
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
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) return;  // the Edit menu's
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
    // Moving and selecting keys are the control's own; they change no text.
    QPlainTextEdit::keyPressEvent(event);
}

void NcTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !isReadOnly())
        ReplaceSelectionBytes(TypedBytes(event->commitString(), NewLineBytes(document_)));
    event->accept();
}

void NcTextEdit::OnContentsChange(int, int removed, int added) {
    // Any change that did not come from the bytes (a route of the control this class does
    // not take over) is put back, so the window never shows what the document does not hold.
    if (updating_ || (removed == 0 && added == 0)) return;
    QMetaObject::invokeMethod(this, [this] { ShowDocument(); }, Qt::QueuedConnection);
}

}  // namespace toledit
