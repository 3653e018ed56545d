#pragma once
// The ends of an element as a chain sees them: what the walk joins and the index looks up.
#include "draw/geometry/element_table.h"

namespace draw {

// Start and end point of an element as the walk sees it (an arc at its angles, a thick line
// flat at its start z). False for elements the walk never takes.
struct ChainEnds {
    double StartX = 0, StartY = 0, StartZ = 0;
    double EndX = 0, EndY = 0, EndZ = 0;
};
bool WalkableType(int16_t type);
ChainEnds ElementChainEnds(const ElementRecord& r);

}  // namespace draw
