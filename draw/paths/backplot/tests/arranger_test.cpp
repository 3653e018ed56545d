/*
 * Checks the arranger on real files: a toolpath is split into one file per operation, the table of
 * operations is edited, and the toolpath is written again from both. The first tests call the
 * split and rewrite functions directly; the ArrangerWindowList tests reach the same results
 * through the list, down to the same golden file. The last ones replay operation files into a
 * canvas that records its calls as text. Each fixture test works on its own copy of a
 * two-operation toolpath in a temporary folder, so the test data is not changed.
 */
#include "draw/paths/backplot/arranger.h"
#include "draw/paths/backplot/arranger_list.h"
#include "draw/paths/backplot/operation_thumbnail.h"
#include "platform/testing/scripted_ui_host.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace draw {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CRLF line ends, so comparisons are byte for byte. A file that cannot be
// opened reads as an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a fresh job.pst. The folder name holds the process id, so test processes running
// side by side do not share files.
class Arranger : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("arranger_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The slash belongs to work, because file names are appended to it directly.
        work = dir.string() + "/";
        toolpath = work + "job.pst";
        // copy_file throws if the target exists, so this relies on TearDown having removed the
        // folder of the test before.
        fs::copy_file(std::string(TEST_DATA_DIR) + "/two_operations.pst", toolpath);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string work, toolpath;
    ArrangerState a;
};

// The split must lose nothing: the operation files joined in order equal the toolpath. File
// numbers start at 1 and table indexes at 0, so file 2 belongs to OperationTable[1].
TEST_F(Arranger, SplitGivesOneFileAndEntryPerOperation) {
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    ASSERT_EQ(a.OperationCount, 2);
    EXPECT_EQ(Read(OperationFilePath(work, 1)).substr(0, 4), "15\r\n");
    EXPECT_EQ(Read(OperationFilePath(work, 2)).substr(0, 11), "15\r\nHoles\r\n");
    EXPECT_EQ(Read(OperationFilePath(work, 1)) + Read(OperationFilePath(work, 2)), Read(toolpath));
    const OperationEntry& first = a.OperationTable[0];
    const OperationEntry& second = a.OperationTable[1];
    EXPECT_EQ(first.Comment, "Plate");
    EXPECT_EQ(second.Comment, "Holes");
    EXPECT_EQ(first.Offset, 1);
    EXPECT_EQ(second.Offset, 2);
    EXPECT_EQ(first.Feedrate, 1000);
    EXPECT_EQ(second.Feedrate, 800);
    EXPECT_EQ(a.ProgramNumber, "1");
    EXPECT_FLOAT_EQ(a.Version, 2.153f);
    KillPaths(work);
    EXPECT_FALSE(fs::exists(OperationFilePath(work, 1)));
}

// The order of the table, not the numbers of the operation files, decides the order in the written
// toolpath. The edits go to the entries after the swap, so index 0 is the second operation of the
// file.
TEST_F(Arranger, RewriteOfSwappedEditedOperationsEqualsTheGoldenFile) {
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    std::swap(a.OperationTable[0], a.OperationTable[1]);
    a.OperationTable[0].Feedrate = 500;   // the holes, now first
    a.OperationTable[0].Comment = "Holes first";
    a.OperationTable[1].Excluded = -1;    // written like any other
    a.OperationTable[1].HomeX = 5;
    const RewriteResult r = RewriteToolpath(toolpath, a);
    ASSERT_TRUE(r.Written) << r.Error;
    EXPECT_EQ(Read(toolpath), Read(std::string(TEST_DATA_DIR) + "/two_operations_arranged.pst"));
    EXPECT_EQ(a.CurrentToolNumber, 1);
}

// The second file is the one removed, so the failure comes although the first operation is there,
// and even then the toolpath must keep its old bytes.
TEST_F(Arranger, MissingOperationFileLeavesTheToolpathAsItWas) {
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    const std::string before = Read(toolpath);
    fs::remove(OperationFilePath(work, 2));
    const RewriteResult r = RewriteToolpath(toolpath, a);
    EXPECT_FALSE(r.Written);
    EXPECT_NE(r.Error.find("Could Not find Expected Path"), std::string::npos);
    EXPECT_EQ(Read(toolpath), before);
}

// Only the count is set to 0 while the table keeps its entries: the rewrite goes by
// OperationCount.
TEST_F(Arranger, NoOperationLeftDeletesTheToolpath) {
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    a.OperationCount = 0;
    EXPECT_TRUE(RewriteToolpath(toolpath, a).Deleted);
    EXPECT_FALSE(fs::exists(toolpath));
}

// An empty file, a file with too many operations and a file that does not exist each have an
// outcome of their own.
TEST_F(Arranger, EmptyAndOverlongToolpathsAreNotSplit) {
    std::ofstream(toolpath, std::ios::binary | std::ios::trunc).flush();
    EXPECT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Empty);
    // The expected outcome is worked out from MostOperationsSplit: a toolpath with exactly that
    // many operations is still split, one more is refused.
    for (int ends : {169, 170}) {
        std::string text;
        for (int i = 0; i < ends; ++i) text += "15\r\nc\r\n12\r\n1 7 0 1 0 0 0 0 100 0 0 0 0 0 0 0 0 0 2.153\r\n";
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the split reads it.
        std::ofstream(toolpath, std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(SplitToolpath(toolpath, work, a).Outcome,
                  ends > MostOperationsSplit ? SplitOutcome::TooManyOperations : SplitOutcome::Split);
    }
    EXPECT_EQ(SplitToolpath(work + "none.pst", work, a).Outcome, SplitOutcome::Missing);
}

// Lines come in pairs, a code and its data. The data of 15 and 99 is text and keeps its commas;
// the data of the move 0 has 1,5 turned into 1.5.
TEST(DecimalCommas, OnlyNumericDataIsRepaired) {
    const std::string in = "15\r\nCut 1,5 mm\r\n0\r\n0 1,5 2,25 0 0\r\n99\r\nLast,Feed\r\n";
    EXPECT_EQ(RepairDecimalCommas(in), "15\r\nCut 1,5 mm\r\n0\r\n0 1.5 2.25 0 0\r\n99\r\nLast,Feed\r\n");
}

// Moves are written with each value in its shortest form and the operation's feed; a line
// already in that form is copied, any other is written anew, and both must agree.
TEST_F(Arranger, RewrittenMovesTakeTheShortestFormAndTheNewFeed) {
    // The rows form one toolpath in this order, and "0 7 8" takes its last two values, -.5 and 0,
    // from the row before it, so rows cannot be moved freely. The others cover a lost leading
    // zero, -0, an exponent, extra blanks, a surplus field, and the step from 15 to 16 digits,
    // where the value is rounded to 15 and gets an exponent.
    const struct {
        const char *code, *in, *out;
    } cases[] = {
        {"1", "0 10 0 0 700", "0 10 0 0 650"},
        {"1", "0 1 2 3 650", "0 1 2 3 650"},
        {"1", "0 10.50 0.5 0 700", "0 10.5 .5 0 650"},
        {"0", "0  3   4 5 0", "0 3 4 5 0"},
        {"1", "0 -0 1E-05 -.75 700", "0 0 1E-05 -.75 650"},
        {"1", "0 .00001 .25 -0.5 0", "0 1E-05 .25 -.5 0"},  // a feed of 0 stays 0
        {"1", "0 7 8", "0 7 8 -.5 0"},                      // the rest as the line before left it
        {"1", "0 1 2 3 700 9", "0 1 2 3 650"},
        {"1", " 0 1 2 3 650", "0 1 2 3 650"},
        {"1", "0 1 2 3 650 ", "0 1 2 3 650"},
        {"1", "0 123456789012345 2 3 650", "0 123456789012345 2 3 650"},
        {"1", "0 1234567890123456 2 3 650", "0 1.23456789012346E+15 2 3 650"},
        {"3", "0 17 40 60 40 30 0 700", "0 17 40 60 40 30 0 650"},
        {"2", "0 17 40.0 60 40 30 0 0", "0 17 40 60 40 30 0 0"},
    };
    // One data line serves both the opening record 10 and the closing record 12, which adds the
    // version. Its ninth value, 700, is the feed that the moves carry before the edit.
    const std::string tool = "1 7 0 1 0 0 0 1 700 0 0 0 0 0 0 0 0 0";
    std::string in = "15\r\nc\r\n10\r\n" + tool + "\r\n";
    for (const auto& c : cases) in += std::string(c.code) + "\r\n" + c.in + "\r\n";
    in += "12\r\n" + tool + " 2.153\r\n";
    std::ofstream(toolpath, std::ios::binary | std::ios::trunc) << in;
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    a.OperationTable[0].Feedrate = 650;
    ASSERT_TRUE(RewriteToolpath(toolpath, a).Written);
    std::istringstream out(Read(toolpath));
    std::string line;
    // Skips the two records ahead of the moves: 15 with its comment and 10 with the tool data.
    for (int i = 0; i < 4; ++i) std::getline(out, line);
    for (const auto& c : cases) {
        std::getline(out, line);
        // getline stops at the line feed and leaves the carriage return, so it is part of the
        // expected text.
        EXPECT_EQ(line, std::string(c.code) + "\r") << c.in;
        std::getline(out, line);
        EXPECT_EQ(line, std::string(c.out) + "\r") << c.in;
    }
}

// The list as the arranger window drives it, on the two-operation fixture in a toolpath
// folder that is also the work folder.
class ArrangerWindowList : public Arranger {
protected:
    // The base set-up comes first because it gives work and dir their values.
    void SetUp() override {
        Arranger::SetUp();
        settings.WorkFolder = work;
        settings.ToolpathFolder = dir.string();
    }
    // The captions in list order, which shows the order of the operations and their comments in
    // one comparison.
    std::vector<std::string> Captions() const {
        std::vector<std::string> c;
        for (const ArrangerPanel& p : list.Panels()) c.push_back(p.Caption);
        return c;
    }
    MachiningState st;
    MachiningSettings settings;
    platform::testing::ScriptedUiHost ui;
    // Declared last, since members are built in the order of their declaration and the list is
    // given the three before it.
    ArrangerList list{a, st, settings, ui};
};

// Makes the same edits as the direct rewrite test, but through the list, and must end at the same
// golden file.
TEST_F(ArrangerWindowList, EditsMovesAndExclusionsThroughTheListGiveTheGoldenFile) {
    ASSERT_EQ(list.Choose("job"), ChoiceOutcome::Listed);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"1 - Plate", "2 - Holes"}));
    EXPECT_FALSE(list.ToolPanelEnabled());
    list.Select(1);
    EXPECT_EQ(list.ToolBoxes()[FeedrateBox], "800");
    EXPECT_EQ(list.ToolBoxes()[OffsetBox], "2");
    // The second of two operations is selected, so there is no place further down.
    EXPECT_FALSE(list.DownEnabled());
    list.MoveUp();
    // The number in a caption stays with its operation when it moves, and the selection follows it
    // to its new index.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"2 - Holes", "1 - Plate"}));
    EXPECT_EQ(list.Selected(), 0);
    EXPECT_TRUE(list.StoreBox(FeedrateBox, "500"));
    EXPECT_FALSE(list.StoreBox(FeedrateBox, "fast"));  // not a number: the value stays
    EXPECT_TRUE(list.StoreBox(CommentBox, "Holes first"));
    EXPECT_EQ(list.Panels()[0].Caption, "2 - Holes first");
    list.Select(1);
    list.StoreBox(HomeXBox, "5");
    list.SetIncluded(1, false);
    EXPECT_EQ(list.Panels()[1].Thumbnail, 0);  // the plate's picture went with it
    ASSERT_TRUE(list.Ok("job"));
    EXPECT_EQ(Read(toolpath), Read(std::string(TEST_DATA_DIR) + "/two_operations_arranged.pst"));
    // Ok also clears the operation files from the work folder.
    EXPECT_FALSE(fs::exists(OperationFilePath(work, 1)));
    EXPECT_FALSE(list.Included(1));  // the backplot still leaves it out
}

// Follows an exclusion through a move, a second choice of the same job, a choice of another and a
// cancel.
TEST_F(ArrangerWindowList, ExclusionsLastWhileTheSameJobIsChosen) {
    list.Choose("job");
    list.SetIncluded(0, false);
    list.Select(0);
    list.MoveDown();  // the excluded operation keeps its state at its new place
    EXPECT_TRUE(list.Included(0));
    EXPECT_FALSE(list.Included(1));
    list.Choose("job");
    EXPECT_FALSE(list.Included(1));  // the split lists the file order again; flags stay by place
    // The copy has the same content under another name, so it is the change of name that clears
    // the flags.
    fs::copy_file(toolpath, work + "other.pst");
    list.Choose("other");
    EXPECT_TRUE(list.Included(1));
    list.SetIncluded(1, false);
    list.Cancel();
    // Cancel resets the exclusion in the shared state too, and removes the panels and the
    // operation files.
    EXPECT_TRUE(a.OperationTable[1].Excluded == 0);
    EXPECT_TRUE(list.Panels().empty());
    EXPECT_FALSE(fs::exists(OperationFilePath(work, 1)));
}

// Deletes the operations one by one until none is left, then checks that Ok removes the toolpath
// itself.
TEST_F(ArrangerWindowList, DeletingEveryOperationDeletesTheToolpathOnOk) {
    st.ContinueToolpath = 1;
    list.Choose("job");
    list.Select(0);
    list.Delete();
    EXPECT_EQ(list.Selected(), -1);  // the first went: nothing is selected
    EXPECT_FALSE(list.UpEnabled());
    // Delete stays possible without a selection and then takes the first operation, while storing
    // a box needs a selected one.
    EXPECT_TRUE(list.TrashEnabled());
    EXPECT_FALSE(list.StoreBox(CommentBox, "ignored"));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"2 - Holes"}));
    list.Delete();  // the one now first
    EXPECT_TRUE(list.Panels().empty());
    // The flag set at the start of the test is back to 0 once the list is empty.
    EXPECT_EQ(st.ContinueToolpath, 0);
    ASSERT_TRUE(list.Ok("job"));
    EXPECT_FALSE(fs::exists(toolpath));
}

// A name other than the chosen one makes Ok write a new file from the listed operations; the
// toolpath they came from keeps its bytes and its order.
TEST_F(ArrangerWindowList, TypedNameReceivesTheArrangedToolpathOfTheLastChoice) {
    list.Choose("job");
    const std::string before = Read(toolpath);
    list.Select(1);
    list.MoveUp();
    ASSERT_TRUE(list.Ok("copy"));
    EXPECT_EQ(Read(toolpath), before);
    EXPECT_EQ(Read(work + "copy.pst").substr(0, 11), "15\r\nHoles\r\n");
}

TEST_F(ArrangerWindowList, MissingAndOverlongToolpaths) {
    EXPECT_EQ(list.Choose("none"), ChoiceOutcome::Missing);
    std::string text;
    // The <= makes one operation more than the split accepts.
    for (int i = 0; i <= MostOperationsSplit; ++i) text += "15\r\nc\r\n12\r\n1 7 0 1\r\n";
    std::ofstream(toolpath, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(list.Choose("job"), ChoiceOutcome::HandedToEditor);
    // The toolpath is offered to the editor by its full path, and nothing is listed.
    EXPECT_EQ(list.EditorPath(), toolpath);
    EXPECT_TRUE(list.Panels().empty());
}

// A failed Ok shows one message and keeps both panels, and the toolpath on disk is not changed.
TEST_F(ArrangerWindowList, MissingOperationFileAtOkIsReportedAndTheListStays) {
    list.Choose("job");
    const std::string before = Read(toolpath);
    fs::remove(OperationFilePath(work, 1));
    EXPECT_FALSE(list.Ok("job"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Forced Exit");
    EXPECT_EQ(Read(toolpath), before);
    EXPECT_EQ(list.Panels().size(), 2u);
}

// Turns each call into one line of text so that a whole picture compares as a list. An arc reads
// colour, centre, radius with start angle, then end angle. The numbers are cut to integers towards
// zero, so the tests use whole coordinates.
struct RecordingThumbnail : ThumbnailCanvas {
    void Line(double x1, double y1, double x2, double y2, int colour, bool dotted) override {
        calls.push_back((dotted ? "rapid " : "line ") + std::to_string(colour) + " " + Xy(x1, y1) + " " + Xy(x2, y2));
    }
    void Arc(double cx, double cy, double r, double a0, double a1, int colour) override {
        calls.push_back("arc " + std::to_string(colour) + " " + Xy(cx, cy) + " " + Xy(r, a0) + " " + std::to_string(int(a1)));
    }
    static std::string Xy(double x, double y) { return std::to_string(int(x)) + "," + std::to_string(int(y)); }
    std::vector<std::string> calls;
};

TEST_F(Arranger, ThumbnailsDrawEachOperationAndShareOneScale) {
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    platform::testing::ScriptedUiHost ui;
    RecordingThumbnail canvas;
    ThumbnailExtents all;
    EXPECT_EQ(ThumbnailPlot(OperationFilePath(work, 1), &canvas, all, ui), ThumbnailResult::Drawn);
    // The second entry has no length because that move changes only Z, which the plan view does
    // not show. The last one is the return to home.
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{
                                "rapid 12 0,0 10,0", "line 11 10,0 10,0", "line 11 10,0 40,0",
                                "arc 11 40,30 30,270 90", "line 11 40,60 10,60", "rapid 12 10,60 10,60",
                                "rapid 12 10,60 0,0"}));
    // Measured without a canvas into the same extents; the box stays 40 x 60, so the second
    // operation lies within the first.
    ThumbnailPlot(OperationFilePath(work, 2), nullptr, all, ui);
    EXPECT_EQ(all.MaxX, 40);
    EXPECT_EQ(all.MaxY, 60);
    EXPECT_EQ(all.MinX, 0);
    EXPECT_EQ(all.MinY, 0);
    // Fitted with 0.95 of the smaller scale; reversed extents give the same view.
    const ThumbnailView v = PlotZoom(all.MaxX, all.MinX, all.MaxY, all.MinY, 90, 66);
    const ThumbnailView r = PlotZoom(all.MinX, all.MaxX, all.MinY, all.MaxY, 90, 66);
    // 66 / 60 = 1.1 is smaller than 90 / 40 = 2.25, so the height decides.
    EXPECT_FLOAT_EQ(v.Scale, 0.95f * 66 / 60);
    EXPECT_DOUBLE_EQ(v.OffsetX, r.OffsetX);
    EXPECT_DOUBLE_EQ(v.OffsetY, r.OffsetY);
    EXPECT_NEAR(v.OffsetY - 60 * v.Scale, (66 - 60 * v.Scale) / 2, 1e-9);  // the top margin
    // A width of 0.00001 gives a ratio of 9000000, so the height of 10 decides with 66 / 10 = 6.6.
    EXPECT_FLOAT_EQ(PlotZoom(5, 5, 10, 0, 90, 66).Scale, 0.95f * 6.6f);  // no width: 0.00001
}

// A hole or a round part is one arc that ends where it began: the thumbnail shows the whole
// circle and makes room for it.
TEST_F(Arranger, ThumbnailOfAFullCircleShowsTheCircle) {
    // The rapid ends at 60,50, and the arc about 50,50 ends there too: radius 10, both directions
    // 0, so the end becomes 360.
    std::ofstream(work + "$PATH1.pst", std::ios::binary) << "0\r\n0 60 50 0 0\r\n"
                                                            "3\r\n0 0 60 50 50 50 0 0\r\n";
    platform::testing::ScriptedUiHost ui;
    RecordingThumbnail canvas;
    ThumbnailExtents e;
    ThumbnailPlot(work + "$PATH1.pst", &canvas, e, ui);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[1], "arc 11 50,50 10,0 360");
    // The box is the square of the circle, 40 to 60 both ways; the starting point 0,0 does not
    // count.
    EXPECT_EQ(e.MinX, 40);
    EXPECT_EQ(e.MinY, 40);
    EXPECT_EQ(e.MaxX, 60);
    EXPECT_EQ(e.MaxY, 60);
}

TEST_F(Arranger, ThumbnailsFollowATurnedViewOfTheDrawing) {
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    platform::testing::ScriptedUiHost ui;
    RecordingThumbnail canvas;
    ThumbnailExtents turned;
    // A quarter turn: x becomes -y and y becomes x; arcs come as chords of the turned circle.
    ThumbnailPlot(OperationFilePath(work, 1), &canvas, turned, ui, ThumbnailAngles{std::acos(-1.0) / 2, 0});
    // In plan the operation covers x 0 to 40 and y 0 to 60; turned, that is x -60 to 0 and y 0 to
    // 40. The tolerance takes up the rounding of the rotation.
    EXPECT_NEAR(turned.MaxX, 0, 1e-9);
    EXPECT_NEAR(turned.MinX, -60, 1e-9);
    EXPECT_NEAR(turned.MaxY, 40, 1e-9);
    EXPECT_NEAR(turned.MinY, 0, 1e-9);
    EXPECT_EQ(std::count_if(canvas.calls.begin(), canvas.calls.end(),
                            [](const std::string& c) { return c.rfind("arc", 0) == 0; }),
              0);
    // The plan view takes 7 calls. Here the half circle alone gives at least 18 chords of up to 10
    // degrees.
    EXPECT_GT(canvas.calls.size(), 7u);
}

// The check comes before anything is drawn, so a call that only measures reports it as well. The
// title shows the file name without its folder.
TEST_F(Arranger, ShortcutAmongTheToolpathsStopsTheThumbnails) {
    std::ofstream(work + "$PATH1.pst", std::ios::binary) << "L\0\0\0\r\n";
    platform::testing::ScriptedUiHost ui;
    ThumbnailExtents e;
    EXPECT_EQ(ThumbnailPlot(work + "$PATH1.pst", nullptr, e, ui), ThumbnailResult::Stop);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Looks like a Windows Shortcut!");
    EXPECT_EQ(ui.messages[0].title, "File [$PATH1.pst]");
}

}  // namespace
}  // namespace draw
