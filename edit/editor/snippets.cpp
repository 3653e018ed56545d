#include "edit/editor/snippets.h"

#include "platform/file_lookup.h"

#include <algorithm>

namespace toledit {

std::string SnippetFolder(const std::string& programFolder) {
    return platform::WithTrailingSeparator(programFolder) + "Insert/";
}

std::vector<std::string> ListSnippets(const std::string& programFolder) {
    if (programFolder.empty()) return {};
    const std::string folder = SnippetFolder(programFolder);
    if (!platform::FolderExists(folder)) return {};
    std::vector<std::string> names = platform::ListFiles(folder, "*.*");
    // A name without a dot still matches "*.*", as it does on the shop's systems.
    if (names.empty()) names = platform::ListFiles(folder, "*");
    if (names.size() > kSnippetListLimit) names.resize(kSnippetListLimit);
    return names;
}

SnippetMenu LayoutSnippetMenu(const std::vector<std::string>& names) {
    SnippetMenu menu;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k < kSnippetMainItems) menu.main.push_back(names[k]);
        else if (k < kSnippetMainItems + kSnippetMoreItems) menu.more.push_back(names[k]);
    }
    return menu;
}

bool ReadSnippetText(const std::string& path, std::string* text) {
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes)) return false;
    text->clear();
    size_t start = 0;
    while (start < bytes.size()) {
        // A line ends at CR LF, at CR, or (in files written on this system) at LF.
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        text->append(bytes, start, end - start);
        text->append("\r\n");
        if (end == bytes.size()) break;
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return true;
}

}  // namespace toledit
