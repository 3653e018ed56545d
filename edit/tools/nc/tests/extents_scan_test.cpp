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
        {"X1 2\r\n", 1, 1},                    // a blank ends the value
        {"X10D1\r\n", 10, 10},                 // D is an address, never an exponent
        {"X10 D01\r\n", 10, 10},
        {"X10 E5\r\n", 10, 10},
        {"X1\r\nX-4", -4, 1},                  // the text after the last line feed is a line
        {"X-3\rG01 X8\rX2\r", -3, 8},          // lines ended by CR alone
        {"X&H10\n", 0, 0},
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

// The value of an address word ends at the next address letter or blank; blanks between the
// letter and its value are skipped.
TEST(ValueAt, EndsAtTheNextAddressLetterOrBlank) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"X1 2.5 Y3", 1},   {"X-.5Y2", -0.5}, {"X1 E5 Y2", 1},     {"X1D2(", 1},   {"X&HFfG1", 0},
        {"X12e+3Z4", 12},   {"X 7.25", 7.25}, {"X\t7\r\n8", 7}, {"X+", 0},      {"X", 0},
        {"XE", 0},          {"X1\rX2", 1},    {"X+4.", 4},         {"X.5.5", 0.5}, {"X10D01 G02", 10},
    };
    for (const auto& c : cases) EXPECT_EQ(edit_tools::ValueAt(c.text, 1), c.value) << c.text;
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
