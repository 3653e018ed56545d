#pragma once
// Snippets: prepared text files in the program folder's "Insert" folder, offered by the
// Insert menu and inserted at the cursor.
#include <string>
#include <vector>

namespace toledit {

inline constexpr size_t kSnippetListLimit = 60;  // files listed at start
inline constexpr size_t kSnippetMainItems = 28;  // items on the Insert menu itself
inline constexpr size_t kSnippetMoreItems = 31;  // items on its "More" submenu

// The folder of the snippets inside the program folder.
std::string SnippetFolder(const std::string& programFolder);
// The snippet names in the folder's order, at most kSnippetListLimit; none for a missing folder.
std::vector<std::string> ListSnippets(const std::string& programFolder);

struct SnippetMenu {
    std::vector<std::string> main;  // on the Insert menu
    std::vector<std::string> more;  // on its "More" submenu; empty: no separator and no "More"
};
// Names 1 to 28 go on the menu; 29 to 59 on "More"; a 60th is not offered.
SnippetMenu LayoutSnippetMenu(const std::vector<std::string>& names);

// The snippet's text to insert: every line, without its line end, followed by CR LF. False
// when the file cannot be read.
bool ReadSnippetText(const std::string& path, std::string* text);

}  // namespace toledit
