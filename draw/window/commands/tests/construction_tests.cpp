// The pick steps of the point, line and circle commands, driven by presses.
#include "command_fixture.h"

#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"

#include <cmath>

namespace draw::testing {
namespace {

using ConstructionTest = CommandTest;

// Two presses make one line, and the step goes from 1 to 2 and back to 1, ready for the next line.
// V[1] is the start's x, 10, and V[5] the end's y, 60.
TEST_F(ConstructionTest, PointPointDrawsALineAndStaysArmed) {
    ArmCommand(s, CmdPointPoint);
    EXPECT_EQ(Prompt(), "Pick First Point");
    Click(10, 20);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Prompt(), "Pick Second Point");
    Click(40, 60);
    ASSERT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(TypeAt(11), TypeLine);
    EXPECT_DOUBLE_EQ(At(11).V[1], 10);
    EXPECT_DOUBLE_EQ(At(11).V[5], 60);
    EXPECT_EQ(Code(), CmdPointPoint);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompt(), "Pick First Point");
}

TEST_F(ConstructionTest, PointPointSnapsToAnExistingEnd) {
    Line(0, 0, 10, 0);
    ArmCommand(s, CmdPointPoint);
    Click(10.4, 0.3);  // within the pick radius of the end (10, 0)
    Click(10, 30);
    // The press was 0.5 away from (10, 0), yet the new line starts exactly on that end. It is
    // element 12 because the line already there is 11.
    EXPECT_DOUBLE_EQ(At(12).V[1], 10);
    EXPECT_DOUBLE_EQ(At(12).V[2], 0);
}

TEST_F(ConstructionTest, StayOpenZeroEndsWithAnEmptyPrompt) {
    // With the default setting a finished command goes back to step 1; zero makes it go to step 0
    // instead.
    s.StayOpen = 0;
    ArmCommand(s, CmdPointPoint);
    Click(0, 0);
    Click(5, 5);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompt(), "");
    Click(9, 9);  // ignored: nothing armed for picks
    EXPECT_EQ(d.LastElementIndex, 11);
}

TEST_F(ConstructionTest, SketchSnapsToTheGridRoundingDown) {
    s.GridSpacing = 10;
    // At this scale 14.9 and -5.1 fall on whole pixels, 149 and 51 away from the origin, which one
    // pixel to the unit would not allow.
    host.view.ViewScale = 10;  // a pixel is a tenth of a unit
    ArmCommand(s, CmdSketch);
    Click(14.9, -5.1);
    Click(3, 3);
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_DOUBLE_EQ(At(11).V[1], 10);
    // With a spacing of 10, -5.1 becomes -10 and not 0, so negative positions are not simply cut
    // towards zero.
    EXPECT_DOUBLE_EQ(At(11).V[2], -10);
    EXPECT_DOUBLE_EQ(At(12).V[1], 0);
    EXPECT_EQ(Step(), 1);
}

// A press at (8, 0) is nearer to the line's end at 10 than to its start, so the end point is (10,
// 0). The half circle about (50, 0) has its middle at 90 degrees, which is (50, 10), although it
// is pressed near its start at (60, 0).
TEST_F(ConstructionTest, EndAndMidPointsOfLinesArcsAndThickLines) {
    Line(0, 0, 10, 0);
    Arc(50, 0, 10, 0, 180);
    AddThickLine(d, 0, 40, 3, 20, 40, 1);
    struct Case {
        int32_t code;
        double x, y, wantX, wantY, wantZ;
    } cases[] = {
        {CmdEndPoint, 8, 0, 10, 0, 0},
        {CmdMidPoint, 8, 0, 5, 0, 0},
        {CmdMidPoint, 60, 0.2, 50, 10, 0},
        {CmdMidPoint, 2, 40, 10, 40, 3},
    };
    for (const Case& c : cases) {
        ArmCommand(s, c.code);
        // Points added by earlier cases stay in the drawing, so the index is read anew for each
        // case.
        const int32_t before = d.LastElementIndex;
        Click(c.x, c.y);
        ASSERT_EQ(d.LastElementIndex, before + 1) << c.code << " at " << c.x;
        EXPECT_EQ(TypeAt(before + 1), TypePoint);
        EXPECT_NEAR(At(before + 1).V[1], c.wantX, 1e-9) << c.code << " at " << c.x;
        EXPECT_NEAR(At(before + 1).V[2], c.wantY, 1e-9) << c.code << " at " << c.x;
        EXPECT_EQ(Step(), 1);
    }
}

// A pick of the wrong kind leaves the command armed at the same step, so the user can simply press
// again.
TEST_F(ConstructionTest, APickThatDoesNotFitBeepsAndChangesNothing) {
    Line(0, 0, 10, 0);
    ArmCommand(s, CmdCentre);  // wants an arc
    Click(5, 0);
    EXPECT_EQ(drawHost.beeps, 1);
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Code(), CmdCentre);
}

TEST_F(ConstructionTest, LineLineAddsTheIntersection) {
    Line(0, 0, 10, 0);
    Line(5, -5, 5, 5);
    ArmCommand(s, CmdPointLineLine);
    Click(1, 0);
    // Between the two presses FirstPick holds the index of the chosen line. It must be back at 0
    // when the command restarts, or the next round would begin with an old pick.
    EXPECT_EQ(d.FirstPick, 11);
    EXPECT_EQ(Prompt(), "Pick Second Line");
    // Both presses lie away from the crossing at (5, 0), where either line could be found.
    Click(5, 3);
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_NEAR(At(13).V[1], 5, 1e-9);
    EXPECT_NEAR(At(13).V[2], 0, 1e-9);
    EXPECT_EQ(d.FirstPick, 0);
    EXPECT_EQ(Prompt(), "Pick First Line");
}

// Lines at y 0 and y 5 have no crossing. That shows only once both are picked, so the result is a
// message and a fresh start, not a beep that refuses the second pick.
TEST_F(ConstructionTest, LineLineOfParallelLinesReportsAndRestarts) {
    Line(0, 0, 10, 0);
    Line(0, 5, 10, 5);
    ArmCommand(s, CmdPointLineLine);
    Click(2, 0);
    Click(2, 5);
    EXPECT_EQ(d.LastElementIndex, 12);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::GeometryError));
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompt(), "Pick First Line");
}

// The line y = 0 cuts the circle of radius 10 at (-10, 0) and (10, 0). With two answers the
// command adds a third step, in which a press near one of them decides.
TEST_F(ConstructionTest, LineArcOffersTwoPointsAndTheChoiceAddsOne) {
    Line(-20, 0, 20, 0);
    Arc(0, 0, 10);
    ArmCommand(s, CmdPointLineArc);
    Click(-15, 0);
    EXPECT_EQ(Prompt(), "Pick Arc");
    Click(0, 10);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Prompt(), "Pick Point Required");
    EXPECT_EQ(d.CandidateMode, 1);
    // The offered points are not yet part of the drawing, so its last index still names the arc.
    EXPECT_EQ(d.LastElementIndex, 12);
    Click(9.8, 0.1);
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_NEAR(At(13).V[1], 10, 1e-9);
    EXPECT_NEAR(At(13).V[2], 0, 1e-9);
    EXPECT_EQ(d.CandidateMode, 0);
    // The offers sat in slots 1 and 2, below the first real element. Both are emptied after the
    // choice, including the one that was copied to 13, so neither can be picked later.
    EXPECT_EQ(TypeAt(1), EmptiedSlotType);
    EXPECT_EQ(TypeAt(2), EmptiedSlotType);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompt(), "Pick Line");
}

// The line y = 10 only touches the circle, at (0, 10), so there is a single answer and the
// choosing step is left out.
TEST_F(ConstructionTest, LineArcOfATangentLineAddsThePointAtOnce) {
    Line(-20, 10, 20, 10);
    Arc(0, 0, 10);
    ArmCommand(s, CmdPointLineArc);
    Click(-15, 10);
    // The arc is pressed on its far side because (0, 10) lies on the line as well.
    Click(0, -10);
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_NEAR(At(13).V[1], 0, 1e-9);
    EXPECT_NEAR(At(13).V[2], 10, 1e-9);
    EXPECT_EQ(d.CandidateMode, 0);
    EXPECT_EQ(Step(), 1);
}

// Circles of radius 10 and 20 about one centre never meet. The second pick is accepted, and the
// error comes from the construction that follows it.
TEST_F(ConstructionTest, ArcArcOfConcentricArcsIsGeometryErrorSix) {
    Arc(0, 0, 10);
    Arc(0, 0, 20);
    ArmCommand(s, CmdPointArcArc);
    Click(10, 0);
    Click(20, 0);
    EXPECT_EQ(d.LastElementIndex, 12);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, GeometryErrorText(GeometryErrorConcentric));
    EXPECT_EQ(Step(), 1);
}

// The centres are 30 apart and the radii add up to 10, so the circles are clear of each other and
// have two outer tangents, y = 5 and y = -5, and two that cross between them at (15, 0).
TEST_F(ConstructionTest, ArcArcTangentsOfTwoSeparateArcsAreFourCandidates) {
    Arc(0, 0, 5);
    Arc(30, 0, 5);
    ArmCommand(s, CmdLineArcArc);
    Click(-5, 0);
    Click(35, 0);
    EXPECT_EQ(d.CandidateCount, 4);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Prompt(), "Pick Line Required");
    EXPECT_EQ(d.LastElementIndex, 12);  // the table's last index is back
    // The outer tangent below the arcs.
    Click(15, -5);
    // Only the chosen tangent becomes an element. It follows the two arcs as number 13, and both
    // its ends have y = -5.
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_EQ(TypeAt(13), TypeLine);
    EXPECT_NEAR(At(13).V[2], -5, 1e-9);
    EXPECT_NEAR(At(13).V[5], -5, 1e-9);
    EXPECT_EQ(d.CandidateMode, 0);
    EXPECT_EQ(Prompt(), "Pick First Arc");
}

// The centres are 6 apart, less than the radii's sum of 10, so the circles cut each other and no
// tangent can pass between them. The presses at -5 and 11 are on the outer sides, each on one
// circle only.
TEST_F(ConstructionTest, ArcArcTangentsOfIntersectingArcsAreTheTwoOuterOnes) {
    Arc(0, 0, 5);
    Arc(6, 0, 5);
    ArmCommand(s, CmdLineArcArc);
    Click(-5, 0);
    Click(11, 0);
    EXPECT_EQ(d.CandidateCount, 2);
}

TEST_F(ConstructionTest, ARealLineWhileCandidatesAreOfferedBeepsAndKeepsThem) {
    Arc(0, 0, 5);
    Arc(30, 0, 5);
    Line(0, 20, 30, 20);
    ArmCommand(s, CmdLineArcArc);
    Click(-5, 0);
    Click(35, 0);
    // The test compares with the count before the press, so only the beep of the refused pick
    // matters.
    const int beeps = drawHost.beeps;
    Click(15, 20);
    EXPECT_EQ(drawHost.beeps, beeps + 1);
    EXPECT_EQ(d.CandidateMode, 1);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(d.LastElementIndex, 13);
}

// The point is 2 from the centre of a circle of radius 10, and no tangent passes through an inner
// point. After the message FirstPick is cleared, so the point has to be picked again.
TEST_F(ConstructionTest, PointArcFromAPointInsideTheArcIsGeometryErrorFive) {
    Arc(0, 0, 10);
    Point(2, 0);
    ArmCommand(s, CmdLinePointArc);
    Click(2, 0);
    EXPECT_EQ(d.FirstPick, 12);
    Click(-10, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, GeometryErrorText(GeometryErrorTangency));
    EXPECT_EQ(d.CandidateMode, 0);
    EXPECT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(d.FirstPick, 0);
}

// The point is 20 from the centre and the radius is 5, so there are two tangents, one on either
// side of the axis, and the user has to choose.
TEST_F(ConstructionTest, PointArcFromOutsideOffersTwoTangents) {
    Arc(0, 0, 5);
    Point(20, 0);
    ArmCommand(s, CmdLinePointArc);
    Click(20, 0);
    Click(-5, 0);
    EXPECT_EQ(d.CandidateCount, 2);
    EXPECT_EQ(Step(), 3);
}

TEST_F(ConstructionTest, PerpendicularRunsFromThePointToItsFoot) {
    Line(0, 0, 20, 0);
    ArmCommand(s, CmdPerpendicular);
    Click(3, 0);
    // Nothing lies at (7, 9), so the pressed position itself is used. The foot on the line y = 0
    // keeps its x, which gives (7, 0).
    Click(7, 9);
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_NEAR(At(12).V[1], 7, 1e-9);
    EXPECT_NEAR(At(12).V[2], 9, 1e-9);
    EXPECT_NEAR(At(12).V[4], 7, 1e-9);
    EXPECT_NEAR(At(12).V[5], 0, 1e-9);
}

TEST_F(ConstructionTest, RectangleByPointsAddsFourLines) {
    ArmCommand(s, CmdRectangle);
    Click(0, 0);
    Click(30, 20);
    ASSERT_EQ(d.LastElementIndex, 14);
    for (int32_t i = 11; i <= 14; ++i) EXPECT_EQ(TypeAt(i), TypeLine);
    // The counter must grow with each side, not once for the rectangle.
    EXPECT_EQ(d.Counters.Lines, 4);
}

// Both corners have y = 0, so the height is nothing. The step stays at 2, which keeps the first
// corner and asks only for another second one.
TEST_F(ConstructionTest, AFlatRectangleBeepsAndWaitsForAnotherCorner) {
    ArmCommand(s, CmdRectangle);
    Click(0, 0);
    Click(30, 0);
    EXPECT_EQ(drawHost.beeps, 1);
    EXPECT_EQ(d.LastElementIndex, 10);
    EXPECT_EQ(Step(), 2);
}

TEST_F(ConstructionTest, ThreePointsAddsTheCircleThroughThem) {
    ArmCommand(s, CmdThreePoints);
    Click(10, 0);
    Click(0, 10);
    Click(-10, 0);
    ASSERT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(TypeAt(11), TypeArc);
    EXPECT_NEAR(At(11).V[1], 0, 1e-9);
    EXPECT_NEAR(At(11).V[2], 0, 1e-9);
    EXPECT_NEAR(At(11).V[4], 10, 1e-9);
    // The difference is compared, not the angles themselves, because a full circle may start at
    // any angle.
    EXPECT_NEAR(At(11).V[6] - At(11).V[5], 360, 1e-9);
    EXPECT_EQ(d.Counters.Arcs, 1);
    EXPECT_GT(drawHost.menuUpdates, 0);  // the arc menus come on
    EXPECT_EQ(Step(), 1);
}

// The three points lie on y = x, so no circle passes through them. The command reports this in a
// message and adds nothing.
TEST_F(ConstructionTest, ThreePointsOnALineIsAGeometryError) {
    ArmCommand(s, CmdThreePoints);
    Click(0, 0);
    Click(5, 5);
    Click(10, 10);
    EXPECT_EQ(d.LastElementIndex, 10);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(ConstructionTest, ADialogAskingForAPointGetsThePickedPoint) {
    struct Host : FakeCommandHost {
        std::string form;
        double x = 0, y = 0;
        void ReturnPickedPoint(const std::string& f, double px, double py) override {
            form = f;
            x = px;
            y = py;
        }
    } dialogHost;
    // This second session shares the drawing but has its own host. Click drives the fixture's
    // session, so the move and the press are written out below.
    CommandSession session(d, &dialogHost);
    Point(12, 7);
    ArmPointSelect(session, "frmHole");
    // The mode is -1 while the form waits for a point and 0 once the point has been handed over,
    // so one request is answered by one press.
    EXPECT_EQ(session.PointSelectMode, -1);
    const PixelPoint p = WorldToPixel(dialogHost.view, 12.4, 7.3);
    MouseMove(session, 0, 0, 0, p.X, p.Y);
    MouseDown(session, 0, LeftButton, 0, p.X, p.Y);
    EXPECT_EQ(dialogHost.form, "frmHole");
    // The press was half a unit off, and the form receives the coordinates of the existing point.
    EXPECT_DOUBLE_EQ(dialogHost.x, 12);
    EXPECT_DOUBLE_EQ(dialogHost.y, 7);
    EXPECT_EQ(session.PointSelectMode, 0);
}

// Commands whose construction needs a typed value take their picks and then end with
// nothing built, the highlights gone and the prompt line saying why.
TEST_F(ConstructionTest, CommandsNeedingATypedValueEndCleanly) {
    // The presses match the elements added below: (3, 0) and (0, 3) are on the two lines, (30, 0)
    // and (-30, 0) on the two arcs, and (50, 50) and (60, 50) are in empty space. No dialog
    // function is set, so each request for a value is answered with false.
    struct Case {
        int32_t code;
        std::vector<std::pair<double, double>> picks;
    } cases[] = {
        {CmdCentrePoint, {{50, 50}}},
        {CmdTwoPoints, {{50, 50}, {60, 50}}},
        {CmdCircleLineLine, {{3, 0}, {0, 3}}},
        {CmdCircleArcArc, {{30, 0}, {-30, 0}}},
        {CmdCirclePointArc, {{50, 50}, {30, 0}}},
        {CmdCircleLineArc, {{3, 0}, {30, 0}}},
        {CmdCircleLinePoint, {{3, 0}, {50, 50}}},
        {CmdArcOffset, {{30, 0}, {40, 0}}},
        {CmdLineOffset, {{3, 0}, {3, 5}}},
        {CmdChamfer, {{3, 0}, {0, 3}}},
        {CmdHorizontal, {{50, 50}, {60, 50}}},
        {CmdVertical, {{50, 50}, {60, 50}}},
        {CmdPointAngle, {{50, 50}}},
        {CmdArcAngle, {{30, 0}}},
        {CmdPolarPoint, {{50, 50}}},
        {CmdOnLine, {{3, 0}}},
        {CmdOnPCD, {{50, 50}}},
        {CmdOnCorner, {{0, 0}}},
    };
    Line(0, 0, 10, 0);
    Line(0, 0, 0, 10);
    Arc(0, 0, 30, -45, 45);
    Arc(0, 0, 30, 135, 225);
    for (const Case& c : cases) {
        ArmCommand(s, c.code);
        const size_t highlights = drawHost.highlights.size();
        for (const auto& [x, y] : c.picks) Click(x, y);
        EXPECT_EQ(d.LastElementIndex, 14) << c.code;
        EXPECT_EQ(Code(), 0) << c.code;
        EXPECT_EQ(Step(), 0) << c.code;
        EXPECT_EQ(d.FirstPick, 0) << c.code;
        EXPECT_EQ(d.SecondPick, 0) << c.code;
        // Drawing a highlight a second time takes it off, so an odd number would mean that an
        // element is still marked.
        EXPECT_EQ((drawHost.highlights.size() - highlights) % 2, 0u) << c.code << ": a highlight stays";
        EXPECT_NE(Prompt().find("not available"), std::string::npos) << c.code;
        // The count is not reset between cases, so it also shows that no earlier pick was refused.
        EXPECT_EQ(drawHost.beeps, 0) << c.code;
        ASSERT_FALSE(host.requests.empty()) << c.code;
        // Cleared so that the next case has to make a request of its own.
        host.requests.clear();
    }
}

// What the radius dialog's OK leaves: candidate arcs in the scratch slots.
void BuildCandidateArcs(Drawing& d, const std::vector<std::array<double, 3>>& arcs, double a1 = 0, double a2 = 90) {
    // The real last index has to be saved before the next line overwrites it; the chosen arc is
    // later stored right after it, as 13 when 12 was saved.
    d.ParkedLastIndex = d.LastElementIndex;
    d.LastElementIndex = 1;
    d.CandidateCount = 0;
    for (const auto& a : arcs) {
        // AddCandidateArc is given only the centre and the radius, so the angles have to be in
        // Pick before the call.
        d.Pick.ArcStart = a1;
        d.Pick.ArcEnd = a2;
        AddCandidateArc(d, a[0], a[1], a[2]);
    }
    d.CandidateMode = 1;
    d.Command.PickStep = 3;
}

TEST_F(ConstructionTest, ChoosingACandidateArcWithoutAutoTrimLeavesTheLinesWhole) {
    Line(0, 0, 20, 0);
    Line(0, 0, 0, 20);
    // The dialog function plays the user's OK: it leaves two arcs of radius 5, both touching the
    // two lines' axes, and answers true.
    host.dialog = [&](const ValueRequest&) {
        BuildCandidateArcs(d, {{5, 5, 5}, {-5, 5, 5}});
        return true;
    };
    ArmCommand(s, CmdCircleLineLine);
    Click(15, 0);
    Click(0, 15);
    ASSERT_EQ(Step(), 3);
    // At 0.7 radians, about 40 degrees, the press is near (8.8, 8.2), inside the first arc's span
    // of 0 to 90 and far from the second arc.
    Click(5 + 5 * std::cos(0.7), 5 + 5 * std::sin(0.7) );
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_EQ(TypeAt(13), TypeArc);
    EXPECT_NEAR(At(13).V[1], 5, 1e-9);
    EXPECT_EQ(d.Oops.OopsAdded, 13);
    EXPECT_DOUBLE_EQ(At(11).V[4], 20);
    EXPECT_DOUBLE_EQ(At(12).V[5], 20);
    EXPECT_EQ(d.CandidateMode, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompt(), "Pick First Line");
}

TEST_F(ConstructionTest, ChoosingACandidateArcWithAutoTrimTrimsBothLines) {
    Line(0, 0, 20, 0);
    Line(0, 0, 0, 20);
    s.AutoTrim = -1;
    host.dialog = [&](const ValueRequest&) {
        // The arc from 180 to 270 degrees is the part facing the corner. It runs from (0, 5) to
        // (5, 0), the points to which the lines are to be cut back.
        BuildCandidateArcs(d, {{5, 5, 5}}, 180, 270);
        return true;
    };
    ArmCommand(s, CmdCircleLineLine);
    Click(15, 0);
    Click(0, 15);
    Click(5 + 5 * std::cos(3.93), 5 + 5 * std::sin(3.93));
    ASSERT_EQ(d.LastElementIndex, 13);
    // Each line now runs from its tangent point to the far end it was picked near.
    const auto& a = At(11).V;
    const auto& b = At(12).V;
    // Taking the smaller and the larger value leaves open which end of the line was moved. The
    // part from 0 to 5 is gone, and the end at 20, near the press at 15, remains.
    EXPECT_NEAR(std::min(a[1], a[4]), 5, 1e-6);
    EXPECT_NEAR(std::max(a[1], a[4]), 20, 1e-6);
    EXPECT_NEAR(std::min(b[2], b[5]), 5, 1e-6);
    EXPECT_NEAR(std::max(b[2], b[5]), 20, 1e-6);
}

}  // namespace
}  // namespace draw::testing
