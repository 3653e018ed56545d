// The macros a new installation ships, run with typical answers: each hands over the part
// it is named for.
#include "shape_harness.h"

#include <gtest/gtest.h>

#include <sstream>

namespace shape {
namespace {

using testing::Harness;

std::string Shipped(const std::string& name) { return testing::ReadBytes(std::string(TOLMARA_DIST_DIR) + "/" + name); }

// Runs a shipped macro as the Run button does after "OK" in the prompt window.
RunEnd RunShipped(Harness& h, const std::string& name, const std::vector<std::string>& answers) {
    const std::string bytes = Shipped(name);
    EXPECT_FALSE(bytes.empty()) << name;
    h.folder.Write(name, bytes);
    ScanPrompts(h.state, bytes);
    EXPECT_EQ(h.state.InputCount, static_cast<int>(answers.size())) << name;
    h.state.Answers = answers;
    h.state.UseFormAnswers = true;
    return h.interpreter.RunCommand("LOAD " + name);
}

std::vector<std::string> Records(const std::string& shape, const std::string& keyword) {
    std::vector<std::string> out;
    std::istringstream in(shape);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(keyword, 0) == 0) out.push_back(line);
    return out;
}

TEST(ShippedMacros, FlangeHasItsCirclesAndBoltHoles) {
    Harness h;
    ASSERT_EQ(RunShipped(h, "FLANGE.SHP", {"200", "100", "150", "6", "12"}), RunEnd::HandOver) << h.host.Last();
    const auto arcs = Records(h.state.ExchangeText, "ARC");
    ASSERT_EQ(arcs.size(), 8u) << h.state.ExchangeText;
    EXPECT_EQ(arcs[0], "ARC     0.0,0.0,0.0,100.0,0.0,0.0,1,12,1,1\r");
    EXPECT_EQ(arcs[1], "ARC     0.0,0.0,0.0,50.0,0.0,0.0,1,12,1,1\r");
    EXPECT_EQ(arcs[2], "ARC     75.0,0.0,0.0,6.0,0.0,0.0,1,12,1,1\r");
    EXPECT_EQ(arcs[5], "ARC     -75.0,0.0,0.0,6.0,0.0,0.0,1,12,1,1\r");
    EXPECT_TRUE(Records(h.state.ExchangeText, "LINE").empty());
}

TEST(ShippedMacros, PlateRingAndGusset) {
    Harness plate;
    ASSERT_EQ(RunShipped(plate, "PLATE.SHP", {"300", "200", "20", "25"}), RunEnd::HandOver) << plate.host.Last();
    EXPECT_EQ(Records(plate.state.ExchangeText, "LINE").size(), 4u);
    const auto holes = Records(plate.state.ExchangeText, "ARC");
    ASSERT_EQ(holes.size(), 4u);
    EXPECT_EQ(holes[2], "ARC     275.0,175.0,0.0,10.0,0.0,0.0,1,12,1,1\r");

    Harness ring;
    ASSERT_EQ(RunShipped(ring, "RING.SHP", {"120", "80"}), RunEnd::HandOver) << ring.host.Last();
    const auto circles = Records(ring.state.ExchangeText, "ARC");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[1], "ARC     0.0,0.0,0.0,40.0,0.0,0.0,1,12,1,1\r");

    Harness gusset;
    ASSERT_EQ(RunShipped(gusset, "GUSSET.SHP", {"200", "150", "20", "18", "15"}), RunEnd::HandOver)
        << gusset.host.Last();
    EXPECT_EQ(Records(gusset.state.ExchangeText, "LINE").size(), 4u);
    const auto hole = Records(gusset.state.ExchangeText, "ARC");
    ASSERT_EQ(hole.size(), 1u);
    // Edge distance 15 plus radius 9 from both legs.
    EXPECT_EQ(hole[0], "ARC     24.0,24.0,0.0,9.0,0.0,0.0,1,12,1,1\r");
}

TEST(ShippedMacros, ABadAnswerIsAskedAgain) {
    Harness h;
    h.ui.inputs = {"90"};  // the inner diameter 120 is above the outer: the last INPUT is asked
    EXPECT_EQ(RunShipped(h, "RING.SHP", {"100", "120"}), RunEnd::HandOver);
    ASSERT_FALSE(h.ui.prompts.empty());
    EXPECT_NE(h.ui.prompts[0].find("The inner diameter must be smaller than the outer"), std::string::npos);
    EXPECT_EQ(Records(h.state.ExchangeText, "ARC")[1], "ARC     0.0,0.0,0.0,45.0,0.0,0.0,1,12,1,1\r");
}

}  // namespace
}  // namespace shape
