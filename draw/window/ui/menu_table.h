#pragma once
// The main window's menus: each item's object name and the message that captions it.
#include "draw/geometry/toldraw_text.h"

#include <vector>

namespace draw {

// The table's markers where an item has no message id.
constexpr int SeparatorRow = 0;   // a separator line
constexpr int UserCaption = -1;   // the User menu's title, "&User"
constexpr int LoginCaption = -2;  // the User menu's item, "Login" until someone logs in
constexpr int OwnCaption = -3;    // an item the message table has no text for: its caption follows

// An item's caption: a message id, or one of the markers above.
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
