#pragma once
// The main window's menus: each item's object name and the message that captions it.
#include <vector>

namespace draw {

struct MenuItemDef {
    const char* name;
    int message;     // caption from the message table; 0 for a separator
    const char* caption = nullptr;  // the caption itself, for items the table has no text for
};

struct MenuDef {
    const char* name;
    int message;
    std::vector<MenuItemDef> items;
};

const std::vector<MenuDef>& MainMenus();
// The submenu an item of MainMenus opens under, or null when it sits in its menu itself. The
// heads of the submenus are items of the table too; their items follow them.
const char* SubmenuOf(const char* item);
const std::vector<MenuItemDef>& PopUpMenu();

}  // namespace draw
