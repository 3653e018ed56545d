#pragma once
// The character table: all 256 codes in a grid of 32 rows by 8 columns, column c holding the
// codes 32c to 32c + 31 from the top. The user picks a code and inserts its character.
#include "suite/message_table.h"

#include <string>

namespace edit_tools {

inline constexpr int CharTableRows = 32;
inline constexpr int CharTableColumns = 8;

// Where a chosen character goes: the active document, or one of the find and replace fields.
enum class CharTarget { Document = 1, FindText = 2, ReplaceFindText = 3, ReplaceWithText = 4 };

int CellCode(int row, int column);
// What the cell shows: the character itself, "lf" and "cr" for the line-end codes, and the
// character that stands for NUL in place of code 0.
std::string CellText(int row, int column, int asciiNullChar);
// "Decimal: 65  Hex: 41".
std::string CodeLabel(int code, const suite::MessageTable& messages);

}  // namespace edit_tools
