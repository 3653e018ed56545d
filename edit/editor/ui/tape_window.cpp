/*
 * Shows the active document from its cursor on as rows of punched tape in a read-only text
 * control. Activating the window, choosing a parity or pressing one of the base keys leads to
 * DrawTape, which collects the text, cursor, parity and number base and receives the finished rows
 * block by block. TapeRowDisplay turns each block's bytes into screen characters before it is
 * appended. Events are processed between blocks, so drawing_ keeps a second drawing from starting
 * inside the first.
 */
#include "edit/editor/ui/tape_window.h"

#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/oem_glyphs.h"
#include "platform/text8.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::FromWindows1252;

namespace toledit {
namespace {
// The picture control holds at most this many characters (about 200,000 tape rows), so that a
// long program cannot make the window unusable.
constexpr int kTapeCapacity = 4'000'000;

// Four OEM block bytes get their Unicode shapes; other bytes keep their value as the character
// code.
QChar Glyph(unsigned char c) {
    switch (c) {
    case 220: return QChar(0x2584);
    case 254: return QChar(0x25A0);
    case 221: return QChar(0x258C);
    case 222: return QChar(0x2590);
    default: return QChar(c);
    }
}
}  // namespace

QString TapeRowDisplay(const std::string& rows) {
    QString out;
    out.reserve(static_cast<int>(rows.size()));
    int column = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rows[i]);
        // Rows end in CR LF; a line-end character of the document never stands in a row.
        if (c == '\r') continue;
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        // Column 2 is the document's own character; control codes show as the screen font's
        // pictures of them, so that the row keeps its width.
        if (column++ == 1) out += c < 32 ? OemControlGlyph(c) : FromWindows1252(std::string(1, rows[i])).at(0);
        else out += Glyph(c);
    }
    return out;
}

TapeWindow::TapeWindow(FrameHost& frame, EditorState& state, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      frame_(frame), state_(state) {
    setObjectName("frmTape");
    const suite::MessageTable& m = state_.Messages;
    setWindowTitle(FromWindows1252(m[182]));
    auto* layout = new QVBoxLayout(this);
    txtTapeDisplay_ = new QPlainTextEdit(this);
    txtTapeDisplay_->setObjectName("txtTapeDisplay");
    txtTapeDisplay_->setReadOnly(true);
    // The picture never takes the focus, so keys go to the window or a parity button, and
    // HandleKey sees them in both places.
    txtTapeDisplay_->setFocusPolicy(Qt::NoFocus);
    txtTapeDisplay_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtTapeDisplay_->setUndoRedoEnabled(false);
    QFont font("Terminal", 6, QFont::Bold);
    font.setFamilies({"Terminal", "DejaVu Sans Mono", "Monospace"});
    font.setStyleHint(QFont::Monospace);
    txtTapeDisplay_->setFont(font);
    layout->addWidget(txtTapeDisplay_, 1);
    auto* frmParity = new QGroupBox(FromWindows1252(m[183]), this);
    frmParity->setObjectName("frmParity");
    auto* row = new QHBoxLayout(frmParity);
    for (int k = 0; k < 3; ++k) {
        parity_[k] = new QRadioButton(FromWindows1252(m[184 + k]), frmParity);
        parity_[k]->setObjectName(QString("Parity%1").arg(k));
        // A focused radio button gets key presses before the window does, hence the filter.
        parity_[k]->installEventFilter(this);
        row->addWidget(parity_[k]);
        connect(parity_[k], &QRadioButton::clicked, this, &TapeWindow::DrawTape);
    }
    // setChecked does not emit clicked, so nothing is drawn during construction.
    parity_[0]->setChecked(true);
    layout->addWidget(frmParity);
    resize(260, 640);
    setFixedSize(size());
}

// The button's index is cast to the enum, so the order of the buttons has to match the values of
// TapeParity.
edit_tools::TapeParity TapeWindow::Parity() const {
    for (int k = 1; k < 3; ++k)
        if (parity_[k]->isChecked()) return static_cast<edit_tools::TapeParity>(k);
    return edit_tools::TapeParity::None;
}

QString TapeWindow::Picture() const { return txtTapeDisplay_->toPlainText(); }

void TapeWindow::DrawTape() {
    // Drawing lets events through between blocks; an activation meanwhile waits its turn.
    if (drawing_) return;
    drawing_ = true;
    txtTapeDisplay_->clear();
    EditorWindow* doc = frame_.ActiveDocument();
    std::string text;
    size_t cursor = 0;
    if (doc) {
        // The document's selection is brought up to date with the control first, or SelStart could
        // be an old cursor position.
        doc->Text1().SyncSelectionToDocument();
        // This is a copy, so edits made while events run between blocks cannot change the text
        // being drawn.
        text = doc->Document().Bytes();
        cursor = doc->Document().SelStart();
    }
    int shown = 0;
    bool full = false;
    edit_tools::DrawTape(text, cursor, Parity(), hexMode_, [&](const std::string& block) {
        QString rows = TapeRowDisplay(block);
        // appendPlainText starts a new line itself; the block's last line end would add an empty
        // row between blocks.
        if (rows.endsWith('\n')) rows.chop(1);
        // A block goes in whole or not at all: with 3,999,000 characters shown, a block of 2,000
        // is left out and the drawing stops.
        if (shown + rows.size() > kTapeCapacity) {
            full = true;
            return false;
        }
        shown += static_cast<int>(rows.size());
        txtTapeDisplay_->appendPlainText(rows);
        QApplication::processEvents();
        return true;
    });
    // Brings the view back to the first row after the appending.
    txtTapeDisplay_->moveCursor(QTextCursor::Start);
    drawing_ = false;
    if (full)
        frame_.Ui().MessageBox(state_.Messages[181], state_.Messages[180], platform::MsgButtons::Ok,
                               platform::MsgIcon::Information);
}

// A key that sets the base redraws at once and counts as handled. For other keys the result is
// false, and they take their normal way.
bool TapeWindow::HandleKey(QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if ((ctrl && key->key() == Qt::Key_H) || key->key() == Qt::Key_Backspace) hexMode_ = true;
    else if (ctrl && key->key() == Qt::Key_D) hexMode_ = false;
    else return false;
    DrawTape();
    return true;
}

// Activation draws the tape and still goes on to QWidget, while a handled key ends here.
bool TapeWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) DrawTape();
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
    return QWidget::event(event);
}

bool TapeWindow::eventFilter(QObject* watched, QEvent* event) {
    // The type is checked first because the cast is valid only for key events.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace toledit
