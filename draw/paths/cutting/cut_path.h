#pragma once
// The cutting-path driver: one operation over every chain file of the work folder, offset by
// the signed half kerf and edge allowance, with the gap left at the end, each handed to the
// toolpath composition.
#include "draw/paths/machining.h"

#include <string>
#include <vector>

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
// The chain files of the work folder in the order they are cut: as given, except that every
// chain lying inside a closed chain comes before it, so that a part's insides are cut while
// the plate still holds it.
std::vector<std::string> InsidesFirst(const std::string& workFolder, const std::vector<std::string>& chainFiles);

}  // namespace draw
