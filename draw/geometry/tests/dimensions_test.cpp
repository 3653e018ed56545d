/*
 * Checks how dimensions are turned into text and into the line or arc they are picked by, and how
 * whole groups of elements are converted or recoloured. DimensionAsLine rewrites the element
 * buffer in place, so the tests load a dimension there and read the same buffer afterwards. One
 * test goes through PickElement to show that picking uses the converted shape. The group tests
 * store elements in the table, set a target group and run HatchToLines under two different
 * commands.
 */
#include "draw/geometry/dimensions.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/tests/drawing_fixture.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::DrawingTest;

// The picture gives the number of decimals, and everything that carries no digit is then dropped.
// So 0.25 loses its leading zero, 2.0004 at 3 places rounds to 2.000 and shows as 2, and 0 leaves
// an empty text.
TEST(FormatDimensionNumber, DropsBlanksTrailingZerosAndThePoint) {
    struct Case {
        double value;
        int places;
        const char* text;
    } cases[] = {{12.5, 3, "12.5"}, {12, 3, "12"}, {0.25, 3, ".25"}, {0, 3, ""},
                 {100, 3, "100"},   {1.2, 4, "1.2"}, {-3.14159, 2, "-3.14"}, {2.0004, 3, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatDimensionNumber("#######." + std::string(c.places, '#'), c.value), c.text);
    }
}

class DimensionTest : public DrawingTest {
protected:
    // Starts from a fresh buffer so that nothing from an earlier dimension remains. V counts from
    // 1, so v[0] goes to V[1].
    void LoadDimension(int16_t type, std::array<double, 6> v, int16_t colour = 0) {
        d.CurrentElement = ElementBuffer{};
        d.CurrentElement.Type = type;
        d.CurrentElement.Colour = colour;
        for (int i = 0; i < 6; ++i) d.CurrentElement.V[i + 1] = v[i];
        DimensionAsLine(d);
    }
    const std::array<double, 7>& V() const { return d.CurrentElement.V; }
};

// The position decides what is measured. At (6, 9) its x lies between 0 and 12.5, so the x
// distance is taken on a line at y = 9. At (15, 9) it lies outside, so the y distance of 4 is
// taken on a line at x = 15.
TEST_F(DimensionTest, LinearDimensionMeasuresXWhenItsPositionLiesBetween) {
    LoadDimension(TypeLinearDimension, {0, 0, 12.5, 4, 6, 9});
    EXPECT_EQ(d.DimensionValue, 12.5);
    EXPECT_EQ(d.DimensionText, " 12.5 ");
    EXPECT_EQ((std::array<double, 4>{V()[1], V()[2], V()[4], V()[5]}), (std::array<double, 4>{0, 9, 12.5, 9}));

    LoadDimension(TypeLinearDimension, {0, 0, 12.5, 4, 15, 9});
    EXPECT_EQ(d.DimensionValue, 4);
    EXPECT_EQ((std::array<double, 4>{V()[1], V()[2], V()[4], V()[5]}), (std::array<double, 4>{15, 0, 15, 4}));
}

TEST_F(DimensionTest, ShortDimensionsGetALongerPickLineWhenScaled) {
    d.ViewScale = 10;
    // Text " .5 " measures 40 pixels: 4 units, longer than the 0.5 measured.
    LoadDimension(TypeLinearDimension, {0, 0, 0.5, 0, 0.25, 3});
    EXPECT_EQ(V()[1], 0);
    EXPECT_EQ(V()[4], 0.5);
    d.ScaleDimensions = -1;
    LoadDimension(TypeLinearDimension, {0, 0, 0.5, 0, 0.25, 3});
    // With a text 4 units wide the line runs from -4.8 to 6.5 instead of 0 to 0.5, which leaves
    // enough length to pick it by.
    EXPECT_DOUBLE_EQ(V()[4], 0.5 + 1.5 * 4);
    EXPECT_DOUBLE_EQ(V()[1], 0 - 1.2 * 4);
}

// The radius loses its sign, -7 to 7, and the angles 300 and 30 are put in rising order. The
// values move to the places an arc uses: centre, z, radius, start, end.
TEST_F(DimensionTest, AngularDimensionBecomesItsArc) {
    LoadDimension(TypeAngularDimension, {1, 2, 300, 30, -7, AngularDimensionMarker});
    EXPECT_EQ((std::array<double, 6>{V()[1], V()[2], V()[3], V()[4], V()[5], V()[6]}),
              (std::array<double, 6>{1, 2, 0, 7, 30, 300}));
}

// The style travels in the colour, as SecondDimensionStyle plus the drawing colour, and gives the
// same element types another geometry.
TEST_F(DimensionTest, SecondStyleDimensionsBecomeTheLineToTheirText) {
    // Radius dimension: from the circle point towards the text position.
    LoadDimension(TypeLinearDimension, {0, 0, 0, 5, 0, 20}, SecondDimensionStyle + 2);
    EXPECT_NEAR(V()[1], 0, 1e-12);
    EXPECT_NEAR(V()[2], 5, 1e-12);
    EXPECT_EQ(V()[4], 0);
    EXPECT_EQ(V()[5], 20);
    // Length of a line at 45 degrees through (0, 0), text at (0, 4): foot at (2, 2).
    LoadDimension(TypeAngularDimension, {0, 0, Pi / 4, 8, 0, 4}, SecondDimensionStyle);
    EXPECT_NEAR(V()[1], 2, 1e-12);
    EXPECT_NEAR(V()[2], 2, 1e-12);
}

TEST_F(DimensionTest, AngularDimensionIsPickedOnItsArcByDeleteByPick) {
    const int32_t dim = Put(TypeAngularDimension, {0, 0, 300, 30, 5, AngularDimensionMarker});
    d.PickRadius = 0.3;
    // Both mouse positions lie exactly on the radius of 5, so only the angle can decide between
    // hit and miss.
    d.Command.CommandCode = CommandDeleteByPick;
    // The angles 300 and 30 stand for the arc from 30 to 300: angle 0 is off it, 90 on it.
    d.MouseX = 5, d.MouseY = 0;
    PickElement(d);
    EXPECT_EQ(d.Pick.PickedIndex, -1);
    d.MouseX = 0, d.MouseY = 5;
    PickElement(d);
    EXPECT_EQ(d.Pick.PickedIndex, dim);
}

TEST_F(DimensionTest, HatchToLinesFreesTheWholeGroup) {
    d.Command.CommandCode = CommandHatchToLines;
    d.CurrentLayer = 4;
    d.CurrentColour = 9;
    d.ColourLayer = -1;
    const int32_t a = Put(TypeHatchLine, {0, 0, 0, 5, 0, 0}, 8);
    const int32_t b = Put(TypeHatchLine, {0, 1, 0, 5, 1, 0}, 8);
    const int32_t other = Put(TypeHatchLine, {0, 2, 0, 5, 2, 0}, 9);
    d.TargetGroup = 8;
    HatchToLines(d);
    for (int32_t slot : {a, b}) {
        EXPECT_EQ(At(slot).Type(), TypeLine);
        EXPECT_EQ(At(slot).Group, 0);
        EXPECT_EQ(At(slot).Layer(), 4);
        EXPECT_EQ(At(slot).Colour, 9);
    }
    EXPECT_EQ(At(other).Type(), TypeHatchLine);
    EXPECT_EQ(d.Counters.HatchLines, 1);
    EXPECT_EQ(d.Counters.Lines, 2);
    // One hatch line is left in group 9, so the menu entry must not have been touched yet.
    // Counting the key avoids the [] lookup, which would insert it. The entry is disabled once the
    // last group is converted.
    EXPECT_EQ(host.menus.count("mnuDHatchToLines"), 0u);
    d.TargetGroup = 9;
    HatchToLines(d);
    EXPECT_FALSE(host.menus["mnuDHatchToLines"]);
}

// Under CommandGroupColour the elements keep type and group and only the colour changes. The
// dimension goes from style plus 1 to style plus 3, because a bare 3 would lose its style.
TEST_F(DimensionTest, GroupColourKeepsTheDimensionStyle) {
    d.Command.CommandCode = CommandGroupColour;
    d.CurrentColour = 3;
    const int32_t dim = Put(TypeLinearDimension, {0, 0, 0, 5, 0, 20}, -2, 0, SecondDimensionStyle + 1);
    const int32_t line = Put(TypeLine, {0, 0, 0, 5, 0, 0}, -2);
    d.TargetGroup = -2;
    HatchToLines(d);
    EXPECT_EQ(At(dim).Colour, SecondDimensionStyle + 3);
    EXPECT_EQ(At(line).Colour, 3);
    EXPECT_EQ(At(line).Group, -2);
}

}  // namespace
}  // namespace draw
