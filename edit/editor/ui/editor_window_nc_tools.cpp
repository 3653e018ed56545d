// The document window's items of the NC tools: Renumber and Axis Xform in the Edit menu, and
// the Search menu.
#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/nc_tools.h"
#include "platform/text8.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using platform::FromWindows1252;

namespace toledit {

QAction* EditorWindow::AddToolItem(QMenu* menu, const char* name, const std::string& caption, const char* key,
                                 void (NcTools::*command)(EditorWindow&)) {
    QAction* a = menu->addAction(FromWindows1252(caption));
    a->setObjectName(name);
    if (key) {
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(a, &QAction::triggered, this, [this, command] { (frame_.Tools().*command)(*this); });
    return a;
}

void EditorWindow::AddEditToolItems(QMenu* edit) {
    const suite::MessageTable& m = state_.Messages;
    AddToolItem(edit, "mnuERenumber", m[41], nullptr, &NcTools::Renumber);
    edit->addSeparator();
    AddToolItem(edit, "mnuScale", m[112], nullptr, &NcTools::AxisXform);
    edit->addSeparator()->setObjectName("mnuScaleSep");
}

void EditorWindow::BuildSearchMenu() {
    const suite::MessageTable& m = state_.Messages;
    QMenu* search = menuBar_->addMenu(FromWindows1252(m[23]));
    search->setObjectName("mnuSearch");
    AddToolItem(search, "mnuSExtents", m[149], nullptr, &NcTools::Extents);
    search->addSeparator();
    AddToolItem(search, "mnuSReplace", m[21], "Ctrl+R", &NcTools::Replace);
    AddToolItem(search, "mnuSFind", m[14], "Ctrl+F", &NcTools::Find);
    AddToolItem(search, "mnuSFindNext", m[36], "F3", &NcTools::FindNext);
}

void EditorWindow::ToolChangedText(bool showAll) {
    if (showAll) text1_->ShowDocument();
    TextChanged();
    // The focus coming back from the tool's window keeps the snapshot from before the tool.
    state_.KeepUndoSnapshot = -1;
}

}  // namespace toledit
