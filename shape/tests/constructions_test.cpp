// The construction commands against values worked out from the geometry alone
// (data/construction_golden.py), and their errors as the message line shows them.
#include "shape/constructions.h"
#include "shape_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace shape {
namespace {

using testing::Harness;

// Where the constructions' own tolerances (1e-4 and finer) cannot hide a wrong formula.
constexpr double Close = 1e-9;

struct PointCase {
    const char* what;
    const char* setup;      // macro lines before the construction
    const char* command;    // defines point 9
    double x, y;
};

// Each row gets its own Harness, so its elements cannot clash with numbers used by another row.
// The line y = 5 cuts the circle of radius 10 at x = -8.66 and 8.66, the root of 100 - 25, and N2
// picks the second. Two circles of radius 5 with centres 8 apart meet at x = 4, y = 3 or -3. A
// negative radius still counts by its size: 4 + 5 = 9 at 90 degrees.
TEST(Constructions, PointsMeetTheirConditions) {
    const PointCase cases[] = {
        {"radius and angle", "", "P9R10A30", 8.6602540378443865, 5},
        {"from another point", "P1X1Y2", "P9R10A30P1", 9.6602540378443865, 7},
        {"two lines", "L1Y10\nL2X-5", "P9L1L2", -5, 10},
        {"line and circle, first side", "L1Y5\nC1X0Y0R10", "P9L1C1", -8.6602540378443865, 5},
        {"line and circle, other side", "L1Y5\nC1X0Y0R10", "P9L1C1N2", 8.6602540378443865, 5},
        {"circle and line", "L1Y5\nC1X0Y0R10", "P9C1L1N2", 8.6602540378443865, 5},
        {"two circles", "C1X0Y0R5\nC2X8Y0R5", "P9C1C2", 4, 3},
        {"two circles, other side", "C1X0Y0R5\nC2X8Y0R5", "P9C1C2N2", 4, -3},
        {"centre", "C1X3Y4R5", "P9C1", 3, 4},
        {"on a circle at an angle", "C1X3Y4R-5", "P9C1A90", 3, 9},
    };
    for (const auto& c : cases) {
        Harness h;
        h.Run(std::string(c.setup) + "\n" + c.command);
        // An undefined point holds the mark 32767 as its x, so the check comes before the
        // coordinates are compared; the last host text tells which error the command gave.
        ASSERT_TRUE(h.state.Elements.PointDefined(9)) << c.what << ": " << h.host.Last();
        EXPECT_NEAR(h.P(9)[0], c.x, Close) << c.what;
        EXPECT_NEAR(h.P(9)[1], c.y, Close) << c.what;
    }
}

TEST(Constructions, TangentLineToTwoCircles) {
    Harness h;
    h.Run("C1X0Y0R5\nC2X20Y0R10\nL1C1C2\nC3X0Y0R5\nC4X10Y10R5\nL2C3C4");
    // sin A, cos A and c of x sin A - y cos A = c: each centre lies -r from the line.
    EXPECT_NEAR(h.L(1)[0], -0.25, Close);
    // Circle 1 at the origin gives c = 5; circle 2 then needs 20 sin A - 5 = -10, so sin A = -0.25
    // and cos A is the positive root of 1 - 0.0625.
    EXPECT_NEAR(h.L(1)[1], 0.96824583655185422, Close);
    EXPECT_NEAR(h.L(1)[2], 5, Close);
    // Equal radii make the tangent parallel to the line of centres, from (0, 0) to (10, 10), hence
    // 45 degrees.
    EXPECT_NEAR(h.L(2)[0], 0.70710678118654752, Close);
    EXPECT_NEAR(h.L(2)[1], 0.70710678118654752, Close);
    EXPECT_NEAR(h.L(2)[2], 5, Close);
    EXPECT_EQ(h.host.label1.back(), "L2 A45.  D5.");
}

struct CircleCase {
    const char* what;
    const char* setup;
    const char* command;  // defines circle 9
    double x, y, r;
};

// The sign of a radius is part of the result. Opposite signs touch from outside: C-1 turns the 5
// round, so the centre with R3 lies 8 from (0, 10) and 3 above the line, and x is the root of 64 -
// 49. Swapping the line and the circle in the command swaps the side N2 picks. Three points give a
// positive radius when they turn anticlockwise and a negative one when clockwise.
TEST(Constructions, CirclesMeetTheirConditions) {
    const CircleCase cases[] = {
        {"tangent to a line and outside a circle", "L1Y0\nC1X0Y10R5", "C9L1C-1R3", -3.8729833462074169, 3, 3},
        {"the same, other side", "L1Y0\nC1X0Y10R5", "C9L1C-1R3N2", 3.8729833462074169, 3, 3},
        {"circle then line", "L1Y0\nC1X0Y10R5", "C9C-1L1R3N2", -3.8729833462074169, 3, 3},
        {"in the corner of two lines", "L1Y0\nL2X0", "C9L1L2R2", -2, 2, 2},
        {"outside two circles", "C1X0Y0R5\nC2X16Y0R5", "C9C1C2R-5", 8, -6, -5},
        {"through three points", "P1X0Y0\nP2X10Y0\nP3X0Y10", "C9P1P2P3", 5, 5, 7.0710678118654752},
        {"three points turning clockwise", "P1X0Y0\nP2X0Y10\nP3X10Y0", "C9P1P2P3", 5, 5, -7.0710678118654752},
        {"centre and radius", "P1X1Y1", "C9P1R4", 1, 1, 4},
        {"centre on a point, touching a line", "P1X1Y7\nL1Y2", "C9P1L1", 1, 7, 5},
        {"concentric, smaller", "C1X2Y2R10", "C9C1I3", 2, 2, 7},
    };
    for (const auto& c : cases) {
        Harness h;
        h.Run(std::string(c.setup) + "\n" + c.command);
        ASSERT_TRUE(h.state.Elements.CircleDefined(9)) << c.what << ": " << h.host.Last();
        EXPECT_NEAR(h.C(9)[0], c.x, Close) << c.what;
        EXPECT_NEAR(h.C(9)[1], c.y, Close) << c.what;
        EXPECT_NEAR(h.C(9)[2], c.r, Close) << c.what;
    }
}

TEST(Constructions, LinesThroughPointsAndAtAngles) {
    Harness h;
    h.Run("P1X0Y0\nP2X10Y10\nL1P1P2\nL2L1I5\nL3P2A90L1\nC1X0Y0R5\nL4C1A0L1\nL5X3Y4A90\nL6X0Y0R2A0\nL7Y10N2");
    EXPECT_NEAR(LineDirection({h.L(1)[0], h.L(1)[1], h.L(1)[2]}), 45, Close);
    EXPECT_NEAR(h.L(1)[2], 0, Close);
    // A negative c lies to the left when looking along the line from P1 to P2.
    EXPECT_NEAR(h.L(2)[2], -5, Close);                                // parallel, moved by 5
    EXPECT_NEAR(LineDirection({h.L(3)[0], h.L(3)[1], h.L(3)[2]}), 135, Close);
    // At the angle of line 1 and touching circle 1: the circle's centre lies -5 from it.
    EXPECT_NEAR(LineDirection({h.L(4)[0], h.L(4)[1], h.L(4)[2]}), 45, Close);
    // The two zeros are the centre of circle 1 put into the line equation, so only -c is left and
    // c must be 5.
    EXPECT_NEAR(0 * h.L(4)[0] - 0 * h.L(4)[1] - h.L(4)[2], -5, Close);
    EXPECT_NEAR(h.L(5)[2], 3, Close);  // x = 3
    EXPECT_NEAR(h.L(6)[2], 2, Close);  // direction 0 touching r2 round the origin: y = -2
    EXPECT_NEAR(LineDirection({h.L(7)[0], h.L(7)[1], h.L(7)[2]}), 180, Close);
}

// The setup runs as a macro, but the failing command is typed, so its message carries no line
// number. P0 counts as used because element 0 is defined at the origin from the start. The tangent
// fails because the small circle lies inside the large one: sin A would have to be (5 - 1) / 1 =
// 4.
TEST(Constructions, ErrorsShowTheMessageAndTheCommand) {
    struct Case {
        const char* setup;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"L1Y10", "P2L1L1", "Parallel Lines >> P2L1L1"},
        {"C1X0Y0R10\nL3Y20", "P3L3C1", "Line & Circle Not Intersecting >> P3L3C1"},
        {"C1X0Y0R5\nC2X20Y0R5", "P3C1C2", "Circles not Intersecting >> P3C1C2"},
        {"C1X0Y0R5\nC2X20Y0R5", "C3C1C2R5", "Fit Not Possible >> C3C1C2R5"},
        {"C1X0Y0R5\nC2X0Y0R2", "C3C1C2R1", "Concentric Circles >> C3C1C2R1"},
        {"C1X0Y0R5\nC2X1Y0R1", "L1C1C2", "Tangency not possible >> L1C1C2"},
        {"", "P1L1L2", "Undefined Line >> P1L1L2"},
        {"", "P1C1C2", "Undefined Circle(s) >> P1C1C2"},
        {"", "L1P1P2", "Undefined Point(s) >> L1P1P2"},
        {"", "P0X1Y1", "Point Already Used >> P0X1Y1"},
        {"L1Y1", "L1Y2", "Line Already Used >> L1Y2"},
        {"C1X0Y0R1", "C1X0Y0R2", "Circle Already Used >> C1X0Y0R2"},
        {"", "P2001X0Y0", "Point greater than maximum (2000) >> P2001X0Y0"},
        {"", "L501Y0", "Line greater than maximum (500) >> L501Y0"},
        {"", "C1001X0Y0R1", "Circle greater than maximum (1000) >> C1001X0Y0R1"},
        {"", "P-3X0Y0", "Number Outside Range >> P-3X0Y0"},
    };
    for (const auto& c : cases) {
        Harness h;
        h.Run(c.setup);
        h.Typed({c.typed});
        EXPECT_EQ(h.host.Last(), c.shown) << c.typed;
    }
}

TEST(Constructions, LabelsAndUnits) {
    Harness h;
    h.Run("P5R10A30");
    EXPECT_EQ(h.host.Last(), "P5 X8.6603  Y5.");
    h.Run("INCH\nP1X1Y2");
    // Coordinates are stored in millimetres even after INCH, 1 x 25.4 here; only the label goes
    // back to inches.
    EXPECT_NEAR(h.P(1)[0], 25.4, Close);
    EXPECT_NEAR(h.P(1)[1], 50.8, Close);
    EXPECT_EQ(h.host.Last(), "P1 X1.  Y2.");
    EXPECT_EQ(h.state.UnitTag, "(IN)");
}

TEST(Constructions, ThreePointsInALine) {
    // Yes stops the macro with the error; No leaves the circle undefined and goes on.
    Harness yes;
    // The answer is queued before Run, because the question comes up while the macro is running.
    yes.ui.answers.push_back(platform::MsgAnswer::Yes);
    yes.Run("P1X0Y0\nP2X1Y0\nP3X2Y0\nC1P1P2P3\nP4X5Y5");
    ASSERT_FALSE(yes.ui.messages.empty());
    EXPECT_EQ(yes.ui.messages[0].text, "Abort Processing?");
    EXPECT_EQ(yes.ui.messages[0].title, "Points Make a Line");
    // The construction is the fourth macro line, and a running macro puts that number before the
    // message. Point 4 on the fifth line is then never reached.
    EXPECT_EQ(yes.host.Last(), "Line 4: Points Make a Line >> C1P1P2P3");
    EXPECT_FALSE(yes.state.Elements.PointDefined(4));

    Harness no;
    no.ui.answers.push_back(platform::MsgAnswer::No);
    no.Run("C2X7Y7R7\nP1X0Y0\nP2X1Y0\nP3X2Y0\nC1P1P2P3\nP4X5Y5");
    // Circle 1 must stay undefined even though the same macro built a valid circle 2 earlier.
    EXPECT_FALSE(no.state.Elements.CircleDefined(1));
    EXPECT_TRUE(no.state.Elements.PointDefined(4));
}

// The rejected far line does not end the macro, since the commands after it still take effect.
// Without DELEP1 the second P1 would be refused as already used and x would stay 1. Deleting the
// undefined P7 only reports it.
TEST(Constructions, FarLineIsNotDefinedAndDeleteFreesANumber) {
    Harness h;
    h.Run("L1Y12001\nP1X1Y1\nDELEP1\nP1X2Y2\nDELEP7");
    EXPECT_FALSE(h.state.Elements.LineDefined(1));
    EXPECT_EQ(h.P(1)[0], 2);
    EXPECT_EQ(h.host.Last(), "P7 Undefined");
}

TEST(Constructions, VariablesFromConstructions) {
    Harness h;
    // A and D are read straight after the line and R, X and Y straight after the circle, so the
    // order of these commands matters. V1 is the distance from P1 to P2, the root of 9 + 16; D is
    // 0 because the line passes through the origin.
    h.Run("P1X0Y0\nP2X3Y4\nV1=P1P2\nL1P1A30\nV2=A\nV3=D\nC1X5Y6R7\nV4=R\nV5=X\nV6=Y\nV7=-2.5");
    EXPECT_NEAR(h.state.Variables[1], 5, Close);
    EXPECT_NEAR(h.state.Variables[2], 30, Close);
    EXPECT_NEAR(h.state.Variables[3], 0, Close);
    EXPECT_NEAR(h.state.Variables[4], 7, Close);
    EXPECT_NEAR(h.state.Variables[5], 5, Close);
    EXPECT_NEAR(h.state.Variables[6], 6, Close);
    EXPECT_EQ(h.state.Variables[7], -2.5);
    // The label shows a whole number, with -2.5 rounded away from zero to -3, while the variable
    // itself keeps -2.5.
    EXPECT_EQ(h.host.Last(), "Stored V7=-3");
}

}  // namespace
}  // namespace shape
