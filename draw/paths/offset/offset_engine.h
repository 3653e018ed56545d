#pragma once
// The chain offset engine: moves the chain in m.Buffer sideways in place (positive to the
// left of travel), rolling or sharpening the outer corners (CuttingParameters 18).
#include "draw/paths/machining.h"

namespace draw {

// distance is left unchanged. Reads the chain's closing from Read.ChainStart/ChainEnd and
// the corner style from CuttingParameters 18; sets Driver.ChainIsOpen,
// Offset.ChainOffsetDone, Offset.OffsetIntersectionFault (1 a line missed an arc, 2 two
// arcs could not be joined) and leaves the buffer empty when the whole path dissolved. Esc
// stops it with Read.ChainReadCancelled 27; in the corner-radius fillet (InputState 115) an
// element that vanishes stops it with AbortFlag set.
void OffsetChain(Machining& m, double& distance);

}  // namespace draw
