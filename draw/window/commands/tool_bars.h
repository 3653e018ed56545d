#pragma once
// The left button bars: the mode toggles of barToggle, the command buttons of barSelect, and
// the two ways back: Oops (the last trim, fillet or chain release) and Undelete (the last
// deletion).
#include "draw/window/commands/command_session.h"

#include <cstdint>
#include <string>

namespace draw {

inline constexpr const char* NothingToUndoText = "Nothing to undo";

// barToggle by tag 1..6; returns whether the button now shows the second image of its pair.
bool ToggleButtonClick(CommandSession& s, int tag);
// The tool tip of a barToggle button, by tag.
std::string ToggleToolTip(int tag);
// barSelect by tag 1..8; the zoom buttons (3, 4, 7, 8) return the menu the window runs.
std::string SelectButtonClick(CommandSession& s, int tag);
std::string SelectToolTip(int tag);

// The Delete button and the Delete key.
void ToggleDeleteMode(CommandSession& s);
// Insert and the Oops! button.
void Oops(CommandSession& s);
// The Undelete button.
void UndeleteButton(CommandSession& s);
// P-, L- and C-UnDelete.
void UndeleteMenu(CommandSession& s, int16_t kind);

}  // namespace draw
