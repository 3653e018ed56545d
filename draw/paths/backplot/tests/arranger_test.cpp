#include "draw/paths/backplot/arranger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace draw {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Arranger : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("arranger_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        work = dir.string() + "/";
        toolpath = work + "job.pst";
        fs::copy_file(std::string(TEST_DATA_DIR) + "/two_operations.pst", toolpath);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string work, toolpath;
    ArrangerState a;
};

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

TEST_F(Arranger, MissingOperationFileLeavesTheToolpathAsItWas) {
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    const std::string before = Read(toolpath);
    fs::remove(OperationFilePath(work, 2));
    const RewriteResult r = RewriteToolpath(toolpath, a);
    EXPECT_FALSE(r.Written);
    EXPECT_NE(r.Error.find("Could Not find Expected Path"), std::string::npos);
    EXPECT_EQ(Read(toolpath), before);
}

TEST_F(Arranger, NoOperationLeftDeletesTheToolpath) {
    ASSERT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Split);
    a.OperationCount = 0;
    EXPECT_TRUE(RewriteToolpath(toolpath, a).Deleted);
    EXPECT_FALSE(fs::exists(toolpath));
}

TEST_F(Arranger, EmptyAndOverlongToolpathsAreNotSplit) {
    std::ofstream(toolpath, std::ios::binary | std::ios::trunc).flush();
    EXPECT_EQ(SplitToolpath(toolpath, work, a).Outcome, SplitOutcome::Empty);
    for (int ends : {169, 170}) {
        std::string text;
        for (int i = 0; i < ends; ++i) text += "15\r\nc\r\n12\r\n1 7 0 1 0 0 0 0 100 0 0 0 0 0 0 0 0 0 2.153\r\n";
        std::ofstream(toolpath, std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(SplitToolpath(toolpath, work, a).Outcome,
                  ends > MostOperationsSplit ? SplitOutcome::TooManyOperations : SplitOutcome::Split);
    }
    EXPECT_EQ(SplitToolpath(work + "none.pst", work, a).Outcome, SplitOutcome::Missing);
}

TEST(DecimalCommas, OnlyNumericDataIsRepaired) {
    const std::string in = "15\r\nCut 1,5 mm\r\n0\r\n0 1,5 2,25 0 0\r\n99\r\nLast,Feed\r\n";
    EXPECT_EQ(RepairDecimalCommas(in), "15\r\nCut 1,5 mm\r\n0\r\n0 1.5 2.25 0 0\r\n99\r\nLast,Feed\r\n");
}

}  // namespace
}  // namespace draw
