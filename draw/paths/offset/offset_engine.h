#pragma once
// The chain offset engine: moves the chain in m.Buffer sideways in place (positive to the
// left of travel), rolling or sharpening the outer corners (CuttingParameters 18).
#include "draw/paths/machining.h"

namespace draw {

// distance is left unchanged.
void OffsetChain(Machining& m, double& distance);

}  // namespace draw
