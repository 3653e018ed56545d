#pragma once
// A control profile (".tsd"): twelve CR LF lines that keep one CNC control's port settings
// and terminal options under a name in the program folder.
#include <optional>
#include <string>
#include <vector>

namespace tolcom {

inline constexpr int ProfileLines = 12;
inline constexpr int MaxProfileMenuItems = 15;

struct ControlProfile {
    std::string commPort;   // 1: port number
    std::string settings;   // 2: "9600,e,7,1"
    std::string handshaking;  // 3: 0 to 3
    std::string echo, nulls, decimal, hex, discard, ascEia;  // 4 to 9: "True"/"False"
    std::string name;       // 10
    std::string maxBuffer;  // 11: as typed in the sheet
    std::string binary;     // 12: "0" or "1"
};

// The file's bytes: the twelve lines, each ended by CR LF.
std::string FormatControlProfile(const ControlProfile& profile);

// The profile, or nothing with the reason in error: a file that is empty, has fewer than
// twelve lines or more, or a line that is not of its kind (a port number, a line format, a
// flow control 0 to 3, a flag, a number) is refused whole, so a damaged file never changes
// the running terminal. Empty lines 2, 11 and 12 are allowed (the current settings, 40, 1).
std::optional<ControlProfile> ParseControlProfile(const std::string& bytes, std::string* error);

// The file of a profile name in the program folder.
std::string ProfilePath(const std::string& programFolder, const std::string& name);
// Reads and checks the named profile; error names the file and the fault.
std::optional<ControlProfile> ReadControlProfile(const std::string& programFolder, const std::string& name,
                                                 std::string* error);
// Replaces the file only once the new one is complete; false with the system's reason.
bool WriteControlProfile(const std::string& programFolder, const ControlProfile& profile, std::string* error);

// The profile names of the program folder: every "*.tsd" file without its extension, those
// named "default" (any case) and an empty name left out.
std::vector<std::string> ListProfiles(const std::string& programFolder);

}  // namespace tolcom
