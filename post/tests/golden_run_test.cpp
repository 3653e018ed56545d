#include "bench/post_toolpath.h"
#include "post/tests/post_fixture.h"

#include <cctype>
#include <cstdint>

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

TEST(GoldenRun, DistributedPostIsTheTestedOne) { EXPECT_EQ(ShippedPostPlain("ISO Burn.CFG"), ReadData("iso_burn.plain")); }

// The demo road: a profile and a hole toolpath of the same plate, as Toldraw writes them, both
// posted with the shipped post. The holes are one cycle record and a rapid to each further
// hole; every one of them must be cut.
TEST(GoldenRun, ShippedPostTakesTheProfileAndTheHoleToolpathOfAPlate) {
    const std::string plain = ShippedPostPlain("ISO Burn.CFG");
    PostBench profile;
    profile.LoadPlainPost(plain);
    RunOutcome outcome = profile.Run(DrawnToolpath("outside_radius_lead.pst"));
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_TRUE(profile.ui.messages.empty());
    EXPECT_NE(profile.Output().find("G02"), std::string::npos) << profile.Output();

    PostBench holes;
    holes.LoadPlainPost(plain);
    outcome = holes.Run(DrawnToolpath("holes_on_points.pst"));
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_TRUE(holes.ui.messages.empty());
    EXPECT_EQ(holes.Output(), ReadData("burn_holes.nc"));
}

// A plate with four round holes as Toldraw profiles it (each hole a lead-in arc, the full
// circle and a lead-out arc, with the composition's long number forms), and the same
// toolpath after the arranger moved the outline last (numbers rewritten in their shortest
// form, the version mark after each end record). Every hole's full circle must reach the NC
// program, in the toolpath's order.
TEST(GoldenRun, FullCircleHolesOfADrawnPlateReachTheProgramInEitherOrder) {
    for (const std::string name : {"plate_circles", "plate_circles_arranged"}) {
        SCOPED_TRACE(name);
        PostBench bench;
        bench.LoadPlainPost(ReadData("iso_burn.plain"));
        RunOutcome outcome = bench.Run(ReadData(name + ".pst"));
        EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
        EXPECT_TRUE(bench.ui.messages.empty());
        EXPECT_EQ(bench.Output(), ReadData(name + ".nc"));
    }
}

}  // namespace
}  // namespace post::testing

namespace post::testing {
namespace {

std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The program the shipped post writes for the benchmark's toolpath (feed moves and arcs that
// split at quadrants), pinned by its length and checksum as the post wrote it before its run
// was made faster: every byte must stay as it was.
TEST(GoldenRun, TheBenchmarksToolpathGivesTheSameProgram) {
    PostBench bench;
    std::string plain = ReadData("iso_burn.plain");
    const std::string narrow = "\\5000NNNNNN(0)N", wide = "\\9000NNNNNN(0)N";
    ASSERT_NE(plain.find(narrow), std::string::npos);
    plain.replace(plain.find(narrow), narrow.size(), wide);  // as the benchmark: room for the block numbers
    bench.LoadPlainPost(plain);
    bench.state.ToolFileUsed = bench.folder.File("long.pst");
    post_bench::WriteToolpath(bench.state.ToolFileUsed, 30000);
    bench.ui.inputs.push_front(bench.folder.File("out.nc"));
    RunOutcome outcome = RunPost(bench.state, bench.state.ToolFileUsed, bench.host);
    ASSERT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    const std::string program = bench.Output();
    EXPECT_EQ(program.size(), 566774u);
    EXPECT_EQ(Fnv1a(program), 1863144775284214336ull);
}

// The shipped post as it ships, over 30,000 records: no question, the whole program to its
// end, and block numbers that begin again at N10 after N99990 rather than outgrow five digits.
TEST(GoldenRun, TheShippedPostWritesAProgramOfAnyLength) {
    PostBench bench;
    bench.LoadPlainPost(ShippedPostPlain("ISO Burn.CFG"));
    bench.state.ToolFileUsed = bench.folder.File("long.pst");
    post_bench::WriteToolpath(bench.state.ToolFileUsed, 30000);
    bench.ui.inputs.push_front(bench.folder.File("out.nc"));
    RunOutcome outcome = RunPost(bench.state, bench.state.ToolFileUsed, bench.host);
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    EXPECT_TRUE(bench.ui.messages.empty());
    const std::string program = bench.Output();
    const size_t last = program.find("\r\nN99990");
    ASSERT_NE(last, std::string::npos);
    const size_t next = program.find("\r\n", last + 2) + 2;
    EXPECT_EQ(program.substr(next, 3), "N10");
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(program[next + 3]))) << program.substr(next, 20);
    EXPECT_EQ(program.find("N100000"), std::string::npos);
    EXPECT_EQ(program.substr(program.size() - 5), "M30\r\n");
}

}  // namespace
}  // namespace post::testing
