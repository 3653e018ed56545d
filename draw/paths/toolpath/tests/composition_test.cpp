// The records of one chain: header, lead-in, elements, lead-out and end, compared byte for
// byte with toolpath files written by hand.
#include "toolpath_fixture.h"

#include "platform/atomic_file.h"
#include "platform/event_pump.h"
#include "platform/file_lookup.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <functional>

namespace draw::testing {
namespace {

using platform::MsgAnswer;

// A clockwise square 0..10, drawn from (0,5) upwards, offset 1 to the left (outwards) with
// its corners rolled.
TestChain RolledOutsideSquare() {
    return ChainBuilder()
        .Start(-1, 5)
        .DrawnStart(0, 5)
        .Line(-1, 10)
        .Arc(0, 11, 0, 10, -1, 180, 90)
        .Line(10, 11)
        .Arc(11, 10, 10, 10, -1, 90, 0)
        .Line(11, 0)
        .Arc(10, -1, 10, 0, -1, 360, 270)
        .Line(0, -1)
        .Arc(-1, 0, 0, 0, -1, 270, 180)
        .Line(-1, 5)
        .Build();
}

struct GoldenCase {
    const char* golden;
    std::function<void(Machining&)> setup;
    std::function<TestChain()> chain;
};

class Composition : public ToolpathTest {};

TEST_F(Composition, OneChainGivesTheRecordsWrittenByHand) {
    const GoldenCase cases[] = {
        {"outside_radius_lead.pst", [](Machining& m) { m.Run.ProgramComment = "Outside_square 1"; },
         RolledOutsideSquare},
        {"outside_line_lead.pst",
         [](Machining& m) {
             // Entry length 4 and exit length 2, both turned by 90 degrees; edge allowance .5.
             m.Parameter(6) = 0;
             m.Parameter(10) = -4;
             m.Parameter(11) = -2;
             m.Parameter(12) = 2;
             m.Parameter(14) = 0.5;
             m.Parameter(18) = SharpCorner;
             m.Run.LeadLineLength = 0;
             m.Run.ExitRadiusTyped = 2;
             m.Run.LeadInAngle = m.Run.LeadOutAngle = 90;
             m.Driver.LeadInRadius = 4;
             m.Driver.LeadOutRadius = 2;
         },
         SharpOutsideSquare},
        // A square hole started in its corner: entered and left along the corner's bisector.
        {"hole_sharp_corner.pst", [](Machining& m) { m.Parameter(18) = SharpCorner; },
         [] {
             return ChainBuilder()
                 .Start(1, 1)
                 .DrawnStart(0, 0)
                 .Line(9, 1)
                 .Line(9, 9)
                 .Line(1, 9)
                 .Line(1, 1)
                 .Build();
         }},
        // An L-shaped hole: its inside corner rolled; no exit radius, so the levels are the
        // elements' own.
        {"hole_roll_corner.pst",
         [](Machining& m) {
             m.Parameter(6) = 1;
             m.Parameter(11) = m.Parameter(12) = 0;
             m.Run.LeadLineLength = 1;
             m.Run.ExitRadiusTyped = 0;
             m.Driver.LeadOutRadius = 0;
         },
         [] {
             return ChainBuilder()
                 .Start(5, 1)
                 .DrawnStart(5, 0)
                 .Line(9, 1)
                 .Line(9, 4)
                 .Line(5, 4)
                 .Arc(4, 5, 5, 5, -1, 270, 180)
                 .Line(4, 9)
                 .Line(1, 9)
                 .Line(1, 1)
                 .Line(5, 1)
                 .Build();
         }},
        // Compensation off, the last side shortened by a gap of 3.
        {"gap_compensation_off.pst",
         [](Machining& m) {
             m.Parameter(4) = 1.5;
             m.Parameter(7) = m.Parameter(8) = -20;
             m.Parameter(10) = 0;
             m.Parameter(11) = m.Parameter(12) = 2;
             m.Parameter(16) = CompensationOff;
             m.Run.KerfText = "1.5";
             m.Run.ExitRadiusTyped = 2;
             m.Run.ProgramComment = "Gap";
             m.Driver.LeadInRadius = m.Driver.LeadOutRadius = 0;
         },
         [] {
             return ChainBuilder().Start(0, 0).Line(0, 10).Line(10, 10).Line(10, 0).Line(3, 0).Build();
         }},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.golden);
        StartComposeSession(m);
        ProfileCutting();
        m.State.ContinueToolpath = 0;
        c.setup(m);
        ui.answers.clear();
        const bool repeatAsked = m.Parameter(14) != 0;
        Answer({MsgAnswer::Yes});
        if (repeatAsked) Answer({MsgAnswer::No});
        Answer({MsgAnswer::No});
        Cut({c.chain()});
        EXPECT_EQ(Toolpath(), Golden(c.golden));
        EXPECT_TRUE(ui.answers.empty());
    }
}

TEST_F(Composition, CompensationOffStartsWithOneRapidWhenThereIsNoLeadValue) {
    m.Parameter(6) = 0;
    m.Parameter(16) = CompensationOff;
    m.Driver.LeadInRadius = m.Driver.LeadOutRadius = 0;
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({ChainBuilder().Start(0, 0).Line(0, 10).Line(10, 10).Line(0, 0).Build()});
    const std::string t = Toolpath();
    EXPECT_NE(t.find(Records({"0|0 0.0 0.0 0 0", "1|0 0.0 10.0 0 1500"})), std::string::npos) << t;
    EXPECT_EQ(t.find("Comp.Off"), std::string::npos);
    EXPECT_EQ(t.find("\r\n3\r\n"), std::string::npos);  // no lead arc
}

TEST_F(Composition, HolesOnPointsGiveOneCycleAndARapidToEachFurtherHole) {
    HoleCutting();
    m.Run.ProgramComment = "Holes";
    m.Run.IndexTicked = true;
    m.Run.IndexText = "2*3";
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({ChainBuilder().Start(10, 10).Point(20, 10).Point(30, 10).Point(40, 10).Point(50, 10).Open().Build()});
    EXPECT_EQ(Toolpath(), Golden("holes_on_points.pst"));
    // A circle is drawn at every hole.
    EXPECT_EQ(std::count(machiningHost.arcs.begin(), machiningHost.arcs.end(), ColourFeed), 5);
    EXPECT_FALSE(m.Run.IndexTicked);
    // No repeat question for holes: acceptance and release only.
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(Composition, ACircleHoleIsClosedBeforeItsEnd) {
    HoleCutting();
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({ChainBuilder().Start(15, 10).Arc(15, 10, 10, 10, -5, 0, -360).Build()});
    EXPECT_NE(Toolpath().find("\r\n80\r\n\r\n30\r\n0\r\n12\r\n"), std::string::npos);
}

TEST_F(Composition, SecondChainOfTheSameNozzleWritesRecord14) {
    m.Parameter(14) = 0.25;  // an edge allowance: record 10 carries it, record 14 does not
    m.Run.ProgramComment = "Two";
    Answer({MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No});
    const TestChain square = RolledOutsideSquare();
    Cut({square, square});
    std::vector<ToolpathRecord> records;
    std::string error;
    ASSERT_TRUE(SplitToolpathRecords(Toolpath(), records, error)) << error;
    std::vector<std::string> header;
    for (const ToolpathRecord& r : records) {
        if (r.Code == "15" || r.Code == "5" || r.Code == "11" || r.Code == "10" || r.Code == "14" || r.Code == "12")
            header.push_back(r.Code + "|" + r.Data);
    }
    const std::string tool = "123 7 0 1 0 2 5 1000 1500 0 -1.0 5.0 0 0 0 0 ";
    const std::vector<std::string> expected = {
        "15|Two", "5|2 0 0 0 3", "11|41 2 5 1 5 1", "10|" + tool + ".25 0", "12|" + tool + ".25 0 2.153",
        "15|",    "5|2 0 0 0 3", "11|41 2 5 1 5 1", "14|" + tool + "0 0",   "12|" + tool + "0 0 2.153"};
    EXPECT_EQ(header, expected);
    // Only the first chain's tool change moves the cutter home; the walk is done.
    EXPECT_TRUE(m.Read.CurrentChainFile.empty());
}

TEST_F(Composition, AnotherNozzleWritesRecord10Again) {
    m.Compose.LastToolWritten = 4;
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({RolledOutsideSquare()});
    EXPECT_EQ(Toolpath().substr(0, 3), "15\r");
    EXPECT_NE(Toolpath().find("\r\n10\r\n"), std::string::npos);
    EXPECT_EQ(m.Compose.LastToolWritten, 1);
    EXPECT_EQ(m.Compose.PreviousTool, 1);
    // The cutter was drawn travelling home for the change.
    ASSERT_FALSE(machiningHost.moves.empty());
    EXPECT_TRUE(machiningHost.moves.front().dotted);
}

// A line drawn in the rapid colour is cut as a rapid: compensation is cancelled before it and
// taken up again after it, also when an arc follows. A taper element at level 0 is marked,
// and so is the lead-out after it.
TEST_F(Composition, ForcedRapidsAndTaperLevels) {
    m.Settings.ForceRapids = 1;
    m.Settings.RapidColour = 12;
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({ChainBuilder()
             .Start(0, 0)
             .Line(10, 0)
             .Line(20, 0, 12)
             .Arc(30, 0, 25, 0, 5, 180, 360)
             .Line(40, 0, ColourTaper)
             .Open()
             .Build()});
    const std::string expected = Records({"1|40 10.0 0.0 0 0", "0|0 20.0 0.0 0 0", "3|41 0 30.0 0.0 25.0 0.0 0 0",
                                          "1|0 40.0 0.0 1E-05 0", "3|0 0 43.0 3.0 40 3 .00001 0", "4|Comp.Off",
                                          "99|LastFeed", "1|0 43 8 .00001 0", "0|0 43 8 5 0"}) +
                                 "12\r\n";
    EXPECT_NE(Toolpath().find(expected), std::string::npos) << Toolpath();
}

TEST_F(Composition, EscClosesTheLineFileWithoutAQuestion) {
    platform::VirtualClock clock;
    struct EscPump : platform::EventPump {
        Drawing* d = nullptr;
        void ProcessEvents() override { d->Command.AbortFlag = -1; }
    } pump;
    pump.d = &d;
    chains.Pump = &pump;
    chains.Clock = &clock;
    chains.LastYield = -10;  // the first record lets events run
    const TestChain square = RolledOutsideSquare();
    Cut({square, square});
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(m.Read.ChainReadCancelled, ChainReadCancelledCode);
    EXPECT_FALSE(m.LineFile.Open);
    EXPECT_TRUE(m.Read.CurrentChainFile.empty());
    EXPECT_FALSE(platform::FileExists(m.State.CurrentToolpath));
}

TEST_F(Composition, ALineFileThatCannotBeWrittenIsReportedAndNoToolpathIsMade) {
    const struct {
        const char* what;
        long long failAfter;
        int error;
    } cases[] = {
        {"full disk at once", 0, ENOSPC},
        {"full disk midway", 100, ENOSPC},
        {"file-size limit", 200, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        {
            platform::ScopedWriteFailure fault(c.failAfter, c.error);
            Cut({RolledOutsideSquare()});
        }
        EXPECT_FALSE(m.LineFile.Open);
        EXPECT_EQ(ReadAll(m.LineFile.Path), "");  // as the run's start left it
        EXPECT_FALSE(platform::FileExists(m.State.CurrentToolpath));
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages[0].text, std::strerror(c.error));
    }
}

TEST_F(Composition, ALineFileInAReadOnlyFolderIsNotOpened) {
    work.Write(LineFileName, "kept");
    ASSERT_EQ(::chmod(work.Path().c_str(), 0555), 0);
    EXPECT_FALSE(OpenLineFile(m));
    ::chmod(work.Path().c_str(), 0700);
    EXPECT_EQ(m.LineFile.Error, std::strerror(EACCES));
    EXPECT_EQ(work.Read(LineFileName), "kept");
}

TEST_F(Composition, AnInvalidNumberStopsTheOperationWithTwoBoxes) {
    TestChain chain = RolledOutsideSquare();
    chain.records[2].Value[1] = std::nan("");
    Cut({chain});
    EXPECT_EQ(Titles(), (std::vector<std::string>{"MachineError 0", Msg(ToldrawText::Error437) + " 6"}));
    EXPECT_FALSE(m.LineFile.Open);
    EXPECT_FALSE(platform::FileExists(m.State.CurrentToolpath));
    EXPECT_EQ(m.Driver.MachiningErrorCount, 0);
}

TEST_F(Composition, LeadValuesAreBackAfterTheChainButTheCornerAngleStays) {
    m.Parameter(18) = SharpCorner;
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({ChainBuilder().Start(1, 1).DrawnStart(0, 0).Line(9, 1).Line(9, 9).Line(1, 9).Line(1, 1).Build()});
    EXPECT_EQ(m.Parameter(10), 3);
    EXPECT_EQ(m.Parameter(11), 3);
    EXPECT_EQ(m.Driver.LeadInRadius, 3);
    EXPECT_EQ(m.Driver.LeadOutRadius, 3);
    EXPECT_EQ(m.Run.LeadInAngle, 225);
}

// A start taken from a picked point: the cutter comes from the point, and with AllowPointEnd
// goes back to it after the lead-out.
TEST_F(Composition, PickedStartIsApproachedAndLeftFromThePoint) {
    m.Read.PickedStartX = -20;
    m.Read.PickedStartY = 5;
    m.Settings.AllowPointEnd = true;
    Answer({MsgAnswer::Yes, MsgAnswer::No});
    Cut({RolledOutsideSquare()});
    const std::string t = Toolpath();
    EXPECT_NE(t.find(Records({"0|0 -20.0 5.0 0 0", "1|0 -9 2 0 0", "1|41 -4 2 0 1500", "3|0 0 -1.0 5.0 -4 5 0 0"})),
              std::string::npos)
        << t;
    EXPECT_NE(t.find(Records({"1|0 -9 8 0 0", "1|0 -20.0 5.0 0 0"}) + "12\r\n"), std::string::npos) << t;
}

}  // namespace
}  // namespace draw::testing
