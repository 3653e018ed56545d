/*
 * Checks punched tape pictures drawn as text, from one character's row up to a whole picture and
 * its delivery in pieces. The row test compares TapeRow with strings laid out by hand. The picture
 * tests then use TapeRow and BlankTapeRow as the measure for whole pictures, so a fault in a row
 * shows up first in the row test. The last test passes DrawTape a callback and checks how its
 * return value steers the drawing.
 */
#include "edit/tools/tape_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace edit_tools {
namespace {

const char H = TapeHole, L = TapeLeftEdge, R = TapeRightEdge;

// Text after the last CR LF is kept even when empty, so a picture that ends with a line end counts
// one line more than its rows.
std::vector<std::string> Lines(const std::string& picture) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = picture.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(picture.substr(start, at - start));
    lines.push_back(picture.substr(start));
    return lines;
}

std::string Row(const std::string& front, const std::string& holes, const std::string& code) {
    return front + L + holes + R + code;
}

TEST(TapePicture, RowsOfTheWorkedCharacters) {
    // Holes left to right: channels 8, 7, 6, 5, 4, the sprocket, 3, 2, 1.
    const std::string g = std::string(" ") + H + "   ." + H + H + H;
    // Starting from an empty std::string makes each H append as a character; two chars added
    // together would give a number.
    const std::string gOdd = std::string("") + H + H + "   ." + H + H + H;
    const std::string one = std::string("  ") + H + H + " ." + "  " + H;
    // 49 is binary 0110001, three ones, so even parity punches channel 8 and odd parity leaves the
    // row alone.
    const std::string oneEven = std::string("") + H + ' ' + H + H + " ." + "  " + H;
    const std::string cr = std::string("    ") + H + "." + H + ' ' + H;
    struct Case {
        unsigned char code;
        TapeParity parity;
        bool hex;
        std::string row;
    } cases[] = {
        {'G', TapeParity::None, false, Row(" G ", g, " 71")},
        {'G', TapeParity::Even, false, Row(" G ", g, " 71")},  // four ones: nothing added
        {'G', TapeParity::Odd, false, Row(" G ", gOdd, " 71")},
        {'1', TapeParity::Even, false, Row(" 1 ", oneEven, " 49")},
        {'1', TapeParity::Odd, false, Row(" 1 ", one, " 49")},
        {'G', TapeParity::None, true, Row(" G ", g, " 47")},
        {13, TapeParity::None, true, Row("   ", cr, " 0D")},
        {13, TapeParity::None, false, Row("   ", cr, " 13")},
        {10, TapeParity::None, false, Row("   ", std::string("    ") + H + "." + ' ' + H + ' ', " 10")},
        // Channel 8 is set already: the eight ones stay, unmatched by odd parity.
        {255, TapeParity::Odd, true, Row(" \xFF ", std::string(5, H) + "." + std::string(3, H), " FF")},
    };
    // The cast prints the code as a number in a failure message, readable for control characters
    // too.
    for (const Case& c : cases) EXPECT_EQ(TapeRow(c.code, c.parity, c.hex), c.row) << int(c.code);
}

TEST(TapePicture, FromTheStartHasLeaderRowsAndTrailer) {
    const std::vector<std::string> lines = Lines(TapePicture("G1", 0, TapeParity::None, false));
    // Ten leader rows, one for each character, 33 blank rows after. ASSERT stops here on a wrong
    // count, before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 10u + 2u + 33u);
    EXPECT_EQ(lines[0], std::string(8, ' ') + TapeCutTip);
    // The cut end widens by one column on each side per row: columns 7 and 9 here, 3 and 13 in row
    // 5, where the edges of a blank row stand.
    EXPECT_EQ(lines[1], std::string(7, ' ') + H + ' ' + H);
    EXPECT_EQ(lines[5], std::string(3, ' ') + H + std::string(9, ' ') + H);
    for (int k = 6; k < 10; ++k) EXPECT_EQ(lines[k], BlankTapeRow());
    EXPECT_EQ(lines[10], TapeRow('G', TapeParity::None, false));
    EXPECT_EQ(lines[11], TapeRow('1', TapeParity::None, false));
    for (size_t k = 12; k < lines.size(); ++k) EXPECT_EQ(lines[k], BlankTapeRow());
    EXPECT_EQ(BlankTapeRow(), std::string("   ") + L + "     .   " + R);
}

TEST(TapePicture, FromLaterPositionsNoLeader) {
    struct Case {
        std::string text;
        size_t cursor;
        size_t rows;
    } cases[] = {
        {"G1\r\nX", 2, 3},  // CR LF gives two rows
        {"G1", 2, 0},       // after the last character: blank tape only
        {"G1", 9, 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Lines(TapePicture(c.text, c.cursor, TapeParity::None, false));
        // Without the leader, 43 blank rows follow the text, ten more than from the start. Cursor
        // 2 in the first case leaves CR, LF and X, so 46 lines.
        ASSERT_EQ(lines.size(), c.rows + 43u) << c.text << " " << c.cursor;
        for (size_t k = c.rows; k < lines.size(); ++k) EXPECT_EQ(lines[k], BlankTapeRow());
    }
    const std::string picture = TapePicture("G1\r\nX", 2, TapeParity::None, false);
    EXPECT_EQ(picture.back(), R);  // the last row has no line end
}

TEST(TapePicture, LongTextComesInBlocksAndStopsWhenTheControlIsFull) {
    const std::string text(500, 'X');
    std::vector<size_t> blocks;
    EXPECT_TRUE(DrawTape(text, 1, TapeParity::None, false, [&](const std::string& block) {
        blocks.push_back(Lines(block).size());
        return true;
    }));
    // Two full blocks (each ends with a line end, so its line count is one more), then the rest.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], TapeRowsPerBlock + 1u);
    int calls = 0;
    // The first call makes the count 1, and 1 < 1 is false, so the callback refuses the first
    // block; DrawTape must then return false without calling it again.
    EXPECT_FALSE(DrawTape(text, 1, TapeParity::None, false, [&](const std::string&) { return ++calls < 1; }));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace edit_tools
