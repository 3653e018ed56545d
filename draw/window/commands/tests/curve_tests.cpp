// Lines > Curve over the chain files of the work folder.
#include "draw/geometry/drawing_host.h"
#include "draw/window/commands/curve_command.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

namespace draw::testing {
namespace {

// Answers the question for the number of steps with 4, so the test needs no dialog.
class CurveSteps : public DrawingHost {
public:
    std::optional<double> AskCurveSteps(const std::string&) override { return 4; }
};

TEST(CurveCommandTest, ACurveRunsThroughThePointsOfTheChainFiles) {
    platform::testing::TempFolder folder;
    folder.Write("00001.CB$",
                 "9,0.0,0.0,0.0,9928,0\r\n0,10.0,5.0,0.0,7,0\r\n0,20.0,0.0,0.0,7,0\r\n0,30.0,5.0,0.0,7,0\r\n");
    // This file also holds a line in record form, but it is no chain file: the curve must still
    // begin at x 0 and end at x 30.
    folder.Write("notes.txt", "0,1,1,1\r\n");
    Drawing d;
    CurveSteps steps;
    d.Host = &steps;
    CurveThroughChains(d, folder.Path());
    // More than 11 means at least two pieces, since the first line of a new drawing is number 11.
    ASSERT_GT(d.LastElementIndex, 11);
    for (int32_t i = 11; i <= d.LastElementIndex; ++i) EXPECT_EQ(d.Elements[i].Type(), TypeLine);
    EXPECT_NEAR(d.Elements[11].V[1], 0, 1e-9);
    EXPECT_NEAR(d.Elements[d.LastElementIndex].V[4], 30, 1e-6);
}

// Two records are too few for a curve. A folder that does not exist is treated in the same way,
// and the last index stays where a new drawing has it.
TEST(CurveCommandTest, FewerThanThreeRecordsDrawNothing) {
    platform::testing::TempFolder folder;
    folder.Write("00001.CB$", "9,0.0,0.0,0.0,9928,0\r\n0,10.0,5.0,0.0,7,0\r\n");
    Drawing d;
    CurveThroughChains(d, folder.Path());
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
    CurveThroughChains(d, folder.File("missing/"));
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
}

}  // namespace
}  // namespace draw::testing
