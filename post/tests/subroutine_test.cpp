#include "post/tests/post_fixture.h"

namespace post::testing {
namespace {

// Two moves stored between "?o" and "?c", then the store inserted by the last line.
std::string RunStore(const std::string& lastLine, RunOutcome* outcome = nullptr, PostBench* external = nullptr) {
    PostBench local;
    PostBench& bench = external ? *external : local;
    PostText post;
    post.functions[2] = "?N!M?X!^";
    post.functions[12] = lastLine;
    post.macros = {"20:02?o", "21:03?c"};
    bench.LoadPlainPost(post.Plain());
    RunOutcome o = bench.Run(CrLf({"20", "0 0", "0", "0 1 0 0 0", "0", "0 2 0 0 0", "21", "0 0 0"}) + EndRecord);
    if (outcome) *outcome = o;
    return bench.Output();
}

TEST(Subroutines, StoredLinesAreInsertedAsStoredOrRenumbered) {
    EXPECT_EQ(RunStore("?g"), CrLf({"N10G00X1.", "N20X2."}));
    // "?G" numbers the stored lines again from the current block number, less the lines stored.
    EXPECT_EQ(RunStore("?G?NM30!^"), CrLf({"N10G00X1.", "N20X2.", "N30M30"}));
    EXPECT_EQ(RunStore("?=[1000]V15?h?NM30!^"), CrLf({"N1010G00X1.", "N1020X2.", "N1040M30"}));
}

// Renumbered stored lines begin again at the start number too, where the post says its block
// numbers wrap: an N word with no number would be no N word a control reads.
TEST(Subroutines, RenumberedLinesWrapWithTheProgramsBlockNumbers) {
    PostBench bench;
    PostText post;
    post.settings[8] = "N&NWRAP";
    post.variables[0] = "2000NNNNNN(0)N";
    post.functions[2] = "?N!M?X!^";
    post.functions[12] = "?=[80]V15?h?NM30!^";
    post.macros = {"20:02?o", "21:03?c"};
    bench.LoadPlainPost(post.Plain());
    RunOutcome outcome = bench.Run(CrLf({"20", "0 0", "0", "0 1 0 0 0", "0", "0 2 0 0 0", "21", "0 0 0"}) + EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_TRUE(bench.ui.messages.empty());
    EXPECT_EQ(bench.Output(), CrLf({"N90G00X1.", "N10X2.", "N30M30"}));
}

// Lines written after the store was closed keep their numbers: the inserted lines are
// numbered after the program's last block, so no N word stands in the program twice.
TEST(Subroutines, RenumberedInsertionFollowsTheProgramsLastBlock) {
    PostBench bench;
    PostText post;
    post.functions[2] = "?N!M?X!^";
    post.functions[12] = "?G?NM30!^";
    post.macros = {"20:02?o", "21:03?c"};
    bench.LoadPlainPost(post.Plain());
    RunOutcome outcome = bench.Run(CrLf({"0", "0 1 0 0 0", "20", "0 0", "0", "0 2 0 0 0", "0", "0 3 0 0 0", "21",
                                         "0 0 0", "0", "0 4 0 0 0", "0", "0 5 0 0 0", "0", "0 6 0 0 0"}) +
                                   EndRecord);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_EQ(bench.Output(), CrLf({"N10G00X1.", "N40X4.", "N50X5.", "N60X6.", "N70X2.", "N80X3.", "N90M30"}));
}

TEST(Subroutines, InsertWhileStoringOnlyWarns) {
    PostBench bench;
    RunOutcome outcome;
    PostText post;
    post.functions[12] = "?o(A)!^?g";
    bench.LoadPlainPost(post.Plain());
    outcome = bench.Run(CommentToolpath());
    ASSERT_GE(bench.ui.messages.size(), 1u);
    EXPECT_EQ(bench.ui.messages[0].text, "Subroutine not closed");
    // The run ended with the store still open: the program is written and the run says so.
    EXPECT_TRUE(outcome.subroutineOpen);
    EXPECT_EQ(outcome.status, RunStatus::Failed);
    EXPECT_EQ(bench.Output(), "");
}

TEST(Subroutines, InsertBeforeAnyStoreDoesNothing) { EXPECT_EQ(RunStore("?gX!^"), CrLf({"N10G00X1.", "N20X2.", "X"})); }

}  // namespace
}  // namespace post::testing
