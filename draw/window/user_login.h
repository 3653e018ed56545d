#pragma once
// User profiles in the suite settings file: the list of names in section Login, the current
// user, and each user's own sections (the fixed section word followed by the name). Headless;
// frmLogin shows the list and calls these.
#include "draw/window/toldraw_state.h"
#include "suite/suite_settings.h"

#include <string>
#include <vector>

namespace draw {

inline constexpr int MaximumUsers = 100;
// The sections each user owns; the plain words without a name are shared by every user and
// program and are never removed.
inline constexpr const char* UserSectionWords[] = {"ToolPathMill", "ToolPathWire", "ToolPathTurn", "ToolPathBurn",
                                                   "Options"};

// "User0", "User1" ... of section Login, up to the first missing or empty one, at most 100.
std::vector<std::string> ReadUserList(const suite::SuiteIni& ini);

// Why a typed name cannot be a user: a name that is empty would log in to the shared
// sections, and "]" or a line break would break the section's header in the file.
enum class UserNameFault { None, Empty, Bracket, LineBreak };
UserNameFault CheckUserName(const std::string& typed);

struct LoginOutcome {
    UserNameFault Fault = UserNameFault::None;
    bool NewUser = false;          // the settings dialog opens for a new user
    std::string UserName;          // trimmed, as typed
    bool WriteFailed = false;      // the settings file could not be changed
};

// OK of frmLogin. A listed name in other capitals logs in that profile and stores the name
// as typed; a new name is added at the end of the list and section Login written afresh.
LoginOutcome LoginUser(suite::SuiteIni& ini, std::vector<std::string>& list, const std::string& typed);

struct DeleteOutcome {
    bool Deleted = false;
    std::string NextUser;          // the last listed user, who is logged in next; "" when none
};

// Delete of frmLogin: the entry leaves the list and its sections leave the file, unless another
// entry names the same sections (names differing only in capitals share them).
DeleteOutcome DeleteUser(suite::SuiteIni& ini, std::vector<std::string>& list, int index);

// What a login reads again for the new user: the two folders and the per-user options.
// The diameter input and the side of the button bar are returned for the window to apply.
struct LoginSettings {
    int DiameterInput = 0;
    bool BarLeft = false;
};
LoginSettings ReadLoginSettings(ToldrawState& state, bool ntFamily);

}  // namespace draw
