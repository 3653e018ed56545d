// Laying a toolpath out in a grid of copies: the counts that fit, the records of each copy,
// the preview, and that the output changes only when a complete layout is accepted.
#include "draw/paths/layout/grid_layout.h"
#include "draw/paths/layout/tests/layout_copies.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace draw {
namespace {

std::string Fixture(const std::string& name) {
    return platform::testing::ReadTestData(std::string(TEST_DATA_DIR) + "/" + name);
}

struct RecordingPreview : LayoutPreview {
    std::vector<std::string> calls;
    void Fit(double x1, double x2, double y1, double y2) override {
        calls.push_back("fit " + std::to_string(int(x1)) + " " + std::to_string(int(x2)) + " " +
                        std::to_string(int(y1)) + " " + std::to_string(int(y2)));
    }
    void Line(double x1, double y1, double x2, double y2, int colour) override {
        calls.push_back("line " + std::to_string(int(x1)) + "," + std::to_string(int(y1)) + " " +
                        std::to_string(int(x2)) + "," + std::to_string(int(y2)) + " c" + std::to_string(colour));
    }
    void Arc(double cx, double cy, double, double, double r, int colour) override {
        calls.push_back("arc " + std::to_string(int(cx)) + "," + std::to_string(int(cy)) + " r" +
                        std::to_string(int(r)) + " c" + std::to_string(colour));
    }
    void Marker(double x, double y, int colour) override {
        calls.push_back("marker " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " c" +
                        std::to_string(colour));
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

int CountCode(const std::vector<std::string>& lines, const std::string& code) {
    int n = 0;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) n += lines[i] == code;
    return n;
}

class GridLayoutTest : public ::testing::Test {
protected:
    platform::testing::TempFolder work;
    GridLayout layout;
    RecordingPreview preview;
    std::string prompt, error;

    std::string Input(const std::string& text) {
        work.Write("in.pst", text);
        return work.File("in.pst");
    }
    bool Run(const std::string& input, const LayoutPlate& plate, int nx, int ny, bool accept = true) {
        if (!layout.Prepare(input, plate, error)) return false;
        if (!layout.Generate(work.File("out.pst"), false, nx < 0 ? layout.ProposedX() : nx,
                             ny < 0 ? layout.ProposedY() : ny, preview, 1, prompt, error))
            return false;
        if (!accept) {
            layout.Decline();
            return true;
        }
        return layout.Accept(error);
    }
};

TEST_F(GridLayoutTest, WorkedExampleFitsSixByEighteenCopiesFramedByCopyRecords) {
    const std::string input = Input(Fixture("plate_job_300x200.pst"));
    ASSERT_TRUE(layout.Prepare(input, LayoutPlate{}, error)) << error;
    EXPECT_DOUBLE_EQ(layout.PitchX(), 320);
    EXPECT_DOUBLE_EQ(layout.PitchY(), 220);
    EXPECT_EQ(layout.ProposedX(), 6);
    EXPECT_EQ(layout.ProposedY(), 18);
    ASSERT_TRUE(layout.Generate(work.File("out.pst"), false, 6, 18, preview, 1, prompt, error)) << error;
    EXPECT_EQ(prompt, "Number in X 6,  Number in Y 18,  Unused Plate  X80,  Y40");
    ASSERT_TRUE(layout.Accept(error)) << error;

    const std::vector<std::string> out = Lines(work.Read("out.pst"));
    const std::vector<std::string> in = Lines(Fixture("plate_job_300x200.pst"));
    ASSERT_GT(out.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 8), std::vector<std::string>(in.begin(), in.begin() + 8));
    EXPECT_EQ(out[8], "62");
    EXPECT_EQ(out[9], "6 18");
    EXPECT_EQ(out[10], "0");  // the first copy starts without a copy record
    EXPECT_EQ(CountCode(out, "61"), 107);
    EXPECT_EQ(CountCode(out, "60"), 107);
    EXPECT_EQ(CountCode(out, "1"), 108 * 4);
    EXPECT_EQ(out[out.size() - 2], "12");
    EXPECT_EQ(out.back(), in.back());
    // Rows run boustrophedon: the last (18th) row is even, so it ends at the first column.
    EXPECT_EQ(out[out.size() - 5], "0 10 3750 0 0");
}

TEST_F(GridLayoutTest, TwoByTwoLayoutMatchesTheHandWrittenFile) {
    LayoutPlate plate;
    plate.PlateX = 700;
    plate.PlateY = 500;
    plate.ProgramNumber = 7;
    ASSERT_TRUE(Run(Input(Fixture("plate_job_300x200.pst")), plate, -1, -1)) << error;
    EXPECT_EQ(work.Read("out.pst"), Fixture("plate_copies_2x2_program7.pst"));
    EXPECT_EQ(prompt, "Number in X 2,  Number in Y 2,  Unused Plate  X60,  Y60");
    // The plate, the used area, then the four cuts of each copy.
    ASSERT_EQ(preview.calls.size(), 1u + 4 + 4 + 4 * 4);
    EXPECT_EQ(preview.calls[0], "fit 0 700 0 500");
    EXPECT_EQ(preview.calls[2], "line 700,0 700,500 c10");
    EXPECT_EQ(preview.calls[6], "line 640,0 640,440 c13");
    EXPECT_EQ(preview.calls[9], "line 10,10 310,10 c1");
}

TEST_F(GridLayoutTest, TypedCountsBelowOneLayOutOneCopyButThePromptShowsThem) {
    ASSERT_TRUE(layout.Prepare(Input(Fixture("plate_job_300x200.pst")), LayoutPlate{}, error)) << error;
    ASSERT_TRUE(layout.Generate(work.File("out.pst"), false, 0, -3, preview, 1, prompt, error)) << error;
    ASSERT_TRUE(layout.Accept(error)) << error;
    const std::vector<std::string> out = Lines(work.Read("out.pst"));
    EXPECT_EQ(out[9], "1 1");
    EXPECT_EQ(CountCode(out, "61"), 0);
    EXPECT_EQ(prompt, "Number in X 0,  Number in Y-3,  Unused Plate  X2000,  Y4660");
}

TEST_F(GridLayoutTest, DecliningOrFailingLeavesTheOutputAsItWas) {
    work.Write("out.pst", "old content\r\n");
    ASSERT_TRUE(Run(Input(Fixture("plate_job_300x200.pst")), LayoutPlate{}, 2, 2, false)) << error;
    EXPECT_EQ(work.Read("out.pst"), "old content\r\n");

    // The same file by another spelling is still the input.
    ASSERT_TRUE(layout.Prepare(work.File("in.pst"), LayoutPlate{}, error));
    EXPECT_FALSE(layout.Generate(work.Path() + "./in.pst", false, 1, 1, preview, 1, prompt, error));
    EXPECT_EQ(error, "Filenames Must be different");
    EXPECT_EQ(work.Read("in.pst"), Fixture("plate_job_300x200.pst"));
}

TEST_F(GridLayoutTest, AbortBetweenCopiesWritesNothing) {
    work.Write("out.pst", "old content\r\n");
    ASSERT_TRUE(layout.Prepare(Input(Fixture("plate_job_300x200.pst")), LayoutPlate{}, error));
    int copies = 0;
    layout.KeepGoing = [&] { return ++copies < 5; };
    EXPECT_FALSE(layout.Generate(work.File("out.pst"), false, 6, 18, preview, 1, prompt, error));
    EXPECT_EQ(copies, 5);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_FALSE(layout.Accept(error));
    EXPECT_EQ(work.Read("out.pst"), "old content\r\n");
    EXPECT_EQ(QDir(QString::fromStdString(work.Path())).entryList(QDir::Files).size(), 2) << "no temporary file left";
}

// The arranger put the plate's slot first: the pitch is that of the whole plate with its slot,
// and every copy keeps its slot where it was drawn, in the output and in the preview.
TEST_F(GridLayoutTest, AnArrangedPartIsLaidOutOnThePitchOfAllItsOperations) {
    LayoutPlate plate;
    plate.PlateX = 2000;
    plate.PlateY = 1000;
    ASSERT_TRUE(Run(Input(Fixture("plate_200x100_slot_first.pst")), plate, -1, -1)) << error;
    EXPECT_EQ(layout.Sections().size(), 2u);
    EXPECT_DOUBLE_EQ(layout.PitchX(), 220);
    EXPECT_DOUBLE_EQ(layout.PitchY(), 120);
    EXPECT_EQ(layout.ProposedX(), 9);
    EXPECT_EQ(layout.ProposedY(), 8);
    EXPECT_EQ(prompt, "Number in X 9,  Number in Y 8,  Unused Plate  X20,  Y40");

    const auto written = testing::CopyBoxes(work.Read("out.pst"));
    ASSERT_EQ(written.size(), 2u);
    ASSERT_EQ(written.back().size(), 72u);
    EXPECT_TRUE(testing::CopiesKeepTheirShapeApart(written, 80, 45, 1e-9));
    for (const testing::CopyBox& b : written.back()) {
        EXPECT_GE(std::min(b.MinX, b.MinY), 10);
        EXPECT_LE(b.MaxX, 2000 - 10);
        EXPECT_LE(b.MaxY, 1000 - 10);
    }
    // The preview draws each section's copies in the same order, four feeds to a copy.
    std::vector<std::vector<testing::CopyBox>> drawn(2);
    int feeds = 0;
    for (const std::string& call : preview.calls) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(call.c_str(), "line %lf,%lf %lf,%lf c1", &x1, &y1, &x2, &y2) != 4 ||
            call.substr(call.size() - 3) != " c1")
            continue;
        std::vector<testing::CopyBox>& section = drawn[std::min(feeds / 4 / 72, 1)];
        if (feeds++ % 4 == 0) section.emplace_back();
        testing::CopyBox& b = section.back();
        b.MinX = std::min({b.MinX, x1, x2}), b.MaxX = std::max({b.MaxX, x1, x2});
        b.MinY = std::min({b.MinY, y1, y2}), b.MaxY = std::max({b.MaxY, y1, y2});
    }
    EXPECT_EQ(feeds, 2 * 72 * 4);
    EXPECT_TRUE(testing::CopiesKeepTheirShapeApart(drawn, 80, 45, 1));
}

TEST(LayoutThumbnail, NameIsTheOutputCutBeforeItsExtensionInCapitals) {
    EXPECT_EQ(LayoutThumbnailName("/shop/paths/Job.PST"), "JOB");
    EXPECT_EQ(LayoutThumbnailName("/shop/paths/plate.pst.old"), "PLATE");
    EXPECT_EQ(LayoutThumbnailName("/shop/paths/nest.cnk"), "NEST.CNK");
}

TEST_F(GridLayoutTest, AppendingKeepsTheEarlierToolpathInFront) {
    work.Write("out.pst", "15\r\nEarlier\r\n");
    ASSERT_TRUE(layout.Prepare(Input(Fixture("plate_job_300x200.pst")), LayoutPlate{}, error));
    ASSERT_TRUE(layout.Generate(work.File("out.pst"), true, 1, 1, preview, 1, prompt, error)) << error;
    ASSERT_TRUE(layout.Accept(error));
    const std::string out = work.Read("out.pst");
    EXPECT_EQ(out.rfind("15\r\nEarlier\r\n15\r\nPart\r\n", 0), 0u);
}

TEST_F(GridLayoutTest, BadInputIsRefusedWithAMessageAndNothingWritten) {
    const std::string part = Fixture("plate_job_300x200.pst");
    const std::string header = part.substr(0, part.find("0\n0 0.0"));
    struct Case {
        const char* what;
        std::string text;
        LayoutPlate plate;
        const char* message;
    };
    LayoutPlate negative;
    negative.ScrapX = -1;
    LayoutPlate small;
    small.PlateX = 200;
    LayoutPlate noScrap;
    noScrap.ScrapX = noScrap.ScrapY = 0;
    const Case cases[] = {
        {"negative allowance", part, negative, "Scrap allowances must not be negative"},
        {"plate smaller than the part", part, small, "The plate is smaller than the part"},
        {"zero pitch", header + "0\n0 5 5 0 0\n12\n1\n", noScrap,
         "The part has no size along X or Y and no scrap allowance: the pitch would be 0"},
        {"empty file", "", LayoutPlate{}, "holds no moves"},
        {"record without data line", header + "0\n0 5 5 0 0\n1\n", LayoutPlate{}, "without its data line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(layout.Prepare(Input(c.text), c.plate, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_FALSE(layout.Prepare(work.File("missing.pst"), LayoutPlate{}, error));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(work.File("out.pst"))));
}

// Two operations: a second one with a new tool record is a section of its own, laid out on the
// first section's pitch; one with a same-tool record of equal tool sums merges into the first.
TEST_F(GridLayoutTest, OperationsBecomeSectionsUnlessTheyShareTheTool) {
    const std::string part = Fixture("plate_job_300x200.pst");
    const std::string second = "15\nHole\n5\n2 0 0 0 0\n11\n0 2 5 1 5 1\n";
    const std::string moves = "0\n0 50.0 50.0 0 0\n1\n41 100.0 50.0 0 1000\n12\n1 2.153\n";
    struct Case {
        const char* what;
        std::string tool;
        size_t sections;
    };
    const Case cases[] = {
        {"new tool", "10\n1 -1 0 1 0 2 5 1000 1000 0 0.0 0.0 0 0 0 0 0 0\n", 2},
        {"same tool, same sums", "14\n9 -1 0 1 0 2 5 1000 1000 0 5.0 5.0 0 0 0 0 0 0\n", 1},
        {"same tool, other feed", "14\n1 -1 0 1 0 2 5 1000 2000 0 0.0 0.0 0 0 0 0 0 0\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preview.calls.clear();
        ASSERT_TRUE(Run(Input(part + second + c.tool + moves), LayoutPlate{}, 2, 1)) << error;
        EXPECT_EQ(layout.Sections().size(), c.sections);
        const std::vector<std::string> out = Lines(work.Read("out.pst"));
        EXPECT_EQ(CountCode(out, "62"), int(c.sections));
        EXPECT_EQ(CountCode(out, "12"), int(c.sections));
        // Whatever the sections, the feed of the second operation lands in both copies at
        // the first section's pitch.
        EXPECT_NE(std::find(out.begin(), out.end(), "41 110 60 0 1000"), out.end());
        EXPECT_NE(std::find(out.begin(), out.end(), "41 430 60 0 1000"), out.end());
    }
}

TEST_F(GridLayoutTest, ArcsHolesAndChainMarkers) {
    const std::string part = Fixture("plate_job_300x200.pst");
    const std::string header = part.substr(0, part.find("0\n0 0.0"));
    // A feed before the first rapid is dropped; a clockwise full circle still widens the
    // extents all round; chain markers alternate whatever they said.
    const std::string body = "1\n0 999 999 0 0\n13\nfoo\n0\n0 100.0 0.0 0 0\n2\n0 0 100.0 0.0 50.0 0.0 0 500\n"
                             "13\nfoo\n81\n0 20.0 0.0 -5 10 500 0 2 0 0 0 2\n0\n0 30.0 0.0 0 0\n80\n\n12\n1 2.153\n";
    ASSERT_TRUE(Run(Input(header + body), LayoutPlate{}, 2, 1)) << error;
    EXPECT_DOUBLE_EQ(layout.PitchX(), 100 + 20);
    EXPECT_DOUBLE_EQ(layout.PitchY(), 100 + 20);
    const std::vector<std::string> out = Lines(work.Read("out.pst"));
    EXPECT_EQ(std::find(out.begin(), out.end(), "0 999 999 0 0"), out.end());
    EXPECT_EQ(CountCode(out, "13"), 4);
    std::vector<std::string> markers;
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        if (out[i] == "13") markers.push_back(out[i + 1]);
    EXPECT_EQ(markers, (std::vector<std::string>{"Start_C", "End_C", "Start_C", "End_C"}));
    // Reference corner (50 - 50, -50): the first copy moves by (10, 60).
    EXPECT_NE(std::find(out.begin(), out.end(), "0 0 110 60 60 60 0 500"), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "0 30.0 60.0 -5 10 500 0 2 0 0 0 2"), out.end());
    EXPECT_NE(std::find(preview.calls.begin(), preview.calls.end(), "arc 60,60 r-50 c1"), preview.calls.end());
    EXPECT_NE(std::find(preview.calls.begin(), preview.calls.end(), "marker 30,60 c1"), preview.calls.end());
    EXPECT_NE(std::find(preview.calls.begin(), preview.calls.end(), "marker 40,60 c1"), preview.calls.end());
}

}  // namespace
}  // namespace draw
