#pragma once
// The shop's order of a toolpath: a part is cut free by its outside contour, after which it
// may tilt or drop, so every contour and hole inside it must be cut before that contour.
#include <string>

namespace draw {

// How many cuts and holes of the toolpath (its records, old operations
// first) come after a closed cut that holds them. Records it cannot read count nothing.
int InsidesCutAfterTheirOutside(const std::string& toolpathBytes);

// The sentence that says it (empty for 0).
std::string InsidesAfterOutsideText(int count);

}  // namespace draw
