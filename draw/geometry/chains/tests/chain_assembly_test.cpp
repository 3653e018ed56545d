// The chain walk: closing, open chains, branches with the user's choice, tolerances and the
// elements the walk never takes.
#include "chain_fixture.h"

#include "draw/geometry/toldraw_messages.h"

#include <set>

namespace draw::testing {
namespace {

// The helpers fill element slots upward from 11, so a test's first Line or Arc is element 11, its
// second 12, and so on. Group 0 means free, a positive Group is the number of the chain that took
// the element, a negative one a window group.
class ChainWalk : public ChainTest {
protected:
    // A square of side 10 whose sides run in mixed directions.
    void Square() {
        // The sides become slots 11 to 14. Walking from 11 at (0,0), the chain enters 12 at its
        // end (10,0), 13 at its start (10,10) and 14 at its end (0,10), so one round trip covers
        // both ways of entering a line.
        Line(0, 0, 10, 0);
        Line(10, 10, 10, 0);
        Line(10, 10, 0, 10);
        Line(0, 0, 0, 10);
    }
    bool Said(ToldrawText message) const {
        for (const std::string& t : host.statuses) {
            // The whole text must match, so a message with something appended to it does not count
            // as said.
            if (t == Msg(message)) return true;
        }
        return false;
    }
};

TEST_F(ChainWalk, SquareClosesFromEverySideInBothDirections) {
    Square();
    for (int32_t side = 11; side <= 14; ++side) {
        for (bool nearStart : {true, false}) {
            SCOPED_TRACE("side " + std::to_string(side) + (nearStart ? " forwards" : " backwards"));
            s.ResetTable();
            // The same four elements serve all eight rounds, and a pick on an element that still
            // carries a chain number is refused, so the numbers come off before each walk.
            for (int32_t j = 11; j <= 14; ++j) d.Elements[j].Group = 0;
            host.errorBeeps = 0;
            host.statuses.clear();
            EXPECT_TRUE(ChainFrom(side, nearStart));
            const std::vector<std::string> lines = Lines(ChainFile(1));
            ASSERT_EQ(lines.size(), 5u);
            const ChainEnds e = ElementChainEnds(d.Elements[side]);
            const double fx = nearStart ? e.EndX : e.StartX, fy = nearStart ? e.EndY : e.StartY;
            // The first record after the start holds the far end of the picked side. For side 12
            // picked near its start (10,10) that is "1,10.0,0.0,0.0,7,0".
            EXPECT_EQ(lines[1], "1," + ChainNumber(fx) + "," + ChainNumber(fy) + ",0.0,7,0");
            // Four different corners, the last one the start.
            std::set<std::string> corners;
            // Cuts the two leading characters "1," and the eight trailing ones ",0.0,7,0", which
            // leaves only the coordinates, such as "10.0,0.0".
            for (size_t k = 1; k < lines.size(); ++k) corners.insert(lines[k].substr(2, lines[k].size() - 10));
            EXPECT_EQ(corners.size(), 4u);
            // The start record begins with 9 and a line record with 1, so the comparison skips the
            // first character.
            EXPECT_EQ(lines[4].substr(1), lines[0].substr(1));
            for (int32_t j = 11; j <= 14; ++j) EXPECT_EQ(d.Elements[j].Group, 1);
            EXPECT_EQ(host.errorBeeps, 0);
            EXPECT_FALSE(Said(ToldrawText::ChainIsNotClosed));
            EXPECT_EQ(d.Command.CommandCode, ChainCommand);
        }
    }
}

// A round hole, or a slot of two arcs, closes as a square does: the walk finds nothing new
// after the last element but still meets its start.
TEST_F(ChainWalk, ACircleAndATwoElementContourClose) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 5>> arcs;  // centre x, y, radius, start, end
        // One start record plus one record for each arc.
        size_t records;
    } cases[] = {
        {"full circle", {{10, 5, 5, 0, 360}}, 2},
        {"two half circles", {{0, 0, 5, 0, 180}, {0, 0, 5, 180, 360}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moving the last index back drops the elements of the round before, so the next ones land
        // in slot 11 again.
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        host.errorBeeps = 0;
        host.statuses.clear();
        for (const auto& a : c.arcs) Arc(a[0], a[1], a[2], a[3], a[4]);
        EXPECT_TRUE(ChainFrom(11));
        EXPECT_EQ(Lines(ChainFile(1)).size(), c.records);
        EXPECT_FALSE(Said(ToldrawText::ChainIsNotClosed));
        EXPECT_EQ(host.errorBeeps, 0);
        for (int32_t j = 11; j <= d.LastElementIndex; ++j) EXPECT_EQ(d.Elements[j].Group, 1);
    }
}

TEST_F(ChainWalk, OpenChainIsReportedWithABeep) {
    Line(0, 0, 10, 0);
    Line(10, 0, 10, 10);
    Line(10, 10, 0, 10);
    EXPECT_FALSE(ChainFrom(12));
    // The start record and elements 12 and 13.
    EXPECT_EQ(Lines(ChainFile(1)).size(), 3u);
    EXPECT_TRUE(Said(ToldrawText::ChainIsNotClosed));
    EXPECT_EQ(host.errorBeeps, 1);
    EXPECT_EQ(d.Elements[13].Group, 1);
    EXPECT_EQ(d.Elements[11].Group, 0);  // behind the start: the walk runs one way only
}

TEST_F(ChainWalk, BranchAsksAndTakesEachAnswer) {
    struct Case {
        const char* name;
        // Each press is the button, then the world point. (15, 0.1) lies beside the straight line,
        // (10.1, 5) beside the upright one, and (50, 50) is near neither.
        std::vector<PressPump::Press> presses;
        int16_t straightGroup, upGroup;
        bool closed;
        // Taking either branch leads to a loose end, which costs one beep, and a miss costs one
        // more. A right press ends the chain at the branch with a true result and without the open
        // chain beep.
        int beeps;  // besides the one that asks
    };
    const Case cases[] = {
        {"straight on", {{1, 15, 0.1}}, 1, 0, false, 1},
        {"up", {{1, 10.1, 5}}, 0, 1, false, 1},
        {"a miss first", {{1, 50, 50}, {1, 10.1, 5}}, 0, 1, false, 2},
        {"right button", {{2, 0, 0}}, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        // A fresh host clears the highlights, messages and beeps, which are counted per case
        // below.
        host = ChainHost{};
        const int32_t start = Line(0, 0, 10, 0);
        const int32_t straight = Line(10, 0, 20, 0);
        const int32_t up = Line(10, 0, 10, 10);
        pump.presses.assign(c.presses.begin(), c.presses.end());
        EXPECT_EQ(ChainFrom(start), c.closed);
        EXPECT_EQ(host.highlighted.size(), 2u);
        EXPECT_TRUE(Said(ToldrawText::SelectNextElement));
        EXPECT_EQ(d.Elements[straight].Group, c.straightGroup);
        EXPECT_EQ(d.Elements[up].Group, c.upGroup);
        EXPECT_EQ(host.errorBeeps, 1 + c.beeps);
        // The walk must not wait for more presses than the case lists, so a miss asks again
        // exactly once.
        EXPECT_EQ(pump.unscripted, 0);
        EXPECT_EQ(s.Cursor.ChainCandidateCount, 0);
    }
}

TEST_F(ChainWalk, CancelWhileAskingLeavesTheChainAsItIs) {
    Line(0, 0, 10, 0);
    Line(10, 0, 20, 0);
    Line(10, 0, 10, 10);
    struct CancellingPump : platform::EventPump {
        ChainState* s = nullptr;
        void ProcessEvents() override {
            // The cancel is raised only while the walk is waiting at the branch, so it arrives in
            // the middle of the question and not before it.
            if (s->Cursor.ChainWaiting) s->Cursor.ChainChoiceCancel = true;
        }
    } cancel;
    cancel.s = &s;
    s.Pump = &cancel;
    EXPECT_FALSE(ChainFrom(11));
    // The walk takes the flag down itself; left standing, it would cancel the next question too.
    EXPECT_FALSE(s.Cursor.ChainChoiceCancel);
    EXPECT_EQ(d.Elements[12].Group, 0);
    EXPECT_EQ(d.Elements[13].Group, 0);
    EXPECT_TRUE(s.File.Open);  // the cancel command closes it
    EndChain(d, s);
    EXPECT_EQ(Lines(ChainFile(1)).size(), 2u);
}

TEST_F(ChainWalk, TenLinesAtOnePointOfferNine) {
    Line(0, 0, 10, 0);
    // All ten lines start at the joint (10,0) and end at different points, so each is a true
    // candidate. The tenth is neither highlighted nor offered.
    for (int k = 0; k < 10; ++k) Line(10, 0, 10 + std::cos(k * 0.3), std::sin(k * 0.3) + 1);
    pump.Right();
    ChainFrom(11);
    EXPECT_EQ(host.highlighted.size(), 9u);
}

TEST_F(ChainWalk, BranchModeFollowsTheNextSlotFirst) {
    for (bool withLater : {true, false}) {
        SCOPED_TRACE(withLater ? "a later continuation" : "only an earlier one");
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        s.Cursor.BranchMode = true;
        const int32_t earlier = Line(20, 0, 20, -10);
        const int32_t start = Line(0, 0, 10, 0);
        Line(10, 0, 20, 0);
        const int32_t later = withLater ? Line(20, 0, 20, 10) : 0;
        ChainFrom(start);
        EXPECT_EQ(d.Elements[earlier].Group, withLater ? 0 : 1);
        if (later) EXPECT_EQ(d.Elements[later].Group, 1);
        EXPECT_TRUE(host.highlighted.empty());
    }
}

TEST_F(ChainWalk, EndsJoinOnlyWithinTheTolerance) {
    const struct {
        double dx, dz;
        bool joins;
    } cases[] = {{0.0009, 0, true}, {0.001, 0, false}, {0, 0.01, false}, {-0.0009, 0.0009, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dz));
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        // The chain end at 0, so that the differences are exactly the values of the table.
        Line(-10, 0, 0, 0);
        const int32_t next = Put(TypeLine, {0, c.dx, 0, c.dz, 10, 0, c.dz});
        ChainFrom(11);
        EXPECT_EQ(d.Elements[next].Group, c.joins ? 1 : 0);
    }
}

TEST_F(ChainWalk, HiddenPlateDimensionAndPointElementsAreNeverTaken) {
    const char* names[] = {"hidden layer", "plate colour", "dimension", "point"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        // Only the first case draws on layer 3; the other elements stay on a visible layer and are
        // passed over for their colour or type.
        d.Layers[3].Visible = 0;
        Line(0, 0, 10, 0);
        int32_t other = 0;
        if (k == 0) other = Line(10, 0, 20, 0, 3);
        if (k == 1) other = Put(TypeLine, {0, 10, 0, 0, 20, 0, 0}, 0, 0, ColourPlate);
        if (k == 2) other = Put(TypeLinearDimension, {0, 10, 0, 0, 20, 0, 0});
        if (k == 3) other = Point(10, 0);
        ChainFrom(11);
        EXPECT_EQ(d.Elements[other].Group, 0);
    }
}

TEST_F(ChainWalk, FullCircleKeepsTheDirectionOfThePreviousArc) {
    for (double previous : {-1.0, 1.0}) {
        SCOPED_TRACE(previous);
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        Line(0, 5, 15, 5);
        // The circle starts and ends at (15,5), where the line arrives, so its ends cannot tell
        // which way to run it. The sign of the last arc radius decides: negative gives radius -5
        // from 360 to 0, positive gives 5 from 0 to 360.
        Arc(10, 5, 5, 0, 360);
        PickEnd(11, true);
        ASSERT_TRUE(StartChain(d, s));
        // StartChain and AssembleChain are called separately so that the radius can be set between
        // them.
        d.Pick.ArcRadius = previous;
        s.Cursor.ContinueChain = true;
        d.Pick.PickedIndex = -1;
        AssembleChain(d, s);
        const std::string expected = previous < 0 ? "2,15.0,5.0,10.0,5.0,0.0,-5.0,360.0,0.0,7,0"
                                                  : "2,15.0,5.0,10.0,5.0,0.0,5.0,0.0,360.0,7,0";
        EXPECT_EQ(Lines(ChainFile(1)).at(2), expected);
    }
}

TEST_F(ChainWalk, PicksOnChainedOrGroupedElementsAreRefused) {
    for (int16_t group : {int16_t(4), int16_t(-4)}) {
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        host.statuses.clear();
        const int32_t j = Line(0, 0, 10, 0, 0, group);
        // Set beforehand so that the 0 expected below shows that the refusal put the step back.
        d.Command.PickStep = 1;
        EXPECT_FALSE(ChainFrom(j));
        EXPECT_TRUE(Said(group > 0 ? ToldrawText::ElementAlreadyInChain : ToldrawText::ElementAlreadyInGroup));
        EXPECT_EQ(d.Command.PickStep, 0);
        EXPECT_FALSE(s.Cursor.ChainInProgress);
        EXPECT_FALSE(s.AnyNumberInUse());
    }
}

TEST_F(ChainWalk, NoFreeNumberOpensNoChainAndKeepsThePreviousFile) {
    s.MaximumChains = 1;
    s.ResetTable();
    // Any X other than the free marker means the number is in use, so the only number there is has
    // now been taken.
    s.ChainTable[1].X = 0;
    work.Write("00001.CB$", "9,1.0,1.0,0.0,7,0\r\n");
    Line(0, 0, 10, 0);
    EXPECT_FALSE(ChainFrom(11));
    EXPECT_EQ(work.Read("00001.CB$"), "9,1.0,1.0,0.0,7,0\r\n");
    EXPECT_EQ(d.Elements[11].Group, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ChainLimitReachedText);
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::ChainError));
}

TEST_F(ChainWalk, SecondPickOnTheStartClosesAtOnce) {
    Square();
    PickEnd(11, true);
    ASSERT_TRUE(StartChain(d, s));
    // Picking the start element a second time ends the walk after that element. The result is true
    // and the file holds the start and one line, although the other three sides were never
    // visited.
    d.Pick.PickedIndex = 11;
    EXPECT_TRUE(AssembleChain(d, s));
    EXPECT_EQ(Lines(ChainFile(1)).size(), 2u);
}

}  // namespace
}  // namespace draw::testing
