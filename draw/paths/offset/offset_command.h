#pragma once
// Offset Chain, Fillet Chain and the corner radius of Circles > On Corner: offset copies of a
// picked chain added to the drawing (m.OffsetCommand holds the inputs).
#include "draw/paths/machining.h"

namespace draw {

void OffsetChainCommand(Machining& m);

}  // namespace draw
