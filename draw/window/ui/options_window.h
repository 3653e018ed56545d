#pragma once
// frmOptions "Settings": the user's options and folders, one tab per technology whose edition
// is installed. Loaded afresh each time; OK applies and writes, Cancel leaves everything.
#include "draw/window/toldraw_state.h"
#include "platform/ui_host.h"

#include <functional>

class QWidget;

namespace draw {

// What the dialog reaches of the main window: its boxes, the user's state it edits, and the
// two ways the window takes what was written.
struct SettingsInputs {
    QWidget& parent;
    platform::UiHost& ui;
    ToldrawState& state;
    // The written options made to count in the window (ApplyUserOptions, then the layer
    // locking); foldersWritten when the user's folders changed.
    std::function<void(bool foldersWritten)> applyOptions;
    // The button bar's side switch: it inverts BarLeft itself and rearranges the window.
    std::function<void()> switchBarSide;
};

// Help > Settings, and the login of a new user (newUser: Cancel applies as OK, so that the
// new profile is written).
void RunSettingsDialog(const SettingsInputs& in, bool newUser);

}  // namespace draw
