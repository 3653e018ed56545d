#pragma once
// The main window's menus: each item's object name and the message that captions it.
#include "draw/geometry/toldraw_text.h"

#include <vector>

namespace draw {

// An item's caption: a message id, or one of the table's markers (0 a separator, below 0 a caption
// of its own).
struct MenuCaption {
    constexpr MenuCaption(int marker) : message(marker) {}
    constexpr MenuCaption(ToldrawText id) : message(static_cast<int>(id)) {}
    constexpr operator int() const { return message; }
    int message;
};

struct MenuItemDef {
    const char* name;
    MenuCaption message;
    const char* caption = nullptr;  // the caption itself, for items the table has no text for
};

struct MenuDef {
    const char* name;
    MenuCaption message;
    std::vector<MenuItemDef> items;
};

const std::vector<MenuDef>& MainMenus();
// The submenu an item of MainMenus opens under, or null when it sits in its menu itself. The
// heads of the submenus are items of the table too; their items follow them.
const char* SubmenuOf(const char* item);
const std::vector<MenuItemDef>& PopUpMenu();

}  // namespace draw
