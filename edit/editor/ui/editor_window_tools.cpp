// The document window's NC tools of the Edit and Options menus: code conversion, Easy View,
// the character table and the tape picture, with the tool bar item.
#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/tools/easy_view.h"
#include "edit/tools/tape_code.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

using platform::FromWindows1252;

namespace toledit {
namespace {
// A file larger than this is offered no code conversion and no Easy View.
constexpr size_t kLargeDocumentBytes = 65536;
}  // namespace

void EditorWindow::BuildCodeToolItems() {
    const suite::MessageTable& m = state_.Messages;
    auto action = [this](const char* name, const std::string& caption, auto slot) {
        auto* a = new QAction(FromWindows1252(caption), this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    if (QMenu* edit = menuBar_->findChild<QMenu*>("mnuEdit")) {
        edit->addSeparator()->setObjectName("mnuOSep1");
        mnuEToIso_ = action("mnuEToIso", m[47], [this] { ConvertToIso(); });
        mnuEToEia_ = action("mnuEToEia", m[46], [this] { ConvertToEia(); });
        edit->addAction(mnuEToIso_);
        edit->addAction(mnuEToEia_);
    }
    QMenu* options = menuBar_->findChild<QMenu*>("mnuOptions");
    if (!options) return;
    // Toolbar and Ascii Table stand above Line Display; Easy View and Tape Display below it.
    const QList<QAction*> items = options->actions();
    const int at = static_cast<int>(items.indexOf(mnuOLineDisplay_));
    QAction* lineDisplay = mnuOLineDisplay_;
    QAction* afterLineDisplay = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
    mnuOToolbar_ = action("mnuOToolbar", m[25], [this](bool on) {
        frame_.ToggleToolbar(on);
        frame_.TileVertical();
    });
    mnuOToolbar_->setCheckable(true);
    mnuOToolbar_->setChecked(frame_.ToolbarVisible());
    options->insertAction(lineDisplay, mnuOToolbar_);
    QAction* toolbarSep = options->insertSeparator(lineDisplay);
    toolbarSep->setObjectName("mnuOSeo1");
    mnuOToolbar_->setVisible(state_.ToolbarAllowed > 0);
    toolbarSep->setVisible(state_.ToolbarAllowed > 0);
    options->insertAction(lineDisplay, action("mnuOAscii", m[5], [this] { frame_.ShowCharacterTable(); }));
    options->insertSeparator(lineDisplay);
    mnuOEasyView_ = action("mnuOEasyView", m[11], [this] { ToggleEasyView(); });
    mnuOEasyView_->setCheckable(true);
    mnuOEasyView_->setShortcut(QKeySequence("Ctrl+E"));
    mnuOEasyView_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(mnuOEasyView_);
    options->insertAction(afterLineDisplay, mnuOEasyView_);
    options->insertSeparator(afterLineDisplay)->setObjectName("mnuOSep5");
    options->insertAction(afterLineDisplay, action("mnuOTape", m[179], [this] { frame_.ShowTapePicture(); }));
    connect(options, &QMenu::aboutToShow, this, [this] {
        mnuOToolbar_->setChecked(frame_.ToolbarVisible());
        mnuOEasyView_->setEnabled(EasyViewAllowed());
    });
}

bool EditorWindow::EasyViewAllowed() const {
    // The layout is meant to be read in the Terminal font.
    return !largeDocument_ && text1_->font().family() == "Terminal";
}

void EditorWindow::SetLargeDocument(bool large) {
    largeDocument_ = large;
    mnuEToIso_->setEnabled(!large);
    mnuEToEia_->setEnabled(!large);
    mnuOEasyView_->setEnabled(EasyViewAllowed());
}

void EditorWindow::PutToolResult(std::string bytes) {
    document_.TakeSnapshot();
    document_.SetBytes(std::move(bytes));
    state_.KeepUndoSnapshot = -1;
    text1_->ShowDocument();
    TextChanged();
    mnuOEasyView_->setChecked(document_.Contains(edit_tools::EasyViewMark));
}

void EditorWindow::InsertCharacter(char c) {
    text1_->SyncSelectionToDocument();
    document_.Select(document_.SelStart(), 0);
    text1_->ShowDocumentSelection();
    document_.TakeSnapshot();
    state_.KeepUndoSnapshot = -1;
    text1_->ReplaceSelectionBytes(std::string(1, c));
}

edit_tools::CodeConversionRun EditorWindow::CodeRun() {
    return {state_.RealEiaMode != 0, state_.ProgramFolder, &frame_.Ui(), &state_.Messages, [](bool on) {
                if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
                else QApplication::restoreOverrideCursor();
            }};
}

void EditorWindow::ConvertToEia() {
    if (!mnuEToEia_->isEnabled()) return;
    if (std::optional<std::string> result = edit_tools::ConvertToEia(document_.Bytes(), CodeRun()))
        PutToolResult(std::move(*result));
}

void EditorWindow::ConvertToIso() {
    if (!mnuEToIso_->isEnabled()) return;
    if (std::optional<std::string> result = edit_tools::ConvertToIso(document_.Bytes(), CodeRun()))
        PutToolResult(std::move(*result));
}

void EditorWindow::ToggleEasyView() {
    // The menu item has inverted its check already: the new check gives the direction.
    const bool into = mnuOEasyView_->isChecked();
    state_.ToolCancel = 0;
    const std::string source = document_.Bytes();
    if (!EasyViewAllowed() || source.empty()) {
        mnuOEasyView_->setChecked(!into);
        return;
    }
    if (!into) {
        PutToolResult(edit_tools::EasyView(source, edit_tools::EasyViewMode::Back));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Events run after every line, so that Esc in the editor can stop the switch.
    std::optional<std::string> layout = edit_tools::IntoEasyView(source, [this](int percent) {
        frame_.SetProgress(percent);
        QApplication::processEvents();
        return state_.ToolCancel == 0;
    });
    frame_.SetProgress(0);
    QApplication::restoreOverrideCursor();
    state_.ToolCancel = 0;
    if (!layout) {
        mnuOEasyView_->setChecked(false);
        return;
    }
    PutToolResult(std::move(*layout));
    easyViewMade_ = true;
    text1_->setFocus();
    // The layout is drawn in the Terminal font, whatever the text's font held before.
    UseTerminalFont(false);
}

}  // namespace toledit
