#include "edit/tools/nc/extents_scan.h"

#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace edit_tools {
namespace {

AxisExtents Scan(std::string_view text) { return ScanExtents(text, {}).extents; }

TEST(ScanExtents, EveryLetterOfEveryLine) {
    const AxisExtents e = Scan("X10Y20\r\nX-5Z2\r\nG0X30\r\n");
    EXPECT_EQ(e, (AxisExtents{-5, 30, 20, 20, 2, 2}));
    const EnvelopeDrawing d = DrawEnvelope(e.minX, e.maxX, e.minY, e.maxY, e.minZ, e.maxZ);
    EXPECT_EQ(d.extentFields, (std::array<std::string, 6>{"-5", " 20", " 2", " 30", " 20", " 2"}));
    EXPECT_EQ(d.travelFields, (std::array<std::string, 3>{" 35", " 0", " 0"}));

    struct Case {
        const char* text;
        float minX, maxX;
    } cases[] = {
        {"(MAXIMUM)\r\nX5\r\n", 0, 5},        // the X of the comment reads no number: 0
        {"x-7 X3\r\n", 3, 3},                  // small letters do not count
        {"X1 2\r\n", 12, 12},                  // the blank inside the number is skipped
        {"X10D1\r\n", 100, 100},               // D is an exponent
        {"X1\r\nX-4", -4, 1},                  // the text after the last line feed is a line
        {"X&H10\n", 16, 16},
        {"X1.5X-2.25\n", -2.25f, 1.5f},        // every occurrence, not only the first
    };
    for (const auto& c : cases) {
        const AxisExtents x = Scan(c.text);
        EXPECT_EQ(x.minX, c.minX) << c.text;
        EXPECT_EQ(x.maxX, c.maxX) << c.text;
    }
    const AxisExtents noZ = Scan("X1Y1\n");
    EXPECT_EQ(noZ.minZ, kNoMinimum);
    const EnvelopeDrawing flat = DrawEnvelope(noZ.minX, noZ.maxX, noZ.minY, noZ.maxY, noZ.minZ, noZ.maxZ);
    EXPECT_EQ(flat.extentFields[2], " 0");
    EXPECT_EQ(flat.extentFields[5], " 0");
    EXPECT_EQ(flat.travelFields[2], " 0");
}

TEST(ScanExtents, DrawsEveryEighthLineWhenSomethingChanged) {
    std::string program;
    for (int n = 1; n <= 8; ++n) program += "G01 Y1\r\n";
    for (int n = 1; n <= 8; ++n) program += "G01 Y1\r\n";  // nothing changes: no drawing
    program += "G01 X-40\r\nX7\r\n";
    std::vector<AxisExtents> drawn;
    std::vector<int> percents;
    const ExtentsScan scan = ScanExtents(
        program, [&](const AxisExtents& e) { drawn.push_back(e); },
        [&](int p) {
            percents.push_back(p);
            return false;
        });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].minX, kNoMinimum) << "no X in the first eight lines yet";
    EXPECT_EQ(drawn[1].minX, -40) << "the 0 the first drawing showed never entered the scan";
    EXPECT_EQ(drawn[1].maxX, 7);
    EXPECT_EQ(percents.back(), 100);

    std::vector<AxisExtents> few;
    ScanExtents("X1\nX2\nX3\n", [&](const AxisExtents& e) { few.push_back(e); });
    EXPECT_EQ(few.size(), 1u) << "fewer than eight lines: one drawing at the end";

    const ExtentsScan cancelled = ScanExtents(program, {}, [](int) { return true; });
    EXPECT_TRUE(cancelled.cancelled);
}

// A value read from a position in a long line is the one Val reads from there to the end:
// blanks inside the number, exponents, hex and octal words, a second point.
TEST(ValueAt, ReadsAsFarAsValWouldAndNoFurther) {
    const std::vector<std::string> texts = {"X1 2.5 Y3", "X-.5Y2", "X1 E5 Y2", "X1D2(", "X&HFfG1", "X&O17 9",
                                            "X1.2.3", "X\t7\r\n8", "X+", "X", "XE", "X12e+3Z4", "X1\rX2"};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(edit_tools::ValueAt(t, 1), platform::Val(t.substr(1)));
    }
    EXPECT_EQ(edit_tools::ValueAt("X5", 9), 0.0);
}

TEST(DrawEnvelope, IsometricBoxAroundTheOrigin) {
    // A 100 by 100 by 10 box: W = 200 * 0.866, so the scale is 0.9 * 2000 / W = 10.39 and the
    // width of the drawing fills 1800 of the 2000 units, from 100 to 1900.
    const EnvelopeDrawing d = DrawEnvelope(0, 100, 0, 100, 0, 10);
    EXPECT_NEAR(d.scale, 1800 / 173.2, 1e-3);
    EXPECT_EQ(d.X0, 100);
    EXPECT_EQ(d.Y0, 852);  // 800 + s * 55 - s * 50
    EXPECT_EQ(d.axes[0], (EnvelopeLine{100, 852, 316, 977}));
    EXPECT_EQ(d.axes[4], (EnvelopeLine{100, 852, 100, 602}));
    EXPECT_EQ(d.edges[1], (EnvelopeLine{100, 748, 100, 852})) << "edge 2: down from the top to the origin";
    EXPECT_EQ(d.edges[8], (EnvelopeLine{1000, 1372, 1900, 852})) << "edge 9: B(maxX, minY) to B(maxX, maxY)";
    EXPECT_EQ(d.edges[11], (EnvelopeLine{1000, 332, 1000, 228})) << "edge 12: the hidden corner up";
    EXPECT_EQ(d.edgeCount, 12);
    // Every corner lies inside the drawing.
    for (const EnvelopeLine& l : d.edges)
        for (int x : {l.x1, l.x2}) EXPECT_TRUE(x >= 0 && x <= kEnvelopeWidth);

    struct Case {
        float minX, maxX, minY, maxY;
        EnvelopeStacking stacking;
    } cases[] = {
        {1, 5, 1, 5, EnvelopeStacking::EdgesInFront},
        {-5, -1, 1, 5, EnvelopeStacking::AxesInFront},
        {-5, 5, -5, 5, EnvelopeStacking::AxesBetween},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawEnvelope(c.minX, c.maxX, c.minY, c.maxY, 0, 0).stacking, c.stacking) << c.minX;

    const EnvelopeDrawing empty = DrawEnvelope(kNoMinimum, kNoMaximum, kNoMinimum, kNoMaximum, kNoMinimum, kNoMaximum);
    EXPECT_EQ(empty.extentFields[0], " 0");
    EXPECT_EQ(empty.edgeCount, 12);
}

TEST(ExtentText, ShortestSinglePrecisionFormInNineCharacters) {
    EXPECT_EQ(ExtentText(0.5f), " .5");
    EXPECT_EQ(ExtentText(-1234.5f), "-1234.5");
    EXPECT_EQ(ExtentText(1.0f / 3.0f), " .3333333");
    EXPECT_EQ(ExtentText(-123456.7f), "-123456.7");
    EXPECT_EQ(ExtentText(1e20f), " 1E+20");
}

}  // namespace
}  // namespace edit_tools
