#include "post/tests/post_fixture.h"

namespace post::testing {
namespace {

// The plate toolpath holds a comment, a kerf and start record, a tool change, a rapid, a
// compensated feed, an arc, compensation off, a hole cycle, an index record and the end.
TEST(GoldenRun, IsoBurnPostWritesPlateByteForByte) {
    PostBench bench;
    bench.LoadPlainPost(ReadData("iso_burn.plain"));
    ASSERT_FALSE(bench.state.Post.PostReloadNeeded);
    RunOutcome outcome = bench.Run(ReadData("burn_plate.pst"));
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_EQ(bench.Output(), ReadData("burn_plate.nc"));
    EXPECT_TRUE(bench.ui.messages.empty());
    EXPECT_EQ(bench.state.OutputName, "out");
    EXPECT_EQ(bench.host.shown.front(), "(PLATE 1)");
    EXPECT_EQ(bench.state.OutputByteCount, static_cast<long long>(ReadData("burn_plate.nc").size()));
}

TEST(GoldenRun, DistributedPostIsTheTestedOne) {
    std::string stored, plain;
    std::ifstream in(std::string(TOLMARA_DIST_DIR) + "/Posts/ISO Burn.CFG", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    ASSERT_TRUE(edit_tools::UnscramblePost(s.str(), plain));
    EXPECT_EQ(plain, ReadData("iso_burn.plain"));
}

}  // namespace
}  // namespace post::testing
