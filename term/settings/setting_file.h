#pragma once
// The machine setting file: a profile file with one section "Setting Data" holding the 44
// keys. Reading goes key by key through the profile access; writing rebuilds the whole text
// (other lines, the order of the keys and unchanged lines kept byte for byte, missing keys
// added at the end of the section) and replaces the file only when the new one is complete.
//
// The older control file (".CON": 36 lines of label, ":" and value) is imported here too.
#include "term/settings/setting_values.h"

#include <string>

namespace term {

// Longest value a read returns (the old reader's 255-character buffer held one terminator).
inline constexpr size_t SettingValueLimit = 254;

// A setting file is a few hundred bytes (44 short keys): one far larger is not a setting
// file, and reading it key by key would hold the window for many seconds.
inline constexpr long long SettingFileSizeLimit = 1024 * 1024;

// Why the existing file at path cannot be used as a setting file ("it is empty", "it has no
// [Setting Data] section", "its EOLDelay holds no number (nan)"), or "" when it can. Such a file would load as a missing one does,
// with a box for every line setting and no word of why.
std::string SettingFileProblem(const std::string& path);
// The size part of that test alone, for the older control file, which may be short or empty.
std::string SettingFileTooLarge(const std::string& path);

// Every key; a missing key or file reads as "".
void ReadSettingFile(const std::string& path, MachineSettings& values);

// The new text of a setting file that held `existing` (empty for a new file).
std::string BuildSettingFile(const std::string& existing, const MachineSettings& values);

// False (and the file as it was) when the text cannot be written; error says why.
bool WriteSettingFile(const std::string& path, const MachineSettings& values, std::string* error = nullptr);

// Fills all 44 settings from an older control file. A missing or short file gives empty
// values for the missing lines. controlFile is the value of setting 34 that named the file.
void ImportLegacyControlFile(const std::string& path, const std::string& controlFile, MachineSettings& values);

// The value of setting 34 names an older control file when it contains ".CON" in any case.
bool NamesLegacyFile(const std::string& controlFile);

}  // namespace term
