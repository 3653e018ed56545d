#pragma once
// A click becomes an element or a point: PickElement and PickPoint fill Drawing::Pick and load
// what they found into CurrentElement.
#include "draw/geometry/element_table.h"

namespace draw {

// Command codes the pick routines treat specially.
inline constexpr int32_t CommandEndPoint = 5103;
inline constexpr int32_t CommandLineOffset = 5208;
inline constexpr int32_t CommandCorner = 5216;      // mnuCCorner
inline constexpr int32_t CommandTrim = 5401;        // mnuMTrimOrExtend
inline constexpr int32_t CommandUndoChain = 5410;
inline constexpr int32_t CommandDeleteChain = 5411;
inline constexpr int32_t CommandOffsetChain = 5412;
inline constexpr int32_t CommandReverseChain = 5413;
inline constexpr int32_t CommandGroupColourPick = 5508;
inline constexpr int32_t CommandGroupPick5512 = 5512;
inline constexpr int32_t CommandGroupLayerPick = 5513;
inline constexpr int32_t CommandAnalyse = 5605;
inline constexpr int32_t CommandHatchToLinesPick = 5610;
inline constexpr int32_t CommandChainPicking = 6201;
inline constexpr int32_t CommandStartElement = 7001;
inline constexpr int32_t CommandDeleteByPick = 10001;

// Distance that means "nothing found yet".
inline constexpr double NoPickDistance = 9999999;

void PickElement(Drawing& d);
void PickPoint(Drawing& d);
void MeasureTextBox(Drawing& d);
void SaveFirstPick(Drawing& d);
void SaveSecondPick(Drawing& d);
void UnmarkPicks(Drawing& d);

// The point of the plane z = 0 shown at the same screen place as (x, y, z) in a rotated view.
void Unproject(const Drawing& d, double& x, double& y, double& z);

}  // namespace draw
