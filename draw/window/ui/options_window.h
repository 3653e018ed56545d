#pragma once
// frmOptions "Settings": the user's options and folders, one tab per technology whose edition
// is installed. Loaded afresh each time; OK applies and writes, Cancel leaves everything.
#include <string>

namespace draw {

class ToldrawWindow;

// Help > Settings, and the login of a new user (newUser: Cancel applies as OK, so that the
// new profile is written).
void RunSettingsDialog(ToldrawWindow& window, bool newUser);

}  // namespace draw
