#pragma once
// The scan-line fill of the closed chains of the work folder: hatch lines (Hatch) or the
// summed length of the segments (Calculate Area), per m.Fill.
#include "draw/paths/machining.h"

#include <string>

namespace draw {

void FillChains(Machining& m);

// Calculate Area: measures the chains of the work folder with a fill whose spacing follows
// their boundary length and gives the text the window shows ("Approximate Area:" with the
// area and the boundary length, or "Boundary Length:" alone when no area could be measured).
// HatchSpacing is given back; AreaMode and HatchMode are left cleared.
std::string CalculateAreaText(Machining& m);

// The summed length of the lines and arcs of the chain files of the work folder (read into
// m.Buffer, which it leaves holding the last chain). complete is false when a chain could not
// be read or Esc stopped the reading; the length is then of the chains before it.
double ChainBoundaryLength(Machining& m, bool& complete);

}  // namespace draw
