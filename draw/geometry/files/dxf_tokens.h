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

// Compares a value with a keyword with every blank of the value ignored.
bool DxfValueIs(std::string_view value, std::string_view keyword);

}  // namespace draw
