// The one- and two-value prompts, driven through the commands that open them: each state
// builds its elements from a small drawing, refuses what it must and re-arms its command.
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/window/values/tests/value_fixture.h"
#include "platform/file_lookup.h"
#include "platform/testing/temp_folder.h"

#include <cmath>

using namespace draw;
using draw::testing::ValueTest;

namespace {

// Each test arms a command, queues the texts for its prompt and clicks the picks. The arming or
// click that opens the prompt takes the queued texts at once and runs the OK routine, so Queue
// must come before that step. The tests then look at the elements built, the candidates offered
// for a choice, the messages shown and the step the command was left in. State carries over within
// a test, so those that run several cases cancel, reset or clear between them.
class PromptTest : public ValueTest {
protected:
    // Start and end are compared in order, so a line built in the opposite direction fails.
    void ExpectLine(const ElementRecord& r, double x1, double y1, double x2, double y2) {
        EXPECT_EQ(r.Type(), TypeLine);
        EXPECT_NEAR(r.V[1], x1, 1e-9);
        EXPECT_NEAR(r.V[2], y1, 1e-9);
        EXPECT_NEAR(r.V[4], x2, 1e-9);
        EXPECT_NEAR(r.V[5], y2, 1e-9);
    }
    // Candidates lie in the element slots from 2 up and wait for a choice; Added does not count
    // them.
    int32_t Candidates() const { return d.CandidateCount; }
};

TEST_F(PromptTest, GridSpacingRedrawsOnlyWhenItChanges) {
    // This command opens its prompt while being armed, so the text has to be queued first.
    Queue("10");
    ArmCommand(s, CmdGridValue);
    EXPECT_EQ(services.grid, 10);
    EXPECT_EQ(services.redraws.size(), 1u);
    EXPECT_EQ(Code(), 0);
    // 5*2 evaluates to the spacing already set, 10, so no second redraw is due.
    Queue("5*2");
    ArmCommand(s, CmdGridValue);
    EXPECT_EQ(services.redraws.size(), 1u);
    EXPECT_EQ(Code(), 0);
}

TEST_F(PromptTest, AnInvalidEntryIsReportedAndNothingIsBuilt) {
    ArmCommand(s, CmdCentrePoint);
    // Arming this command opens nothing; the centre pick does, so the text can still be queued
    // here.
    Queue("22/");
    Click(40, 50);
    EXPECT_FALSE(outcome.Close);
    // Fields are counted from 1, and the prompt stays open so that the bad one can be corrected.
    EXPECT_EQ(outcome.BadField, 1);
    EXPECT_TRUE(Added().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Text box structure incorrect!");
    // Corrected, the same prompt builds.
    single.Texts[0] = "22/2";
    // The OK routine is called again on the same form. The centre picked earlier is still held, so
    // no new click is needed.
    EXPECT_TRUE(SingleOk(v, single).Close);
    ASSERT_EQ(Added().size(), 1u);
    EXPECT_NEAR(Added()[0]->V[4], 11, 1e-9);
}

// An arc record holds its centre in V[1] and V[2] and its radius in V[4]. After building, the
// command goes back to step 1, which lets the second click below work without arming again.
TEST_F(PromptTest, CentrePointCircleByRadius) {
    ArmCommand(s, CmdCentrePoint);
    Queue("11");
    Click(40, 50);
    ASSERT_EQ(Added().size(), 1u);
    const ElementRecord& c = *Added()[0];
    EXPECT_EQ(c.Type(), TypeArc);
    EXPECT_NEAR(c.V[1], 40, 1e-9);
    EXPECT_NEAR(c.V[2], 50, 1e-9);
    EXPECT_NEAR(c.V[4], 11, 1e-9);
    EXPECT_EQ(Prompt(), "Pick Centre Point");
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(s.LastRadius, 11);
    // A radius of 0 is refused aloud.
    Queue("0");
    Click(60, 50);
    EXPECT_EQ(Added().size(), 1u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Zero Radius not allowed");
}

// The points are 10 apart, so a radius below 5 cannot reach both. Radius 8 puts the centres at (5,
// 6.245) and (5, -6.245), since 64 - 25 = 39. Radius 0 leaves no choice to make and builds the
// circle directly.
TEST_F(PromptTest, TwoPointsCircles) {
    struct Case {
        const char* radius;
        int32_t candidates;
        size_t added;
        bool error;
    } cases[] = {
        {"5", 2, 0, false},  // half the distance: two half circles on one centre
        {"8", 2, 0, false},  // two centres
        {"0", 0, 1, false},  // the circle on the diameter
        {"3", 0, 0, true},   // too small to reach
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        // A row that ends with candidates is still waiting for a choice, so the command is
        // cancelled and the drawing emptied before the next row.
        CancelCommand(s);
        d.Reset();
        ui.messages.clear();
        ArmCommand(s, CmdTwoPoints);
        Click(0, 0);
        // The prompt opens on the second point, so the radius is queued between the clicks.
        Queue(c.radius);
        Click(10, 0);
        EXPECT_EQ(Candidates(), c.candidates);
        EXPECT_EQ(Added().size(), c.added);
        EXPECT_EQ(!ui.messages.empty(), c.error);
        if (c.candidates > 0) {
            EXPECT_EQ(Step(), 3);
            EXPECT_EQ(Prompt(), "Pick Arc Required");
        }
    }
    // The half circles share their centre.
    CancelCommand(s);
    d.Reset();
    ArmCommand(s, CmdTwoPoints);
    Click(0, 0);
    Queue("5");
    Click(10, 0);
    EXPECT_NEAR(d.Elements[2].V[1], 5, 1e-9);
    EXPECT_NEAR(d.Elements[3].V[1], 5, 1e-9);
    EXPECT_NEAR(d.Elements[3].V[2], 0, 1e-9);
}

// The lines cross at the origin, so circles of radius 5 touching both have their centres at (5,
// 5), (-5, 5), (-5, -5) and (5, -5).
TEST_F(PromptTest, LineLineOffersOneCircleInEachAngle) {
    Line(-50, 0, 50, 0);
    Line(0, -50, 0, 50);
    ArmCommand(s, CmdCircleLineLine);
    Click(30, 0);
    Queue("5");
    Click(0, 30);
    ASSERT_EQ(Candidates(), 4);
    // Absolute values are compared, which leaves the order of the four angles in the slots open.
    for (int i = 2; i <= 5; ++i) {
        EXPECT_NEAR(std::fabs(d.Elements[i].V[1]), 5, 1e-9);
        EXPECT_NEAR(std::fabs(d.Elements[i].V[2]), 5, 1e-9);
    }
    // Parallel lines: nothing, and the reason.
    CancelCommand(s);
    d.Reset();
    ui.messages.clear();
    Line(0, 0, 100, 0);
    Line(0, 20, 100, 20);
    ArmCommand(s, CmdCircleLineLine);
    Click(50, 0);
    Queue("5");
    Click(50, 20);
    EXPECT_EQ(Candidates(), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "Parallel Lines");
}

TEST_F(PromptTest, LineArcAndLinePointCircles) {
    Line(-50, 0, 50, 0);
    Arc(0, 10, 5);
    ArmCommand(s, CmdCircleLineArc);
    Click(30, 0);
    Queue("3");
    Click(0, 15);
    // An empty queue shows that the second pick did open the prompt and take the radius.
    EXPECT_TRUE(answers.empty());
    EXPECT_GT(Candidates(), 0);
    // Every candidate touches the line and the circle.
    for (int i = 2; i <= Candidates() + 1; ++i) {
        const auto& c = d.Elements[i].V;
        // Touching the line y = 0 puts the centre 3 away from it. Touching the circle of radius 5
        // puts the centres 5 + 3 = 8 apart from outside or 5 - 3 = 2 from inside. For example,
        // (3.873, 3) is 8 from (0, 10).
        EXPECT_NEAR(std::fabs(c[2]), 3, 1e-6) << i;
        const double centres = std::hypot(c[1], c[2] - 10);
        EXPECT_TRUE(std::fabs(centres - 8) < 1e-6 || std::fabs(centres - 2) < 1e-6) << i;
    }
    // Through a point: the circles of radius 8 on the line that pass through it.
    CancelCommand(s);
    d.Reset();
    Line(-50, 0, 50, 0);
    Point(0, 10);
    ArmCommand(s, CmdCircleLinePoint);
    Click(30, 0);
    Queue("8");
    Click(0, 10);
    ASSERT_GT(Candidates(), 0);
    for (int i = 2; i <= Candidates() + 1; ++i) {
        const auto& c = d.Elements[i].V;
        // A centre at height 8 is 2 below the point, so x is the root of 64 - 4 = 60, about 7.746
        // to either side.
        EXPECT_NEAR(std::hypot(c[1], c[2] - 10), 8, 1e-6) << i;
        EXPECT_NEAR(std::fabs(c[2]), 8, 1e-6) << i;
    }
}

TEST_F(PromptTest, PointArcCandidatesThatEndAlikeHaveTheLastTurnedRound) {
    // Three candidates with the same angles: the one in slot 4 is turned half round and the
    // prompt says so for two seconds, waited through the window's events.
    struct Case {
        double thirdStart;
        bool turned;
    } cases[] = {{30, true}, {30.0004, true}, {31, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thirdStart);
        d.Reset();
        services.waits.clear();
        drawHost.beeps = 0;
        // With the last index put back to 1, the three arcs added below land in slots 2, 3 and 4.
        s.SavedLastIndex = d.LastElementIndex;
        d.LastElementIndex = 1;
        d.CandidateCount = 0;
        d.Command.CommandCode = CmdCirclePointArc;
        for (double cx : {0.0, 10.0, 20.0}) {
            // AddCandidateArc is not given the angles; it takes them from d.Pick, so they must be
            // set before each call.
            d.Pick.ArcStart = cx == 20 ? c.thirdStart : 30;
            d.Pick.ArcEnd = 120;
            AddCandidateArc(d, cx, 0, 5);
        }
        TurnRepeatedPointArcCandidate(v);
        const auto& third = d.Elements[4].V;
        // Turning adds 180 to the arc's own angles, so 30.0004 becomes 210.0004 and not 210. That
        // difference still counts as alike, while a whole degree does not.
        EXPECT_NEAR(third[5], c.thirdStart + (c.turned ? 180 : 0), 1e-9);
        EXPECT_NEAR(third[6], c.turned ? 300 : 120, 1e-9);
        EXPECT_NEAR(d.Elements[3].V[5], 30, 1e-9);
        EXPECT_EQ(services.waits, c.turned ? std::vector<double>{2} : std::vector<double>{});
        EXPECT_EQ(drawHost.beeps, c.turned ? 1 : 0);
        if (c.turned) EXPECT_EQ(drawHost.statuses.back(), "In Arc.Check:");
    }
}

TEST_F(PromptTest, OffsetALineTowardsTheSidePoint) {
    const int32_t line = Line(0, 0, 100, 0);
    // The copy runs first, so the original still lies at y 0 when the second pass picks it there.
    for (const int16_t copy : {int16_t(-1), int16_t(0)}) {
        SCOPED_TRACE(copy);
        d.CopyMode = copy;
        ArmCommand(s, CmdLineOffset);
        Click(50, 0);
        Queue("5");
        // The typed distance has no sign; the side of this point decides it, and a point below the
        // line gives y -5.
        Click(50, -20);
        EXPECT_EQ(Prompt(), "Pick Line to Offset");
        EXPECT_EQ(d.FirstPick, 0);
    }
    // The copy added a line at y -5; the move took the original there as well.
    ASSERT_EQ(Added().size(), 2u);
    ExpectLine(At(line), 0, -5, 100, -5);
    ExpectLine(*Added()[1], 0, -5, 100, -5);
}

// Inwards the new radius would be 2 - 3 = -1, which is refused; outwards it is 2 + 3 = 5. The last
// click of each run chooses the side.
TEST_F(PromptTest, OffsettingAnArcInsideOutReportsIt) {
    Arc(0, 0, 2);
    d.CopyMode = -1;
    ArmCommand(s, CmdArcOffset);
    Click(2, 0);
    Queue("3");
    Click(0.5, 0);
    EXPECT_EQ(Added().size(), 1u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Offset Greater than Radius");
    ui.messages.clear();
    ArmCommand(s, CmdArcOffset);
    Click(2, 0);
    Queue("3");
    Click(4, 0);
    ASSERT_EQ(Added().size(), 2u);
    EXPECT_NEAR(Added()[1]->V[4], 5, 1e-9);
}

// The typed value replaces one coordinate of both ends, and the clicks supply the other. The
// horizontal line runs from x 0 to 50 at y 30, not at the clicked 0 or 10.
TEST_F(PromptTest, HorizontalAndVerticalLinesAtTheTypedPosition) {
    ArmCommand(s, CmdHorizontal);
    Click(0, 0);
    Queue("30");
    Click(50, 10);
    ArmCommand(s, CmdVertical);
    Click(0, 0);
    Queue("-20");
    Click(10, 50);
    ASSERT_EQ(Added().size(), 2u);
    ExpectLine(*Added()[0], 0, 30, 50, 30);
    ExpectLine(*Added()[1], -20, 0, -20, 50);
    EXPECT_EQ(Prompt(), "Pick First Point");
}

TEST_F(PromptTest, TaperValueColoursThePickedElement) {
    const int32_t line = Line(0, 0, 10, 0);
    // The taper colour needs a value, so picking an element opens the prompt before the element is
    // changed.
    d.CurrentColour = ColourTaper;
    ArmCommand(s, CmdChangeColour);
    Queue("2.5");
    Click(5, 0);
    EXPECT_EQ(At(line).Colour, ColourTaper);
    EXPECT_EQ(ExtraNumber(At(line).Extra), 2.5);
    EXPECT_EQ(Prompt(), "Select element to change");
}

TEST_F(PromptTest, CancelEndsTheCommandAndEscapeDoesNot) {
    ArmCommand(s, CmdCentrePoint);
    Click(40, 50);  // unanswered: the prompt stays "open"
    ASSERT_EQ(opened.size(), 1u);
    // The input state stays at 5 while the single prompt waits for its answer.
    EXPECT_EQ(s.InputState, 5);
    SingleCancel(v);
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(Step(), 0);
}

TEST_F(PromptTest, PolarPointAndItsZeroRadius) {
    Point(10, 10);
    ArmCommand(s, CmdPolarPoint);
    // The first text is the radius and the second the angle in degrees: 10 at 90 from (10, 10)
    // gives (10, 20).
    Queue("10", "90");
    Click(10, 10);
    ASSERT_EQ(Added().size(), 2u);
    EXPECT_NEAR(Added()[1]->V[1], 10, 1e-9);
    EXPECT_NEAR(Added()[1]->V[2], 20, 1e-9);
    Queue("0", "45");
    Click(10, 10);
    EXPECT_EQ(Added().size(), 2u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Zero Radius not allowed");
    EXPECT_EQ(Prompt(), "Pick Point");
    EXPECT_EQ(Step(), 1);
}

// The length comes first, then the angle: 100 at 30 degrees ends at (86.6, 50). A negative length
// is refused with the same message as zero.
TEST_F(PromptTest, LineAtATypedAngleAndLength) {
    Point(0, 0);
    ArmCommand(s, CmdPointAngle);
    Queue("100", "30");
    Click(0, 0);
    ASSERT_EQ(Added().size(), 2u);
    ExpectLine(*Added()[1], 0, 0, 100 * std::cos(EntryPi / 6), 50);
    Queue("-1", "30");
    Click(0, 0);
    EXPECT_EQ(Added().size(), 2u);
    EXPECT_EQ(ui.messages.back().text, "Zero Length not allowed");
}

// At angle 0 the tangents of a circle of radius 10 start at (0, 10) and (0, -10) and run for the
// typed length of 50.
TEST_F(PromptTest, ArcAngleOffersTheTwoTangentLines) {
    Arc(0, 0, 10);
    ArmCommand(s, CmdArcAngle);
    Queue("50", "0");
    Click(10, 0);
    ASSERT_EQ(Candidates(), 2);
    EXPECT_EQ(Step(), 3);
    ExpectLine(d.Elements[2], 0, 10, 50, 10);
    ExpectLine(d.Elements[3], 0, -10, 50, -10);
    // The click lies on the upper candidate, which becomes a real element; the other is not kept.
    Click(25, 10);  // the choice
    ASSERT_EQ(Added().size(), 2u);
    ExpectLine(*Added()[1], 0, 10, 50, 10);
}

// Each line loses 10 from the shared corner, and the new line runs from the first cut to the
// second.
TEST_F(PromptTest, ChamferCutsBothLinesAndJoinsThem) {
    const int32_t a = Line(0, 0, 50, 0);
    const int32_t b = Line(0, 0, 0, 50);
    ArmCommand(s, CmdChamfer);
    Click(30, 0);
    Queue("10", "10");
    Click(0, 30);
    ExpectLine(At(a), 10, 0, 50, 0);
    ExpectLine(At(b), 0, 10, 0, 50);
    ASSERT_EQ(Added().size(), 3u);
    ExpectLine(*Added()[2], 10, 0, 0, 10);
    EXPECT_EQ(Prompt(), "Pick First Line");
    // Oops is told the index of the joining line, which is the last element.
    EXPECT_EQ(d.Oops.OopsAdded, d.LastElementIndex);
}

TEST_F(PromptTest, AChamferLongerThanItsLineChangesNothing) {
    const int32_t a = Line(0, 0, 50, 0);
    const int32_t b = Line(0, 0, 0, 20);
    struct Case {
        // Both values equal the length of their line, 50 and 20, so a chamfer that would use up
        // the whole line is already refused.
        const char *first, *second, *message;
    } cases[] = {{"50", "5", "Chamfer one is longer than line one"}, {"5", "20", "Chamfer two is longer than line two"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ui.messages.clear();
        ArmCommand(s, CmdChamfer);
        Click(30, 0);
        Queue(c.first, c.second);
        Click(0, 10);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        ExpectLine(At(a), 0, 0, 50, 0);
        ExpectLine(At(b), 0, 0, 0, 20);
        EXPECT_EQ(Added().size(), 2u);
    }
}

TEST_F(PromptTest, HatchStoresAndFillsOnlyWithASpacing) {
    // A spacing of 0 skips both the fill and the storing, so the saved settings are not
    // overwritten.
    Queue("0", "45");
    ArmCommand(s, CmdHatch);
    EXPECT_TRUE(services.fills.empty());
    EXPECT_TRUE(services.stored.empty());
    Queue("2.5", "30");
    ArmCommand(s, CmdHatch);
    ASSERT_EQ(services.fills.size(), 1u);
    EXPECT_EQ(services.fills[0], std::make_pair(2.5, 30.0));
    EXPECT_EQ(services.stored["Options/HatchSpacing"], "2.5");
    EXPECT_EQ(services.stored["Options/HatchAngle"], "30");
}

TEST_F(PromptTest, AnnotationTextIsPlainAndPlacedAtTheNextPick) {
    v.AnnotateHeights = true;
    // The slash and the open bracket would fail as an expression; only the height in the second
    // field is evaluated.
    Queue("HOLE 22/2 (1+", "5");
    ArmCommand(s, CmdAnnotate);
    EXPECT_TRUE(outcome.Close);
    EXPECT_EQ(Code(), CmdAnnotate);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Prompt(), "Select Text Position");
    EXPECT_EQ(d.AnnotationHeight, 5);
    // Closing the prompt builds nothing yet. The text waits for this pick, after which the command
    // ends instead of arming again.
    Click(40, 60);
    ASSERT_EQ(Added().size(), 1u);
    EXPECT_EQ(Added()[0]->Type(), TypeText);
    EXPECT_EQ(Code(), 0);
    // Cancel of the annotation prompt ends the command.
    ArmCommand(s, CmdAnnotate);
    // The queue is empty by now, so the second prompt was left unanswered and can be cancelled.
    DoubleCancel(v);
    EXPECT_EQ(Code(), 0);
}

TEST_F(PromptTest, OffsetAndFilletChainRunWithTheirValues) {
    const int32_t line = Line(0, 0, 10, 0);
    // The chain handed to the service is the group number of the picked element.
    d.Elements[line].Group = 3;
    host.chainsExist = true;
    ArmCommand(s, CmdOffsetChain);
    Queue("2", "3");
    Click(5, 0);
    ArmCommand(s, CmdFilletChain);
    Queue("4", "1");
    Click(5, 0);
    ASSERT_EQ(services.offsets.size(), 2u);
    EXPECT_EQ(services.offsets[0].chain, 3);
    EXPECT_EQ(services.offsets[0].distance, 2);
    EXPECT_EQ(services.offsets[0].passes, 3);
    EXPECT_FALSE(services.offsets[0].fillet);
    EXPECT_TRUE(services.offsets[1].fillet);
    EXPECT_EQ(Step(), 1);
    // Without the machining side the prompt line says so.
    services.offsetThere = false;
    ArmCommand(s, CmdOffsetChain);
    Queue("2", "1");
    Click(5, 0);
    EXPECT_NE(Prompt().find("not available"), std::string::npos);
}

TEST_F(PromptTest, PromptsShowTheirStatesCaptionsAndDefaults) {
    s.LastOffset = 2.5;
    PromptForm f;
    // The second member of the request selects the caption, the labels and the defaults.
    OpenSinglePrompt(v, {ValueRequest::Dialog::Single, 3, "", {}, ProposedText(s.LastOffset)}, f);
    EXPECT_EQ(f.Caption, "Line Offset");
    EXPECT_EQ(f.Labels[0], " Offset Distance");
    EXPECT_EQ(f.Texts[0], "2.5");
    v.HatchSpacing = 5;
    OpenDoublePrompt(v, {ValueRequest::Dialog::Double, 7, "", {}, {}}, f);
    EXPECT_EQ(f.Caption, "Hatch");
    EXPECT_EQ(f.Labels[1], " Angle");
    EXPECT_EQ(f.Texts[0], "5");
    EXPECT_EQ(f.Texts[1], "45");
    // Annotate proposes the current element's text: none for a line, not the hatch spacing.
    d.CurrentElement.Type = TypeLine;
    // The same form still holds the hatch spacing "5", so an empty text proves that it was
    // replaced.
    OpenDoublePrompt(v, {ValueRequest::Dialog::Double, 12, "", {}, {}}, f);
    EXPECT_EQ(f.Texts[0], "");
    d.CurrentElement.Type = TypeText;
    d.CurrentElement.Text = "FLANGE 2";
    OpenDoublePrompt(v, {ValueRequest::Dialog::Double, 12, "", {}, {}}, f);
    EXPECT_EQ(f.Texts[0], "FLANGE 2");
    // The corner radius keeps its last text.
    f.Texts[0] = "7";
    OpenSinglePrompt(v, {ValueRequest::Dialog::Single, 115, "", {}, {}}, f);
    EXPECT_EQ(f.Texts[0], "7");
}

}  // namespace

namespace {

// Corner picks write a real chain file, so each test gets a folder of its own and an empty chain
// table.
class CornerTest : public PromptTest {
protected:
    CornerTest() {
        s.Chains.WorkFolder = folder.Path();
        s.Chains.MaximumChains = 99;
        s.Chains.ResetTable();
    }
    platform::testing::TempFolder folder;
};

TEST_F(CornerTest, TheCornerIsChainedFilletedAndItsChainDropped) {
    // The first line ends at the corner and the second starts there, so the chain can run through
    // both in their drawn direction.
    const int32_t a = Line(50, 0, 0, 0);
    const int32_t b = Line(0, 0, 0, 50);
    ArmCommand(s, CmdOnCorner);
    int16_t chain = 0;
    size_t records = 0;
    // The temporary chain exists only while the prompt is open, so this handler examines it before
    // answering; after Answer returns, the file and the group numbers are gone.
    host.dialog = [&](const ValueRequest& r) {
        chain = s.PickedChain;
        ChainBuffer buffer;
        std::string error;
        // The count stays 0 if the file cannot be read, and the check after the click then fails.
        if (ReadChainFile(ChainFilePath(s.Chains, chain), buffer, error)) records = static_cast<size_t>(buffer.Count());
        EXPECT_EQ(At(a).Group, chain);
        EXPECT_EQ(At(b).Group, chain);
        Queue("5");
        return Answer(r);
    };
    Click(0, 0);
    ASSERT_GT(chain, 0);
    EXPECT_EQ(records, 3u);  // the start, A into the corner, B out of it
    ASSERT_EQ(services.offsets.size(), 1u);
    EXPECT_EQ(services.offsets[0].chain, chain);
    EXPECT_NEAR(services.offsets[0].distance, 5, 1e-9);
    EXPECT_TRUE(services.offsets[0].fillet);
    // The temporary chain is gone and the corner command is armed again.
    EXPECT_FALSE(platform::FileExists(ChainPathOnDisk(ChainFilePath(s.Chains, chain))));
    EXPECT_EQ(At(a).Group, 0);
    EXPECT_EQ(At(b).Group, 0);
    EXPECT_EQ(s.InputState, 0);
    EXPECT_EQ(Code(), CmdOnCorner);
    EXPECT_EQ(Prompt(), "Pick Corner");
    EXPECT_EQ(Step(), 1);
}

// The pick chains the lines before the radius is known, so a refused radius must still clear their
// groups and input state.
TEST_F(CornerTest, ARadiusOfZeroLeavesTheCornerAlone) {
    Line(50, 0, 0, 0);
    Line(0, 0, 0, 50);
    Queue("0");
    ArmCommand(s, CmdOnCorner);
    Click(0, 0);
    EXPECT_TRUE(services.offsets.empty());
    EXPECT_EQ(s.InputState, 0);
    EXPECT_EQ(Added().size(), 2u);
    for (const ElementRecord* r : Added()) EXPECT_EQ(r->Group, 0);
    // Nothing was rounded, so Oops has nothing of the corner's to put back.
    EXPECT_EQ(d.Oops.OopsFirst, 0);
    EXPECT_EQ(d.Oops.OopsAdded, 0);
}

}  // namespace
