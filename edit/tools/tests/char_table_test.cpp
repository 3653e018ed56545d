/*
 * Checks that the grid of the character table covers all byte codes, and that a cell's text and a
 * code's label come out as the window should show them.
 */
#include "edit/tools/char_table.h"
#include "edit/editor/toledit_messages.h"

#include <gtest/gtest.h>

#include <set>

namespace edit_tools {
namespace {

TEST(CharTable, GridHoldsEveryCodeOnce) {
    std::set<int> codes;
    for (int c = 0; c < CharTableColumns; ++c)
        for (int r = 0; r < CharTableRows; ++r) codes.insert(CellCode(r, c));
    // 256 different whole numbers whose smallest is 0 and largest 255 leave no gap.
    EXPECT_EQ(codes.size(), 256u);
    EXPECT_EQ(*codes.begin(), 0);
    EXPECT_EQ(*codes.rbegin(), 255);
}

TEST(CharTable, CellsAndLabels) {
    const suite::MessageTable m = toledit::MakeMessageTable();
    struct Case {
        int row, column;
        int code;
        std::string shown, label;
    } cases[] = {
        {1, 2, 65, "A", "Decimal: 65  Hex: 41"},
        {0, 0, 0, "\xF8", "Decimal: 0  Hex: 0"},
        {10, 0, 10, "lf", "Decimal: 10  Hex: A"},
        {13, 0, 13, "cr", "Decimal: 13  Hex: D"},
        {31, 7, 255, "\xFF", "Decimal: 255  Hex: FF"},
    };
    // The cases fit code = column * 32 + row: row 1, column 2 gives 65, and row 31, column 7 gives
    // 255.
    for (const Case& c : cases) {
        EXPECT_EQ(CellCode(c.row, c.column), c.code);
        EXPECT_EQ(CellText(c.row, c.column, 248), c.shown);
        EXPECT_EQ(CodeLabel(c.code, m), c.label);
    }
}

}  // namespace
}  // namespace edit_tools
