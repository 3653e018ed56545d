// The reader the road tests trust: if it misreads a program, every road test is wrong.
#include "road/nc_reader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace road {
namespace {

TEST(NcReader, ASquareWithALeadInIsOneClosedCutOfTheRightBox) {
    // Blocks N60 to N90 carry no G word, so the G01 of N50 must stay in force for them to be read
    // as feeds.
    const NcProgram nc = ReadNc(
        "(PART)\r\nN10G21\r\nN20G90\r\nN30G00X-5.Y0\r\nN40M07\r\nN50G01X0\r\nN60X10.\r\nN70Y10.\r\nN80X0\r\n"
        "N90Y0\r\nN100M08\r\nN110G00X0Y0\r\nN120M30\r\n");
    EXPECT_TRUE(nc.faults.empty());
    ASSERT_EQ(nc.cuts.size(), 1u);
    const std::vector<Move> loop = ClosedLoop(nc.cuts[0]);
    // The cut holds five feeds, the first being the lead-in from X-5 to X0. Four moves, and a box
    // starting at x 0, show that ClosedLoop leaves the lead-in out.
    ASSERT_EQ(loop.size(), 4u);
    const Box b = Extent(loop);
    EXPECT_DOUBLE_EQ(b.xMin, 0);
    EXPECT_DOUBLE_EQ(b.xMax, 10);
    EXPECT_DOUBLE_EQ(b.yMax, 10);
    // Twice 10 x 10, positive because the square runs counterclockwise.
    EXPECT_DOUBLE_EQ(TwiceArea(loop), 200);
}

TEST(NcReader, ArcsByIncrementalCentreAndIncrementalMoves) {
    // A full circle of radius 5 round (10, 0), clockwise, then the same in G91.
    const NcProgram nc = ReadNc("G90\nG00X15.Y0\nM07\nG02X15.Y0I-5.J0\nM08\nG91\nG00X10.\nM07\nG03X0Y0I-5.J0\nM08\n");
    EXPECT_TRUE(nc.faults.empty());
    ASSERT_EQ(nc.cuts.size(), 2u);
    for (const Cut& c : nc.cuts) {
        const std::vector<Move> loop = ClosedLoop(c);
        ASSERT_EQ(loop.size(), 1u);
        const Box b = Extent(loop);
        // The circle ends where it starts, so a box of end points alone would have no width; the
        // arc's own extremes must count.
        EXPECT_NEAR(b.xMax - b.xMin, 10, 1e-9);
        EXPECT_NEAR(b.yMax - b.yMin, 10, 1e-9);
    }
    EXPECT_LT(TwiceArea(ClosedLoop(nc.cuts[0])), 0);
    EXPECT_GT(TwiceArea(ClosedLoop(nc.cuts[1])), 0);
    // In G91 the rapid goes from 15 to 25, and I-5 puts the centre at 20.
    EXPECT_DOUBLE_EQ(nc.cuts[1].moves[0].centre.x, 20);
}

TEST(NcReader, TorchFaultsAndBrokenArcsAreFound) {
    struct Case {
        const char* program;
        const char* fault;
    } cases[] = {
        {"G00X0Y0\nG01X10.\n", "feed with the torch off"},
        {"M07\nG00X10.\n", "rapid with the torch on"},
        {"G00X10.Y0\nM07\nG03X0Y5.I-10.J0\n", "arc radius"},
        {"M07\nG01X10.$\n", "cannot read"},
    };
    for (const Case& c : cases) {
        const NcProgram nc = ReadNc(c.program);
        // Exactly one fault each: the broken arc, for instance, starts 10 from its centre and ends
        // 5 from it.
        ASSERT_EQ(nc.faults.size(), 1u) << c.program;
        EXPECT_NE(nc.faults[0].find(c.fault), std::string::npos) << nc.faults[0];
    }
}

// An arc passes only if it stays inside one quadrant, so the direction matters as well as the end
// points.
TEST(NcReader, QuadrantsOfArcBlocks) {
    struct Case {
        const char* program;
        bool within;
    } cases[] = {
        {"G00X10.Y0\nM07\nG03X0Y10.I-10.J0\n", true},                // 0 to 90
        {"G00X10.Y0\nM07\nG03X-10.Y0I-10.J0\n", false},              // 0 to 180
        {"G00X8.66Y5.\nM07\nG03X5.Y8.66I-8.66J-5.\n", true},         // 30 to 60
        {"G00X8.66Y5.\nM07\nG02X5.Y8.66I-8.66J-5.\n", false},        // 30 to 60 the long way
        {"G00X-6.Y-8.\nM07\nG02X-6.Y-8.I6.J8.\n", false},            // a full circle
    };
    for (const Case& c : cases) {
        const NcProgram nc = ReadNc(c.program);
        EXPECT_EQ(ArcsWithinQuadrants(nc.moves), c.within) << c.program;
    }
}

}  // namespace
}  // namespace road
