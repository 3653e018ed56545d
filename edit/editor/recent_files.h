#pragma once
// The last four files opened through the Open dialog, saved with Save As or named on the
// command line, kept newest first in the suite settings file as RecentFile1 to RecentFile4
// of section "Recent Files".
#include "suite/suite_settings.h"

#include <array>
#include <optional>
#include <string>

namespace toledit {

inline constexpr int RecentFileCount = 4;
using RecentList = std::array<std::optional<std::string>, RecentFileCount>;

// The entries 1 to 4; a missing key, an empty value or one beginning with "Not Used" (in
// exactly that case) is no entry.
RecentList ReadRecentFiles(const suite::SuiteIni& ini);
// Pushes path on as RecentFile1. Each present entry moves down one; a missing one is not
// moved, so a gap keeps the entry below it. It does not test whether path is listed already.
void WriteRecentFiles(suite::SuiteIni& ini, const std::string& path);
// Whether path equals one of the shown recent items (exact, case-sensitive).
bool IsRecentFile(const RecentList& shown, const std::string& path);

}  // namespace toledit
