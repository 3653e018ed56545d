/*
 * Stores the list as numbered keys of one settings section. Reading and shifting both go through
 * Entry, so a placeholder value counts as absent in either.
 */
#include "edit/editor/recent_files.h"

namespace toledit {
namespace {
const std::string kSection = "Recent Files";
const std::string kNotUsed = "Not Used";

std::string Key(int i) { return "RecentFile" + std::to_string(i); }

std::optional<std::string> Entry(const suite::SuiteIni& ini, int i) {
    std::string value = ini.ReadIni(kSection, Key(i));
    if (value.empty() || value.compare(0, kNotUsed.size(), kNotUsed) == 0) return std::nullopt;
    return value;
}
}  // namespace

RecentList ReadRecentFiles(const suite::SuiteIni& ini) {
    RecentList list;
    for (int i = 1; i <= RecentFileCount; ++i) list[static_cast<size_t>(i - 1)] = Entry(ini, i);
    return list;
}

void WriteRecentFiles(suite::SuiteIni& ini, const std::string& path) {
    // Runs from the highest number down, so each value is read before its key is overwritten: 3 to
    // 4, 2 to 3, 1 to 2. Counting upward would spread entry 1 over the list.
    for (int i = RecentFileCount - 1; i >= 1; --i)
        if (std::optional<std::string> value = Entry(ini, i)) ini.WriteIni(kSection, Key(i + 1), *value);
    ini.WriteIni(kSection, Key(1), path);
}

bool IsRecentFile(const RecentList& shown, const std::string& path) {
    for (const auto& entry : shown)
        if (entry && *entry == path) return true;
    return false;
}

}  // namespace toledit
