#pragma once
// The scan-line fill of the closed chains of the work folder: hatch lines (Hatch) or the
// summed length of the segments (Calculate Area), per m.Fill.
#include "draw/paths/machining.h"

namespace draw {

void FillChains(Machining& m);

}  // namespace draw
