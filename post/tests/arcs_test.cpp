#include "post/tests/post_fixture.h"

namespace post::testing {
namespace {

PostText ArcPost(const std::string& maxDegrees) {
    PostText post;
    post.settings[3] = maxDegrees;
    post.functions[1] = "?N!M?X?Y!^";
    post.functions[2] = "?N!M?X?Y!^";
    post.functions[3] = "?N!M?X?Y?F!^";
    post.functions[4] = "?N!M?X?Y?I?J?F!^";
    return post;
}

std::string Toolpath(const std::vector<std::string>& records) { return CrLf(records) + EndRecord; }

std::string RunArcs(const std::string& maxDegrees, const std::vector<std::string>& records) {
    PostBench bench;
    bench.LoadPlainPost(ArcPost(maxDegrees).Plain());
    RunOutcome outcome = bench.Run(Toolpath(records));
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    return bench.Output();
}

const std::vector<std::string> kCircles = {
    "0", "0 10 0 0 0",                  // rapid to (10, 0)
    "3", "0 0 10 0 0 0 0 100",          // counter-clockwise full circle around (0, 0)
    "2", "0 0 10 0 0 0 0 0",            // clockwise full circle
    "0", "0 -6 8 0 0",                  // to (-6, 8), in quadrant 2
    "3", "0 0 -6 8 0 0 0 0",            // full circle from quadrant 2
};

TEST(Arcs, FullCirclesSplitIntoQuadrants) {
    EXPECT_EQ(RunArcs("90", kCircles), CrLf({
        "N10G00X10.",
        "N20G03X0Y10.I-10.J0F100",
        "N30X-10.Y0I0J-10.",
        "N40X0Y-10.I10.J0",
        "N50X10.Y0I0J10.",
        "N60G02X0Y-10.I-10.J0",
        "N70X-10.Y0I0J10.",
        "N80X0Y10.I10.J0",
        "N90X10.Y0I0J-10.",
        "N100G00X-6.Y8.",
        "N110G03X-10.Y0I6.J-8.",
        "N120X0Y-10.I10.J0",
        "N130X10.Y0I0J10.",
        "N140X-6.Y8.I-10.J0",
        "N150G00X0Y0",
    }));
}

TEST(Arcs, FullCirclesAsOneBlockWithoutSplitting) {
    EXPECT_EQ(RunArcs("360", kCircles), CrLf({
        "N10G00X10.",
        "N20G03I-10.J0F100",
        "N30G02I-10.J0",
        "N40G00X-6.Y8.",
        "N50G03I6.J-8.",
        "N60G00X0Y0",
    }));
}

// Quarter arcs across the axis: two blocks through (0, 10) either way round.
TEST(Arcs, ArcAcrossAQuadrantBoundary) {
    const std::vector<std::string> records = {
        "0", "0 7.0710678 7.0710678 0 0",
        "3", "0 0 -7.0710678 7.0710678 0 0 0 50",
        "2", "0 0 7.0710678 7.0710678 0 0 0 0",
    };
    EXPECT_EQ(RunArcs("90", records), CrLf({
        "N10G00X7.071Y7.071",
        "N20G03X0Y10.I-7.071J-7.071F50",
        "N30X-7.071Y7.071I0J-10.",
        "N40G02X0Y10.I7.071J-7.071",
        "N50X7.071Y7.071I0J-10.",
        "N60G00X0Y0",
    }));
    EXPECT_EQ(RunArcs("359", records), RunArcs("90", records));
}

TEST(Arcs, ArcStartingOnTheBoundaryIsOneBlock) {
    EXPECT_EQ(RunArcs("90", {"0", "0 0 10 0 0", "3", "0 0 -10 0 0 0 0 0"}), CrLf({
        "N10G00Y10.",
        "N20G03X-10.Y0I0J-10.",
        "N30G00X0",
    }));
}

}  // namespace
}  // namespace post::testing
