#pragma once
// The cutting-path driver: one operation over every chain file of the work folder, offset by
// the signed half kerf and edge allowance, with the gap left at the end, each handed to the
// toolpath composition.
#include "draw/paths/machining.h"

namespace draw {

inline constexpr const char* MachineErrorTitle = "MachineError";

void MakeCutPath(Machining& m);

// The driver's signed values of the run from CuttingParameters (KerfOffset, lead radii).
void SetCutOffsets(Machining& m);
// Whether the chains of the run are offset, and by how much (the signed half kerf, the edge
// allowance on its side, and the bias every offset carries).
bool OffsetsChains(const Machining& m);
double ChainOffsetDistance(const Machining& m);
// Shortens the last record of the buffer by the gap; false (after the message) when the
// final element is too short.
bool LeaveGap(Machining& m, double gap);

}  // namespace draw
