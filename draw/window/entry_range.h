#pragma once
// The range a refused number is told against. A coordinate (a position, a shift, a distance)
// cannot pass the largest coordinate a drawing holds; any other value a field takes (an angle,
// a scale, a count, decimal places) has the same bound on what may be typed, said as its range.
#include "draw/geometry/element_table.h"
#include "draw/geometry/toldraw_messages.h"

#include <string>

namespace draw {

enum class EntryKind { Coordinate, Number };

inline constexpr const char* NumberRangeText = ": a value from -900000000 to 900000000";

inline std::string OutsideRangeText(EntryKind kind) {
    return Msg(ToldrawText::NumberOutsideRange) + (kind == EntryKind::Coordinate ? BeyondLimitText : NumberRangeText);
}

}  // namespace draw
