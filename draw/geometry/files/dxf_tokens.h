#pragma once
// The tokenizer of DXF files: the file's lines as (group code, value) pairs. It knows nothing
// of entities. A code line that is not a whole number gives a pair of code BadGroupCode whose
// value is that line, and the next line is taken as a code line again, so a damaged pair
// never shifts the rest of the file.
#include "draw/geometry/large_pages.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace draw {

inline constexpr int BadGroupCode = -10000000;

struct DxfPair {
    int Code = 0;
    std::string_view Value;
};

using DxfPairs = LargeVector<DxfPair>;

// Splits bytes (which must outlive the pairs) into pairs. A code line without a value line
// at the end of the file sets truncated.
DxfPairs TokenizeDxf(std::string_view bytes, bool& truncated);

bool DxfValueIsWithBlanks(std::string_view value, std::string_view keyword);

// Compares a value with a keyword (which holds no blank) with every blank of the value
// ignored. A value no longer than the keyword has no room for blanks: it must be the keyword.
inline bool DxfValueIs(std::string_view value, std::string_view keyword) {
    if (value.size() <= keyword.size()) return value == keyword;
    return DxfValueIsWithBlanks(value, keyword);
}

}  // namespace draw
