// Delete, trim, break, the chain and group picks, and the ways back (Oops and Undelete).
#include "command_fixture.h"

#include "draw/geometry/deleting.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/keyboard.h"
#include "draw/window/commands/tool_bars.h"

#include <cmath>

namespace draw::testing {
namespace {

using ModifyTest = CommandTest;

// Deleting changes the element's type and leaves it in its slot, so the points keep the indexes 11
// to 13 throughout. The step returns to 1 after a hit, ready for the next one; after Esc the same
// kind of click changes nothing.
TEST_F(ModifyTest, PointDeleteStaysArmedUntilEscape) {
    Point(0, 0);
    Point(10, 0);
    Point(20, 0);
    ArmCommand(s, CmdPointDelete);
    Click(0, 0);
    EXPECT_EQ(TypeAt(11), DeletedPoint);
    EXPECT_EQ(Step(), 1);
    Click(10, 0);
    EXPECT_EQ(TypeAt(12), DeletedPoint);
    EXPECT_EQ(Code(), CmdPointDelete);
    KeyPress(s, 27);
    Click(20, 0);
    EXPECT_EQ(TypeAt(13), TypePoint);
}

TEST_F(ModifyTest, DeleteByPickTakesWhateverItHits) {
    Point(0, 0);
    Line(10, 0, 20, 0);
    Arc(50, 0, 5);
    ToggleDeleteMode(s);
    ASSERT_EQ(Code(), CmdDeleteByPick);
    EXPECT_EQ(Prompt(), "Select Element to Delete");
    Click(0, 0);
    Click(15, 0);
    // The arc is hit on its curve, at centre 50 plus radius 5. The single beep expected at the end
    // also shows that none of the three hits beeped.
    Click(55, 0);
    EXPECT_EQ(TypeAt(11), DeletedPoint);
    EXPECT_EQ(TypeAt(12), DeletedLine);
    EXPECT_EQ(TypeAt(13), DeletedArc);
    EXPECT_EQ(Step(), 1);
    Click(100, 100);  // nothing there
    EXPECT_EQ(drawHost.beeps, 1);
}

// Neither pick changes the drawing, so the taken point is marked and named; a miss beeps and
// keeps the point taken before.
TEST_F(ModifyTest, CentreOfRotationAndDatumShowThePointTaken) {
    // One of the two member pointers is null in each row. The other says whether the coordinate is
    // kept in the session or in the drawing.
    struct Case {
        int32_t code;
        const char* caption;
        double CommandSession::*sessionX;
        double Drawing::*drawingX;
    };
    for (const Case& c : {Case{CmdRotationCentre, "Centre of Rotation", nullptr, &Drawing::RotationCentreX},
                          Case{CmdSetDatum, "Set as Datum", &CommandSession::DatumX, nullptr}}) {
        SCOPED_TRACE(c.caption);
        // The value is read anew at each call, so the same lambda serves before and after the
        // miss.
        auto taken = [&] { return c.sessionX ? s.*c.sessionX : d.*c.drawingX; };
        Point(10, 20);
        ArmCommand(s, c.code);
        Click(10, 20);
        EXPECT_DOUBLE_EQ(taken(), 10);
        EXPECT_EQ(Prompt(), std::string(c.caption) + ": X10.0000  Y20.0000");
        ASSERT_FALSE(drawHost.marks.empty());
        EXPECT_EQ(drawHost.marks.back(), std::make_pair(10.0, 20.0));
        // The beeps add up over both rows, so the miss is measured against the count just before
        // it.
        const int beeps = drawHost.beeps;
        Click(300, 300);
        EXPECT_EQ(drawHost.beeps, beeps + 1);
        EXPECT_DOUBLE_EQ(taken(), 10);
        KeyPress(s, 27);
    }
}

// The last deletion comes back first: point 15 returns and 14 stays deleted. The counter went from
// 5 down to 0, and the one restored point makes it 1.
TEST_F(ModifyTest, UndeleteBringsBackOneSingleDeletionPerPress) {
    for (int i = 0; i < 5; ++i) Point(i * 10, 0);
    ArmCommand(s, CmdPointDelete);
    for (int i = 0; i < 5; ++i) Click(i * 10, 0);
    UndeleteButton(s);
    EXPECT_EQ(TypeAt(15), TypePoint);
    EXPECT_EQ(TypeAt(14), DeletedPoint);
    EXPECT_EQ(d.Counters.Points, 1);
}

// Ctrl+A under the armed point delete takes all five points as one deletion, so one press restores
// them together, unlike the five separate clicks of the test above.
TEST_F(ModifyTest, UndeleteBringsBackABulkDeletionInOnePress) {
    for (int i = 0; i < 5; ++i) Point(i * 10, 0);
    ArmCommand(s, CmdPointDelete);
    KeyPress(s, 1);  // Ctrl+A
    for (int32_t i = 11; i <= 15; ++i) ASSERT_EQ(TypeAt(i), DeletedPoint);
    UndeleteButton(s);
    for (int32_t i = 11; i <= 15; ++i) EXPECT_EQ(TypeAt(i), TypePoint) << i;
}

TEST_F(ModifyTest, UndeleteWithNothingDeletedSaysSo) {
    UndeleteButton(s);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Nothing to Undelete");
}

// There is a deletion to bring back here, so only the busy flag can stop the two buttons. They
// return silently, without the message about nothing to undelete.
TEST_F(ModifyTest, OopsAndUndeleteDoNothingWhileBusy) {
    Point(0, 0);
    ArmCommand(s, CmdPointDelete);
    Click(0, 0);
    s.BusyFlag = -1;
    UndeleteButton(s);
    Oops(s);
    EXPECT_EQ(TypeAt(11), DeletedPoint);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ModifyTest, TrimShortensTheFirstLineToTheSecondAndOopsTakesItBack) {
    Line(0, 0, 20, 0);
    Line(10, -10, 10, 10);
    ArmCommand(s, CmdTrim);
    Click(3, 0);
    EXPECT_EQ(Prompt(), "Pick Trimming Element");
    Click(10, 5);
    // In a line's values, 1 and 2 are the start in X and Y, 4 and 5 the end. The part that was
    // clicked is kept: the pick at X 3 lies left of the crossing at X 10, which leaves 0 to 10.
    // Taking the larger and the smaller end keeps the check free of the line's direction.
    const auto& v = At(11).V;
    EXPECT_NEAR(std::max(v[1], v[4]), 10, 1e-9);
    EXPECT_NEAR(std::min(v[1], v[4]), 0, 1e-9);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompt(), "[Single] Pick Element to Trim");
    // Oops has to put back the stored ends in their old order, which is why they are compared
    // directly here and not by size.
    Oops(s);
    EXPECT_DOUBLE_EQ(At(11).V[1], 0);
    EXPECT_DOUBLE_EQ(At(11).V[4], 20);
}

// In this mode the second pick is trimmed as well, again keeping the clicked side: the click at Y
// 5 lies above the crossing at Y 0, so the upright line keeps 0 to 10.
TEST_F(ModifyTest, DoubleTrimShortensBothLines) {
    Line(0, 0, 20, 0);
    Line(10, -10, 10, 10);
    ToggleButtonClick(s, 3);
    ArmCommand(s, CmdTrim);
    Click(3, 0);
    Click(10, 5);
    const auto& a = At(11).V;
    const auto& b = At(12).V;
    EXPECT_NEAR(std::max(a[1], a[4]), 10, 1e-9);
    EXPECT_NEAR(std::min(b[2], b[5]), 0, 1e-9);
    EXPECT_NEAR(std::max(b[2], b[5]), 10, 1e-9);
    EXPECT_EQ(Prompt(), "[Double] Pick First element to Trim");
}

TEST_F(ModifyTest, TrimWithTheSameElementTwiceBeepsAndWaits) {
    Line(0, 0, 20, 0);
    ArmCommand(s, CmdTrim);
    Click(3, 0);
    Click(8, 0);
    EXPECT_EQ(drawHost.beeps, 1);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(d.FirstPick, 11);
}

// Switching while the command is armed has to rewrite the prompt at once, in the status line too,
// because no new arming follows that would do it.
TEST_F(ModifyTest, TrimTogglePrompt) {
    ArmCommand(s, CmdTrim);
    EXPECT_TRUE(ToggleButtonClick(s, 3));
    EXPECT_EQ(Prompt(), "[Double] Pick First element to Trim");
    EXPECT_EQ(drawHost.statuses.back(), Prompt());
    EXPECT_FALSE(ToggleButtonClick(s, 3));
    EXPECT_EQ(d.DoubleTrim, 0);
}

TEST_F(ModifyTest, BreakAnArcWhereItIsClicked) {
    Arc(0, 0, 10, 0, 180);
    ArmCommand(s, CmdBreakAtPoint);
    // The first click only chooses the arc, at 45 degrees. The second one, at 90 degrees, sets the
    // break: element 11 keeps 0 to 90 and the new element 12 gets 90 to 180.
    Click(7.07, 7.07);
    EXPECT_EQ(Prompt(), "Pick Break Point");
    Click(0, 10);
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(TypeAt(12), TypeArc);
    EXPECT_NEAR(At(11).V[5], 0, 1e-9);
    EXPECT_NEAR(At(11).V[6], 90, 1e-6);
    EXPECT_NEAR(At(12).V[5], 90, 1e-6);
    EXPECT_NEAR(At(12).V[6], 180, 1e-9);
    EXPECT_EQ(d.FirstPick, 0);
    EXPECT_EQ(Prompt(), "Pick Element to Break at Point");
}

TEST_F(ModifyTest, BreakAtMiddleOfAThickLineKeepsItsZ) {
    AddThickLine(d, 0, 0, 4, 20, 10, 1);
    ArmCommand(s, CmdBreakAtMiddle);
    // The click only picks the line; the break falls at the middle of (0, 0) to (20, 10), which is
    // (10, 5). The new half must take over the Z of 4 and the thick type.
    Click(4, 2);
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(TypeAt(12), TypeThickLine);
    EXPECT_NEAR(At(11).V[4], 10, 1e-9);
    EXPECT_NEAR(At(11).V[5], 5, 1e-9);
    EXPECT_NEAR(At(12).V[1], 10, 1e-9);
    EXPECT_NEAR(At(12).V[3], 4, 1e-9);
    EXPECT_EQ(Step(), 1);
}

// The command changes no geometry here: it passes its own code and the group number of the clicked
// element to the host. Chains must exist first, or arming stops short of step 1.
TEST_F(ModifyTest, ChainCommandsHandTheGroupOfTheElementOn) {
    Line(0, 0, 10, 0);
    d.Elements[11].Group = 3;
    host.chainsExist = true;
    ArmCommand(s, CmdReverseChain);
    Click(5, 0);
    ASSERT_EQ(host.chainCommands.size(), 1u);
    EXPECT_EQ(host.chainCommands[0], std::make_pair(CmdReverseChain, int16_t{3}));
}

// A group number of either sign makes an element a member, so 3 and -4 are both deleted and only
// the ungrouped line is left. Nothing goes on the Undelete stack, so the Undelete button has no
// entry for these lines. The command also ends, where a delete by clicks stays armed.
TEST_F(ModifyTest, CtrlAUnderDeleteChainDeletesMembersWithoutTheUndeleteStack) {
    Line(0, 0, 10, 0);
    Line(0, 5, 10, 5);
    Line(0, 9, 10, 9);
    d.Elements[11].Group = 3;
    d.Elements[12].Group = -4;
    host.chainsExist = true;
    ArmCommand(s, CmdDeleteChain);
    KeyPress(s, 1);
    EXPECT_EQ(TypeAt(11), DeletedLine);
    EXPECT_EQ(TypeAt(12), DeletedLine);
    EXPECT_EQ(TypeAt(13), TypeLine);
    EXPECT_EQ(d.Counters.Lines, 1);
    EXPECT_EQ(d.Deleted.Count, 0);
    EXPECT_EQ(host.chainsKilled, 1);
    EXPECT_EQ(Code(), 0);
}

TEST_F(ModifyTest, ModifyGroupAddsAFreeElementAndRemovesAMember) {
    Line(0, 0, 10, 0);
    Line(0, 5, 10, 5);
    d.Elements[12].Group = -2;
    ArmCommand(s, CmdModifyGroup);
    // The current group is a positive 2, while members of a window group carry it as -2. The free
    // line therefore gets -2, and the member goes back to 0, which means no group.
    s.CurrentGroup = 2;
    Click(5, 0);
    Click(5, 5);
    EXPECT_EQ(At(11).Group, -2);
    EXPECT_EQ(At(12).Group, 0);
    EXPECT_EQ(Step(), 1);
}

// The two clicks give only the shift, here 3 in X and 3 in Y; what moves is decided by the group
// number, so the ungrouped second line stays at Y 5.
TEST_F(ModifyTest, MoveByPointShiftsTheGroupedElements) {
    Line(0, 0, 10, 0);
    Line(0, 5, 10, 5);
    d.Elements[11].Group = -2;
    ArmCommand(s, CmdMoveByPoint);
    Click(0, 0);
    Click(3, 3);
    EXPECT_NEAR(At(11).V[1], 3, 1e-9);
    EXPECT_NEAR(At(11).V[2], 3, 1e-9);
    EXPECT_DOUBLE_EQ(At(12).V[2], 5);
}

TEST_F(ModifyTest, ToggleLineStyleTwiceGivesTheElementBack) {
    Line(0, 0, 10, 0);
    ArmCommand(s, CmdLineStyle);
    Click(5, 0);
    // A styled element holds a number at or below LineStyleMarker in its extra field, and 0 once
    // the style is taken off again.
    EXPECT_LE(ExtraNumber(At(11).Extra), LineStyleMarker);
    Click(5, 0);
    EXPECT_EQ(ExtraNumber(At(11).Extra), 0);
}

// A filled step text is enough to turn the Delete toggle to the backplot, and no delete command is
// armed then. The key left for the replay is the first letter of the text being replaced: A on
// leaving Auto, S on leaving Single.
TEST_F(ModifyTest, DeletePressedDuringABackplotSwitchesItsStepping) {
    s.BackplotStepText = "Auto";
    ToggleDeleteMode(s);
    EXPECT_EQ(s.BackplotStepText, "Single");
    EXPECT_EQ(s.BackplotKey, 'A');
    ToggleDeleteMode(s);
    EXPECT_EQ(s.BackplotStepText, "Auto");
    EXPECT_EQ(s.BackplotKey, 'S');
    EXPECT_EQ(Code(), 0);
}

TEST_F(ModifyTest, OopsAfterAFilletWithAutoTrimRestoresBothLinesAndDeletesTheArc) {
    Line(0, 0, 20, 0);
    Line(0, 0, 0, 20);
    s.AutoTrim = -1;
    // This stands in for the value dialog and leaves the state the third click needs: one
    // candidate arc on show and the step at 3. The arc about (5, 5) with radius 5, from 180 to 270
    // degrees, touches both lines, at (5, 0) and (0, 5).
    host.dialog = [&](const ValueRequest&) {
        // The real last index, 12 here, has to be saved before it is set low for the candidates;
        // the accepted arc then lands right behind it, at 13.
        d.ParkedLastIndex = d.LastElementIndex;
        d.LastElementIndex = 1;
        d.Pick.ArcStart = 180;
        d.Pick.ArcEnd = 270;
        AddCandidateArc(d, 5, 5, 5);
        d.CandidateMode = 1;
        d.Command.PickStep = 3;
        return true;
    };
    ArmCommand(s, CmdCircleLineLine);
    Click(15, 0);
    Click(0, 15);
    // 3.93 radians is about 225 degrees, the middle of the candidate arc, so the click falls near
    // (1.5, 1.5) and takes it.
    Click(5 + 5 * std::cos(3.93), 5 + 5 * std::sin(3.93));
    ASSERT_EQ(TypeAt(13), TypeArc);
    // One Oops has to undo the whole fillet: the arc is deleted and both lines get back the ends
    // that the automatic trim had cut.
    Oops(s);
    EXPECT_EQ(TypeAt(13), DeletedArc);
    EXPECT_EQ(d.Counters.Arcs, 0);
    EXPECT_DOUBLE_EQ(At(11).V[1], 0);
    EXPECT_DOUBLE_EQ(At(11).V[4], 20);
    EXPECT_DOUBLE_EQ(At(12).V[2], 0);
    EXPECT_DOUBLE_EQ(At(12).V[5], 20);
}

}  // namespace
}  // namespace draw::testing

namespace draw::testing {
namespace {

using ToolBarTest = CommandTest;

// A flag is stored as -1 for on and 0 for off, and the returned value is the new state, from which
// the caller can choose the image.
TEST_F(ToolBarTest, TogglesInvertTheirStateAndImage) {
    struct Case {
        int tag;
        const int16_t* state;
    } cases[] = {{1, &d.ArcToggle}, {2, &d.MidSnap}, {3, &d.DoubleTrim},
                 {4, &s.AutoTrim},  {5, &d.CopyMode}};
    for (const Case& c : cases) {
        EXPECT_TRUE(ToggleButtonClick(s, c.tag)) << c.tag;
        EXPECT_EQ(*c.state, -1) << c.tag;
        EXPECT_FALSE(ToggleButtonClick(s, c.tag)) << c.tag;
        EXPECT_EQ(*c.state, 0) << c.tag;
        EXPECT_FALSE(ToggleToolTip(c.tag).empty());
    }
    // Branch is the chain state's own flag, the one the walk and Group to Chain read.
    EXPECT_TRUE(ToggleButtonClick(s, 6));
    EXPECT_TRUE(s.Chains.Cursor.BranchMode);
    EXPECT_FALSE(ToggleButtonClick(s, 6));
    EXPECT_FALSE(s.Chains.Cursor.BranchMode);
    EXPECT_FALSE(ToggleToolTip(6).empty());
    EXPECT_FALSE(ToggleButtonClick(s, 7));
}

// An empty result means the button has run its command itself; otherwise the result is the name of
// a menu that is left for the caller to run.
TEST_F(ToolBarTest, SelectButtonsRunTheirCommandsOrNameTheZoomMenu) {
    EXPECT_EQ(SelectButtonClick(s, 1), "");
    EXPECT_EQ(Code(), CmdTrim);
    EXPECT_EQ(SelectButtonClick(s, 5), "");
    EXPECT_EQ(Code(), CmdDeleteByPick);
    EXPECT_EQ(SelectButtonClick(s, 3), "mnuWZoomWindow");
    EXPECT_EQ(SelectButtonClick(s, 8), "mnuWZoomHalf");
    EXPECT_EQ(SelectToolTip(2), "Oops!");
}

// The radii are compared without a tolerance: a difference of 0.0000001 is enough to leave the
// third arc out. The arcs are 11 to 13, so the two centre points become 14 and 15.
TEST_F(ToolBarTest, OnCentresTakesOnlyArcsOfExactlyThePickedRadius) {
    Arc(0, 0, 5);
    Arc(20, 0, 5);
    Arc(40, 0, 5.0000001);
    ArmCommand(s, CmdOnCentres);
    Click(5, 0);
    ASSERT_EQ(d.LastElementIndex, 15);
    EXPECT_DOUBLE_EQ(At(14).V[1], 0);
    EXPECT_DOUBLE_EQ(At(15).V[1], 20);
    EXPECT_EQ(Prompt(), "Pick Arc");
}

// A deleted thick line gets the same type as a deleted plain line, so Undelete cannot tell them
// apart and restores a plain one.
TEST_F(ToolBarTest, UndeleteOfAThickLineBringsItBackAsALine) {
    AddThickLine(d, 0, 0, 0, 10, 0, 1);
    ArmCommand(s, CmdLineDelete);
    Click(5, 0);
    ASSERT_EQ(TypeAt(11), DeletedLine);
    UndeleteButton(s);
    EXPECT_EQ(TypeAt(11), TypeLine);
}

}  // namespace
}  // namespace draw::testing
