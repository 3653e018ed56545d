#pragma once
// Deleting marks a record as deleted in place (type -(type + 10)) and remembers its slot on
// the DeleteStack; undeleting restores it. Before a construction changes two picked
// elements, SaveOops keeps their old values.
#include "draw/geometry/element_table.h"

namespace draw {

// Modes of DeletePoint, DeleteLine and DeleteArc.
inline constexpr int16_t DeleteByPick = 0;
inline constexpr int16_t DeleteByLayerOrColour = 1;  // marks the group "less 2000"
inline constexpr int16_t DeleteThickByLayer = 3;
// The mark a bulk delete by layer or colour leaves on a deleted member's group.
inline constexpr int16_t DeletedGroupMark = 2000;

inline constexpr int16_t KindPoints = 0;
inline constexpr int16_t KindLines = 1;
inline constexpr int16_t KindArcs = 2;

void DeletePoint(Drawing& d, int16_t mode);
void DeleteLine(Drawing& d, int16_t mode);
void DeleteArc(Drawing& d, int16_t mode);
void DeleteDimension(Drawing& d);
void DeleteAllOfKind(Drawing& d, int16_t kind);
void UndeleteAllOfKind(Drawing& d, int16_t kind);
// Undo: takes back the last single deletion or the last bulk deletion as a whole.
void UndeleteLast(Drawing& d);
void PushUndelete(Drawing& d, int32_t index);
void SaveOops(Drawing& d);

}  // namespace draw
