#pragma once
// Appending points, lines, arcs, thick lines and texts; candidate arcs; arc angle ranges.
#include "draw/geometry/element_table.h"

#include <string>

namespace draw {

void ZeroLengthError(Drawing& d);

}  // namespace draw
