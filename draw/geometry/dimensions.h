#pragma once
// Hatch groups restyled or turned into lines, and the line or arc a dimension stands for.
#include "draw/geometry/element_table.h"

#include <string>

namespace draw {

inline constexpr int32_t CommandGroupColour = 5508;
inline constexpr int32_t CommandGroupLayer = 5513;
inline constexpr int32_t CommandHatchToLines = 5610;  // mnuDHatchToLines

// Works on the elements of TargetGroup under the current CommandCode.
void HatchToLines(Drawing& d);
// Rewrites CurrentElement's values (not the table) into the dimension's line or arc.
void DimensionAsLine(Drawing& d);
// The picture's text without blanks, trailing zeros and a trailing point: ".25", "100", "".
std::string FormatDimensionNumber(const std::string& picture, double value);

}  // namespace draw
