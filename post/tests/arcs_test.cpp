/*
 * Runs short toolpaths with arc records through a small post and checks the NC blocks that come
 * out, with the post's arc limit at 90, 359 or 360 degrees. The first tests compare the whole
 * program text, so block numbers, words left out because they did not change, and the closing
 * rapid all count. The last test reads the NC text back into moves and checks their geometry, so
 * it holds for any start angle without a written-out program.
 */
#include "platform/number_format.h"
#include "road/nc_reader.h"
#include "post/tests/post_fixture.h"

#include <cmath>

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

// Each call has a bench of its own, so no block number or position carries over. A failed run is
// reported but its output is still returned, and the caller's comparison then shows how far it
// came.
std::string RunArcs(const std::string& maxDegrees, const std::vector<std::string>& records) {
    PostBench bench;
    bench.LoadPlainPost(ArcPost(maxDegrees).Plain());
    RunOutcome outcome = bench.Run(Toolpath(records));
    EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
    return bench.Output();
}

// Strings go in pairs, a code line and its data line. In the arc data, fields 3 and 4 are the end
// point, 5 and 6 the centre, and 8 the feed.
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
        "N140X0Y10.I-10.J0",
        "N150X-6.Y8.I0J-10.",
        "N160G00X0Y0",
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
    // A limit of 359 still splits this 90 degree arc at the axis, though the arc is far shorter
    // than the limit.
    EXPECT_EQ(RunArcs("359", records), RunArcs("90", records));
}

// A start on the axis must not produce an empty first block.
TEST(Arcs, ArcStartingOnTheBoundaryIsOneBlock) {
    EXPECT_EQ(RunArcs("90", {"0", "0 0 10 0 0", "3", "0 0 -10 0 0 0 0 0"}), CrLf({
        "N10G00Y10.",
        "N20G03X-10.Y0I0J-10.",
        "N30G00X0",
    }));
}

// Where the post asks for splitting, no written block may cross an axis of its circle,
// wherever the arc starts and however far it turns; together the blocks still make the whole
// arc, each from the end of the one before, around the arc's own centre.
TEST(Arcs, EverySplitBlockStaysInsideOneQuadrant) {
    struct Case {
        const char* what;
        double sx, sy;  // where the rapid leaves the torch
        int code;       // 2 clockwise, 3 counter-clockwise
        double ex, ey, cx, cy;
        double sweep;   // degrees, counter-clockwise positive
        size_t blocks;
    } cases[] = {
        {"ccw full circle from the middle of quadrant 3", -6, -8, 3, -6, -8, 0, 0, 360, 5},
        {"cw full circle from the middle of quadrant 3", -6, -8, 2, -6, -8, 0, 0, -360, 5},
        {"ccw full circle from the middle of quadrant 1", 6, 8, 3, 6, 8, 0, 0, 360, 5},
        {"cw full circle from the middle of quadrant 1", 6, 8, 2, 6, 8, 0, 0, -360, 5},
        {"ccw full circle off the origin", 44, 42, 3, 44, 42, 50, 50, 360, 5},
        {"ccw full circle from an axis point", 10, 0, 3, 10, 0, 0, 0, 360, 4},
        {"cw full circle from the top", 0, 10, 2, 0, 10, 0, 0, -360, 4},
        {"ccw 300 degrees from quadrant 1 back into quadrant 1", 1.7364818, 9.8480775, 3, 9.3969262, 3.4202014,
         0, 0, 300, 5},
        {"cw 300 degrees from quadrant 1 back into quadrant 1", 9.3969262, 3.4202014, 2, 1.7364818, 9.8480775,
         0, 0, -300, 5},
        {"ccw quarter from axis to axis", 10, 0, 3, 0, 10, 0, 0, 90, 1},
        {"ccw half from the bottom through quadrants 4 and 1", 0, -10, 3, 0, 10, 0, 0, 180, 2},
        {"cw half from the top through quadrants 1 and 4", 0, 10, 2, 0, -10, 0, 0, -180, 2},
        {"ccw inside quadrant 2", -1.7364818, 9.8480775, 3, -9.8480775, 1.7364818, 0, 0, 70, 1},
        {"ccw across 0 degrees", 9.8480775, -1.7364818, 3, 9.8480775, 1.7364818, 0, 0, 20, 2},
    };
    // Every circle here has radius 10, where a shift of 0.0015 turns the angle by about 0.009
    // degrees, so the two tolerances match.
    constexpr double kAngleTolerance = 0.01;  // degrees; coordinates are written to 3 places
    constexpr double kPlaceTolerance = 0.0015;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = [](double v) { return platform::NumberForm(v); };
        const std::string nc = RunArcs("90", {"0", "0 " + n(c.sx) + " " + n(c.sy) + " 0 0", std::to_string(c.code),
                                              "0 0 " + n(c.ex) + " " + n(c.ey) + " " + n(c.cx) + " " + n(c.cy) + " 0 100"});
        std::vector<road::Move> arcs;
        for (const road::Move& m : road::ReadNc(nc).moves)
            if (m.IsArc()) arcs.push_back(m);
        EXPECT_EQ(arcs.size(), c.blocks) << nc;
        double total = 0;
        double x = c.sx, y = c.sy;
        for (const road::Move& a : arcs) {
            EXPECT_NEAR(a.from.x, x, kPlaceTolerance) << nc;
            EXPECT_NEAR(a.from.y, y, kPlaceTolerance) << nc;
            EXPECT_NEAR(a.centre.x, c.cx, kPlaceTolerance) << nc;
            EXPECT_NEAR(a.centre.y, c.cy, kPlaceTolerance) << nc;
            EXPECT_FALSE(a.FullCircle()) << "line " << a.line << "\n" << nc;
            const double from = a.StartDegrees(), sweep = a.SweepDegrees();
            // Both ends are drawn in so that touching an axis is no crossing. A block from 0 to 90
            // gives 0.01 to 89.99, and the first axis tried, 90, lies outside; one from 80 to 100
            // fails at 90.
            const double lo = std::min(from, from + sweep) + kAngleTolerance;
            const double hi = std::max(from, from + sweep) - kAngleTolerance;
            for (double axis = std::ceil(lo / 90) * 90; axis < hi; axis += 90)
                ADD_FAILURE() << "line " << a.line << " crosses " << axis << " degrees\n" << nc;
            total += sweep;
            x = a.to.x;
            y = a.to.y;
        }
        // A full circle ends at its start whichever way it turns, so only the signed sum tells 360
        // from -360.
        EXPECT_NEAR(total, c.sweep, 0.05) << nc;
        EXPECT_NEAR(x, c.ex, kPlaceTolerance) << nc;
        EXPECT_NEAR(y, c.ey, kPlaceTolerance) << nc;
    }
}

}  // namespace
}  // namespace post::testing
