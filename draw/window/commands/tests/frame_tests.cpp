// Arming, CancelCommand and the screening of presses.
#include "command_fixture.h"

#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/iges_import.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"

#include "platform/testing/temp_folder.h"

#include <set>

namespace draw::testing {
namespace {

using FrameTest = CommandTest;

// Rows without a menu name are skipped, since empty names would count as duplicates of one
// another. The lookup is compared by address, so FindCommandByMenu has to return the row inside
// the table itself; an equal copy fails.
TEST(CommandTableTest, EveryMenuIsListedOnceAndArmsWithItsPrompt) {
    std::set<std::string> menus;
    for (const CommandEntry& e : CommandTable()) {
        if (std::string(e.Menu).empty()) continue;
        EXPECT_TRUE(menus.insert(e.Menu).second) << e.Menu;
        EXPECT_EQ(FindCommandByMenu(e.Menu), &e);
        if (e.Prompt > 0) EXPECT_FALSE(Msg(e.Prompt).empty()) << e.Menu;
    }
    EXPECT_EQ(FindCommandByMenu("mnuNoSuchThing"), nullptr);
}

// The rows run on one session without a cancel between them, so a command has to arm cleanly over
// the one before it.
TEST_F(FrameTest, ArmingSetsCodeStepAndPrompt) {
    struct Case {
        const char* menu;
        int32_t code;
        std::string prompt;
    } cases[] = {
        {"mnuLPointPoint", CmdPointPoint, "Pick First Point"},
        {"mnuMBreakAtPoint", CmdBreakAtPoint, "Pick Element to Break at Point"},
        {"mnuMTrimOrExtend", CmdTrim, "[Single] Pick Element to Trim"},
        {"mnuMMove", CmdMoveByPoint, "[Move] Pick First Point"},
        {"mnuMChainLinesOnly", CmdGroupLines, "Pick first position for Window Group of Lines"},
        {"mnuMChainNotColour", CmdGroupColour, "Pick first position for Window Group of Colour"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RunCommandMenu(s, c.menu)) << c.menu;
        EXPECT_EQ(Code(), c.code) << c.menu;
        EXPECT_EQ(Step(), 1) << c.menu;
        EXPECT_EQ(Prompt(), c.prompt) << c.menu;
        EXPECT_EQ(drawHost.statuses.back(), c.prompt) << c.menu;
    }
    // Read after the loop, these flags show what the NotColour menu, run last, left behind; a row
    // added below it could change them.
    EXPECT_EQ(s.Filter.NotColour, -1);
    EXPECT_TRUE(s.Filter.ColourTest);
}

// Arming leaves the earlier pick of element 11 and its highlight in place. The cancel clears the
// pick and draws the highlight a second time, which takes the count from 1 to 2.
TEST_F(FrameTest, ArmingASecondCommandKeepsTheFirstPickUntilTheNextCancel) {
    Line(0, 0, 10, 0);
    ArmCommand(s, CmdTrim);
    Click(5, 0);
    ASSERT_EQ(d.FirstPick, 11);
    ArmCommand(s, CmdPointPoint);
    EXPECT_EQ(d.FirstPick, 11);
    EXPECT_EQ(drawHost.highlights.size(), 1u);
    CancelCommand(s);
    EXPECT_EQ(d.FirstPick, 0);
    EXPECT_EQ(drawHost.highlights.size(), 2u);
}

// A refused command must not disturb the state: the point-to-point command armed before it stays
// armed, and the reason goes to a message box.
TEST_F(FrameTest, DimensionsInARotatedViewAreRefused) {
    d.ViewAngle1 = 0.5;
    ArmCommand(s, CmdPointPoint);
    ArmCommand(s, CmdDimPoints);
    EXPECT_EQ(Code(), CmdPointPoint);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please select XY view first");
    EXPECT_EQ(ui.messages[0].title, "Dimensioning not allowed");
}

TEST_F(FrameTest, ChainCommandsWithoutChainsLeaveTheStepAndAnEmptyPrompt) {
    ArmCommand(s, CmdPointPoint);
    // This click moves the step on to 2, which makes the leftover visible: without chains the new
    // command takes over the code but keeps this 2, while a full arming sets 1.
    Click(1, 1);
    ArmCommand(s, CmdUndoChain);
    EXPECT_EQ(Code(), CmdUndoChain);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(Prompt(), "");
    host.chainsExist = true;
    ArmCommand(s, CmdUndoChain);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompt(), "Pick Chain/Group to Undo");
}

TEST_F(FrameTest, CancelInTheMiddleOfACommandDropsEverything) {
    Line(-20, 0, 20, 0);
    Arc(0, 0, 10);
    ArmCommand(s, CmdPointLineArc);
    Click(-15, 0);
    Click(0, 10);
    ASSERT_EQ(d.CandidateMode, 1);
    CancelCommand(s);
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompt(), "");
    EXPECT_EQ(d.CandidateMode, 0);
    EXPECT_EQ(d.CandidateCount, 0);
    EXPECT_EQ(d.FirstPick, 0);
    EXPECT_EQ(d.SecondPick, 0);
    EXPECT_EQ(d.Command.AbortFlag, -1);
    EXPECT_EQ(s.Chains.ButtonSignal, 2);
    EXPECT_EQ(drawHost.highlights.size() % 2, 0u);  // each highlight drawn twice
    Click(9.8, 0);
    EXPECT_EQ(d.LastElementIndex, 12);
}

TEST_F(FrameTest, EscapeWithNothingArmedStillFocusesAndAborts) {
    CancelCommand(s);
    EXPECT_EQ(d.Command.AbortFlag, -1);
    EXPECT_GE(host.focuses, 1);
}

// The stop Esc leaves set belongs to the command it ended: a DXF or IGES import after it
// reads the whole file, and the flag is spent with the import.
TEST_F(FrameTest, AnImportAfterEscReadsTheWholeFile) {
    platform::testing::TempFolder tmp;
    // An IGES record carries its section letter in column 73, so the point's data is padded to 72
    // characters before the P is appended.
    std::string iges = "116,1.,2.,0.;";
    iges.resize(72, ' ');
    // One line from (0, 0) to (5, 5) and one point at (1, 1), hence the two new elements expected
    // below.
    tmp.Write("two.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n"
                         "  0\nPOINT\n  8\n0\n 10\n1\n 20\n1\n  0\nENDSEC\n  0\nEOF\n");
    tmp.Write("one.igs", iges + "P      1\r\n");
    for (const char* name : {"two.dxf", "one.igs"}) {
        SCOPED_TRACE(name);
        ArmCommand(s, CmdPointPoint);
        Click(-15, 0);
        Click(0, 10);
        CancelCommand(s);
        ASSERT_EQ(d.Command.AbortFlag, -1);
        // Taken after the clicks and the cancel, so that only elements from the import are
        // counted.
        const int32_t before = d.LastElementIndex;
        DrawingFiles files;
        std::string path = tmp.File(name);
        const bool read = std::string(name).ends_with(".dxf") ? ImportDxf(d, files, path) : ImportIges(d, files, path);
        EXPECT_TRUE(read);
        EXPECT_EQ(d.LastElementIndex, before + (std::string(name).ends_with(".dxf") ? 2 : 1));
        EXPECT_EQ(d.Command.PromptText, "Loaded File [" + path + "]");
        EXPECT_EQ(d.Command.AbortFlag, 0);
    }
}

TEST_F(FrameTest, RightButtonOpensThePopUpOrCancels) {
    ArmCommand(s, CmdPointPoint);
    Click(0, 0, RightButton);
    EXPECT_EQ(host.popUps, 1);
    EXPECT_EQ(Code(), CmdPointPoint);
    // With NoEscMenu set the right button cancels instead of opening the pop-up, so the pop-up
    // count stays at 1.
    s.NoEscMenu = -1;
    Click(0, 0, RightButton);
    EXPECT_EQ(host.popUps, 1);
    EXPECT_EQ(Code(), 0);
}

TEST_F(FrameTest, PressesAreIgnoredWhileBusyOrIdle) {
    ArmCommand(s, CmdSketch);
    s.BusyFlag = -1;
    Click(1, 1);
    EXPECT_EQ(d.LastElementIndex, 10);
    s.BusyFlag = 0;
    // The busy flag is down again, so now the zero step alone has to hold the press back while the
    // code is still armed.
    d.Command.PickStep = 0;
    Click(1, 1);
    EXPECT_EQ(d.LastElementIndex, 10);
}

TEST_F(FrameTest, AWaitingLoopOnlyReceivesTheButton) {
    ArmCommand(s, CmdSketch);
    // A waiting loop, such as a drag by mouse, reads the button from ButtonSignal itself; if the
    // press also went to the armed command, one click would act twice.
    s.Chains.Cursor.ChainWaiting = true;
    Click(1, 1, LeftButton);
    EXPECT_EQ(s.Chains.ButtonSignal, LeftButton);
    EXPECT_EQ(d.LastElementIndex, 10);
}

TEST_F(FrameTest, CommandsWithoutAPickBodyShowTheStateInABox) {
    // The code is set directly, because the click must meet a command without a pick body. The box
    // shows the step first, then the code.
    d.Command.CommandCode = 4242;
    d.Command.PickStep = 2;
    Click(1, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "n-select =2  nCommand =4242");
}

}  // namespace
}  // namespace draw::testing

namespace draw::testing {
namespace {

// A doubled ampersand has to be read as a pair: dropping both marks would turn "Lines && Arcs"
// into two words with two spaces and no sign between them.
TEST(PlainCaptionTest, AcceleratorsGoAndDoubledAmpersandsStay) {
    EXPECT_EQ(PlainCaption("&Trim or Extend"), "Trim or Extend");
    EXPECT_EQ(PlainCaption("Lines && Arcs"), "Lines & Arcs");
    EXPECT_EQ(PlainCaption("E&nd Point"), "End Point");
    EXPECT_EQ(PlainCaption(""), "");
}

TEST_F(FrameTest, ACommandWhosePicksAreNotBuiltEndsWithoutTheStateBox) {
    // Hatch has no pick of its own: a press while it is armed (its dialog was not answered)
    // ends it.
    Line(0, 0, 10, 0);
    d.Command.CommandCode = CmdHatch;
    d.Command.PickStep = 1;
    Click(5, 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(Prompt(), "Hatch: not available yet");
}

}  // namespace
}  // namespace draw::testing
