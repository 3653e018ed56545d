// Loading chain files into the buffer: progress, picked starts, split arcs, z handling,
// damaged files, Esc, and the order of the chain files.
#include "offset_fixture.h"

#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/offset/chain_reader.h"
#include "platform/testing/bad_number_fields.h"

#include <cmath>

namespace draw::testing {
namespace {

// Each test writes small chain files into a work folder, sets the switches that steer a read in
// m.Read, m.Run, m.Settings or m.Parameter, loads a file and compares m.Buffer with the text. Rec
// counts from 1, and record 1 is the chain's start. A line keeps its start in Value[1] to [3] and
// its end in [4] to [6], while an arc keeps its end in [1] and [2], its signed radius in [6] and
// its angles in [7] and [8]. Switches stay set from one read to the next within a test, so the
// order of reads matters. Prompts and message boxes are checked through the recording host and ui.
class ChainReader : public MachiningTest {};

// Despite the name this is a straight run along the x axis: a start at the origin, then lines
// ending at x = 1, 2, 3 and so on. The file has extraLines + 1 lines, as the start is one too.
std::vector<std::string> SquareLines(int extraLines) {
    std::vector<std::string> lines{"9,0.0,0.0,0.0,7,0"};
    for (int i = 0; i < extraLines; ++i) lines.push_back("1," + std::to_string(i + 1) + ".0,0.0,0.0,7,0");
    return lines;
}

TEST_F(ChainReader, ProgressPromptEverySeventeenLinesAfterTheEighth) {
    const struct {
        int lines;
        std::vector<std::string> prompts;
    } cases[] = {
        {7, {"Completed Input of [00003]"}},
        {25, {"Reading Chain 00003 Line  17", "Reading Chain 00003 Line  34", "Completed Input of [00003]"}},
    };
    for (const auto& c : cases) {
        host.quietStatuses.clear();
        WriteChain("00003.CB$", SquareLines(c.lines - 1));
        ASSERT_TRUE(Read("00003.CB$")) << c.lines;
        EXPECT_EQ(host.quietStatuses, c.prompts) << c.lines;
        EXPECT_EQ(m.Buffer.Count(), c.lines);
    }
    // Quiet silences the closing message as well as the progress. The file still holds the 25
    // lines of the last case, which gave three prompts a moment ago.
    m.Read.Quiet = true;
    host.quietStatuses.clear();
    ASSERT_TRUE(Read("00003.CB$"));
    EXPECT_TRUE(host.quietStatuses.empty());
}

TEST_F(ChainReader, RecordsTakeThePreviousEndAndTheirLayerAndColour) {
    WriteChain("00001.CB$", {"9,0.0,0.0,1.0,7,3", "1,10.0,0.0,2.0,5,3",
                             "2,10.0,10.0,10.0,5.0,2.0,5.0,270.0,90.0,6,3", "0,0.0,10.0,0.0", "1,0.0,0.0,0.0,7,3"});
    // 12 occurs nowhere in the file, so a record showing it can only have taken it from the
    // drawing.
    d.CurrentColour = 12;
    ASSERT_TRUE(Read("00001.CB$"));
    ASSERT_EQ(m.Buffer.Count(), 5);
    EXPECT_EQ(Rec(1).Kind, 9);
    EXPECT_EQ(Rec(1).Value[6], 1.0);
    EXPECT_EQ(m.Read.ChainLayer, 3);
    EXPECT_EQ(m.Buffer.ChainLayer, 3);
    EXPECT_EQ(Rec(2).Value[3], 1.0);  // start z: the previous z
    EXPECT_EQ(Rec(2).Value[6], 2.0);
    EXPECT_EQ(Rec(3).Kind, 2);
    EXPECT_EQ(Rec(3).Colour, 6);
    // For an arc this slot is the radius, so it holds 5 and not the arc's z of 2.
    EXPECT_EQ(Rec(3).Value[6], 5.0);
    // A record without a colour takes the drawing's current colour.
    EXPECT_EQ(Rec(4).Kind, 0);
    EXPECT_EQ(Rec(4).Colour, 12);
    // The point record starts where the arc before it ended: (10, 10), the 90 degree point of the
    // circle of radius 5 round (10, 5). Its own coordinates, (0, 10), are not in these slots.
    EXPECT_EQ(Rec(4).Value[1], 10.0);
    EXPECT_EQ(Rec(4).Value[2], 10.0);
    EXPECT_EQ(m.Read.ChainStartX, 0.0);
    EXPECT_EQ(m.Read.ChainEndY, 0.0);
    EXPECT_EQ(m.Read.PickedStartX, NoPickedStart);
    EXPECT_FALSE(m.Read.PickedStartUsed);
}

TEST_F(ChainReader, PickedStartMovesTheChainStartToTheFirstElementsEnd) {
    const std::vector<std::string> file{"9,5.0,5.0,0.0,9928,2", "1,8.0,5.0,0.0,7,2", "1,8.0,9.0,0.0,7,2"};
    // The last three rows each change one field of the first, and each change alone is enough to
    // leave the start where it was. The split row has neither a profile run nor a profile
    // operation, so there splitting arcs moves the start without them.
    const struct {
        const char* name;
        int profileRun;
        double operation, compensation;
        long feedPoints;
        bool split;
        bool picked;
    } cases[] = {
        {"profile run, compensation on", 1, OperationProfile, CompensationLeft, 0, false, true},
        {"split arcs", 0, OperationHole, CompensationLeft, 0, true, true},
        {"compensation off", 1, OperationProfile, CompensationOff, 0, false, false},
        {"feed points on", 1, OperationProfile, CompensationLeft, 1, false, false},
        {"hole run", 1, OperationHole, CompensationLeft, 0, false, false},
    };
    WriteChain("00002.CB$", file);
    for (const auto& c : cases) {
        // Every switch is set on each pass, because a value left by the row before would decide
        // this one.
        m.Run.ProfileRun = c.profileRun;
        m.Parameter(15) = c.operation;
        m.Parameter(16) = c.compensation;
        m.Settings.FeedPoints = c.feedPoints;
        m.Read.SplitArcsOnRead = c.split;
        ASSERT_TRUE(Read("00002.CB$")) << c.name;
        EXPECT_EQ(m.Read.PickedStartUsed, c.picked) << c.name;
        EXPECT_EQ(m.Read.ChainLayer, 2) << c.name;
        // When the start moves, the first line is used up: its end (8, 5) becomes the start record
        // and only the line to (8, 9) follows, so three file lines give two records.
        if (c.picked) {
            ASSERT_EQ(m.Buffer.Count(), 2) << c.name;
            EXPECT_EQ(Rec(1).Kind, 9);
            // The new start takes the colour of the element it replaces, so the marking colour
            // 9928 is gone from the buffer. The original point survives only in PickedStartX and
            // PickedStartY.
            EXPECT_EQ(Rec(1).Colour, 7);
            EXPECT_EQ(Rec(1).Value[1], 8.0);
            EXPECT_EQ(m.Read.ChainStartX, 8.0);
            EXPECT_EQ(m.Read.PickedStartX, 5.0);
            EXPECT_EQ(m.Read.PickedStartY, 5.0);
            EXPECT_EQ(Rec(2).Value[1], 8.0);
            EXPECT_EQ(Rec(2).Value[5], 9.0);
        } else {
            ASSERT_EQ(m.Buffer.Count(), 3) << c.name;
            EXPECT_EQ(Rec(1).Colour, ChainStartFromPoint) << c.name;
            EXPECT_EQ(m.Read.PickedStartX, NoPickedStart) << c.name;
        }
    }
}

TEST_F(ChainReader, PickedStartBeforeAnArcStartsAtTheArcsEnd) {
    // The arc runs from 270 to 90 degrees round (10, 5) and so ends at (10, 10). The new start
    // takes that end, the arc's z of 0.5 and its colour 4.
    WriteChain("00002.CB$", {"9,5.0,5.0,0.0,9928,1", "2,10.0,10.0,10.0,5.0,0.5,5.0,270.0,90.0,4,1",
                             "1,0.0,10.0,0.0,7,1"});
    m.Run.ProfileRun = 1;
    m.Parameter(15) = OperationProfile;
    m.Parameter(16) = CompensationRight;
    ASSERT_TRUE(Read("00002.CB$"));
    ASSERT_EQ(m.Buffer.Count(), 2);
    EXPECT_EQ(Rec(1).Value[1], 10.0);
    EXPECT_EQ(Rec(1).Value[2], 10.0);
    EXPECT_EQ(Rec(1).Value[3], 0.5);
    EXPECT_EQ(Rec(1).Colour, 4);
    EXPECT_EQ(m.Read.ChainLayer, 1);
}

// The middle angle is the start plus half the sweep, brought back below 360. From 300
// counter-clockwise to 180 is 240 degrees, so the middle is 300 + 120 = 420, or 60. A negative
// radius runs clockwise: from 270 down to 0 the middle is 135.
TEST_F(ChainReader, SplitArcsOnReadHalvesArcsOverHalfATurn) {
    const struct {
        const char* arc;
        int records;
        double firstEnd, secondStart, secondEnd;
    } cases[] = {
        {"2,10.0,-10.0,0.0,0.0,0.0,10.0,0.0,270.0,7,0", 2, 135, 135, 270},
        {"2,10.0,0.0,0.0,0.0,0.0,-10.0,270.0,0.0,7,0", 2, 135, 135, 0},
        {"2,-10.0,0.0,0.0,0.0,0.0,10.0,300.0,180.0,7,0", 2, 60, 60, 180},  // across 0 degrees
        {"2,0.0,10.0,0.0,0.0,0.0,10.0,0.0,90.0,7,0", 1, 90, 0, 90},
        {"2,10.0,0.0,0.0,0.0,0.0,10.0,0.0,360.0,7,0", 2, 180, 180, 360},  // a full circle
    };
    m.Read.SplitArcsOnRead = true;
    for (const auto& c : cases) {
        WriteChain("00001.CB$", {"9,10.0,0.0,0.0,7,0", c.arc});
        ASSERT_TRUE(Read("00001.CB$")) << c.arc;
        ASSERT_EQ(m.Buffer.Count(), 1 + c.records) << c.arc;
        // An arc that stays whole has no second half to compare, so the angles in its row are not
        // checked.
        if (c.records == 1) continue;
        EXPECT_NEAR(Rec(2).Value[8], c.firstEnd, 1e-9) << c.arc;
        const double a = c.firstEnd * Pi / 180;
        EXPECT_NEAR(Rec(2).Value[1], 10 * std::cos(a), 1e-9) << c.arc;
        EXPECT_NEAR(Rec(2).Value[2], 10 * std::sin(a), 1e-9) << c.arc;
        EXPECT_NEAR(Rec(3).Value[7], c.secondStart, 1e-9) << c.arc;
        EXPECT_EQ(Rec(3).Value[8], c.secondEnd) << c.arc;
        // Both halves keep the sign of the radius as well as its size; a lost sign would turn one
        // half the other way round.
        EXPECT_EQ(Rec(3).Value[6], Rec(2).Value[6]) << c.arc;
    }
}

TEST_F(ChainReader, TaperAndReadModesDecideTheZ) {
    WriteChain("00001.CB$", {"9,0.0,0.0,4.0,23,0", "1,10.0,0.0,-2.0,23,0", "1,10.0,10.0,-3.0,7,0"});
    // In a taper read the first line starts at its own z of -2, where an ordinary read would give
    // it the start record's 4. The next line starts at -2, the z before it, not at its own -3.
    // Mode 1 puts only the chain's start at 0, and mode 2 puts the start z of all three records
    // there.
    const struct {
        int mode;
        double startZ, taperStartZ, nextStartZ;
    } cases[] = {{0, 4, -2, -2}, {1, 0, -2, -2}, {2, 0, 0, 0}};
    for (const auto& c : cases) {
        m.Read.ChainReadMode = c.mode;
        ASSERT_TRUE(Read("00001.CB$"));
        EXPECT_TRUE(m.Read.TaperRead);
        EXPECT_EQ(Rec(1).Value[3], c.startZ) << c.mode;
        EXPECT_EQ(Rec(2).Value[3], c.taperStartZ) << c.mode;
        EXPECT_EQ(Rec(3).Value[3], c.nextStartZ) << c.mode;
    }
    // The mode is still 2 from the last pass. TaperRead was true after that read, so this one
    // shows that each read decides the flag anew.
    WriteChain("00002.CB$", {"9,0.0,0.0,0.0,7,0", "1,1.0,0.0,0.0,7,0"});
    ASSERT_TRUE(Read("00002.CB$"));
    EXPECT_FALSE(m.Read.TaperRead);
}

TEST_F(ChainReader, AppendKeepsTheChainsAlreadyLoaded) {
    WriteChain("00001.CB$", {"9,0.0,0.0,0.0,7,0", "1,1.0,0.0,0.0,7,0"});
    WriteChain("00002.CB$", {"9,5.0,5.0,0.0,7,1", "1,6.0,5.0,0.0,7,1", "1,6.0,6.0,0.0,7,1"});
    ASSERT_TRUE(Read("00001.CB$"));
    // The buffer keeps its two records and the three new ones follow, so the second chain's start
    // record lands at 3.
    m.Read.Append = true;
    ASSERT_TRUE(Read("00002.CB$"));
    ASSERT_EQ(m.Buffer.Count(), 5);
    EXPECT_EQ(Rec(3).Kind, 9);
    EXPECT_EQ(Rec(4).Value[1], 5.0);  // the second chain starts from its own start
}

TEST_F(ChainReader, DamagedFilesAreReportedAndChangeNothing) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02zz\r\n"},
        {"no start record", "1,10.0,0.0,0.0,7,0\r\n"},
        {"truncated arc", "9,0.0,0.0,0.0,7,0\r\n2,10.0,10.0,10.0\r\n"},
        {"torn line", "9,0.0,0.0,0.0,7,0\r\n1,10.0\r\n"},
        {"text in a number", "9,0.0,0.0,0.0,7,0\r\n1,1O.0,0.0,0.0,7,0\r\n"},
        {"absurd number", "9,0.0,0.0,0.0,7,0\r\n1,1e300,0.0,0.0,7,0\r\n"},
        {"colour beyond a short", "9,0.0,0.0,0.0,40000,0\r\n"},
        {"layer beyond a short", "9,0.0,0.0,0.0,7,0\r\n1,1.0,0.0,0.0,7,-32769\r\n"},
        {"arc layer beyond a short", "9,0,0,0,7,0\r\n2,10,10,10,0,0,0,0,90,7,1e8\r\n"},
    };
    // A sound chain is loaded first and Append left on, so the count must stay at 2. Several of
    // the bad files open with a good start record, which would show up as a third record if
    // anything read before the damage were kept.
    WriteChain("00001.CB$", {"9,0.0,0.0,0.0,7,0", "1,1.0,0.0,0.0,7,0"});
    ASSERT_TRUE(Read("00001.CB$"));
    m.Read.Append = true;
    for (const auto& c : cases) {
        ui.messages.clear();
        work.Write("00009.CB$", c.bytes);
        EXPECT_FALSE(Read("00009.CB$")) << c.name;
        EXPECT_EQ(m.Buffer.Count(), 2) << c.name;
        ASSERT_EQ(ui.messages.size(), 1u) << c.name;
        EXPECT_NE(ui.messages[0].text.find("00009.CB$"), std::string::npos) << c.name;
        EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::ChainError)) << c.name;
        // Damage and Esc both make the read return false; this code stays 0 for damage, which
        // tells the two apart.
        EXPECT_EQ(m.Read.ChainReadCancelled, 0) << c.name;
    }
    // A missing file reads as empty, without a word.
    ui.messages.clear();
    // With Append off the read empties the buffer even though it finds no file, so the two records
    // loaded earlier go.
    m.Read.Append = false;
    EXPECT_FALSE(Read("00042.CB$"));
    EXPECT_EQ(m.Buffer.Count(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

// A field that is no number, or one no double holds, refuses the file as other damage does:
// read as 0 or as its leading digits it would be a cut nobody drew. "@" marks the field: a
// line's X, a start's colour, an arc's radius.
TEST_F(ChainReader, AFieldThatHoldsNoNumberRefusesTheFile) {
    const char* const places[] = {
        "9,0.0,0.0,0.0,7,0\r\n1,@,0.0,0.0,7,0\r\n",
        "9,0.0,0.0,0.0,@,0\r\n1,1.0,0.0,0.0,7,0\r\n",
        "9,0,0,0,7,0\r\n2,10,10,10,@,0,0,0,90,7,1\r\n",
    };
    WriteChain("00001.CB$", {"9,0.0,0.0,0.0,7,0", "1,1.0,0.0,0.0,7,0"});
    ASSERT_TRUE(Read("00001.CB$"));
    m.Read.Append = true;
    for (const char* place : places) {
        // Each bad text is tried in each place, on a fresh copy of the template because the marker
        // is replaced in it.
        for (const auto& bad : platform::testing::BadNumberFields) {
            std::string bytes = place;
            bytes.replace(bytes.find('@'), 1, bad.text);
            SCOPED_TRACE(bytes);
            ui.messages.clear();
            work.Write("00009.CB$", bytes);
            EXPECT_FALSE(Read("00009.CB$"));
            EXPECT_EQ(m.Buffer.Count(), 2);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].text.find("00009.CB$"), std::string::npos);
            EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::ChainError));
        }
    }
    // Chain files leave a value out for 0.
    ui.messages.clear();
    m.Read.Append = false;
    // The start's X and the line's X and z are left empty. An empty field still counts as a field,
    // so the 5.0 stays the line's Y.
    work.Write("00009.CB$", "9,,0.0,0.0,7,0\r\n1,,5.0,,7,0\r\n");
    ASSERT_TRUE(Read("00009.CB$"));
    ASSERT_EQ(m.Buffer.Count(), 2);
    EXPECT_EQ(Rec(2).Value[4], 0.0);
    EXPECT_EQ(Rec(2).Value[5], 5.0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ChainReader, EscDuringTheReadCancelsIt) {
    WriteChain("00004.CB$", SquareLines(60));
    host.escAtYield = 2;
    EXPECT_FALSE(Read("00004.CB$"));
    EXPECT_EQ(m.Read.ChainReadCancelled, ChainReadCancelledCode);
    EXPECT_EQ(m.Buffer.Count(), 25);  // stopped after the second progress round
    // The next read starts afresh.
    host.escAtYield = 0;
    EXPECT_TRUE(Read("00004.CB$"));
    EXPECT_EQ(m.Read.ChainReadCancelled, 0);
    EXPECT_EQ(d.Command.AbortFlag, 0);
}

TEST_F(ChainReader, ChainFilesComeSortedWhateverTheCaseOfTheExtension) {
    work.Write("00010.CB$", "");
    work.Write("00002.cb$", "");
    work.Write("00007.CB$", "");
    // A name that goes on after the extension is not a chain file, and neither is one with another
    // extension. The files are empty, so the list goes by name alone, and each name comes back in
    // the case it was written in.
    work.Write("00001.CB$.new-12", "");
    work.Write("Tolmara 2000.ln$", "");
    EXPECT_EQ(ChainFileNames(work.Path()), (std::vector<std::string>{"00002.cb$", "00007.CB$", "00010.CB$"}));
    EXPECT_TRUE(ChainFileNames("").empty());
}

}  // namespace
}  // namespace draw::testing
