/*
 * Checks the spline values against independently computed cases, then the polylines that FitCurve
 * stores for lists of points. FitCurve splits the points into runs along which one axis keeps its
 * direction, evaluates a spline for each run and adds short lines to the table. The curve tests
 * read those lines back from the first drawing slot on and compare count, position and continuity.
 * Splits are seen through the host's marks, and step questions through its recorded prompts.
 */
#include "draw/geometry/curves.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/tests/drawing_fixture.h"
#include "draw/geometry/tests/expected_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace draw {
namespace {

using testing::DrawingTest;

// Each case holds the points of one run, then the position to evaluate and the value expected
// there. The direction argument must match the order of the points, 1 for rising x and -1 for
// falling, so it is taken from the first and last point.
TEST(Spline, MatchesTheIndependentNaturalSpline) {
    const auto cases = testing::ExpectedCases("SP");
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        CurvePoints run;
        for (const auto& [t, v] : c.points) run.push_back({t, v});
        const int dir = run.back().x > run.front().x ? 1 : -1;
        SCOPED_TRACE(c.outputs[0]);
        EXPECT_NEAR(SplineXY(run, c.outputs[0], dir), c.outputs[1], 1e-12);
        // The same run with the axes exchanged gives the same values through SplineYX.
        CurvePoints swapped;
        for (const CurvePoint& p : run) swapped.push_back({p.y, p.x});
        EXPECT_NEAR(SplineYX(swapped, c.outputs[0], dir), c.outputs[1], 1e-12);
    }
}

// With two points there is no bend: from (0, 1) to (4, 9) the slope is 2, which gives 3 at x = 1.
TEST(Spline, TwoPointsGiveTheStraightLine) {
    const CurvePoints run{{0, 1}, {4, 9}};
    EXPECT_DOUBLE_EQ(SplineXY(run, 1, 1), 3);
}

class CurveTest : public DrawingTest {
protected:
    // The polyline the curve was drawn as, start points then the last end.
    std::vector<CurvePoint> Drawn() const {
        // Collecting the points also checks them: every element must be a line that starts where
        // the one before it ended. A gap fails any test that calls this, even one that looks only
        // at the size. No lines give an empty result.
        std::vector<CurvePoint> out;
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
            EXPECT_EQ(At(i).Type(), TypeLine);
            if (out.empty()) out.push_back({At(i).V[1], At(i).V[2]});
            EXPECT_NEAR(At(i).V[1], out.back().x, 1e-12);
            EXPECT_NEAR(At(i).V[2], out.back().y, 1e-12);
            out.push_back({At(i).V[4], At(i).V[5]});
        }
        return out;
    }
    static bool Passes(const std::vector<CurvePoint>& line, double x, double y) {
        for (const CurvePoint& p : line) {
            if (std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9) return true;
        }
        return false;
    }
};

// FitCurve empties the list it is given and leaves ZeroLengthMode and the prompt cleared.
TEST_F(CurveTest, OneRunThroughAllPointsWithTheStepsBetween) {
    d.CurveStep = 4;
    CurvePoints points{{0, 0}, {1, 1}, {2, 0}};
    FitCurve(d, points);
    EXPECT_TRUE(points.empty());
    const auto line = Drawn();
    ASSERT_EQ(line.size(), 9u);  // 4 lines per pair
    for (const CurvePoint& p : {CurvePoint{0, 0}, CurvePoint{1, 1}, CurvePoint{2, 0}}) {
        EXPECT_TRUE(Passes(line, p.x, p.y)) << p.x << "," << p.y;
    }
    // For these points the natural spline has second derivative -3 at the middle point and 0 at
    // the ends. At x = 0.5 that adds 0.1875 to the chord's 0.5. With steps of 0.25, x = 0.5 is the
    // third point.
    EXPECT_NEAR(line[2].y, 0.6875, 1e-12);  // the spline at x = 0.5
    EXPECT_TRUE(host.marks.empty());
    EXPECT_EQ(d.ZeroLengthMode, 0);
    EXPECT_EQ(d.Command.PromptText, "");
}

// x turns back at 3 but y rises throughout, so y can serve as the free variable and no split is
// needed. Four pairs of 2 steps give 8 lines, which is 9 points.
TEST_F(CurveTest, XTurningWhileYRisesIsOneRunWithYFree) {
    d.CurveStep = 2;
    CurvePoints points{{0, 0}, {2, 1}, {3, 2}, {2, 3}, {0, 4}};
    FitCurve(d, points);
    const auto line = Drawn();
    EXPECT_EQ(line.size(), 9u);
    for (size_t i = 1; i < line.size(); ++i) EXPECT_GT(line[i].y, line[i - 1].y);
    EXPECT_TRUE(host.marks.empty());
}

TEST_F(CurveTest, BothAxesTurningSplitIntoRunsWithMarkers) {
    d.CurveStep = 2;
    // Right and up, then back left and down.
    CurvePoints points{{0, 0}, {1, 2}, {2, 3}, {1, 1}, {0, 0.5}};
    FitCurve(d, points);
    // Both x and y turn at (2, 3), so neither axis can carry the whole curve. The run ends there,
    // a mark is placed, and the next run starts from the same point.
    ASSERT_EQ(host.marks.size(), 1u);
    EXPECT_EQ(host.marks[0][0], 2);
    EXPECT_EQ(host.marks[0][1], 3);
    const auto line = Drawn();
    for (const CurvePoint& p : {CurvePoint{0, 0}, CurvePoint{2, 3}, CurvePoint{0, 0.5}}) {
        EXPECT_TRUE(Passes(line, p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST_F(CurveTest, StepsAreAskedWhenNotSet) {
    struct Case {
        std::optional<double> typed;
        size_t lines;
    } cases[] = {{3, 6}, {0, 20}, {std::nullopt, 20}};
    // A typed 3 gives 3 lines for each of the 2 pairs. Both 0 and no answer fall back to 10 per
    // pair, hence 20. The reset empties the table so that the last index counts this case alone.
    for (const Case& c : cases) {
        d.Reset();
        host.askedPanels.clear();
        host.curveAnswer = c.typed;
        CurvePoints points{{0, 0}, {1, 1}, {2, 0}};
        FitCurve(d, points);
        EXPECT_EQ(host.askedPanels, std::vector<std::string>{" Steps between points"});
        EXPECT_EQ(static_cast<size_t>(d.LastElementIndex - 10), c.lines);
    }
}

// Steps the table cannot hold (a large count typed at the prompt) end the curve at the first
// refusal: one box, not one for every point still to come.
TEST_F(CurveTest, AFullTableEndsTheCurveWithOneBox) {
    d.ElementLimit = InitialElementCapacity + 50;  // full at the table's first growth past it
    d.CurveStep = 10000;
    CurvePoints points{{0, 0}, {1, 1}, {2, 0}};
    FitCurve(d, points);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Maximum Geometry Items Exceeded"});
    // The early end must clean up like a normal one: ZeroLengthMode back to 0 and the prompt
    // cleared.
    EXPECT_EQ(d.ZeroLengthMode, 0);
    EXPECT_EQ(d.Command.PromptText, "");
}

TEST_F(CurveTest, EqualConsecutivePointsAddNoLineAndNoMessage) {
    d.CurveStep = 2;
    CurvePoints points{{0, 0}, {1, 1}, {1, 1}, {2, 0}};
    FitCurve(d, points);
    EXPECT_TRUE(ui.messages.empty());
    const auto line = Drawn();
    EXPECT_TRUE(Passes(line, 1, 1));
    EXPECT_TRUE(Passes(line, 2, 0));
    // The repeated point (1, 1) must leave no trace in the table, so every stored line has to have
    // a real length.
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        EXPECT_GT(std::hypot(At(i).V[4] - At(i).V[1], At(i).V[5] - At(i).V[2]), 1e-6);
    }
}

}  // namespace
}  // namespace draw
