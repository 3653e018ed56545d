/*
 * Runs TransformElements and MirrorElements on drawings of one or two elements and checks the
 * stored values afterwards. The last argument given to Line, Arc, Point or Put here is the group
 * number, and an element is taken only when that number is not zero: positive for a chain,
 * negative for a plain group. Parameters are set on the drawing before the call, and results are
 * read back from the slots, the counters, the host's record of dropped chains and the boxes shown
 * by the fake user interface.
 */
#include "draw/geometry/tests/drawing_fixture.h"
#include "draw/geometry/transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace draw {
namespace {

using testing::DrawingTest;

class TransformTest : public DrawingTest {
protected:
    // A reference into d, so setting t.ShiftX, or assigning a whole new block to t, changes the
    // parameters that TransformElements reads.
    TransformParameters& t = d.Transform;
};

// With nothing taken, the highest group number stays 0, and that is what keeps the chain files
// from being dropped.
TEST_F(TransformTest, NothingGroupedChangesNothing) {
    const int32_t line = Line(0, 0, 10, 0);
    t.ShiftX = 5;
    TransformElements(d, 0);
    EXPECT_EQ(LineStart(At(line)).X, 0);
    EXPECT_EQ(d.LastElementIndex, line);
    EXPECT_TRUE(host.droppedChains.empty());
}

TEST_F(TransformTest, ScaleAboutTheCentreMovesPointsAndDoublesRadii) {
    const int32_t point = Point(11, 0, -1);
    const int32_t arc = Arc(10, 5, 3, 0, 90, -1);
    // The centre is folded into the shift as (1 - 2) * 10 = -10. The arc's centre x becomes 2 * 10
    // - 10 + 1 = 11, while its y, whose centre is 0, simply doubles to 10.
    d.RotationCentreX = 10;
    t.ScaleFactor = 2;
    t.ShiftX = 1;
    TransformElements(d, 0);
    EXPECT_DOUBLE_EQ(At(point).V[1], 13);  // 12 from the scale, 1 from the shift
    EXPECT_DOUBLE_EQ(CircleOf(At(arc)).X, 11);
    EXPECT_DOUBLE_EQ(CircleOf(At(arc)).Y, 10);
    EXPECT_DOUBLE_EQ(CircleOf(At(arc)).R, 6);
    EXPECT_EQ(t.ShiftX, 1);  // the folded centre is given back
    // The axis choice lasts for one run, so it is 0 again afterwards.
    EXPECT_EQ(t.ScaleAxis, 0);
}

TEST_F(TransformTest, RotationTurnsPointsAndArcAngles) {
    const int32_t line = Line(1, 0, 2, 0, -1);
    const int32_t arc = Arc(5, 0, 1, 0, 90, -1);
    // A quarter turn about the origin takes (1, 0) to (0, 1). Coordinates pass through sine and
    // cosine and need a tolerance; arc angles are added in degrees and come out exact.
    t.RotationAngle = 90;
    TransformElements(d, 0);
    EXPECT_NEAR(LineStart(At(line)).X, 0, 1e-12);
    EXPECT_NEAR(LineStart(At(line)).Y, 1, 1e-12);
    EXPECT_NEAR(LineEnd(At(line)).Y, 2, 1e-12);
    EXPECT_NEAR(CircleOf(At(arc)).Y, 5, 1e-12);
    EXPECT_EQ(ArcAngles(At(arc)).Start, 90);
    EXPECT_EQ(ArcAngles(At(arc)).End, 180);
}

TEST_F(TransformTest, RepeatedCopiesLeaveTheSourceInPlace) {
    const int32_t line = Line(0, 0, 1, 0, -2);
    d.CopyMode = -1;
    t.Repetitions = 3;
    t.ShiftX = 10;
    TransformElements(d, 0);
    std::vector<double> starts;
    int grouped = 0;
    // The slots from the source onward hold 10, 20, 30 and 0 in that order: each pass moves the
    // grouped element within its slot and appends an untransformed one that carries the group to
    // the next pass. The values are therefore sorted before they are compared.
    for (int32_t i = line; i <= d.LastElementIndex; ++i) {
        starts.push_back(At(i).V[1]);
        if (At(i).Group != 0) {
            ++grouped;
            EXPECT_EQ(At(i).V[1], 0);  // the untransformed element keeps the group
            EXPECT_LT(At(i).Group, 0);
        }
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<double>{0, 10, 20, 30}));
    EXPECT_EQ(grouped, 1);
    EXPECT_EQ(d.Counters.Lines, 4);
}

TEST_F(TransformTest, CopiesAreCountedLikeTheirSources) {
    Put(TypeThickLine, {0, 0, 0, 5, 0, 1}, -1);
    Arc(0, 0, 2, 0, 90, -1);
    d.CopyMode = -1;
    t.ShiftX = 10;
    TransformElements(d, 0);
    EXPECT_EQ(d.Counters.Lines, 2);
    EXPECT_EQ(d.Counters.Arcs, 2);
    EXPECT_EQ(d.Counters.WeightedTotal, 8);
    // The transform left the group on one thick line and one arc only, so the mirrored copy adds
    // one of each and not two.
    MirrorElements(d, -1, 0);
    EXPECT_EQ(d.Counters.Lines, 3);
    EXPECT_EQ(d.Counters.Arcs, 3);
}

TEST_F(TransformTest, LeaveOriginalKeepsTheSourceSlot) {
    const int32_t line = Line(0, 0, 1, 0, -2);
    d.CopyMode = -1;
    // The copy now goes to the new slot with group 0, and the source stays in its own slot at x =
    // 0.
    t.LeaveOriginal = -1;
    t.ShiftX = 10;
    TransformElements(d, 0);
    EXPECT_EQ(LineStart(At(line)).X, 0);
    EXPECT_EQ(LineStart(At(line + 1)).X, 10);
    EXPECT_EQ(At(line + 1).Group, 0);
}

TEST_F(TransformTest, MovingChainedElementsMakesThemAGroupAndDropsChainFiles) {
    const int32_t a = Line(0, 0, 1, 0, 4);
    const int32_t b = Line(1, 0, 1, 1, 7);
    t.ShiftY = 2;
    TransformElements(d, 0);
    EXPECT_EQ(At(a).Group, -4);
    EXPECT_EQ(At(b).Group, -7);
    EXPECT_EQ(At(b).V[5], 3);
    // Two chains were touched, but the host is called once, with the higher of the two numbers.
    EXPECT_EQ(host.droppedChains, std::vector<int16_t>{7});
}

TEST_F(TransformTest, ScaleInOneAxisTurnsArcsIntoLinesAfterAsking) {
    const int32_t arc = Arc(0, 0, 10, 0, 90, -1);
    t.ScaleFactor = 2;
    t.ScaleAxis = 1;
    t.ChordalDeviation = 0.01;
    TransformElements(d, 0);
    // One question covers the whole drawing. With no scripted answer in this test the conversion
    // goes ahead.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "ARC's will be converted to LINES");
    EXPECT_EQ(At(arc).Type(), DeletedArc);
    EXPECT_TRUE(host.menus["mnuCUnDelete"]);
    EXPECT_EQ(d.Counters.Arcs, 0);
    ASSERT_GT(d.LastElementIndex, arc + 1);
    // The chords are appended behind the deleted arc, so the number of new slots must equal the
    // line count.
    EXPECT_EQ(d.Counters.Lines, d.LastElementIndex - arc);
    // Before scaling every chord stayed within the deviation of the arc; the x scale of 2
    // has since stretched them: check them against the stretched arc.
    for (int32_t i = arc + 1; i <= d.LastElementIndex; ++i) {
        const ElementRecord& r = At(i);
        ASSERT_EQ(r.Type(), TypeLine);
        EXPECT_EQ(r.Group, -1);
        // Dividing x by 4 takes the mean and undoes the scale of 2; y was not scaled and is
        // divided by 2. The chord's greatest distance from the arc is the radius less the distance
        // of this middle point from the centre.
        const double mx = (r.V[1] + r.V[4]) / 4, my = (r.V[2] + r.V[5]) / 2;  // middle, unscaled
        EXPECT_LE(10 - std::hypot(mx, my), 0.01 + 1e-12) << i;
    }
    EXPECT_NEAR(At(d.LastElementIndex).V[4], 0, 1e-9);
    EXPECT_NEAR(LineStart(At(arc + 1)).X, 20, 1e-9);
}

// A transform that would put any element beyond the limit is refused as a whole, with a word:
// no copy left in place, no element half moved, no chain turned into a group.
TEST_F(TransformTest, ATransformBeyondTheValueLimitChangesNothing) {
    struct Case {
        const char* what;
        double shiftX, scale;
        int16_t axis;
        int32_t repetitions;
        int16_t copy;
    } cases[] = {
        {"shift 1e300, copy", 1e300, 1, 0, 1, -1},
        {"shift 1e20, move", 1e20, 1, 0, 1, 0},
        {"scale 10 past the limit", 0, 10, 0, 1, 0},
        {"the third repetition past it", 3e8, 1, 0, 3, -1},
        {"an arc scaled in x past it", 0, 5, 1, 1, 0},
    };
    // With a shift of 3e8 and three repetitions, the line's far end would reach 5e8, 8e8 and
    // 1.1e9, so the first two passes fit and the third must still stop the whole run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.Reset();
        ui.messages.clear();
        host.droppedChains.clear();
        const int32_t line = Line(1e8, 0, 2e8, 0, 3);
        const int32_t arc = Arc(1e8, 0, 1e8, 0, 90, 3);
        const int32_t lines = d.Counters.Lines;
        // A refused call returns before it sets ScaleAxis back to 0, so every case starts from a
        // fresh block.
        t = TransformParameters{};
        t.ShiftX = c.shiftX;
        t.ScaleFactor = c.scale;
        t.ScaleAxis = c.axis;
        t.Repetitions = c.repetitions;
        d.CopyMode = c.copy;
        EXPECT_FALSE(TransformElements(d, 0));
        EXPECT_EQ(d.LastElementIndex, arc);
        EXPECT_EQ(d.Counters.Lines, lines);
        EXPECT_EQ(LineEnd(At(line)).X, 2e8);
        EXPECT_EQ(At(line).Group, 3);
        EXPECT_EQ(At(arc).Type(), TypeArc);
        EXPECT_EQ(CircleOf(At(arc)).X, 1e8);
        EXPECT_TRUE(host.droppedChains.empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        // rfind from position 0 tests for a prefix, because the text of the limit is appended to
        // the message.
        EXPECT_EQ(ui.messages[0].text.rfind("Number outside Range", 0), 0u);
    }
}

TEST_F(TransformTest, AMirrorBeyondTheValueLimitChangesNothing) {
    const int32_t line = Line(1e8, 0, 2e8, 0, -1);
    // The far end would go to 2 * -8e8 - 2e8 = -1.8e9.
    d.RotationCentreX = -8e8;
    d.CopyMode = -1;
    EXPECT_FALSE(MirrorElements(d, -1, 0));
    EXPECT_EQ(d.LastElementIndex, line);
    EXPECT_EQ(At(line).Group, -1);
    EXPECT_EQ(LineEnd(At(line)).X, 2e8);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(TransformTest, CancellingTheArcQuestionChangesNothing) {
    const int32_t arc = Arc(0, 0, 10, 0, 90, -1);
    // This answer is queued for the question about arcs, which comes before any arc has been
    // converted.
    ui.answers.push_back(platform::MsgAnswer::Cancel);
    t.ScaleFactor = 2;
    t.ScaleAxis = 2;
    TransformElements(d, 0);
    EXPECT_EQ(At(arc).Type(), TypeArc);
    EXPECT_EQ(CircleOf(At(arc)).R, 10);
    EXPECT_EQ(d.LastElementIndex, arc);
    EXPECT_EQ(d.TransformCancelled, -1);
    EXPECT_EQ(t.ScaleAxis, 0);
}

// Angles turn as 180 - a about a vertical line and 360 - a about a horizontal one, then start and
// end change places. For 0 to 90 about x = 5 that gives 180 and 90, stored as 90 to 180. Doing
// both in turn gives 180 to 270.
TEST_F(TransformTest, MirrorArcs) {
    struct Case {
        int16_t aboutX, aboutY;
        double cx, cy, start, end;
    } cases[] = {{-1, 0, 10, 0, 90, 180}, {0, -1, 0, -10, 270, 360}, {-1, -1, 10, -10, 180, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.aboutX << "," << c.aboutY);
        d.Reset();
        const int32_t arc = Arc(0, 0, 3, 0, 90, -1);
        d.RotationCentreX = 5;
        d.RotationCentreY = -5;
        MirrorElements(d, c.aboutX, c.aboutY);
        EXPECT_EQ(CircleOf(At(arc)).X, c.cx);
        EXPECT_EQ(CircleOf(At(arc)).Y, c.cy);
        EXPECT_NEAR(ArcAngles(At(arc)).Start, c.start, 1e-12);
        EXPECT_NEAR(ArcAngles(At(arc)).End, c.end, 1e-12);
    }
}

TEST_F(TransformTest, MirrorAboutBothLinesMapsThroughTheCentre) {
    const int32_t line = Line(1, 2, 3, 4, 6);
    d.RotationCentreX = 1;
    d.RotationCentreY = 1;
    MirrorElements(d, -1, -1);
    const ElementRecord& r = At(line);
    EXPECT_EQ(r.V[1], 1);
    EXPECT_EQ(r.V[2], 0);
    EXPECT_EQ(r.V[4], -1);
    EXPECT_EQ(r.V[5], -2);
    EXPECT_EQ(r.Group, -6);
    EXPECT_EQ(host.droppedChains, std::vector<int16_t>{6});
}

// Unlike a copying transform, a mirror leaves the source in its slot and writes the reflection to
// the new one, which also takes over the group.
TEST_F(TransformTest, MirrorCopyAppendsAndFreesTheSource) {
    const int32_t point = Point(2, 3, -1);
    d.CopyMode = -1;
    MirrorElements(d, -1, 0);
    ASSERT_EQ(d.LastElementIndex, point + 1);
    EXPECT_EQ(At(point).Group, 0);
    EXPECT_EQ(At(point).V[1], 2);
    EXPECT_EQ(At(point + 1).V[1], -2);
    EXPECT_EQ(At(point + 1).V[4], 0);  // a point has no second coordinate pair
    EXPECT_EQ(At(point + 1).Group, -1);
    EXPECT_EQ(d.Counters.Points, 2);
}

}  // namespace
}  // namespace draw
