#pragma once
// The text a value dialog proposes: the entry format without trailing zeros and point.
#include <string>

namespace draw {

std::string ProposedValue(double value);

}  // namespace draw
