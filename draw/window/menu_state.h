#pragma once
// Which construction and edit menus are enabled, from the element counters. Other menus keep
// their state; the window applies the returned list by object name.
#include <string>
#include <utility>
#include <vector>

namespace draw {

struct MenuCounters {
    long Total = 0;   // weighted total
    long Points = 0;
    long Lines = 0;
    long Arcs = 0;
    long Hatch = 0;
    long Annotations = 0;
};

using MenuStates = std::vector<std::pair<std::string, bool>>;

// The enabling rule of the construction menus, then the file menus.
MenuStates UpdateGeometryMenus(const MenuCounters& counters, bool printerAvailable);
MenuStates EnableFileMenus(bool enabled, bool printerAvailable);

// With HideMenus on: items whose caption is empty are hidden, and a separator right after a
// hidden item too. Takes the items of one menu in order (caption "-" for a separator) and
// returns the visibility of each.
std::vector<bool> HiddenMenuRule(const std::vector<std::string>& captions);

}  // namespace draw
