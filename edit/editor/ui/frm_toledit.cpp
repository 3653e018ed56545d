/*
 * Runs one document window: a menu bar over a text control that shows document_. Edits come back
 * through onChanged to TextChanged, which marks the slot dirty and refreshes Undo and the size
 * panel. The window caption doubles as the path of the file: Save reads it and SaveTo sets it
 * after a successful save. Closing goes through CloseRequest, which may ask and save first, and
 * the frame is told that the slot is free only once the close is accepted.
 */
#include "edit/editor/ui/frm_toledit.h"

#include "edit/editor/document_files.h"
#include "edit/editor/edit_commands.h"
#include "edit/editor/ui/frm_mdi.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLocale>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace toledit {
namespace {
QString T(const std::string& s) { return platform::FromWindows1252(s); }
}  // namespace

FrmToledit::FrmToledit(FrmMdi& frame, EditorState& state, int slot, QWidget* parent)
    : QWidget(parent), frame_(frame), state_(state), slot_(slot) {
    setObjectName("frmToledit");
    setProperty("Tag", QString::number(slot));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->addWidget(menuBar_);
    text1_ = new NcTextEdit(document_, MakeDisplayStyle(state_.AsciiNullChar), this);
    text1_->setObjectName("Text1");
    // The design font is Terminal; where it is missing a fixed font that has the line-end
    // glyph stands in.
    QFont font("Terminal", 9);
    font.setFamilies({"Terminal", "DejaVu Sans Mono", "Monospace"});
    font.setStyleHint(QFont::Monospace);
    text1_->setFont(font);
    layout->addWidget(text1_);
    text1_->onChanged = [this] { TextChanged(); };
    text1_->installEventFilter(this);
    BuildMenus();
}

void FrmToledit::BuildMenus() {
    const suite::MessageTable& m = state_.Messages;
    auto add = [this](QMenu* menu, const char* name, const std::string& caption, auto slot) {
        QAction* a = menu->addAction(T(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar_->addMenu(T(m[13]));
    file->setObjectName("mnuFile");
    add(file, "mnuFNew", m[15], [this] { frame_.NewDocument(); });
    add(file, "mnuFOpen", m[17], [this] { frame_.ShowOpenDialog(); });
    add(file, "mnuFClose", m[8], [this] {
        // Closes the window that holds this widget, not the widget directly.
        if (auto* sub = parentWidget()) sub->close();
    });
    mnuFSave_ = add(file, "mnuFSave", m[22], [this] { Save(); });
    mnuFSave_->setShortcut(QKeySequence("Ctrl+S"));
    // The shortcut works wherever the focus is inside this window, and only there.
    mnuFSave_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut of this context works from the widgets the action is added to. With the menu
    // alone it would not be heard from the text.
    addAction(mnuFSave_);
    mnuFSaveAs_ = add(file, "mnuFSaveAs", m[42], [this] { SaveAs(); });
    file->addSeparator()->setObjectName("mnuFSep");
    add(file, "mnuFExit", m[34], [this] { frame_.close(); });
    recent_.Add(file, [this](const std::string& path) { frame_.OpenRecentFile(path); });

    QMenu* edit = menuBar_->addMenu(T(m[12]));
    edit->setObjectName("mnuEdit");
    mnuEUndo_ = add(edit, "mnuEUndo", m[26], [this] {
        // Undo changes document_ behind the text control, so the control has to be shown the bytes
        // again and TextChanged called by hand.
        if (document_.Undo()) {
            text1_->ShowDocument();
            TextChanged();
        }
        // Comes last because TextChanged sets the item from CanUndo; after one Undo it stays off
        // until the next change.
        mnuEUndo_->setEnabled(false);
    });
    mnuEUndo_->setEnabled(false);
    edit->addSeparator();
    add(edit, "mnuECut", m[32], [this] { text1_->CutToClipboard(); });
    add(edit, "mnuECopy", m[9], [this] { text1_->CopyToClipboard(); });
    add(edit, "mnuEPaste", m[19], [this] { text1_->PasteFromClipboard(); });
    add(edit, "mnuEDelete", m[33], [this] {
        text1_->setFocus();
        text1_->DeleteCommand();
    });
    add(edit, "mnuESelectAll", m[43], [this] { text1_->selectAll(); });
    edit->addSeparator();
    add(edit, "mnuETime", m[45], [this] {
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale locale = QLocale::system();
        text1_->ReplaceSelectionBytes(platform::ToWindows1252(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                                                              locale.toString(now.time(), QLocale::LongFormat)));
    });
    edit->addSeparator();
    // Replaces the whole text from 0 to its size, whatever is selected.
    add(edit, "mnuOAllCaps", m[31],
        [this] { text1_->EditBytes(0, document_.Size(), UpperCaseBytes(document_.Bytes())); });
}

std::string FrmToledit::CaptionBytes() const { return platform::ToWindows1252(windowTitle()); }

// Save takes its path from the caption, so a new caption also changes where the next Save writes.
void FrmToledit::SetCaption(const std::string& caption) { setWindowTitle(T(caption)); }

// The snapshot is taken after the new bytes are in, so Undo returns to this text and not to the
// one before it. TextChanged marks the slot dirty here as well; a caller that wants it unchanged
// has to reset Dirty afterwards.
void FrmToledit::SetText(std::string bytes) {
    document_.SetBytes(std::move(bytes));
    document_.TakeSnapshot();
    text1_->ShowDocument();
    TextChanged();
}

// The state of this item is also passed to SaveDocumentFile with each save, so it does more than
// grey the menu.
void FrmToledit::SetSaveEnabled(bool on) { mnuFSave_->setEnabled(on); }
bool FrmToledit::SaveEnabled() const { return mnuFSave_->isEnabled(); }

void FrmToledit::TextChanged() {
    // -1 means changed and 0 unchanged; CloseRequest asks only when this is not 0.
    state_.Slots[slot_].Dirty = -1;
    mnuEUndo_->setEnabled(document_.CanUndo());
    frame_.ShowSize(document_.Size());
}

// An empty path is a cancelled dialog and counts as not saved. Caption and Dirty change only after
// the outcome Saved, so after a failure the window keeps its old name and still asks on closing.
bool FrmToledit::SaveTo(std::string path) {
    if (path.empty()) return false;
    SaveRequest request{path, CaptionBytes(), SaveEnabled(), state_.PostConfigMode ? state_.PostConfigPath : ""};
    if (SaveDocumentFile(request, document_, frame_.Ui(), state_.Messages) != SaveOutcome::Saved) return false;
    SetCaption(request.path);
    state_.Slots[slot_].Dirty = 0;
    return true;
}

bool FrmToledit::Save() {
    const std::string caption = CaptionBytes();
    const std::string& untitled = state_.Messages[101];
    // Only the start of the caption is compared. If message 101 were "Untitled", a caption
    // "Untitled2" would ask for a name, while a path is saved to directly.
    std::string path = caption.compare(0, untitled.size(), untitled) == 0 ? frame_.ShowSaveAsDialog() : caption;
    return SaveTo(path);
}

bool FrmToledit::SaveAs() {
    state_.SaveAsSuggestion.clear();
    if (!SaveTo(frame_.ShowSaveAsDialog())) return false;
    // SaveTo has just set the caption to the saved path, so this is the new name.
    frame_.RememberFile(CaptionBytes());
    return true;
}

// Returns true when the window may close: nothing changed, the user answered No, or the save
// succeeded. Cancel, a cancelled dialog and a failed save return false.
bool FrmToledit::CloseRequest() {
    if (state_.Slots[slot_].Dirty == 0) return true;
    const suite::MessageTable& m = state_.Messages;
    platform::MsgAnswer answer =
        frame_.Ui().MessageBox(m[98] + CaptionBytes() + m[106] + "\n\r" + m[74],
                               platform::ToWindows1252(frame_.windowTitle()), platform::MsgButtons::YesNoCancel,
                               platform::MsgIcon::Exclamation);
    if (answer == platform::MsgAnswer::Cancel) return false;
    if (answer == platform::MsgAnswer::No) {
        state_.PostConfigMode = 0;
        return true;
    }
    // In PostConfigMode the text goes to this path without a dialog. Otherwise the caption is
    // offered as the name, and the suggestion is cleared again so that it does not turn up in a
    // later dialog.
    std::string path = state_.PostTextPath;
    if (!state_.PostConfigMode) {
        state_.SaveAsSuggestion = CaptionBytes();
        path = frame_.ShowSaveAsDialog();
        state_.SaveAsSuggestion.clear();
    }
    // A save that did not happen keeps the window, and its text, open.
    return SaveTo(path);
}

void FrmToledit::closeEvent(QCloseEvent* event) {
    if (!CloseRequest()) {
        event->ignore();
        return;
    }
    event->accept();
    frame_.DocumentClosed(slot_);
}

bool FrmToledit::eventFilter(QObject* watched, QEvent* event) {
    // The text keeps a snapshot for Undo each time it gains the focus from outside this
    // window: activating the window, returning from a dialog or another window. A menu, or a
    // click on this window's own frame or menu bar, is no such moment, or Undo chosen there
    // would restore the text as it is.
    if (watched == text1_ && event->type() == QEvent::FocusOut) {
        // Focus that goes to no widget here, as when another program is activated, counts as
        // leaving. The holding window is the limit, so a click on its frame counts as staying
        // inside.
        QWidget* now = QApplication::focusWidget();
        QWidget* own = parentWidget() ? parentWidget() : this;
        focusLeftWindow_ = static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                           !(now && (now == own || own->isAncestorOf(now)));
    }
    if (watched == text1_ && event->type() == QEvent::FocusIn && focusLeftWindow_) {
        // Cleared so that one departure gives one snapshot; coming back from a menu finds the flag
        // unset and keeps the older one.
        focusLeftWindow_ = false;
        document_.TakeSnapshot();
        // The snapshot now equals the text, so there is nothing to undo until the next change.
        mnuEUndo_->setEnabled(false);
        frame_.ShowSize(document_.Size());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace toledit
