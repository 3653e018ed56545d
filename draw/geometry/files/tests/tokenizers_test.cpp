#include "draw/geometry/files/dxf_tokens.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/files/iges_import.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace draw {
namespace {

TEST(LeadingNumberTest, DecimalNumberAtTheStart) {
    const std::pair<const char*, double> cases[] = {
        {"12.5", 12.5}, {"-.5", -0.5}, {"+3", 3}, {"5.", 5}, {"1.5E+02xyz", 150}, {"2e-3", 0.002},
        {"1E", 1},      {"7,8", 7},    {"", 0},   {"-", 0},  {"abc", 0},          {"inf", 0},
        {"nan", 0},     {"1E-999", 0}, {"1E999", DBL_MAX},   {"-1E999", -DBL_MAX},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(LeadingNumber(text), value) << text;
}

TEST(GeoFieldsTest, CommaFieldsWithMissingOnesZero) {
    const GeoFields g = ParseFields("1,,x,4.5E1,5");
    EXPECT_EQ(g.Count, 5);
    EXPECT_EQ(g.F[1], 1);
    EXPECT_EQ(g.F[2], 0);
    EXPECT_EQ(g.F[3], 0);
    EXPECT_EQ(g.F[4], 45);
    EXPECT_EQ(g.F[13], 0);
    // Fields past 13 are ignored.
    EXPECT_EQ(ParseFields("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15").Count, 13);
}

TEST(DxfTokensTest, PairsResynchroniseAfterABadCodeLine) {
    bool truncated = true;
    const auto pairs = TokenizeDxf("  0\r\nLINE\r\nLINE\r\n 10\r\n1.5\n\r\n  8\rA\r\n 20", truncated);
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[0].Code, 0);
    EXPECT_EQ(pairs[1].Code, BadGroupCode);
    EXPECT_EQ(pairs[1].Value, "LINE");
    EXPECT_EQ(pairs[2].Code, 10);
    EXPECT_EQ(pairs[2].Value, "1.5");
    // An empty line where a code belongs is a bad pair, not a shift of everything after it.
    EXPECT_EQ(pairs[3].Code, BadGroupCode);
    EXPECT_EQ(pairs[4].Code, 8);
    EXPECT_EQ(pairs[4].Value, "A");
    EXPECT_TRUE(truncated);
    EXPECT_TRUE(DxfValueIs(" LI NE ", "LINE"));
    EXPECT_FALSE(DxfValueIs("LINES", "LINE"));
}

// A code line is a whole number of one to six digits with an optional sign and blanks or
// tabs around it; anything else is a bad pair holding the whole line.
TEST(DxfTokensTest, CodeLines) {
    const std::pair<const char*, int> cases[] = {
        {"  0", 0},       {"10", 10},       {"\t8 \t", 8},       {"+5", 5},          {" -1 ", -1},
        {"999999", 999999}, {"-000420", -420}, {"1234567", BadGroupCode}, {"12a", BadGroupCode},
        {"1 2", BadGroupCode}, {"- 5", BadGroupCode}, {"+", BadGroupCode}, {"  ", BadGroupCode}, {"0x1", BadGroupCode},
    };
    for (const auto& [line, code] : cases) {
        bool truncated = true;
        const std::string bytes = std::string(line) + "\r\nVALUE\r\n";
        const auto pairs = TokenizeDxf(bytes, truncated);
        ASSERT_FALSE(pairs.empty()) << line;
        EXPECT_EQ(pairs[0].Code, code) << line;
        EXPECT_EQ(pairs[0].Value, code == BadGroupCode ? std::string_view(line) : std::string_view("VALUE")) << line;
        EXPECT_FALSE(truncated) << line;
    }
    // A value's own blanks stay; a file may end on a value without a line end.
    bool truncated = true;
    const auto pairs = TokenizeDxf("  1\n  a b \n  2\nlast", truncated);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].Value, "  a b ");
    EXPECT_EQ(pairs[1].Code, 2);
    EXPECT_EQ(pairs[1].Value, "last");
    EXPECT_FALSE(truncated);
}

// Values of every length up to a few words, holding bytes one bit away from the line ends,
// end at their own line end whichever of the three it is.
TEST(DxfTokensTest, ValuesEndAtTheirOwnLineEnd) {
    for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
        std::string bytes, expected;
        std::vector<std::string> values;
        for (size_t length = 0; length <= 20; ++length) {
            std::string value;
            for (size_t i = 0; i < length; ++i) value += "\x8d\x8a\x0c\x0e\x0b x"[i % 7];
            values.push_back(value);
            bytes += std::string(" 1") + lineEnd + value + lineEnd;
        }
        bool truncated = true;
        const auto pairs = TokenizeDxf(bytes, truncated);
        ASSERT_EQ(pairs.size(), values.size()) << lineEnd[0] + 0;
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(pairs[i].Code, 1);
            EXPECT_EQ(pairs[i].Value, values[i]) << "length " << i;
        }
        EXPECT_FALSE(truncated);
    }
}

TEST(IgesRecordsTest, LineEndsBeforeRecordsAreSkipped) {
    const std::string record(80, 'x');
    // The records are views into the bytes, which must outlive them.
    const std::string withEnds = record + "\r\n" + record + "\n", without = record + record;
    const auto a = IgesRecords(withEnds);
    const auto b = IgesRecords(without);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(IgesRecords("short").size(), 1u);
}

}  // namespace
}  // namespace draw
