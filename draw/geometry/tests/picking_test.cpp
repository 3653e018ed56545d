/*
 * Checks which element a mouse position selects and what is recorded about the hit. The helpers
 * set MouseX and MouseY, call PickElement or PickPoint, and return Pick.PickedIndex, which is -1
 * when nothing is close enough. A successful pick also leaves the element in CurrentElement. What
 * can be picked depends on shared state in the drawing, such as PickRadius, MidSnap, the command
 * code and the candidate flags, so tests set these before picking.
 */
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/tests/drawing_fixture.h"
#include "platform/fnlib.h"

#include <gtest/gtest.h>

#include <cmath>

namespace draw {
namespace {

using testing::DrawingTest;

class PickingTest : public DrawingTest {
protected:
    void SetUp() override { d.PickRadius = 0.5; }
    int32_t PickAt(double x, double y) {
        d.MouseX = x;
        d.MouseY = y;
        PickElement(d);
        return d.Pick.PickedIndex;
    }
    int32_t PointAt(double x, double y) {
        d.MouseX = x;
        d.MouseY = y;
        PickPoint(d);
        return d.Pick.PickedIndex;
    }
};

TEST_F(PickingTest, LineIsPickedWithItsNearerEnd) {
    const int32_t line = Line(0, 0, 10, 0);
    EXPECT_EQ(PickAt(8, 0.3), line);
    EXPECT_EQ(d.Pick.PickedElement, line);
    EXPECT_EQ(d.Pick.NearX, 10);
    EXPECT_EQ(d.Pick.FarX, 0);
    // The hit point lies as far from the near end as the mouse does.
    EXPECT_NEAR(d.Pick.HitX, 10 - std::hypot(2, 0.3), 1e-9);
    EXPECT_EQ(d.Pick.FootX, d.Pick.HitX);
    EXPECT_EQ(d.CurrentElement.Type, TypeLine);
}

TEST_F(PickingTest, NothingFoundLeavesTheMouseAsNearEnd) {
    Line(0, 0, 10, 0);
    EXPECT_EQ(PickAt(11, 0), -1);  // within the circle of the line, beyond its end
    EXPECT_EQ(d.Pick.PickedElement, -1);
    EXPECT_EQ(d.Pick.NearX, 11);
    EXPECT_EQ(PickAt(5, 3), -1);
}

TEST_F(PickingTest, OfEqualDistancesTheLaterElementWins) {
    Line(0, 1, 10, 1);
    const int32_t later = Line(0, -1, 10, -1);
    // Both lines are exactly 1 from the mouse, so the radius must exceed 1 for either to be found.
    // A later element has to replace an earlier one at equal distance.
    d.PickRadius = 1.5;
    EXPECT_EQ(PickAt(5, 0), later);
}

TEST_F(PickingTest, ArcCrossingZeroIsHitOnBothSides) {
    // The end angle runs past 360, so a mouse at 5 degrees must be matched as 365, while 355 falls
    // in the range directly. The point at 90 degrees lies on the circle but outside the sweep.
    const int32_t arc = Arc(0, 0, 10, 350, 370);
    for (double deg : {5.0, 355.0}) {
        SCOPED_TRACE(deg);
        const double a = deg * Pi / 180;
        EXPECT_EQ(PickAt(10 * std::cos(a), 10 * std::sin(a)), arc);
    }
    EXPECT_EQ(PickAt(0, 10), -1);
}

TEST_F(PickingTest, PickNearAnArcEndMakesItTheNearEnd) {
    Arc(0, 0, 10, 0, 90);
    // The mouse is at about 84 degrees, nearer the end at 90. Start and end are exchanged and the
    // radius turns negative, which records that the arc is now run through backwards. The pick
    // near 0 degrees keeps the stored direction.
    PickAt(1, 9.9);
    EXPECT_EQ(d.Pick.ArcRadius, -10);
    EXPECT_EQ(d.Pick.ArcStart, 90);
    EXPECT_EQ(d.Pick.ArcEnd, 0);
    EXPECT_NEAR(d.Pick.NearX, 0, 1e-9);
    EXPECT_NEAR(d.Pick.NearY, 10, 1e-9);
    PickAt(9.9, 1);
    EXPECT_EQ(d.Pick.ArcRadius, 10);
    EXPECT_NEAR(d.Pick.NearX, 10, 1e-9);
}

TEST_F(PickingTest, MidSnapMovesTheNearEndToTheMiddleExceptForSomeCommands) {
    Line(0, 0, 10, 0);
    d.MidSnap = -1;
    struct Case {
        int32_t command;
        double nearX;
    } cases[] = {{0, 5}, {CommandTrim, 10}, {CommandLineOffset, 10}, {CommandChainPicking, 10},
                 {CommandAnalyse, 10}, {CommandStartElement, 10}, {CommandEndPoint, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        d.Command.CommandCode = c.command;
        PickAt(9, 0.1);
        EXPECT_EQ(d.Pick.NearX, c.nearX);
    }
    // The middle of this arc is at 90 degrees, 5 above its centre, which gives (20, 5) even though
    // the mouse is at about 17 degrees.
    Arc(20, 0, 5, 0, 180);
    d.Command.CommandCode = 0;
    PickAt(20 + 5 * std::cos(0.3), 5 * std::sin(0.3));
    EXPECT_NEAR(d.Pick.NearX, 20, 1e-9);
    EXPECT_NEAR(d.Pick.NearY, 5, 1e-9);
}

// The three lines lie in the same place, and each is excluded for its own reason: a hidden layer,
// a deleted type, a plate colour. The mouse is exactly on them, so distance cannot explain a miss.
TEST_F(PickingTest, HiddenDeletedAndPlateElementsAreNeverPicked) {
    Put(TypeLine, {0, 0, 0, 10, 0, 0}, 0, 3);
    d.Layers[3].Visible = 0;
    EXPECT_EQ(PickAt(5, 0), -1);
    const int32_t deleted = Line(0, 0, 10, 0);
    d.Elements[deleted].Code = PackCode(DeletedLine, 0);
    EXPECT_EQ(PickAt(5, 0), -1);
    Put(TypeLine, {0, 0, 0, 10, 0, 0}, 0, 0, ColourPlate);
    EXPECT_EQ(PickAt(5, 0), -1);
}

TEST_F(PickingTest, DimensionsAndHatchLinesOnlyForTheirCommands) {
    const int32_t hatch = Put(TypeHatchLine, {0, 0, 0, 10, 0, 0}, 5);
    const int32_t dim = Put(TypeLinearDimension, {0, 5, 10, 5, 5, 8});  // horizontal at y 8
    EXPECT_EQ(PickAt(5, 0), -1);
    EXPECT_EQ(PickAt(3, 8), -1);
    for (int32_t code : {CommandDeleteByPick, CommandHatchToLinesPick, CommandGroupColourPick}) {
        SCOPED_TRACE(code);
        d.Command.CommandCode = code;
        EXPECT_EQ(PickAt(5, 0.1), hatch);
        EXPECT_EQ(PickAt(3, 8), dim);
        EXPECT_EQ(d.CurrentElement.Type, TypeLinearDimension);
    }
}

TEST_F(PickingTest, TextIsPickedInsideItsMeasuredBox) {
    // Five characters make a box 5 units wide, so x = 4.5 is inside and 5.5 outside. The tiny pick
    // radius keeps the tolerance from blurring that edge.
    d.ViewScale = 10;  // 10 pixels per character: 1 unit per character
    NextElementSlot(d);
    d.CurrentElement = ElementBuffer{};
    d.CurrentElement.Type = TypeText;
    d.CurrentElement.V = {0, 0, 0, 2, 0, 0, 0};
    d.CurrentElement.Text = "ABCDE";
    ASSERT_TRUE(SaveElem(d, d.LastElementIndex));
    d.PickRadius = 0.01;
    EXPECT_EQ(PickAt(4.5, 1.5), 11);
    EXPECT_EQ(PickAt(5.5, 1), -1);
}

TEST_F(PickingTest, CandidateModeSearchesOnlyTheCandidates) {
    Line(0, 0, 10, 0);
    d.Elements[2] = d.Elements[11];
    // The candidate in slot 2 is shifted 0.2 away while the drawn line stays right under the
    // mouse. Getting 2 shows that drawn elements are left out of the search and not merely
    // outranked.
    d.Elements[2].V[2] = d.Elements[2].V[5] = 0.2;
    d.CandidateMode = -1;
    d.CandidateCount = 1;
    EXPECT_EQ(PickAt(5, 0), 2);
}

TEST_F(PickingTest, OfferedChainCandidatesAreTheOnlyOnesSearched) {
    const int32_t offered = Line(0, 0.3, 10, 0.3);
    Line(0, 0, 10, 0);
    const int32_t grouped = Line(0, -0.1, 10, -0.1, -4);
    d.ChainListMode = -1;
    // The lines lie 0.3, 0 and 0.1 from the mouse. The one at 0 is missing from the list, and the
    // grouped one at 0.1 counts only while GroupToChainRunning is set.
    d.ChainCandidates = {offered, grouped};
    EXPECT_EQ(PickAt(5, 0), offered);  // the nearer line is not offered, the grouped one is skipped
    d.GroupToChainRunning = -1;
    EXPECT_EQ(PickAt(5, 0), grouped);
}

// The ungrouped line is right under the mouse, yet the grouped one 0.2 away must win.
TEST_F(PickingTest, ChainCommandsPickOnlyGroupedElements) {
    Line(0, 0, 10, 0);
    const int32_t chained = Line(0, 0.2, 10, 0.2, 3);
    d.Command.CommandCode = CommandDeleteChain;
    EXPECT_EQ(PickAt(5, 0), chained);
}

TEST_F(PickingTest, PointPickPrefersPointsThenOriginThenLineEnds) {
    const int32_t line = Line(0.3, 0, 5, 5);
    // No point element: the origin, unless a line end is nearer.
    EXPECT_EQ(PointAt(0.1, 0.1), d.LastElementIndex + 1);
    EXPECT_EQ(d.Pick.PickedElement, -1);
    EXPECT_EQ(PointAt(0.25, 0.05), line);
    EXPECT_EQ(d.Pick.NearX, 0.3);
    // With MidSnap on, line ends are no longer offered, so the same position falls back to the
    // origin.
    d.MidSnap = -1;
    EXPECT_EQ(PointAt(0.25, 0.05), d.LastElementIndex + 1);
    d.CurrentZ = 4;
    PointAt(0.1, 0.1);
    EXPECT_EQ(d.Pick.NearZ, 4);

    // The point is about 0.16 from the mouse and the line end only 0.07, but point elements take
    // precedence over any fallback.
    const int32_t point = Point(0.2, 0.2);
    EXPECT_EQ(PointAt(0.25, 0.05), point);
    EXPECT_EQ(d.CurrentElement.V[1], 0.2);
    EXPECT_EQ(PointAt(3, 3), -1);
}

TEST_F(PickingTest, PointPickUnderChainCommandsTakesNoFallback) {
    Line(0.3, 0, 5, 5);
    d.Command.CommandCode = CommandChainPicking;
    // The origin and the line end are both within the radius of 0.5, so -1 shows that the command
    // rules them out.
    EXPECT_EQ(PointAt(0.1, 0.1), -1);
}

TEST_F(PickingTest, ScratchSlotsHoldNoPhantomPoints) {
    // A new drawing's scratch slots are emptied, so nothing sits at the origin.
    d.MidSnap = -1;
    d.Command.CommandCode = CommandChainPicking;
    EXPECT_EQ(PointAt(0, 0), -1);
}

TEST_F(PickingTest, UnprojectedPointShowsWhereTheRaisedPointShows) {
    d.ViewAngle1 = 0.4;
    d.ViewAngle2 = 0.7;
    double x = 3, y = -2, z = 5;
    // Unproject and the rotation change their arguments in place, so the raised point's screen
    // position is worked out on copies first.
    double sx = x, sy = y;
    fnlib::KFDOROTATE(sx, sy, z, d.ViewAngle1, d.ViewAngle2);
    Unproject(d, x, y, z);
    EXPECT_EQ(z, 0);
    double ux = x, uy = y;
    fnlib::KFDOROTATE(ux, uy, 0, d.ViewAngle1, d.ViewAngle2);
    EXPECT_NEAR(ux, sx, 1e-12);
    EXPECT_NEAR(uy, sy, 1e-12);

    // A raised line is picked where it shows on the screen.
    const int32_t line = Put(TypeLine, {0, 0, 5, 10, 0, 5});
    double mx = 5, my = 0, mz = 5;
    Unproject(d, mx, my, mz);
    EXPECT_EQ(PickAt(mx, my), line);
}

TEST_F(PickingTest, SavedPicksAndUnmarking) {
    const int32_t a = Line(0, 0, 10, 0);
    PickAt(9, 0.1);
    SaveFirstPick(d);
    EXPECT_EQ(d.Saved.FirstPickSave.NearX, 10);
    d.FirstPick = a;
    // A pick of 0 means none, so only the first pick is un-highlighted and the host is called
    // once.
    d.SecondPick = 0;
    UnmarkPicks(d);
    EXPECT_EQ(host.highlighted.size(), 1u);
    EXPECT_EQ(d.FirstPick, 0);
}

}  // namespace
}  // namespace draw
