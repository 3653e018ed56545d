/*
 * Turns a grid position into its character code and a code into display text.
 */
#include "edit/tools/char_table.h"

#include <cstdio>

namespace edit_tools {

// Codes run down the columns: row 1, column 2 gives 65, "A".
int CellCode(int row, int column) { return column * CharTableRows + row; }

std::string CellText(int row, int column, int asciiNullChar) {
    const int code = CellCode(row, column);
    if (code == 0) return std::string(1, static_cast<char>(asciiNullChar));
    if (code == 10) return "lf";
    if (code == 13) return "cr";
    return std::string(1, static_cast<char>(code));
}

std::string CodeLabel(int code, const suite::MessageTable& messages) {
    char hex[8];
    // %X reads an unsigned int, hence the cast.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(code));
    return messages[71] + std::to_string(code) + messages[48] + hex;
}

}  // namespace edit_tools
