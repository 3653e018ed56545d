#pragma once
// Code translation tables (entry b is the code that byte b becomes) and character
// specifications ("13,10", "&H12", "65,B,67"): the two ways a machine configuration names
// characters that are unprintable or in another code.
#include <array>
#include <cstdint>
#include <string>

namespace term {

using XlatTable = std::array<int32_t, 256>;

XlatTable IdentityTable();

// The characters a character list stands for: items split at ","; an item whose value is
// above 0, or that begins with "0" or "&H", is a character code (codes outside 0..255 add
// nothing); any other item is literal text; empty items add nothing.
std::string DecodeCharSpec(const std::string& spec);

enum class TableStatus { Ok, Missing, Unreadable, WrongLength, OutOfRange };

struct TableRead {
    TableStatus status = TableStatus::Ok;
    int line = 0;  // the 1-based line at fault (OutOfRange), or the number of entries found (WrongLength)
};

inline constexpr int TableEntries = 256;

// How a table file lays out its entries. Toledit takes the number at the start of each line;
// Tolcom's tape-code tables may also hold several numbers on a line, separated by commas.
// Tolterm's machine tables (FirstLines) give entries 0 to 254 from their first 255 lines, one
// a line: a shorter file changes only the entries it gives, and the last entry and any line
// after the 255th are never read, so a table of 256 lines keeps entry 255 as it was.
enum class TableLayout { OnePerLine, CommasToo, FirstLines };

inline constexpr int FirstLinesRead = 255;

// Reads a table file: exactly 256 entries (a last line end is optional; FirstLines: see
// above), each the number at the start of its line (or, with CommasToo, of its
// comma-separated item), 0 to 255; text after the number is ignored and an empty line or item
// is 0. With CommasToo a comma that ends a line separates nothing. The table changes only when
// the whole file is good, and then every entry read comes from the file.
TableRead ReadCodeTableFile(const std::string& path, XlatTable& table, TableLayout layout = TableLayout::OnePerLine);

}  // namespace term
