#include "edit/editor/display_text.h"
#include "edit/editor/doc_slots.h"

#include <gtest/gtest.h>

namespace toledit {
namespace {

TEST(DisplayText, LinesShowAsParagraphsWithGlyphsForNulAndLoneCr) {
    const DisplayStyle style = MakeDisplayStyle(248);
    struct Case {
        std::string bytes;
        QString shown;
    } cases[] = {
        {"G1\r\nG2\r\n", "G1\nG2\n"},
        {"G1\nG2", "G1\nG2"},
        {"G1\rG2\r", QString("G1") + QChar(LoneCrGlyph) + "\nG2" + QChar(LoneCrGlyph) + "\n"},
        {std::string("\0\0%", 3), QString::fromUtf8("\u00F8\u00F8%")},
        {"\xF8\xE9", QString::fromUtf8("\u00F8\u00E9")},
    };
    for (const Case& c : cases) {
        ByteDocument doc(c.bytes);
        EXPECT_EQ(DisplayAll(doc, style), c.shown);
    }
    EXPECT_EQ(MakeDisplayStyle(0).nul, QChar(0xF8)) << "a NUL character of 0 would hide NUL bytes";
    EXPECT_EQ(MakeDisplayStyle(164).nul, QChar(0xA4));
}

// The glyph of a lone CR is drawn but holds no place: a column beyond it is still before the
// CR, so End and typing add to the block, not to the next one.
TEST(DisplayText, PositionsMapBetweenDisplayAndBytes) {
    ByteDocument doc("AB\r\nC\rD\nE");  // lines "AB" CR LF, "C" CR, "D" LF, "E"
    struct Case {
        size_t line, column, pos;
    } toBytes[] = {{0, 0, 0}, {0, 2, 2}, {0, 9, 2}, {1, 1, 5}, {1, 2, 5}, {1, 9, 5}, {2, 1, 7}, {3, 1, 9}, {9, 0, 9}};
    for (const Case& c : toBytes) EXPECT_EQ(BytePosition(doc, c.line, c.column), c.pos) << c.line << "," << c.column;
    struct Back {
        size_t pos, line, column;
    } toDisplay[] = {{3, 0, 2}, {4, 1, 0}, {6, 2, 0}, {9, 3, 1}};
    for (const Back& c : toDisplay) {
        size_t line, column;
        DisplayPosition(doc, c.pos, line, column);
        EXPECT_EQ(line, c.line) << c.pos;
        EXPECT_EQ(column, c.column) << c.pos;
    }
}

TEST(DisplayText, TypedTextBecomesBytesWithTheDocumentsLineEnd) {
    EXPECT_EQ(TypedBytes("G1\nG2", "\r\n"), "G1\r\nG2");
    EXPECT_EQ(TypedBytes("G1\r\nG2\rG3", "\n"), "G1\nG2\nG3");
    EXPECT_EQ(TypedBytes(QString::fromUtf8("\u00F8\u20AC"), "\r\n"), "\xF8\x80");
    EXPECT_EQ(NewLineBytes(ByteDocument("A\nB")), "\n");
    EXPECT_EQ(NewLineBytes(ByteDocument("A\rB")), "\r");
    EXPECT_EQ(NewLineBytes(ByteDocument("AB")), "\r\n");
}

TEST(DocSlots, LowestFreeSlotIsTakenAndTheTableNeverShrinks) {
    DocSlots table;
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.FreeDocSlot(), 2);
    EXPECT_EQ(table.FreeDocSlot(), 3);
    table[2].SlotFree = -1;
    table[2].Dirty = -1;
    EXPECT_EQ(table.FreeDocSlot(), 2);
    EXPECT_EQ(table[2].Dirty, 0) << "a reused slot starts unchanged";
    EXPECT_EQ(table.FreeDocSlot(), 4);
    for (int n = 1; n <= 4; ++n) table[n].SlotFree = -1;
    EXPECT_FALSE(table.AnyDocumentsLeft());
    EXPECT_EQ(table.Count(), 4);
    table[3].SlotFree = 0;
    EXPECT_TRUE(table.AnyDocumentsLeft());
    table[99].Dirty = -1;  // outside the table: no effect on it
    EXPECT_EQ(table.Count(), 4);
}

}  // namespace
}  // namespace toledit
