// The path commands and the shape exchange file, byte for byte against the worked examples,
// and the hand-over to the drawing program.
#include "shape/shape_output.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text_lines.h"
#include "shape/shape_text.h"
#include "shape_harness.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>


namespace shape {
namespace {

using testing::Harness;

// The expected files are read as raw bytes, so their CR LF line ends take part in the comparison.
std::string Golden(const std::string& name) { return testing::ReadBytes(std::string(TEST_DATA_DIR) + "/" + name); }

TEST(ShapeOutput, RecordNumbers) {
    // A whole number gets .0 and a fraction below 1 has no zero before its point. Values are
    // rounded to five decimals, so 0.000001 becomes 0.0 while 0.00002 survives. Large values are
    // written out with zeros after their leading digits and without an exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0.0"},          {10, "10.0"},       {2.5, "2.5"},       {-0.5, "-.5"},
                 {1.23456789, "1.23457"}, {0.000001, "0.0"}, {0.00002, ".00002"}, {-12.000004, "-12.0"},
                 {123456.5, "123456.5"}, {0.5, ".5"}, {999999999999999, "999999999999999.0"},
                 {1e15, "1000000000000000.0"}, {-2.5e20, "-250000000000000000000.0"},
                 {1.23456789012345678e17, "123456789012346000.0"}};
    for (const auto& c : cases) EXPECT_EQ(RecordNumber(c.value), c.text) << c.value;
    // However large, the number reads back as itself.
    for (double v : {1e15, 7.5e18, -1e300, 1.7e308})
        EXPECT_DOUBLE_EQ(platform::Val(RecordNumber(v)), v) << v;
}

TEST(ShapeOutput, WorkedExamplesGiveTheExactFile) {
    const struct {
        const char* macro;
        const char* golden;
    } cases[] = {
        {"P1X0Y0\nP2X10Y0\nP3X0Y10\nSTART P1\nMOVE P2 P3 P1\nEND", "triangle.tlm"},
        {"P1X10Y0\nP2X0Y10\nC1X0Y0R10\nMOVE P1 C-1 P2\nEND", "line_and_clockwise_arc.tlm"},
        {"P1X10Y0\nP2X20Y5\nSTART P1\nSWAPXZ 100\nMOVE P2\nEND", "swap_xz.tlm"},
    };
    for (const auto& c : cases) {
        Harness h;
        EXPECT_EQ(h.Run(c.macro), RunEnd::HandOver) << c.golden;
        std::string error;
        // A run that ends in HandOver leaves SHAPE.TLM to its caller, so the test has to write the
        // files itself before it can read the shape back.
        ASSERT_TRUE(WriteOutputFiles(h.state, error)) << error;
        EXPECT_EQ(h.Shape(), Golden(c.golden)) << c.golden;
    }
}

TEST(ShapeOutput, PathWalkRules) {
    // The path starts at the origin and a step of no length writes nothing. The layer is held
    // between 0 and 9: 12 becomes 9 and -3 becomes 0. Without COLOUR and LAYER a record carries
    // colour 12 and layer 1. PASS loses the blank inside its text as well as the one in front of
    // it.
    const struct {
        const char* what;
        const char* macro;
        const char* shape;
    } cases[] = {
        {"a first MOVE starts at the origin", "P1X3Y4\nMOVE P1", "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 12,1,1\r\n"},
        {"nothing for a point at the origin", "P1X0Y0\nMOVE P1", ""},
        {"START writes only the arc", "P1X10Y0\nP2X0Y10\nC1X0Y0R10\nSTART P1 C1 P2",
         "ARC     0.0,0.0,0.0,10.0,0.0,90.0,1,12,1,1\r\n"},
        {"a repeated point writes nothing", "P1X3Y4\nMOVE P1 P1", "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 12,1,1\r\n"},
        {"an undefined point ends the walk", "P1X3Y4\nMOVE P1 P7 P1", "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 12,1,1\r\n"},
        {"colour and layer", "COLOUR 5\nLAYER 12\nP1X1Y1\nMOVE P1", "LINE    0.0,0.0,0.0,1.0,1.0,0.0, 5,9,1\r\n"},
        {"layer below 0", "LAYER -3\nP1X1Y1\nMOVE P1", "LINE    0.0,0.0,0.0,1.0,1.0,0.0, 12,0,1\r\n"},
        {"a marked point is a POINT record", "P1X1Y1\nP2X2Y1\nSTART P1\nMOVE P2T", "POINT   2.0,1.0,0.0, 12,1,1\r\n"},
        {"PASS copies its text", "PASS TEXT 1,2", "TEXT1,2\r\n"},
    };
    for (const auto& c : cases) {
        Harness h;
        // These macros have no END, so the run returns and has written SHAPE.TLM by itself. That
        // is why no call for writing the files is needed here.
        h.Run(c.macro);
        EXPECT_EQ(h.Shape(), c.shape) << c.what;
    }
}

TEST(ShapeOutput, PointFileBecomesPointsAndRecords) {
    Harness h;
    // The three points use three notations: blanks, letters and a comma. A missing Z becomes 0,
    // and the empty line takes no number, so 7,8 on the fourth line is point 3.
    h.folder.Write("HOLES.DOC", "10 20\r\nX5Y6Z1\r\n\r\n7,8\r\n");
    h.interpreter.RunCommand("LOAD " + h.folder.Path() + "HOLES.DOC");
    EXPECT_EQ(h.Shape(), "POINT   10.0,20.0,0.0, 12,1,1\r\nPOINT   5.0,6.0,1.0, 12,1,1\r\nPOINT   7.0,8.0,0.0, 12,1,1\r\n");
    EXPECT_EQ(h.P(3)[0], 7);
    EXPECT_EQ(h.host.Last(), "Loaded Points 1 - 3");
}

TEST(ShapeOutput, GeometryFileDefinesElements) {
    Harness h;
    h.folder.Write("PART.GEO",
                   "WINDOW  0,0,100,100\r\nELEMENTS 3\r\nLAYER   1\r\nPOINT   1.5,2.5,0.0, 12,1,1\r\n"
                   "LINE    0.0,0.0,0.0,10.0,0.0,0.0, 12,1,1\r\nARC     5.0,5.0,0.0,2.0,0.0,90.0,1,12,1,1\r\n");
    // The WINDOW, ELEMENTS and LAYER lines define no element. The others are numbered by kind, so
    // the first POINT, LINE and ARC become P1, L1 and C1.
    h.interpreter.RunCommand("LOAD " + h.folder.Path() + "PART.GEO");
    EXPECT_EQ(h.P(1)[0], 1.5);
    EXPECT_NEAR(h.L(1)[2], 0, 1e-12);
    // The third number of a circle is its radius, taken from the fourth value of the ARC record,
    // after the centre's X, Y and Z.
    EXPECT_EQ(h.C(1)[2], 2);
    EXPECT_EQ(h.host.Last(), "Finished Load");
}

// Plays the receiving program. It keeps the last message even when answers is false, so a test can
// tell a message that found no receiver from one that was not sent.
struct FakeChannel : HandOverChannel {
    bool answers = true;
    std::string program, text;
    bool Send(const std::string& p, const std::string& t) override {
        program = p;
        text = t;
        return answers;
    }
};

TEST(ShapeOutput, HandOverWritesTheFileThenTellsTheDrawingProgram) {
    Harness h;
    h.state.TechnologyMode = "burn";
    // An older run's file in another spelling is the one replaced.
    h.folder.Write("Shape.tlm", "old");
    // END does not write the shape; the file appears when HandOverShape is called below.
    ASSERT_EQ(h.Run("P1X3Y4\nMOVE P1\nEND"), RunEnd::HandOver);
    FakeChannel channel;
    EXPECT_EQ(HandOverShape(h.state, channel, h.ui), HandOverResult::Delivered);
    EXPECT_EQ(channel.program, "Toldraw");
    EXPECT_EQ(channel.text, "LoadShape|");
    // The lookup ignores the spelling of the name, so one hit proves that the older Shape.tlm was
    // replaced and no second file stands beside it.
    EXPECT_EQ(platform::ListFiles(h.folder.Path(), "shape.tlm").size(), 1u);
    std::string shape;
    ASSERT_TRUE(platform::ReadFileBytes(platform::ResolvePath(h.folder.Path() + "Shape.tlm"), shape));
    EXPECT_EQ(shape, "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 12,1,1\r\n");
    // The recorded macro has MOVE without its blank and leaves out END.
    EXPECT_EQ(h.folder.Read("SHAPE.GEO"), "P1X3Y4\r\nMOVEP1\r\n");

    // With nobody answering, the user is told in a box, but the written shape file stays as it
    // was.
    channel.answers = false;
    EXPECT_EQ(HandOverShape(h.state, channel, h.ui), HandOverResult::NoReceiver);
    ASSERT_FALSE(h.ui.messages.empty());
    EXPECT_EQ(h.ui.messages.back().title, "Error");
    EXPECT_EQ(h.Shape(), shape);
}

TEST(ShapeOutput, AShapeFolderThatCannotBeWrittenIsReported) {
    Harness h;
    // The folder is changed after Harness has prepared the state, so the run itself goes well and
    // fails at its end, when it writes the shape.
    h.state.ShapeFolder = h.folder.Path() + "missing/";
    EXPECT_EQ(h.Run("P1X1Y1"), RunEnd::Returned);
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_EQ(h.ui.messages[0].title, "Unexpected Error");
    EXPECT_NE(h.ui.messages[0].text.find("missing/SHAPE.TLM"), std::string::npos) << h.ui.messages[0].text;
    FakeChannel channel;
    // The failed write asks whether to retry; this scripted Cancel gives up, which leads to
    // NotWritten.
    h.ui.answers.push_back(platform::MsgAnswer::Cancel);
    EXPECT_EQ(HandOverShape(h.state, channel, h.ui), HandOverResult::NotWritten);
    EXPECT_TRUE(channel.text.empty());  // nothing is announced that is not on the disk
}

// The user frees space while the failure is shown, then presses Retry.
struct FreeingUi : platform::testing::ScriptedUiHost {
    // Writes fail as long as this object lives. Holding it by pointer lets the message box end the
    // failure in the middle of HandOverShape.
    std::unique_ptr<platform::ScopedWriteFailure> fullDisk;
    platform::MsgAnswer MessageBox(const std::string& text, const std::string& title, platform::MsgButtons buttons,
                                   platform::MsgIcon icon) override {
        // The base class records the message for the test; the answer it gives is not used.
        ScriptedUiHost::MessageBox(text, title, buttons, icon);
        // The failure has to end before Retry is returned. Otherwise the next write would fail
        // too, and as this box gives no other answer, the retries would not end.
        fullDisk.reset();
        return platform::MsgAnswer::Retry;
    }
};

TEST(ShapeOutput, AFailedHandOverWriteCanBeRetried) {
    Harness h;
    ASSERT_EQ(h.Run("P1X3Y4\nMOVE P1\nEND"), RunEnd::HandOver);
    FreeingUi ui;
    // Set up after the macro has run, so that it is the hand-over's write that meets the full
    // disk.
    ui.fullDisk = std::make_unique<platform::ScopedWriteFailure>(0, ENOSPC);
    FakeChannel channel;
    EXPECT_EQ(HandOverShape(h.state, channel, ui), HandOverResult::Delivered);
    // One message means that the second attempt succeeded without asking again.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, platform::MsgButtons::RetryCancel);
    EXPECT_NE(ui.messages[0].text.find("No space left on device"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(h.Shape(), "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 12,1,1\r\n");
    EXPECT_EQ(channel.text, "LoadShape|");
}

TEST(ShapeOutput, OnlyTheHandedOverFileIsSynced) {
    Harness h;
    // The counter may already hold syncs from elsewhere, so the test compares against its value at
    // the start instead of against zero.
    const long long before = platform::FileSyncCount();
    // The state lives on between the runs. The first MOVE P1 goes from the origin to 3,4; in the
    // later runs the path is already there, so they add nothing and the file keeps its single
    // LINE.
    for (int run = 0; run < 3; ++run) EXPECT_EQ(h.Run("P" + std::to_string(run + 1) + "X3Y4\nMOVE P1"), RunEnd::Returned);
    EXPECT_EQ(platform::FileSyncCount(), before);
    EXPECT_EQ(h.Shape(), "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 12,1,1\r\n");  // still written at every run end
    FakeChannel channel;
    EXPECT_EQ(HandOverShape(h.state, channel, h.ui), HandOverResult::Delivered);
    EXPECT_EQ(platform::FileSyncCount(), before + 1);
}

TEST(ShapeOutput, ARunAfterAFailedHandOverBuildsTheShapeOnce) {
    Harness h;
    EXPECT_EQ(h.Run("P1X1Y1\nMOVE P1"), RunEnd::Returned);  // an earlier run's work stays
    h.state.Answers = {"kept"};
    // A full copy, taken between the two runs, so it holds point 1 and the first line but nothing
    // of the run that follows.
    const ShapeState start = h.state;
    ASSERT_EQ(h.Run("P2X3Y4\nMOVE P2\nEND"), RunEnd::HandOver);
    h.state.Answers = {"typed"};
    // Everything of the failed run is taken back except the answers, which keep what the user has
    // typed since.
    ReturnToRunStart(h.state, start);
    EXPECT_EQ(h.state.Answers, std::vector<std::string>{"typed"});
    EXPECT_FALSE(h.state.Elements.PointDefined(2));
    EXPECT_TRUE(h.state.Elements.PointDefined(1));
    // The path is back at 1,1 and point 2 is undefined, so the same macro adds one line from 1,1
    // to 3,4. Left over from the failed run, the path would already stand at 3,4.
    ASSERT_EQ(h.Run("P2X3Y4\nMOVE P2\nEND"), RunEnd::HandOver) << h.host.Last();
    EXPECT_EQ(h.state.ExchangeText,
              "LINE    0.0,0.0,0.0,1.0,1.0,0.0, 12,1,1\r\nLINE    1.0,1.0,0.0,3.0,4.0,0.0, 12,1,1\r\n");
}

// The drawing program keeps no value beyond its limit and drops the element that has one.
TEST(ShapeOutput, RecordsBeyondTheDrawingsLimitAreFound) {
    // The limit itself is still allowed: 900000000 passes and 900000000.00001 does not. The sign
    // does not matter, so a radius of -950000000 is beyond it. The first record found comes back
    // without its line end, and an empty text means there is none.
    const struct {
        const char* shape;
        const char* beyond;
    } cases[] = {
        {"LINE    0.0,0.0,0.0,900000000.0,-900000000.0,0.0, 12,1,1\r\n", ""},
        {"LINE    0.0,0.0,0.0,900000000.00001,0.0,0.0, 12,1,1\r\n",
         "LINE    0.0,0.0,0.0,900000000.00001,0.0,0.0, 12,1,1"},
        {"POINT   1.0,2.0,0.0, 12,1,1\r\nPOINT   1.0,2.0,-1000000000.0, 12,1,1\r\n",
         "POINT   1.0,2.0,-1000000000.0, 12,1,1"},
        {"ARC     0.0,0.0,0.0,-950000000.0,0.0,0.0,1,12,1,1\r\n", "ARC     0.0,0.0,0.0,-950000000.0,0.0,0.0,1,12,1,1"},
        // Colour and layer are no values of the element.
        {"POINT   1.0,2.0,0.0,1000000000,1,1\r\n", ""},
        {"TEXT1000000000,2\r\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstRecordBeyondLimit(c.shape), c.beyond) << c.shape;
}

TEST(ShapeOutput, AShapeBeyondTheDrawingsLimitIsShownAndNotHandedOver) {
    Harness h;
    h.state.TechnologyMode = "burn";
    ASSERT_EQ(h.Run("P1X3Y4\nMOVE P1"), RunEnd::Returned);
    const std::string before = h.Shape();
    // The bracket gives a radius of 1000000000. P2 lies on the circle at 0 degrees, and going from
    // P2 round C1 back to P2 is the full circle, written with 0.0 for both angles.
    ASSERT_EQ(h.Run("C1X0Y0R(1000000*1000)\nP2C1A0\nSTART P2\nMOVE C1 P2\nEND"), RunEnd::HandOver);
    FakeChannel channel;
    EXPECT_EQ(HandOverShape(h.state, channel, h.ui), HandOverResult::BeyondLimit);
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_EQ(h.ui.messages[0].text,
              "The shape was not handed over: the drawing program keeps no value beyond 900000000:\n\n"
              "ARC     0.0,0.0,0.0,1000000000.0,0.0,\n0.0,1,12,1,1\n\n"
              "Correct the values and run the macro again; the values typed are kept.");
    EXPECT_TRUE(channel.text.empty());
    // The file still holds the earlier run's shape, so the limit is checked before anything is
    // written.
    EXPECT_EQ(h.Shape(), before);
}

// A value of hundreds of digits stands in the box whole, in lines short enough to be read:
// the box would otherwise cut it at its edge.
TEST(ShapeOutput, ARecordOfHundredsOfDigitsIsShownWholeInShortLines) {
    Harness h;
    h.state.TechnologyMode = "burn";
    ASSERT_EQ(h.Run("C1X0Y0R(1E300)\nP2C1A0\nSTART P2\nMOVE C1 P2\nEND"), RunEnd::HandOver);
    const std::string record = FirstRecordBeyondLimit(h.state.ExchangeText);
    ASSERT_GT(record.size(), 250u) << record;
    FakeChannel channel;
    EXPECT_EQ(HandOverShape(h.state, channel, h.ui), HandOverResult::BeyondLimit);
    ASSERT_EQ(h.ui.messages.size(), 1u);
    const std::string& text = h.ui.messages[0].text;
    // The record stands between the first and the last empty line of the message, so it can be cut
    // out without knowing the words around it.
    const size_t from = text.find("\n\n") + 2, to = text.rfind("\n\n");
    std::string joined;
    for (const std::string& line : platform::SplitLines(text.substr(from, to - from))) {
        EXPECT_LE(line.size(), BoxLineLength) << line;
        joined += line;
    }
    // The lines are joined with nothing between them, which proves that the breaks were put in
    // without losing a character.
    EXPECT_EQ(joined, record);
    // Short values are not split: the lines break after a comma where one falls in them.
    EXPECT_EQ(InLinesOf("LINE    1.0,22.0,333.0", 14), "LINE    1.0,\n22.0,333.0");
    // The first 14 characters end inside the long number, so the line goes back to the comma after
    // 0.0. The next example has no comma and is cut hard after 8 characters.
    EXPECT_EQ(InLinesOf("ARC     0.0,123456789", 14), "ARC     0.0,\n123456789");
    EXPECT_EQ(InLinesOf("12345678901234567890", 8), "12345678\n90123456\n7890");
    EXPECT_EQ(InLinesOf("POINT   1.0,2.0", 60), "POINT   1.0,2.0");
}

// The fillet of a corner whose upright edge the arc meets a hair below the centre's line:
// that end lies at 0 degrees, there and back, never at 360.
TEST(ShapeOutput, AFilletArcEndsAtZeroDegrees) {
    Harness h;
    // The lines are y=50 and x=100, so a radius of 12 puts the centre at 88,62. The arc touches
    // the first line at 88,50, which is 270 degrees, and the second at 100,62, which is 0. The way
    // back has the radius negative and the two angles exchanged.
    ASSERT_EQ(h.Run("P1X100Y50\nL1P1A0\nL2P1A90\nC1L1L2R12\nP2L1C1\nP3L2C1\nSTART P2\nMOVE C1 P3\nMOVE C-1 P2"),
              RunEnd::Returned)
        << h.host.Last();
    EXPECT_EQ(h.Shape(),
              "ARC     88.0,62.0,0.0,12.0,270.0,0.0,1,12,1,1\r\n"
              "ARC     88.0,62.0,0.0,-12.0,0.0,270.0,1,12,1,1\r\n");
}

TEST(ShapeOutput, HandOverPrograms) {
    EXPECT_EQ(HandOverProgram("burn"), "Toldraw");
    EXPECT_EQ(HandOverProgram("mill"), "Tolcarve");
    EXPECT_EQ(HandOverProgram("bur5"), "Tolmara V5 Burn");
    // A mode without a program of its own is added to the end of the common name, so an empty mode
    // leaves that name alone.
    EXPECT_EQ(HandOverProgram(""), "Geometry Module TLM-V3-");
    EXPECT_EQ(HandOverProgram("cut1"), "Geometry Module TLM-V3-cut1");
}

}  // namespace
}  // namespace shape
