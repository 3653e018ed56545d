/*
 * Add creates the items hidden, and Show later fills in captions and paths. Both use the same
 * numbering: item 0 is the separator, so item n belongs to entry n - 1.
 */
#include "edit/editor/ui/recent_menu.h"

#include <QAction>
#include <QMenu>

namespace toledit {

void RecentMenu::Add(QMenu* menu, std::function<void(const std::string&)> open) {
    items_[0] = menu->addSeparator();
    items_[0]->setObjectName("mnuRecentFile0");
    items_[0]->setVisible(false);
    for (int i = 1; i <= RecentFileCount; ++i) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString("mnuRecentFile%1").arg(i));
        a->setVisible(false);
        // Paths are kept as the file system names them, not as display text.
        QObject::connect(a, &QAction::triggered, menu, [this, i, open] {
            // The path is looked up when the item is chosen, so a later Show needs no new
            // connection.
            if (const auto& path = shown_[static_cast<size_t>(i - 1)]) open(*path);
        });
        items_[static_cast<size_t>(i)] = a;
    }
}

void RecentMenu::Show(const RecentList& list) {
    for (int i = 1; i <= RecentFileCount; ++i) {
        const auto& entry = list[static_cast<size_t>(i - 1)];
        if (!entry) continue;
        shown_[static_cast<size_t>(i - 1)] = entry;
        // Before Add has run there are no items, and only the paths are recorded.
        if (!items_[0]) continue;
        items_[0]->setVisible(true);
        items_[static_cast<size_t>(i)]->setText(QString::fromStdString(*entry));
        items_[static_cast<size_t>(i)]->setVisible(true);
    }
}

}  // namespace toledit
