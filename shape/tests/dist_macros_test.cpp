// The macros a new installation ships, run with typical answers: each hands over the part
// it is named for.
#include "shape_harness.h"

#include <gtest/gtest.h>

#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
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
    // The hole diameter is asked before the number of holes.
    ASSERT_EQ(RunShipped(h, "FLANGE.SHP", {"200", "100", "150", "12", "6"}), RunEnd::HandOver) << h.host.Last();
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


// A bad value is asked again at its own prompt with the reason above it; the corrected value
// goes into its own variable and the rest keep theirs, so the shape is the one the good
// values give.
TEST(ShippedMacros, ABadValueIsCorrectedAtItsOwnPrompt) {
    const struct {
        const char* macro;
        std::vector<std::string> good;
        int row;               // the answer that is bad
        const char* bad;
        const char* prompt;    // asked again under this prompt
        const char* reason;
    } cases[] = {
        {"PLATE.SHP", {"300", "200", "20", "25"}, 0, "-300", "Width", "The width must be above 0"},
        {"PLATE.SHP", {"300", "200", "20", "25"}, 2, "160", "Hole diameter", "do not fit side by side"},
        {"PLATE.SHP", {"300", "200", "20", "25"}, 3, "5", "Hole centre from the edges", "inside the plate"},
        {"PLATE.SHP", {"300", "200", "20", "25"}, 3, "95", "Hole centre from the edges", "one above the other"},
        {"FLANGE.SHP", {"200", "100", "150", "12", "6"}, 1, "250", "Inner diameter", "smaller than the outer"},
        {"FLANGE.SHP", {"200", "100", "150", "12", "6"}, 3, "60", "Hole diameter", "cut the outer edge"},
        {"FLANGE.SHP", {"200", "100", "150", "12", "6"}, 4, "2.5", "Number of holes", "whole number"},
        {"FLANGE.SHP", {"200", "100", "150", "12", "6"}, 4, "600", "Number of holes", "overlap on the bolt circle"},
        {"FLANGE.SHP", {"200", "100", "150", "12", "6"}, 4, "2000", "Number of holes", "at most 990 holes"},
        {"FLANGE.SHP", {"200", "100", "150", "12", "6"}, 4, "1e300", "Number of holes", "at most 990 holes"},
        {"FLANGE.SHP", {"200", "100", "150", "12", "6"}, 4, "990.5", "Number of holes", "whole number"},
        {"GUSSET.SHP", {"200", "150", "20", "18", "15"}, 1, "0", "Height", "The height must be above 0"},
        {"GUSSET.SHP", {"200", "150", "20", "18", "15"}, 3, "-16", "Hole diameter", "must be above 0"},
        {"GUSSET.SHP", {"200", "150", "20", "18", "15"}, 3, "150", "Hole diameter", "does not fit"},
        {"GUSSET.SHP", {"200", "150", "20", "18", "15"}, 4, "-15", "Hole edge distance", "must be above 0"},
        {"GUSSET.SHP", {"200", "150", "20", "18", "15"}, 4, "1", "Hole edge distance", "corner clip"},
        {"GUSSET.SHP", {"200", "150", "20", "18", "15"}, 4, "70", "Hole edge distance", "too near the long edge"},
        {"GUSSET.SHP", {"20", "15", "5", "4", "2"}, 3, "100", "Hole diameter", "does not fit"},
        // At 100 x 100 the largest hole touching all three edges has a radius of 29.29: a clip
        // of 50 leaves an edge distance only for holes below 12.13, a clip of 60 for none.
        {"GUSSET.SHP", {"100", "100", "50", "8", "24.5"}, 3, "20", "Hole diameter", "clears both the clip"},
        {"GUSSET.SHP", {"100", "100", "50", "8", "24.5"}, 2, "60", "Corner clip", "no room for a hole"},
        {"RING.SHP", {"120", "80"}, 0, "0", "Outer diameter", "The outer diameter must be above 0"},
        {"RING.SHP", {"120", "80"}, 1, "-80", "Inner diameter", "The inner diameter must be above 0"},
        {"RING.SHP", {"120", "80"}, 1, "130", "Inner diameter", "smaller than the outer"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.macro) + " " + c.prompt + " " + c.bad;
        Harness good;
        ASSERT_EQ(RunShipped(good, c.macro, c.good), RunEnd::HandOver) << what << ": " << good.host.Last();
        ASSERT_FALSE(Records(good.state.ExchangeText, "ARC").empty()) << what;

        Harness h;
        std::vector<std::string> answers = c.good;
        answers[size_t(c.row)] = c.bad;
        h.ui.inputs = {c.good[size_t(c.row)]};
        ASSERT_EQ(RunShipped(h, c.macro, answers), RunEnd::HandOver) << what << ": " << h.host.Last();
        ASSERT_EQ(h.ui.prompts.size(), 1u) << what;
        const std::string& asked = h.ui.prompts[0];
        EXPECT_NE(asked.find(c.reason), std::string::npos) << what << ": " << asked;
        EXPECT_EQ(asked.substr(asked.find_last_of('\n') + 1), c.prompt) << what;
        EXPECT_EQ(h.state.ExchangeText, good.state.ExchangeText) << what;
        // The window offers the corrected value next time.
        EXPECT_EQ(h.state.Answers[size_t(c.row)], c.good[size_t(c.row)]) << what;
    }
}

// No gusset that passes the checks of its first four values is left without an edge
// distance: over a spread of sizes, an edge distance from the middle of the range worked out
// here (clear of the clip, and of the long edge by as much as of the legs) is accepted.
TEST(ShippedMacros, EveryGussetTheChecksLetThroughHasAnEdgeDistance) {
    int reachedTheEdgeDistance = 0;
    for (double base : {20.0, 100.0, 300.0})
        for (double height : {15.0, 100.0, 40.0})
            for (double clip : {5.0, 20.0, 50.0, 60.0, 150.0})
                for (double hole : {2.0, 8.0, 12.0, 20.0, 40.0}) {
                    const double r = hole / 2;
                    const double largest = base * height / (base + height + std::hypot(base, height));
                    const double low = std::max(0.0, (clip + r * std::sqrt(2.0)) / 2 - r), high = largest - r;
                    const double edge = low < high ? (low + high) / 2 : 1;
                    auto text = [](double v) { return platform::NumberForm(v); };
                    const std::string what = text(base) + " x " + text(height) + " clip " + text(clip) + " hole " +
                                             text(hole) + " edge " + text(edge);
                    Harness h;  // no answers queued: a value asked again is cancelled
                    const RunEnd end =
                        RunShipped(h, "GUSSET.SHP", {text(base), text(height), text(clip), text(hole), text(edge)});
                    const std::string asked = h.ui.prompts.empty() ? "" : h.ui.prompts[0];
                    EXPECT_EQ(asked.find("Hole edge distance"), std::string::npos) << what << ": " << asked;
                    if (end == RunEnd::HandOver) ++reachedTheEdgeDistance;
                    else EXPECT_EQ(end, RunEnd::Cancelled) << what;
                }
    EXPECT_GT(reachedTheEdgeDistance, 20);
}

TEST(ShippedMacros, GussetHoleOfTheSmallGusset) {
    Harness h;
    ASSERT_EQ(RunShipped(h, "GUSSET.SHP", {"20", "15", "5", "4", "2"}), RunEnd::HandOver) << h.host.Last();
    EXPECT_EQ(Records(h.state.ExchangeText, "ARC"), std::vector<std::string>{"ARC     4.0,4.0,0.0,2.0,0.0,0.0,1,12,1,1\r"});
}

}  // namespace
}  // namespace shape
