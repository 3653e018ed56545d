#pragma once
// Trim or extend the first picked element to the second (both in double-trim mode), and break
// an element in two at a point.
#include "draw/geometry/element_table.h"

namespace draw {

// Trims FirstPick against SecondPick (FirstType, SecondType, FirstPickSave, the last pick).
void TrimExtend(Drawing& d);
// Breaks element index at (NearX, NearY, NearZ); index becomes 0.
void BreakElement(Drawing& d, int32_t& index);
void SetTrimPrompt(Drawing& d);

}  // namespace draw
