#pragma once
// Move, copy, rotate, scale and mirror the elements of chains and groups (Group not 0; a
// hatch line's positive group is its hatch group and does not count).
#include "draw/geometry/element_table.h"

namespace draw {

inline constexpr int32_t CommandMoveOnly = 5105;  // the transform always moves
// Window events run during long transforms when the slot past the range is a multiple of this.
inline constexpr int32_t TransformYieldEvery = 17;

// Mode 0: slots 11 to LastElementIndex; any other mode: TransformFirst to TransformLast.
void TransformElements(Drawing& d, int16_t mode);
// Asks once, then turns every grouped arc of TransformFirst..TransformLast into lines.
void ArcsToLines(Drawing& d);
// Replaces the arc in slot index (loaded in CurrentElement) by lines; the step angle in
// radians, 0 when the radius is below ChordalDeviation.
void ArcToLines(Drawing& d, double& stepAngle, int32_t index);
void MirrorElements(Drawing& d, int16_t aboutX, int16_t aboutY);

// Whether a record is taken by a transform: a group, not a hatch group.
bool TakenByTransform(int16_t type, int16_t group);

}  // namespace draw
