/*
 * Checks where lines and circles meet, against independently computed points and at the borders
 * between crossing, touching and missing. Lines are first turned into three coefficients by
 * LineNormalForm, which reads them from CurrentElement. The solvers take their input from the
 * d.Intersect registers or from arguments, and report through GeometryErrorCode, where 0 means
 * that a point was found. Where two points are possible, Intersect.Side chooses one, so it must be
 * set before the call. The last tests cover how an error is shown and how the running command is
 * wound back.
 */
#include "draw/geometry/intersections.h"
#include "draw/geometry/tests/drawing_fixture.h"
#include "draw/geometry/tests/expected_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace draw {
namespace {

using testing::DrawingTest;
using testing::ExpectedCases;
using Pt = std::pair<double, double>;

constexpr double Close = 1e-9;

class IntersectionTest : public DrawingTest {
protected:
    // Overwrites the whole of CurrentElement.V on the way, with both z values set to 0, so an
    // element loaded earlier is lost.
    void LineInto(double x1, double y1, double x2, double y2, double& p, double& q, double& r) {
        d.CurrentElement.V = {0, x1, y1, 0, x2, y2, 0};
        LineNormalForm(d, p, q, r);
    }
    // Runs the solver once for each side and drops a side for which it returns false. Sorting by x
    // and then y makes the result independent of which side yields which point.
    std::vector<Pt> BothSides(std::function<bool(double&, double&)> solve) {
        std::vector<Pt> out;
        for (int16_t side : {1, -1}) {
            d.Intersect.Side = side;
            double x = 0, y = 0;
            if (solve(x, y)) out.emplace_back(x, y);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void ExpectPoints(const std::vector<Pt>& got, const std::vector<double>& want) {
        // The fatal check returns from this helper before the indexing below, which would
        // otherwise read past the end when a side had no solution.
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NEAR(got[0].first, want[0], Close);
        EXPECT_NEAR(got[0].second, want[1], Close);
        EXPECT_NEAR(got[1].first, want[2], Close);
        EXPECT_NEAR(got[1].second, want[3], Close);
    }
};

TEST_F(IntersectionTest, LinesMeetWhereTheIndependentSolutionSays) {
    const auto cases = ExpectedCases("LL");
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const auto& v = c.inputs;
        IntersectRegisters& g = d.Intersect;
        LineInto(v[0], v[1], v[2], v[3], g.LineP, g.LineQ, g.LineR);
        // The circle registers double as the second line's coefficients: IntersectRegisteredLines
        // reads p, q and r from CircleX, CircleY and CircleR.
        LineInto(v[4], v[5], v[6], v[7], g.CircleX, g.CircleY, g.CircleR);
        IntersectRegisteredLines(d);
        EXPECT_EQ(d.GeometryErrorCode, 0);
        EXPECT_NEAR(g.ResultX, c.outputs[0], Close);
        EXPECT_NEAR(g.ResultY, c.outputs[1], Close);
    }
}

TEST_F(IntersectionTest, ParallelLinesKeepTheOldResult) {
    double p1, q1, r1, p2, q2, r2, c1, c2;
    LineInto(0, 0, 10, 1, p1, q1, r1);
    // The slopes are 0.1 and 0.1000001. They are not equal, but so close that the lines must count
    // as parallel instead of meeting at a very distant point.
    LineInto(0, 5, 10, 6.000001, p2, q2, r2);
    double x = 7, y = 8;
    IntersectLines(d, p1, q1, r1, p2, q2, r2, x, y, c1, c2);
    EXPECT_EQ(d.GeometryErrorCode, GeometryErrorParallel);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(GeometryErrorText(d.GeometryErrorCode), "Parallel Lines");
}

TEST_F(IntersectionTest, LineAndCircleMeetWhereTheIndependentSolutionSays) {
    const auto cases = ExpectedCases("LC");
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const auto& v = c.inputs;
        IntersectRegisters& g = d.Intersect;
        LineInto(v[0], v[1], v[2], v[3], g.LineP, g.LineQ, g.LineR);
        g.CircleX = v[4], g.CircleY = v[5], g.CircleR = v[6];
        ExpectPoints(BothSides([&](double& x, double& y) {
                         IntersectLineCircle(d, x, y);
                         return d.GeometryErrorCode == 0;
                     }),
                     c.outputs);
    }
}

TEST_F(IntersectionTest, LineNearACircle) {
    // Gap below GeometricEpsilon: touching; within 1e-5 of tangency: the foot for both sides;
    // a larger gap: no intersection.
    struct Case {
        // At 4.999995 the true crossings lie at x of about 0.007 on either side of the centre.
        // Both sides are still expected to give x = 0, since so shallow a cut is treated as a
        // touch.
        double lineY;
        int16_t code;
    } cases[] = {{5.00001, 0}, {4.999995, 0}, {5.0001, GeometryErrorLineCircle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineY);
        IntersectRegisters& g = d.Intersect;
        LineInto(-10, c.lineY, 10, c.lineY, g.LineP, g.LineQ, g.LineR);
        g.CircleX = 0, g.CircleY = 0, g.CircleR = 5;
        for (int16_t side : {1, -1}) {
            g.Side = side;
            double x = 99, y = 99;
            IntersectLineCircle(d, x, y);
            EXPECT_EQ(d.GeometryErrorCode, c.code);
            if (c.code == 0) {
                EXPECT_NEAR(x, 0, 1e-12);
                // The point is expected on the line, not on the circle: for the line at 5.00001 y
                // is 5.00001 and not 5.
                EXPECT_NEAR(y, c.lineY, 1e-12);
            } else {
                EXPECT_EQ(x, 99);
            }
        }
    }
}

TEST_F(IntersectionTest, CirclesMeetWhereTheIndependentSolutionSays) {
    const auto cases = ExpectedCases("CC");
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const auto& v = c.inputs;
        ExpectPoints(BothSides([&](double& x, double& y) {
                         // The solver expects the distance between the centres from its caller.
                         // The inputs are x, y and radius of the first circle, then of the second.
                         double dist = std::hypot(v[3] - v[0], v[4] - v[1]);
                         IntersectCircles(d, v[0], v[1], v[2], v[3], v[4], v[5], dist, x, y);
                         return d.GeometryErrorCode == 0;
                     }),
                     c.outputs);
    }
}

// The limits are the sum and the difference of the radii. With 3 and 4 the sum 7 falls short of
// distance 10; with 8 and 1 the difference 7 exceeds distance 5. At 6 + 4 = 10 and 6 - 2 = 4 the
// circles just touch.
TEST_F(IntersectionTest, CirclesThatDoNotCross) {
    struct Case {
        double distance, r1, r2;
        int16_t code;
        int points;
    } cases[] = {
        {10, 3, 4, GeometryErrorCircles, 0},  // too far apart
        {10, 6, 4, 0, 1},                     // touching outside
        {5, 8, 1, GeometryErrorCircles, 0},   // one inside the other
        {4, 6, 2, 0, 1},                      // touching inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.distance << " " << c.r1 << " " << c.r2);
        std::vector<Pt> got = BothSides([&](double& x, double& y) {
            double dist = c.distance;
            IntersectCircles(d, 0, 0, c.r1, c.distance, 0, c.r2, dist, x, y);
            EXPECT_EQ(d.GeometryErrorCode, c.code);
            return d.GeometryErrorCode == 0;
        });
        // Circles that touch give the same point for both sides, and std::unique merges neighbours
        // only if they are exactly equal. The sorting in BothSides puts them next to each other.
        got.erase(std::unique(got.begin(), got.end()), got.end());
        EXPECT_EQ(static_cast<int>(got.size()), c.points);
        if (c.points == 1) {
            EXPECT_NEAR(got[0].first, c.r1, 1e-12);
            EXPECT_NEAR(got[0].second, 0, 1e-12);
        }
    }
}

TEST_F(IntersectionTest, EpsilonFromChainingTolerance) {
    // 0.001 gives a fifth of itself, but 0.00001 gives twice itself, so the result does not shrink
    // in proportion for small tolerances.
    EXPECT_DOUBLE_EQ(MakeGeometricEpsilon(0.001), 0.0002);
    EXPECT_DOUBLE_EQ(MakeGeometricEpsilon(0.00001), 2e-5);
}

TEST_F(IntersectionTest, ReportRestartsTheCommandAtItsFirstPick) {
    const int32_t a = Put(TypeLine, {0, 0, 0, 5, 0, 0});
    const int32_t b = Put(TypeLine, {0, 1, 0, 5, 1, 0});
    d.FirstPick = a;
    d.SecondPick = b;
    d.CandidateMode = -1;
    d.CandidateCount = 3;
    // The state imitates a command stopped while candidates were being built: the real count, 12,
    // is parked and the working index stands at 4. Reporting must bring the 12 back, or the two
    // lines in slots 11 and 12 would drop out of the drawing.
    d.ParkedLastIndex = 12;
    d.LastElementIndex = 4;
    d.VoiceOn = -1;
    d.Command.PickStep = 2;
    d.Command.FirstPrompt = "Pick first line";
    d.Command.PromptText = "Pick second line";
    d.GeometryErrorCode = GeometryErrorParallel;
    ReportGeometryError(d);

    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Parallel Lines"});
    EXPECT_EQ(ui.messages[0].title, "Geometry Error");
    EXPECT_EQ(ui.messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(voice.spoken, (std::vector<std::string>{"Geometry Error", "Parallel Lines"}));
    EXPECT_EQ(host.errorBeeps, 1);
    EXPECT_EQ(host.highlighted.size(), 2u);  // both picks un-highlighted
    EXPECT_EQ(d.FirstPick, 0);
    EXPECT_EQ(d.SecondPick, 0);
    EXPECT_EQ(d.CandidateMode, 0);
    EXPECT_EQ(d.CandidateCount, 0);
    EXPECT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(d.Command.PickStep, 1);
    EXPECT_EQ(d.Command.PromptText, "Pick first line");
    EXPECT_EQ(host.quietStatuses.back(), "Pick first line");
}

TEST(GeometryErrors, EveryCodeHasItsText) {
    EXPECT_EQ(GeometryErrorText(6), "Concentric circles");
    EXPECT_EQ(GeometryErrorText(11), "Radius Greater than Maximum Rad");
    EXPECT_EQ(GeometryErrorText(13), "ILA Function Error");
    // A code without a text of its own yields an empty string.
    EXPECT_EQ(GeometryErrorText(16), "Text box structure incorrect!");
    EXPECT_EQ(GeometryErrorText(17), "");
}

}  // namespace
}  // namespace draw
