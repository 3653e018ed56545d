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
