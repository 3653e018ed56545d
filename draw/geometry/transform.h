#pragma once
// Move, copy, rotate, scale and mirror the elements of chains and groups (Group not 0; a
// hatch line's positive group is its hatch group and does not count).
#include "draw/geometry/element_table.h"

namespace draw {

inline constexpr int32_t CommandMoveOnly = 5105;  // the transform always moves
// Window events run during long transforms when the slot past the range is a multiple of this.
inline constexpr int32_t TransformYieldEvery = 17;

// Mode 0: slots 11 to LastElementIndex; any other mode: TransformFirst to TransformLast.
// A transform that would put any element beyond ValueLimit, or shrink a line to nothing, is
// refused as a whole before anything changes (false, and the user is told): done half way it
// would leave copies behind and chains turned into groups.
bool TransformElements(Drawing& d, int16_t mode);
// Asks once, then turns every grouped arc of TransformFirst..TransformLast into lines.
void ArcsToLines(Drawing& d);
// Replaces the arc in slot index (loaded in CurrentElement) by lines; the step angle in
// radians, 0 when the radius is below ChordalDeviation.
void ArcToLines(Drawing& d, double& stepAngle, int32_t index);
// Refused as a whole, as a transform is, when a mirrored element would not fit.
bool MirrorElements(Drawing& d, int16_t aboutX, int16_t aboutY);

// Whether the transform of the Transform parameters, or the mirror about the rotation centre,
// leaves every element it takes within what the table stores.
bool TransformFits(Drawing& d, int16_t mode);
bool MirrorFits(Drawing& d, int16_t aboutX, int16_t aboutY);
// "Number outside Range" with the limit, in the geometry error box, with the beep.
void RefuseBeyondLimit(Drawing& d);

// Whether a record is taken by a transform: a group, not a hatch group.
bool TakenByTransform(int16_t type, int16_t group);

}  // namespace draw
