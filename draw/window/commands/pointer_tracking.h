#pragma once
// The mouse over a drawing canvas: pixel to world (with the inverse projection of a rotated
// view), grid snap, the coordinate read-out, the crosshair and rubber window of the zoom and
// group windows, and the button release that completes a window.
#include "draw/window/commands/command_session.h"

#include <cstdint>
#include <string>

namespace draw {

// Int((v + g/2) / g) * g, Int rounding down; v itself when g is 0 or less.
double GridSnap(double v, double spacing);

// Pixel to world on canvas index: (HitX, HitY), then (MouseX, MouseY) of the Drawing.
void TrackWorldPosition(CommandSession& s, int16_t index, int x, int y);
// World to pixel in the plain view, the inverse of the step above.
PixelPoint WorldToPixel(const PointerView& view, double x, double y);

// The read-out caption: label, value, line feed, label, value (y doubled in diameter mode).
std::string ReadoutText(const CommandSession& s, double x, double y);

// The MouseMove and MouseUp events of DrawWindow(index).
void MouseMove(CommandSession& s, int16_t index, int16_t button, int16_t shift, int x, int y);
void MouseUp(CommandSession& s, int16_t index, int16_t button, int16_t shift, int x, int y);

// The group window from (x1, y1) to (x2, y2) in world coordinates, by Filter.
void SelectWindowGroup(CommandSession& s, double x1, double y1, double x2, double y2);

// Whether the element in CurrentElement passes the group filter's colour test.
bool GroupColourTaken(const GroupFilter& filter, int16_t colour);

}  // namespace draw
