/*
 * Checks trimming and breaking by the values left in the element table. The trim tests go through
 * real picks: PickElement finds the element under the mouse, SaveFirstPick and SaveSecondPick
 * record it, and TrimExtend then works on the two recorded picks. The break tests skip the
 * picking, put the point straight into d.Pick and call BreakElement on a known slot. Failures are
 * judged by the message shown and by the elements staying as they were.
 */
#include "draw/geometry/adding.h"
#include "draw/geometry/deleting.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/tests/drawing_fixture.h"
#include "draw/geometry/trim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace draw {
namespace {

using testing::DrawingTest;

class TrimTest : public DrawingTest {
protected:
    void SetUp() override {
        // Wide enough for picks placed 0.1 beside an element to find it.
        d.PickRadius = 0.5;
        d.Command.CommandCode = CommandTrim;
        d.Command.FirstPrompt = "[Single] Pick Element to Trim";
    }
    // The two picks of the command, as the dispatcher makes them.
    void PickPair(double x1, double y1, double x2, double y2) {
        // The order matters: both picks go through the same d.Pick and d.CurrentElement, so the
        // first must be saved before the second is made.
        PickOne(x1, y1, d.FirstPick, d.FirstType);
        SaveFirstPick(d);
        PickOne(x2, y2, d.SecondPick, d.SecondType);
        SaveSecondPick(d);
    }
    void PickOne(double x, double y, int32_t& pick, int16_t& type) {
        d.MouseX = x, d.MouseY = y;
        PickElement(d);
        // A failed ASSERT leaves only this helper, not the test that called it, and pick and type
        // then keep their former values.
        ASSERT_GT(d.Pick.PickedIndex, 0);
        pick = d.Pick.PickedIndex;
        type = d.CurrentElement.Type;
    }
    // The ends are compared in stored order. After a trim the cut point is expected as the start
    // and the kept end as the end.
    void ExpectLine(int32_t slot, double x1, double y1, double x2, double y2) {
        const ElementRecord& r = At(slot);
        EXPECT_EQ(r.Type(), TypeLine);
        EXPECT_NEAR(LineStart(r).X, x1, 1e-9);
        EXPECT_NEAR(LineStart(r).Y, y1, 1e-9);
        EXPECT_NEAR(LineEnd(r).X, x2, 1e-9);
        EXPECT_NEAR(LineEnd(r).Y, y2, 1e-9);
    }
};

// The cut at x = 5 divides the line, not its middle: on the line of length 20 a click at 4 keeps
// the end at 0 and a click at 6 keeps the end at 20. On the line of length 4 the cut lies beyond
// the end, so the line is lengthened to 5 and keeps 0 although the click was nearer the other end.
TEST_F(TrimTest, LineKeepsThePartThatWasClicked) {
    struct Case {
        double length, clickX, keptX;
    } cases[] = {{10, 2, 0}, {10, 8, 10}, {20, 4, 0}, {20, 6, 20}, {4, 3.5, 0}};  // the last extends
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " clicked at " << c.clickX);
        d.Reset();
        const int32_t first = Line(0, 0, c.length, 0);
        const int32_t second = Line(5, -5, 5, 5);
        PickPair(c.clickX, 0.1, 5.1, 3);
        TrimExtend(d);
        ExpectLine(first, 5, 0, c.keptX, 0);
        ExpectLine(second, 5, -5, 5, 5);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(TrimTest, DoubleTrimEndsBothAtTheirIntersection) {
    const int32_t first = Line(0, 0, 10, 0);
    const int32_t second = Line(5, -5, 5, 5);
    d.DoubleTrim = -1;
    // The second line is clicked at y = 4, above the crossing, so its upper half from (5, 0) to
    // (5, 5) is the part that stays.
    PickPair(2, 0.1, 5.1, 4);
    TrimExtend(d);
    ExpectLine(first, 5, 0, 0, 0);
    ExpectLine(second, 5, 0, 5, 5);
    EXPECT_EQ(d.DoubleTrim, -1);

    // Automatic trimming after a fillet trims only the element named.
    d.Reset();
    const int32_t a = Line(0, 0, 10, 0);
    const int32_t b = Line(5, -5, 5, 5);
    d.AutoTrimRunning = -1;
    PickPair(2, 0.1, 5.1, 4);
    TrimExtend(d);
    ExpectLine(a, 5, 0, 0, 0);
    ExpectLine(b, 5, -5, 5, 5);
}

TEST_F(TrimTest, FailuresReportAndChangeNothing) {
    struct Case {
        const char* what;
        std::array<double, 6> second;
        int16_t type;
        double secondPickY;
        const char* message;
    } cases[] = {
        {"parallel", {0, 2, 0, 10, 2, 0}, TypeLine, 2.1, "Parallel Lines"},
        {"circle away from the line", {5, 10, 0, 3, 0, 360}, TypeArc, 13, "Line and Circle not intersecting"},
    };
    // The circle about (5, 10) with radius 3 reaches down only to y = 7 and misses the line at y =
    // 0. It is picked at its top, y = 13.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.Reset();
        ui.messages.clear();
        const int32_t first = Line(0, 0, 10, 0);
        Put(c.type, c.second);
        PickPair(2, 0.1, 5, c.secondPickY);
        TrimExtend(d);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        ExpectLine(first, 0, 0, 10, 0);
        // After a failure the command is back at its first pick, with no element remembered.
        EXPECT_EQ(d.Command.PickStep, 1);
        EXPECT_EQ(d.FirstPick, 0);
    }
}

TEST_F(TrimTest, ArcsOfOneCircleAreJoined) {
    const int32_t first = Arc(0, 0, 5, 0, 90);
    const int32_t second = Arc(0, 0, 5, 90, 180);
    // Angles of 0.5 and 2.5 radians are about 29 and 143 degrees, so each pick lands on its own
    // arc. The first arc is expected to grow over both spans and the second to be deleted and
    // uncounted.
    PickPair(5 * std::cos(0.5), 5 * std::sin(0.5), 5 * std::cos(2.5), 5 * std::sin(2.5));
    TrimExtend(d);
    EXPECT_EQ(ArcAngles(At(first)).Start, 0);
    EXPECT_EQ(ArcAngles(At(first)).End, 180);
    EXPECT_EQ(At(second).Type(), DeletedArc);
    EXPECT_EQ(d.Counters.Arcs, 1);
    EXPECT_TRUE(ui.messages.empty());
}

// Equal centres alone are not enough for joining; the radii must agree as well.
TEST_F(TrimTest, ConcentricArcsOfDifferentRadiiReport) {
    const int32_t first = Arc(0, 0, 5, 0, 90);
    Arc(0, 0, 8, 0, 90);
    PickPair(5 * std::cos(0.5), 5 * std::sin(0.5), 8 * std::cos(0.5), 8 * std::sin(0.5));
    TrimExtend(d);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Concentric circles"});
    EXPECT_EQ(ArcAngles(At(first)).End, 90);
}

TEST_F(TrimTest, ArcPickedFirstMovesItsEndToTheLine) {
    for (int16_t toggle : {0, -1}) {
        SCOPED_TRACE(toggle);
        d.Reset();
        d.ArcToggle = toggle;
        const int32_t arc = Arc(0, 0, 10, 0, 180);
        const int32_t line = Line(5, -20, 5, 20);
        const double a = 30 * Pi / 180;
        // The line x = 5 meets the circle of radius 10 at 60 degrees, and the first click is at
        // 30. With the toggle off the clicked part, 0 to 60, stays; with it on the arc runs from
        // 60 round to 360. The second pick is at y = 12, outside the circle, so that it can only
        // find the line.
        PickPair(10 * std::cos(a), 10 * std::sin(a), 5.1, 12);
        TrimExtend(d);
        EXPECT_NEAR(ArcAngles(At(arc)).Start, toggle ? 60 : 0, 1e-9);
        EXPECT_NEAR(ArcAngles(At(arc)).End, toggle ? 360 : 60, 1e-9);
        ExpectLine(line, 5, -20, 5, 20);
    }
}

TEST_F(TrimTest, LinePickedFirstIsCutAtTheCircle) {
    const int32_t line = Line(0, 0, 20, 0);
    Arc(10, 0, 5, 0, 360);
    // The circle cuts the line at x = 5 and x = 15, and the second pick is beside the first of
    // these. It is within the pick radius of both elements: 0.4 from the line and about 0.08 from
    // the circle.
    PickPair(2, 0.1, 5.1, 0.4);
    TrimExtend(d);
    ExpectLine(line, 5, 0, 0, 0);
}

TEST_F(TrimTest, ArcsCrossingAreTrimmedAtTheIntersectionNearTheSecondPick) {
    const int32_t first = Arc(0, 0, 5, 0, 180);
    Arc(8, 0, 5, 90, 270);
    const double a = 20 * Pi / 180;
    // The circles also meet at (4, -3), so the pick at (4.1, 3) settles which crossing is used.
    // The first click, at 20 degrees, lies below the cut and keeps that side.
    PickPair(5 * std::cos(a), 5 * std::sin(a), 4.1, 3);
    TrimExtend(d);
    // The circles meet at (4, 3), 36.87 degrees on the first.
    EXPECT_NEAR(ArcAngles(At(first)).Start, 0, 1e-9);
    EXPECT_NEAR(ArcAngles(At(first)).End, std::atan2(3, 4) * 180 / Pi, 1e-9);
}

TEST_F(TrimTest, OopsKeepsTheValuesFromBeforeTheTrim) {
    const int32_t first = Line(0, 0, 10, 0);
    Line(5, -5, 5, 5);
    PickPair(2, 0.1, 5.1, 3);
    // The old values have to be saved before TrimExtend overwrites the slot: the saved far end is
    // still 10 when the slot already starts at 5.
    SaveOops(d);
    TrimExtend(d);
    EXPECT_EQ(d.Oops.OopsFirst, first);
    EXPECT_EQ(d.Oops.OopsFirstValues[4], 10);
    EXPECT_NEAR(At(first).V[1], 5, 1e-9);
}

TEST_F(TrimTest, TrimPromptFollowsTheToggle) {
    SetTrimPrompt(d);
    EXPECT_EQ(d.Command.PromptText, "[Single] Pick Element to Trim");
    d.DoubleTrim = -1;
    SetTrimPrompt(d);
    EXPECT_EQ(d.Command.PromptText, "[Double] Pick First element to Trim");
}

class BreakTest : public DrawingTest {
protected:
    void BreakAt(int32_t slot, double x, double y) {
        d.Pick.NearX = x, d.Pick.NearY = y, d.Pick.NearZ = 0;
        // BreakElement sets the index it is given to 0, after a refusal too, so it gets a copy and
        // the caller's slot number survives.
        int32_t index = slot;
        BreakElement(d, index);
        EXPECT_EQ(index, 0);
    }
};

TEST_F(BreakTest, LineAtItsMiddleGivesTwoEqualHalvesOnItsLayer) {
    d.Command.CommandCode = CommandBreakAtMiddle;
    // The current layer differs from the line's layer 6 on purpose: both halves must stay on layer
    // 6, and the current layer must be 1 again afterwards.
    d.CurrentLayer = 1;
    const int32_t line = Put(TypeLine, {0, 0, 0, 10, 0, 0}, 0, 6, 4);
    BreakAt(line, 5, 0);
    ASSERT_EQ(d.LastElementIndex, line + 1);
    for (int32_t slot : {line, line + 1}) {
        const ElementRecord& r = At(slot);
        EXPECT_NEAR(std::hypot(r.V[4] - r.V[1], r.V[5] - r.V[2]), 5, 1e-12);
        EXPECT_EQ(r.Layer(), 6);
        EXPECT_EQ(r.Colour, 4);
    }
    EXPECT_EQ(d.Counters.Lines, 2);
    EXPECT_EQ(d.CurrentLayer, 1);
    EXPECT_EQ(d.CurrentColour, 4);
    ASSERT_EQ(host.marks.size(), 1u);
    EXPECT_EQ(host.marks[0][0], 5);
}

TEST_F(BreakTest, OffTheLineBreaksAtTheFoot) {
    const int32_t line = Line(0, 0, 10, 0);
    BreakAt(line, 3, 2);
    // The point (3, 2) is dropped square onto the line at (3, 0). Both parts then start at the
    // break point, so one of them runs the other way from the original line.
    EXPECT_NEAR(LineStart(At(line)).X, 3, 1e-12);
    EXPECT_NEAR(LineStart(At(line)).Y, 0, 1e-12);
    EXPECT_NEAR(LineStart(At(line + 1)).X, 3, 1e-12);
}

TEST_F(BreakTest, BeyondTheElementAtAnEndOrTheCentreIsRefused) {
    d.CurrentLayer = 2;
    const int32_t line = Put(TypeLine, {0, 0, 0, 10, 0, 0}, 0, 5);
    const int32_t arc = Arc(0, 0, 5, 0, 180);
    struct Case {
        int32_t slot;
        double x, y;
    } cases[] = {{line, 10, 0},  {line, 0.00001, 0}, {line, 15, 0}, {line, -5, 0}, {line, -5, 3},
                 {arc, 0, 0},    {arc, 5, 0},        {arc, -5, 0},  {arc, 0, -5}};
    // The points cover both ends, a spot 0.00001 from an end, places beyond the ends, and one
    // whose foot falls outside the line. For the arc they are its centre, its two ends at 0 and
    // 180 degrees, and 270 degrees, which is off the arc.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slot << " at " << c.x << "," << c.y);
        ui.messages.clear();
        BreakAt(c.slot, c.x, c.y);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Zero Length not allowed"});
    }
    EXPECT_EQ(d.LastElementIndex, arc);
    EXPECT_EQ(d.CurrentLayer, 2);
}

TEST_F(BreakTest, ArcAtNinetyDegrees) {
    const int32_t arc = Arc(0, 0, 5, 0, 180);
    BreakAt(arc, 0, 5);
    EXPECT_NEAR(ArcAngles(At(arc)).Start, 0, 1e-12);
    EXPECT_NEAR(ArcAngles(At(arc)).End, 90, 1e-12);
    EXPECT_NEAR(ArcAngles(At(arc + 1)).Start, 90, 1e-12);
    EXPECT_NEAR(ArcAngles(At(arc + 1)).End, 180, 1e-12);
    EXPECT_EQ(d.Counters.Arcs, 2);
}

// A circle broken at two points and the piece between them deleted: what is left is the
// other piece, once, with no arc running over it twice.
TEST_F(BreakTest, CircleBrokenTwiceThenOnePieceDeletedLeavesTheOtherPiece) {
    d.Command.CommandCode = CommandBreakAtPoint;
    const int32_t circle = Arc(0, 0, 5, 0, 360);
    BreakAt(circle, 0, -5);
    EXPECT_EQ(d.LastElementIndex, circle);  // opened at 270 degrees, still whole
    BreakAt(circle, 0, 5);
    ASSERT_EQ(d.LastElementIndex, circle + 1);
    EXPECT_EQ(d.Counters.Arcs, 2);
    // The breaks at 270 and 90 degrees leave two halves, and (-5, 0) lies at 180 degrees in the
    // middle of the half from 90 to 270. The other half, starting at 270 and sweeping 180 degrees,
    // must remain.
    d.MouseX = -5, d.MouseY = 0;
    DeleteArc(d, DeleteByPick);
    std::vector<std::pair<double, double>> live;
    for (int32_t slot = circle; slot <= d.LastElementIndex; ++slot)
        if (At(slot).Type() == TypeArc) live.push_back({std::fmod(At(slot).V[5], 360.0), At(slot).V[6] - At(slot).V[5]});
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NEAR(live[0].first, 270, 1e-9);
    EXPECT_NEAR(live[0].second, 180, 1e-9);

    // At the middle a circle is halved at once.
    d.Command.CommandCode = CommandBreakAtMiddle;
    const int32_t whole = Arc(20, 0, 5, 0, 360);
    // The point (15, 0) is at 180 degrees on the circle about (20, 0), so the halves run from 0 to
    // 180 and from 180 to 360.
    BreakAt(whole, 15, 0);
    ASSERT_EQ(d.LastElementIndex, whole + 1);
    EXPECT_NEAR(ArcAngles(At(whole)).End, 180, 1e-9);
    EXPECT_NEAR(ArcAngles(At(whole + 1)).Start, 180, 1e-9);
    EXPECT_NEAR(ArcAngles(At(whole + 1)).End, 360, 1e-9);
}

TEST_F(BreakTest, ThickLineKeepsItsWidthInBothParts) {
    const int32_t thick = Put(TypeThickLine, {0, 0, 1, 10, 0, 0.75});
    // Both parts keep the original direction, 0 to 4 and 4 to 10, unlike those of a plain line.
    BreakAt(thick, 4, 0);
    EXPECT_EQ(At(thick).V[4], 4);
    EXPECT_EQ(At(thick).V[6], 0.75);
    EXPECT_EQ(At(thick + 1).Type(), TypeThickLine);
    EXPECT_EQ(At(thick + 1).V[1], 4);
    EXPECT_EQ(At(thick + 1).V[4], 10);
    EXPECT_EQ(At(thick + 1).V[6], 0.75);
}

}  // namespace
}  // namespace draw
