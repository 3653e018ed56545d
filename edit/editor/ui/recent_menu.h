#pragma once
// The recent-file items of one File menu: a separator and four paths, hidden until an entry
// fills them; an item once shown stays shown with its last caption.
#include "edit/editor/recent_files.h"

#include <array>
#include <functional>
#include <string>

class QAction;
class QMenu;

namespace toledit {

class RecentMenu {
public:
    // Appends the five items (mnuRecentFile0 to 4) to menu; choosing item n calls open with
    // its path.
    void Add(QMenu* menu, std::function<void(const std::string&)> open);
    void Show(const RecentList& list);
    // The paths the items show (no entry where an item was never shown).
    const RecentList& Shown() const { return shown_; }

private:
    std::array<QAction*, RecentFileCount + 1> items_{};
    RecentList shown_;
};

}  // namespace toledit
