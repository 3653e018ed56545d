#pragma once
// Lines > Curve: a smooth curve through the points and chain starts of every chain file of
// the work folder.
#include "draw/geometry/element_table.h"

#include <string>

namespace draw {

// workFolder with a trailing separator. Nothing happens with fewer than 3 records.
void CurveThroughChains(Drawing& d, const std::string& workFolder);

}  // namespace draw
