/*
 * Checks the renumbering of NC blocks from the single line up: the rule for one line, a text from
 * the cursor line on, an editable document with its undo step, and last the values proposed for
 * the input fields and read back from them. Tables spell out the expected bytes. For longer
 * programs a separate reader collects the block numbers before and after, so that their count and
 * sequence can be compared. The count runs on from line to line, and a line without a block number
 * does not use one up.
 */
#include "edit/tools/nc/block_renumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace edit_tools {
namespace {

// One line before and after, with the numbering used on it. The numbering is part of the row
// because the same input, such as /N7 M08, gives different results under different settings.
struct LineCase {
    const char* line;
    const char* expected;
    BlockNumbering numbering;
};

// The block-number rule of the editor, line by line; each line carries its own line end.
TEST(RenumberBlockLine, EditorRuleKeepsEverythingButTheOldNumber) {
    // The third value is a minimum width filled with zeros: 100 in width 4 is written 0100, while
    // 12345 in width 3 is written whole, never cut.
    const BlockNumbering byTen{100, 10, 0, false}, width4{100, 10, 4, false}, width3{12345, 1, 3, false};
    // The last flag leaves lines with a block-delete mark untouched. All zeros removes the numbers
    // instead of writing 0, along with the blank behind them, so N10 G01 X5 becomes G01 X5; the
    // mark and any blanks before it stay.
    const BlockNumbering skip{100, 10, 0, true}, strip{0, 0, 0, false};
    const LineCase cases[] = {
        {"N5 G00 X0\r\n", "N0100 G00 X0\r\n", width4},
        {"N6G01X5\r\n", "N0100G01X5\r\n", width4},
        {"10 M30\r\n", "0100 M30\r\n", width4},
        {"(HEAD)\r\n", "(HEAD)\r\n", width4},
        {"N1\r\n", "N12345\r\n", width3},
        {"N10 G01 X5\n", "G01 X5\n", strip},
        {"N20G01\n", "G01\n", strip},
        {"  \\N10 G01\r\n", "  \\G01\r\n", strip},
        {"\\N50 G01\r\n", "\\N50 G01\r\n", skip},
        {"\\N50 G01\r\n", "\\N100 G01\r\n", byTen},
        // "/" is the block delete of today's programs: numbered like "\\", or kept as it is.
        {"/N7 M08\r\n", "/N100 M08\r\n", byTen},
        {"  /N7 M08\r\n", "  /N100 M08\r\n", byTen},
        {"/N7 M08\r\n", "/N7 M08\r\n", skip},
        {"/N7 M08\r\n", "/M08\r\n", strip},
        {"  N50 G01\r\n", "  N100 G01\r\n", byTen},
        {"N7\r\n", "N100\r\n", byTen},
        {"N7", "N100", byTen},
        // Everything below "9" in code order belongs to the old number; "(" ends it.
        {"N10.5 G01\r\n", "N100 G01\r\n", byTen},
        {"N10-2X1 Y2\r\n", "N100 X1 Y2\r\n", byTen},
        {"N10(TEXT)\r\n", "N100(TEXT)\r\n", byTen},
        {"G01 X5\r\n", "G01 X5\r\n", byTen},
        {"\r\n", "\r\n", byTen},
    };
    for (const auto& c : cases) {
        // Each row starts its own count, so the expected text shows the start value whatever the
        // increment is.
        long long number = c.numbering.start;
        bool renumbered;
        EXPECT_EQ(RenumberBlockLine(c.line, c.numbering, OldNumberEnd::AtLetterBlankOrBracket, number, renumbered),
                  c.expected)
            << c.line;
    }
}

// The line holding the cursor is the first to change, even with the cursor in its middle: offset
// 11 lies inside N2, which becomes N10 while N1 stays. (NOTE) takes no number, so N3 gets 15 and
// not 20.
TEST(RenumberText, FromTheCursorLineToTheEndLastLineIncluded) {
    const BlockNumbering numbering{10, 5, 0, false};
    const std::string program = "N1 G00\r\nN2 G01 X5\r\n(NOTE)\r\nN3 M30";
    struct Case {
        size_t caret;
        const char* expected;
    } cases[] = {
        {0, "N10 G00\r\nN15 G01 X5\r\n(NOTE)\r\nN20 M30"},
        {11, "N1 G00\r\nN10 G01 X5\r\n(NOTE)\r\nN15 M30"},  // cursor in the middle of line 2
        {program.size(), "N1 G00\r\nN2 G01 X5\r\n(NOTE)\r\nN10 M30"},
    };
    for (const auto& c : cases) {
        const RenumberResult r = RenumberText(program, c.caret, numbering);
        EXPECT_EQ(r.outcome, RenumberOutcome::Done);
        EXPECT_EQ(r.text, c.expected) << c.caret;
    }
    EXPECT_EQ(RenumberText("N1\rN2\rN3\r", 0, numbering).text, "N10\rN15\rN20\r") << "CR line ends are lines too";
    EXPECT_EQ(RenumberText("N1\nN2\n", 0, numbering).text, "N10\nN15\n");
    // An empty text has an outcome of its own, so a caller can tell it from a finished run.
    EXPECT_EQ(RenumberText("", 0, numbering).outcome, RenumberOutcome::EmptyDocument);
}

// Block numbers read back as a control reads them: the N word at the start of a block, after
// its blanks and block-delete mark.
std::vector<long long> BlockNumbers(const std::string& program) {
    std::vector<long long> numbers;
    for (size_t pos = 0; pos < program.size();) {
        const size_t end = LineEndAfter(program, pos);
        // Only blanks and block-delete marks may stand before the N, so the N50 inside (NEXT PART
        // N50) is not counted. The search can run past this line or find nothing; the test against
        // end covers both, as npos is larger than any end, and it must come before program[i] is
        // read.
        size_t i = program.find_first_not_of(" /\\", pos);
        if (i < end && program[i] == 'N') numbers.push_back(std::atoll(program.c_str() + i + 1));
        pos = end;
    }
    return numbers;
}

TEST(RenumberText, EveryBlockOfARealProgramTakesItsOwnNumber) {
    // One program for each kind of line end: CR LF, LF and a lone CR. Marked blocks and comments
    // are mixed in because they are where a number could be missed or wrongly found.
    const char* programs[] = {
        "%\r\nO1001 (PLATE 200X100 BURN)\r\nN10 G90 G21\r\nN20 G00 X10. Y5.\r\n/N30 M08\r\nN40 G02 X30. Y5. I10. "
        "J0.\r\n(NEXT PART N50)\r\n/N50 M09\r\nN60 G03 X10. Y5. I-10. J0.\r\nN70 M30\r\n%\r\n",
        "N1 G17 G40\nN2 G00 X0 Y0 (START)\n/N3 M07\n\\N4 M08\nN5 G02 X5 Y5 I5 J0\nN6 M30\n",
        "N100 G00 X0\rN110 G01 X5 F200\r/N120 M08\rN130 M30\r",
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        const std::vector<long long> before = BlockNumbers(program);
        const RenumberResult r = RenumberText(program, 0, {10, 10, 0, false});
        ASSERT_EQ(r.outcome, RenumberOutcome::Done);
        const std::vector<long long> after = BlockNumbers(r.text);
        // A lost or an extra N word would shift the numbers after it, so the counts must match
        // before the values are compared.
        ASSERT_EQ(after.size(), before.size()) << "every block keeps its N word";
        // The k-th block gets 10 + 10k: the six blocks N1 to N6 of the second program, marked ones
        // included, become 10 to 60.
        for (size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k], 10 + 10 * static_cast<long long>(k));
        // Everything but the block numbers is as it was: the comments above all.
        const std::string text = program;
        // Each comment, brackets included, must turn up unchanged in the result, so a number
        // replaced inside one is caught.
        for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1))
            EXPECT_NE(r.text.find(text.substr(open, text.find(')', open) - open + 1)), std::string::npos);
    }
}

TEST(RenumberText, NumbersBeyond32BitsChangeNothing) {
    // One below the largest signed 32-bit number. Two blocks take 2147483646 and 2147483647 and
    // succeed, although the count would go on to 2147483648; the third block would have to write
    // that and fails. The limit applies to numbers written, not to the next one in line.
    const BlockNumbering numbering{2147483646, 1, 0, false};
    EXPECT_EQ(RenumberText("N1\nN2\n", 0, numbering).outcome, RenumberOutcome::Done);
    const RenumberResult r = RenumberText("N1\nN2\nN3\n", 0, numbering);
    EXPECT_EQ(r.outcome, RenumberOutcome::NumberTooLarge);
    toledit::ByteDocument doc("N1\nN2\nN3\n");
    EXPECT_EQ(RenumberDocument(doc, numbering), RenumberOutcome::NumberTooLarge);
    EXPECT_EQ(doc.Bytes(), "N1\nN2\nN3\n");
    // The run fails at its last block, after two valid numbers, and still neither the text nor the
    // undo history may show a trace of it.
    EXPECT_FALSE(doc.CanUndo());
}

TEST(RenumberText, CancelLeavesTheDocumentAndTheRunIsOneUndoStep) {
    std::string program;
    // Long enough for the progress callback to be called three times; with fewer calls the run
    // would finish instead of being cancelled.
    for (int n = 0; n < 2000; ++n) program += "N" + std::to_string(n) + " G01 X1\r\n";
    toledit::ByteDocument doc(program);
    int steps = 0;
    EXPECT_EQ(RenumberDocument(doc, {1, 1, 0, false}, [&](int) { return ++steps == 3; }), RenumberOutcome::Cancelled);
    EXPECT_EQ(doc.Bytes(), program);
    EXPECT_EQ(RenumberDocument(doc, {1, 1, 0, false}), RenumberOutcome::Done);
    EXPECT_EQ(doc.Bytes().substr(0, 18), "N1 G01 X1\r\nN2 G01 ");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Bytes(), program);
}

// The first number at or below the cursor line gives the start, the next one the increment, and
// the width comes only with a usable increment. From offset 12, N0020 and N0040 give 20, 20 and 4.
// N50 followed by N20 would count downward, so the start alone is proposed. Numbers above the
// cursor line do not count.
TEST(RenumberDefaults, TakenFromTheFirstTwoBlocksAtTheCursor) {
    struct Case {
        const char* text;
        size_t caret;
        // An empty value means no proposal and is not equal to 0, so {} in a row fails if the code
        // proposes a zero.
        std::optional<long long> start, increment, width;
    } cases[] = {
        {"N0010 G00\r\nN0020 G01\r\n", 0, 10, 10, 4},
        {"N0010 G00\nN0020 G01\n", 0, 10, 10, 4},  // LF line ends too
        {"N0010 G00\r\nN0020 G01\r\nN0040\r\n", 12, 20, 20, 4},
        {"N0010 G00\r\n", 0, 10, {}, {}},
        {"N50 G00\r\nN20 G01\r\n", 0, 50, {}, {}},
        {"N5\r\nN1234567\r\n", 0, 5, {}, {}},  // an increment the scroll bar cannot hold
        {"G00 X1\r\n", 0, {}, {}, {}},
        {"N10\r\nN20\r\n(STOP)\r\n", 12, {}, {}, {}},
        // An N inside a comment is text, not a block number.
        {"(PLATE 200X100 BURN)\r\nN10 G00\r\nN20 G01\r\n", 0, 10, 10, 2},
        {"N10 (BURN ON)\r\n(N5)N30\r\n", 0, 10, 20, 2},
        {"; NOTE N5\r\nN30 G00\r\n", 0, 30, {}, {}},
        {"(NO NUMBERS)\r\n", 0, {}, {}, {}},
    };
    for (const auto& c : cases) {
        const RenumberProposal p = RenumberDefaults(c.text, c.caret);
        EXPECT_EQ(p.start, c.start) << c.text;
        EXPECT_EQ(p.increment, c.increment) << c.text;
        EXPECT_EQ(p.fieldWidth, c.width) << c.text;
    }
}

// Signs are dropped, and text that is no number or too large becomes 0. The increment has the
// smaller range: 40000 falls to 0 there while 99999 is accepted as a start. A start of 3000000000
// is beyond 32 bits and falls to 0 without affecting the other fields.
TEST(NumberingFromFields, AbsoluteValuesAndValuesThatDoNotFitCountZero) {
    struct Case {
        const char* start, *increment, *width;
        BlockNumbering expected;
    } cases[] = {
        {"100", "10", "4", {100, 10, 4, false}},
        {"-100", "-10", "-4", {100, 10, 4, false}},
        {"99999", "40000", "3", {99999, 0, 3, false}},
        {"3000000000", "1", "0", {0, 1, 0, false}},
        {"abc", "", "0", {0, 0, 0, false}},
    };
    for (const auto& c : cases) {
        const BlockNumbering n = NumberingFromFields(c.start, c.increment, c.width, false);
        EXPECT_EQ(n.start, c.expected.start) << c.start;
        EXPECT_EQ(n.increment, c.expected.increment) << c.increment;
        EXPECT_EQ(n.fieldWidth, c.expected.fieldWidth) << c.width;
    }
}

}  // namespace
}  // namespace edit_tools
