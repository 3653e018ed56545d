// Window groups made, released and taken back through the chain state.
#include "command_fixture.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/chains/group_to_chain.h"
#include "draw/window/commands/chain_host.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/keyboard.h"
#include "draw/window/commands/tool_bars.h"
#include "platform/event_pump.h"
#include "platform/testing/temp_folder.h"

#include <deque>
#include <functional>

namespace draw::testing {
namespace {

class ChainHostTest : public ::testing::Test {
protected:
    ChainHostTest() : host(d, chains), s(d, &host, &chains) {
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

// The user's hand while a chain routine waits: each event round runs the next scripted action
// (a press on the canvas, a key), as the window's event loop would. A wait that is still on
// when the script is used up is a freeze: it is broken off and reported.
class UserPump : public platform::EventPump {
public:
    explicit UserPump(ChainState& chains) : chains_(chains) {}
    void ProcessEvents() override {
        if (!chains_.Cursor.ChainWaiting) return;
        if (!actions.empty()) {
            auto action = actions.front();
            actions.pop_front();
            action();
        } else if (++idleRounds > 50) {
            frozen = true;
            chains_.Cursor.ChainChoiceCancel = true;
            chains_.ButtonSignal = 2;
        }
    }
    std::deque<std::function<void()>> actions;
    bool frozen = false;

private:
    ChainState& chains_;
    int idleRounds = 0;
};

class HandChainTest : public ChainHostTest {
protected:
    HandChainTest() {
        chains.Pump = &pump;
        double z = 0;
        // A square 50..60 drawn as four lines (slots 14 to 17).
        AddLine(d, 50, 50, z, 60, 50, 0);
        AddLine(d, 60, 50, z, 60, 60, 0);
        AddLine(d, 60, 60, z, 50, 60, 0);
        AddLine(d, 50, 60, z, 50, 50, 0);
    }
    int16_t GroupOf(int32_t i) const { return d.Elements[i].Group; }
    int Records(int n) const {
        ChainBuffer buffer;
        std::string error;
        return ReadChainFile(ChainPathOnDisk(ChainFilePath(chains, n)), buffer, error) ? buffer.Count() : 0;
    }
    bool Shown(const std::string& text) const {
        return std::find(drawHost.statuses.begin(), drawHost.statuses.end(), text) != drawHost.statuses.end();
    }
    UserPump pump{chains};
};

TEST_F(HandChainTest, TheFirstPickOpensTheChainAndTheKeyClosesIt) {
    StartChainCommand(s);
    ASSERT_EQ(d.Command.CommandCode, CmdChain);
    Press(LeftButton, 52, 50);
    // Only the picked element so far: the walk waits for the next pick or key.
    EXPECT_TRUE(chains.Cursor.ChainInProgress);
    EXPECT_EQ(GroupOf(14), 1);
    EXPECT_EQ(GroupOf(15), 0);
    EXPECT_EQ(GroupOf(17), 0);

    KeyPress(s, 'C');
    EXPECT_FALSE(chains.Cursor.ChainInProgress);
    for (int32_t i = 14; i <= 17; ++i) EXPECT_EQ(GroupOf(i), 1) << i;
    EXPECT_EQ(Records(1), 5);  // the start and four lines
    EXPECT_FALSE(Shown("Chain is not Closed!"));
    EXPECT_EQ(d.Command.CommandCode, CmdChain);  // armed for the next chain
}

TEST_F(HandChainTest, ASecondPickWalksUpToThatElement) {
    StartChainCommand(s);
    Press(LeftButton, 52, 50);  // the start end is (50, 50): the walk goes right, up, left
    Press(LeftButton, 55, 60);
    EXPECT_EQ(GroupOf(15), 1);
    EXPECT_EQ(GroupOf(16), 1);
    EXPECT_EQ(GroupOf(17), 0);
    EXPECT_EQ(Records(1), 4);
    EXPECT_FALSE(Shown("Chain is not Closed!"));  // reaching the picked element ends it as closed
}

TEST_F(HandChainTest, AtABranchAPressOnACandidateChoosesIt) {
    double z = 0;
    AddLine(d, 60, 50, z, 70, 50, 0);  // slot 18 branches off at the square's corner
    StartChainCommand(s);
    Press(LeftButton, 52, 50);
    pump.actions.push_back([this] { Press(LeftButton, 65, 50); });
    KeyPress(s, 'C');
    EXPECT_FALSE(pump.frozen);
    EXPECT_EQ(GroupOf(18), 1);
    EXPECT_EQ(GroupOf(15), 0);
    EXPECT_FALSE(chains.Cursor.ChainWaiting);
}

// The square chained by hand from (50, 50) to the right: the chain commands act on it.
class ChainedSquareTest : public HandChainTest {
protected:
    ChainedSquareTest() {
        StartChainCommand(s);
        Press(LeftButton, 52, 50);
        KeyPress(s, 'C');
    }
    ChainBuffer File() const {
        ChainBuffer buffer;
        std::string error;
        EXPECT_TRUE(ReadChainFile(ChainPathOnDisk(ChainFilePath(chains, 1)), buffer, error)) << error;
        return buffer;
    }
    // x, y where record k ends.
    std::pair<double, double> EndOf(const ChainBuffer& b, int k) const {
        return {b.Records[k].Value[4], b.Records[k].Value[5]};
    }
};

// The walk ends the chain and leaves the command armed without a pick step: further presses
// start nothing and say nothing until the chain command is given again.
TEST_F(ChainedSquareTest, APressAfterTheClosedChainWaitsForTheChainCommand) {
    drawHost.statuses.clear();
    Press(LeftButton, 5, 2);
    EXPECT_EQ(GroupOf(11), 0);
    EXPECT_TRUE(drawHost.statuses.empty());
    KeyPress(s, 'C');
    EXPECT_EQ(d.Command.PromptText, "Pick Start of Chain");
    Press(LeftButton, 35, 30);  // a lone line: this chain stays open
    KeyPress(s, 'C');
    EXPECT_EQ(GroupOf(13), 2);
    EXPECT_TRUE(Shown("Chain is not Closed!"));
}

TEST_F(ChainedSquareTest, ReverseTurnsThePickedChainRound) {
    ASSERT_EQ(EndOf(File(), 2), std::make_pair(60.0, 50.0));
    ArmCommand(s, CmdReverseChain);
    ASSERT_EQ(d.Command.PickStep, 1);
    Press(LeftButton, 60, 55);
    const ChainBuffer b = File();
    ASSERT_EQ(b.Count(), 5);
    EXPECT_EQ(EndOf(b, 1), std::make_pair(50.0, 50.0));
    EXPECT_EQ(EndOf(b, 2), std::make_pair(50.0, 60.0));
    EXPECT_EQ(EndOf(b, 5), std::make_pair(50.0, 50.0));
}

TEST_F(ChainedSquareTest, SetAsStartElementRotatesTheChainToIt) {
    ArmCommand(s, CmdStartElement);
    Press(LeftButton, 55, 60);  // the top line, run from (60, 60) to (50, 60)
    const ChainBuffer b = File();
    ASSERT_EQ(b.Count(), 5);
    EXPECT_EQ(EndOf(b, 1), std::make_pair(60.0, 60.0));
    EXPECT_EQ(EndOf(b, 2), std::make_pair(50.0, 60.0));
    EXPECT_EQ(EndOf(b, 3), std::make_pair(50.0, 50.0));
    EXPECT_EQ(EndOf(b, 5), std::make_pair(60.0, 60.0));
    EXPECT_DOUBLE_EQ(chains.ChainTable[1].X, 60);
    EXPECT_DOUBLE_EQ(chains.ChainTable[1].Y, 60);

    // An element outside every chain is refused with a reason.
    Press(LeftButton, 5, 2);
    EXPECT_TRUE(Shown("Chain Not found"));
}

TEST_F(ChainedSquareTest, OffsetAndFilletAskForTheirValuesOrSayWhy) {
    for (const auto& [code, caption] : {std::pair{CmdOffsetChain, "Offset Chain"}, std::pair{CmdFilletChain, "Fillet Chain"}}) {
        SCOPED_TRACE(caption);
        ArmCommand(s, code);
        ASSERT_EQ(d.Command.PickStep, 1);
        Press(LeftButton, 55, 50);
        EXPECT_EQ(s.PickedChain, 1);
        EXPECT_EQ(d.Command.PromptText, ValueUnavailableText(caption));
    }
}

// A T grouped by a window: the stem (slot 18) runs up to the middle of the bar (19, 20), where
// Group to Chain finds two candidates and waits for the user.
class GroupTeeTest : public HandChainTest {
protected:
    GroupTeeTest() {
        double z = 0;
        AddLine(d, 110, -10, z, 110, 0, 0);
        AddLine(d, 100, 0, z, 110, 0, 0);
        AddLine(d, 110, 0, z, 120, 0, 0);
        GroupType(s, CmdGroupLines);
        Press(LeftButton, 95, -15);
        Press(LeftButton, 125, 5, true);
    }
    void Run(std::function<void()> answer) {
        ASSERT_EQ(chains.GroupCount, 1);
        for (int32_t i = 18; i <= 20; ++i) ASSERT_EQ(GroupOf(i), -1) << i;
        pump.actions.push_back(std::move(answer));
        d.Pick.HitX = 110, d.Pick.HitY = -20;  // the stem starts at its free end
        GroupToChain(d, chains, GroupToChainSettings{}, groupHost);
        EXPECT_FALSE(pump.frozen);
        EXPECT_FALSE(chains.Cursor.ChainWaiting);
        EXPECT_FALSE(chains.Cursor.ChainChoiceCancel);
    }
    GroupToChainHost groupHost;
};

TEST_F(GroupTeeTest, APressOnACandidateContinuesAlongIt) {
    Run([this] { Press(LeftButton, 115, 0); });
    EXPECT_GT(GroupOf(18), 0);
    EXPECT_EQ(GroupOf(20), GroupOf(18));
    EXPECT_GT(GroupOf(19), 0);  // the other arm becomes a chain of its own
    EXPECT_NE(GroupOf(19), GroupOf(18));
}

TEST_F(GroupTeeTest, EscEndsTheRunAndKeepsWhatWasMade) {
    Run([this] { KeyPress(s, 27); });
    EXPECT_GT(GroupOf(18), 0);
    EXPECT_EQ(GroupOf(19), -1);
    EXPECT_EQ(GroupOf(20), -1);
    EXPECT_FALSE(chains.File.Open);
}

TEST_F(HandChainTest, ThePointModeOfAHoleRunEndsWithTheNextChainOrEsc) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "chain command");
        chains.Cursor.PointChainMode = true;
        if (escape) {
            CancelCommand(s);
        } else {
            StartChainCommand(s);
        }
        EXPECT_FALSE(chains.Cursor.PointChainMode);
    }
    // The chain after it writes a file of its own.
    chains.Cursor.PointChainMode = true;
    StartChainCommand(s);
    Press(LeftButton, 52, 50);
    KeyPress(s, 'C');
    EXPECT_EQ(Records(1), 5);
}

}  // namespace
}  // namespace draw::testing
