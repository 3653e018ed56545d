// Window groups made, released and taken back through the chain state.
#include "command_fixture.h"

#include "draw/geometry/chains/chain_state.h"
#include "draw/window/commands/chain_host.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/tool_bars.h"
#include "platform/testing/temp_folder.h"

namespace draw::testing {
namespace {

class ChainHostTest : public ::testing::Test {
protected:
    ChainHostTest() : host(d, chains), s(d, &host) {
        d.Host = &drawHost;
        d.Ui = &ui;
        d.PickRadius = 1;
        chains.WorkFolder = folder.Path();
        chains.MaximumChains = 20;
        chains.ResetTable();
        double z = 0;
        AddLine(d, 2, 2, z, 8, 2, 0);
        AddLine(d, 2, 8, z, 8, 8, 0);
        AddLine(d, 30, 30, z, 40, 30, 0);
    }
    class Host : public ChainBackedHost {
    public:
        using ChainBackedHost::ChainBackedHost;
        PointerView ViewOf(int16_t) override { return {1, 500, 500, 1, 1000, 1000}; }
    };
    void Press(int16_t button, double x, double y, bool release = false) {
        const int px = static_cast<int>(500 + x), py = static_cast<int>(500 - y);
        MouseMove(s, 0, 0, 0, px, py);
        if (release) {
            MouseUp(s, 0, button, 0, px, py);
        } else {
            MouseDown(s, 0, button, 0, px, py);
        }
    }
    void WindowGroup() {
        GroupType(s, CmdGroupLines);
        Press(LeftButton, 0, 0);
        Press(LeftButton, 10, 10, true);
    }

    platform::testing::TempFolder folder;
    Drawing d;
    ChainState chains;
    RecordingDrawingHost drawHost;
    platform::testing::ScriptedUiHost ui;
    Host host;
    CommandSession s;
};

TEST_F(ChainHostTest, AWindowGroupTakesANumberAndUndoGivesItBack) {
    WindowGroup();
    ASSERT_EQ(d.Elements[11].Group, -1);
    EXPECT_EQ(d.Elements[12].Group, -1);
    EXPECT_EQ(d.Elements[13].Group, 0);
    EXPECT_EQ(chains.GroupCount, 1);
    EXPECT_TRUE(chains.NumberInUse(1));

    ArmCommand(s, CmdUndoChain);
    ASSERT_EQ(d.Command.PickStep, 1);
    Press(LeftButton, 5, 2);
    EXPECT_EQ(d.Elements[11].Group, 0);
    EXPECT_EQ(d.Elements[12].Group, 0);
    EXPECT_FALSE(chains.NumberInUse(1));
}

TEST_F(ChainHostTest, OopsBringsBackADeletedGroup) {
    WindowGroup();
    ArmCommand(s, CmdDeleteChain);
    Press(LeftButton, 5, 8);
    ASSERT_LT(d.Elements[11].Type(), 0);
    ASSERT_LT(d.Elements[12].Type(), 0);
    Oops(s);
    EXPECT_EQ(d.Elements[11].Type(), TypeLine);
    EXPECT_EQ(d.Elements[12].Type(), TypeLine);
    EXPECT_LT(d.Elements[11].Group, 0);
    EXPECT_EQ(d.Elements[11].Group, d.Elements[12].Group);
    EXPECT_EQ(d.Elements[13].Type(), TypeLine);
    EXPECT_EQ(chains.GroupCount, 1);
    EXPECT_EQ(d.Counters.Lines, 3);
}

TEST_F(ChainHostTest, AWindowThatTakesNothingFreesItsNumber) {
    GroupType(s, CmdGroupArcs);
    Press(LeftButton, 0, 0);
    Press(LeftButton, 10, 10, true);
    EXPECT_FALSE(chains.AnyNumberInUse());
    EXPECT_EQ(chains.GroupCount, 0);
}

}  // namespace
}  // namespace draw::testing
