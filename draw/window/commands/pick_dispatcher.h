#pragma once
// Every mouse-button press on a drawing canvas: screening (right button, busy state, waiting
// loops, zoom window, screen centre), then the pick body of the armed command by PickStep.
#include "draw/window/commands/command_session.h"

#include <cstdint>

namespace draw {

inline constexpr int16_t LeftButton = 1;
inline constexpr int16_t RightButton = 2;

// The MouseDown of DrawWindow(index). Menu handlers call it with (0, 0, 0, 0, 0) to run the
// first step of a command without a pick; the keyboard with button -1 to finish a move.
void MouseDown(CommandSession& s, int16_t index, int16_t button, int16_t shift, int x, int y);

// The point pick: PickPoint, else PickElement (also when the point found lies on a hidden
// layer). The answer is in Drawing::Pick; true when it came from PickElement.
bool PointPick(CommandSession& s);

}  // namespace draw
