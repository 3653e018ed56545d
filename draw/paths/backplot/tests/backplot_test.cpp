#include "draw/paths/backplot/backplot.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace draw {
namespace {

std::string Fixture(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

std::string N(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Keeps each drawing call as one line of text.
class TextCanvas : public BackplotCanvas {
public:
    void Line(Stroke s, double x1, double y1, double z1, double x2, double y2, double z2, int16_t colour,
              double) override {
        const char* k = s == Stroke::Rapid ? "rapid" : s == Stroke::Plunge ? "plunge" : s == Stroke::Thick ? "thick" : "feed";
        calls.push_back(std::string(k) + " " + N(x1) + "," + N(y1) + "," + N(z1) + " " + N(x2) + "," + N(y2) + "," +
                        N(z2) + " c" + std::to_string(colour));
    }
    void Arc(double cx, double cy, double, double r, double a1, double a2, int16_t colour, double) override {
        calls.push_back("arc " + N(cx) + "," + N(cy) + " r" + N(r) + " " + N(a1) + ":" + N(a2) + " c" + std::to_string(colour));
    }
    void Circle(double cx, double cy, double z, double r, int16_t colour) override {
        calls.push_back("circle " + N(cx) + "," + N(cy) + "," + N(z) + " r" + N(r) + " c" + std::to_string(colour));
    }
    std::vector<std::string> calls;
};

// Answers the waits from a script; an empty script cancels, so a test never hangs.
class ScriptedStepper : public BackplotStepHost {
public:
    explicit ScriptedStepper(const TextCanvas& c) : c_(c) {}
    // The pending keys arrive once the replay has stopped for the first time.
    int TakeKey() override {
        if (drawnAtWait.empty() || pending.empty()) return 0;
        const int k = pending.front();
        pending.pop_front();
        return k;
    }
    int WaitKey() override {
        drawnAtWait.push_back(c_.calls.size());
        if (waits.empty()) return KeyCancel;
        const int k = waits.front();
        waits.pop_front();
        return k;
    }
    void ShowAnalysis(const std::array<std::string, 3>& text, const std::string& caption) override {
        shown.push_back(text);
        captions.push_back(caption);
    }
    void ShowStatus(const std::string& text) override { status.push_back(text); }
    void ErrorBeep() override { ++beeps; }
    void WaitSeconds(double s) override { waited.push_back(s); }

    std::deque<int> waits, pending;
    std::vector<size_t> drawnAtWait;
    std::vector<std::array<std::string, 3>> shown;
    std::vector<std::string> captions, status;
    std::vector<double> waited;
    int beeps = 0;

private:
    const TextCanvas& c_;
};

struct Replay {
    MachiningState state;
    BackplotMemory memory;
    BackplotOptions options;
    TextCanvas canvas;
    ScriptedStepper host{canvas};
    BackplotResult Go(std::string path = Fixture("two_operations.pst")) {
        return Backplot(path, state, memory, options, canvas, host);
    }
};

TEST(Backplot, StatisticsOfTheTwoOperationFixtureAreTheHandWorkedValues) {
    Replay r;
    r.host.waits = {KeyPlotToEnd};
    const BackplotResult res = r.Go();
    ASSERT_TRUE(res.Completed);
    // Rapids: 11.1803 (in) + 5 (up) + 16 (first hole: 4 approach, 4 out of the hole, 8 up and down)
    // + 10 (to the second hole) + 12 (its hole steps) + 36.4005 (home).
    EXPECT_NEAR(res.Stats.RapidDistance, std::sqrt(125.0) + 5 + 16 + 10 + 12 + std::sqrt(1325.0), 1e-9);
    // Feeds: 5 plunge + 30 + half a circle of radius 30 + 30 + two holes of 4.
    EXPECT_NEAR(res.Stats.FeedDistance, 5 + 30 + 3.14159265358979 * 30 + 30 + 8, 1e-9);
    EXPECT_NEAR(res.Stats.FeedTime, 5.0 / 500 + 30.0 / 1000 + 3.14159265358979 * 30 / 1000 + 30.0 / 1000 + 8.0 / 300, 1e-12);
    EXPECT_EQ(res.Stats.ToolCount, 2);
    // Line 1 begins with line 2 of the read-out shown before: the first move's position.
    EXPECT_EQ(res.AnalyseText[0], "(X:10.0  Y:0.0  Z:5.0)\n<X-2.0:42.0  Y-2.0:62.0>\n<Z0.0:5.0>\n");
    EXPECT_EQ(res.AnalyseText[1], "Rapid distance:90.58\nFeed distance:167.25\n");
    EXPECT_EQ(res.AnalyseText[2], "Feed Time:0.19\nNumber of Tools used:2");
    EXPECT_EQ(r.host.captions.back(), "Backplot Complete");
    EXPECT_TRUE(r.state.ToolpathShown);
    EXPECT_EQ(res.ToolFileUsed, Fixture("two_operations.pst"));
}

TEST(Backplot, DrawsRapidsFeedsArcsAndHolesInFileOrder) {
    Replay r;
    r.host.waits = {KeyPlotToEnd};
    r.Go();
    const std::vector<std::string> expected = {
        "rapid 0,0,0 10,0,5 c20",
        "feed 10,0,5 10,0,0 c21",
        "feed 10,0,0 40,0,0 c21",
        "arc 40,30 r30 270:450 c21",
        "feed 40,60,0 10,60,0 c21",
        "rapid 10,60,0 10,60,5 c20",
        // The tool change keeps the home point, so no home moves, but puts the tool there
        // unseen: the rapid to the first hole starts at home. The hole is animated.
        "rapid 0,0,0 20,20,5 c20",
        "rapid 20,20,5 20,20,1 c20",
        "plunge 20,20,1 20,20,-3 c22",
        "rapid 20,20,1 20,20,5 c20",
        "circle 20,20,-3 r1 c22",
        "circle 20,20,1 r1 c22",
        // The rapid to the second hole and its hole step.
        "rapid 20,20,5 30,20,5 c20",
        "rapid 30,20,5 30,20,1 c20",
        "plunge 30,20,1 30,20,-3 c22",
        "rapid 30,20,1 30,20,5 c20",
        "circle 30,20,-3 r1 c22",
        "circle 30,20,1 r1 c22",
        // The closing move after a record 12.
        "rapid 30,20,5 0,0,0 c20",
    };
    EXPECT_EQ(r.canvas.calls, expected);
}

TEST(Backplot, OverlayPlotsSilentlyWithoutStatisticsOrPostHandOff) {
    Replay r;
    r.state.ToolpathShown = true;
    const BackplotResult res = r.Go();
    EXPECT_TRUE(res.Completed);
    EXPECT_TRUE(r.host.drawnAtWait.empty());
    EXPECT_TRUE(r.host.shown.empty());
    EXPECT_TRUE(res.ToolFileUsed.empty());
    // Outside a user replay the hole is drawn as one plunge line from the bottom up.
    EXPECT_NE(std::find(r.canvas.calls.begin(), r.canvas.calls.end(), "plunge 20,20,-3 20,20,5 c22"), r.canvas.calls.end());
}

TEST(Backplot, NotPostOutKeepsTheFileFromThePostProcessor) {
    Replay r;
    r.options.NotPostOut = true;
    r.host.waits = {KeyPlotToEnd};
    EXPECT_TRUE(r.Go().ToolFileUsed.empty());
    EXPECT_TRUE(r.state.ToolpathShown);
}

// Each stepping key in a wait after the first move: how many drawing calls the next wait
// sees (0 when there is none), and how the replay ends.
TEST(Backplot, SteppingKeysDoWhatTheTableSays) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        size_t secondWaitAt;
        bool completed;
    };
    const std::vector<Case> cases = {
        {"space gives the next move", {KeyNextMove}, 2, false},
        {"left button counts as space", {KeyLeftButton}, 2, false},
        {"any other key gives the next move", {'Q'}, 2, false},
        {"a zoom key leaves the replay waiting at the same move", {'Z'}, 1, false},
        {"escape cancels", {KeyCancel}, 0, false},
        {"right button cancels", {KeyRightButton}, 0, false},
        {"plus plots to the end", {KeyPlotToEnd}, 0, true},
        {"O runs to the next operation, which stops at its tool change", {KeyNextOperation}, 6, false},
        {"A steps on its own without waits", {KeyAutoStep}, 0, true},
    };
    for (const Case& c : cases) {
        Replay r;
        r.host.waits.assign(c.keys.begin(), c.keys.end());
        const BackplotResult res = r.Go();
        SCOPED_TRACE(c.what);
        ASSERT_GE(r.host.drawnAtWait.size(), 1u);
        EXPECT_EQ(r.host.drawnAtWait[0], 1u);  // the first move is drawn at once, then it waits
        EXPECT_EQ(r.host.drawnAtWait.size() > 1 ? r.host.drawnAtWait[1] : 0u, c.secondWaitAt);
        EXPECT_EQ(res.Completed, c.completed);
        EXPECT_EQ(res.Cancelled, !c.completed);
        EXPECT_EQ(r.state.ToolpathShown, c.completed);
    }
}

TEST(Backplot, CancelLeavesNoStatisticsAndTheShownStateAlone) {
    Replay r;
    r.host.waits = {KeyNextMove, KeyCancel};
    const BackplotResult res = r.Go();
    EXPECT_TRUE(res.Cancelled);
    EXPECT_TRUE(res.ToolFileUsed.empty());
    for (const std::string& c : r.host.captions) EXPECT_NE(c, "Backplot Complete");
}

TEST(Backplot, SingleStepKeyDuringAutomaticSteppingStopsAgain) {
    Replay r;
    r.host.waits = {KeyAutoStep, KeyPlotToEnd};
    r.host.pending = {0, 0, KeySingleStep};
    const BackplotResult res = r.Go();
    ASSERT_EQ(r.host.drawnAtWait.size(), 2u);
    EXPECT_GT(r.host.drawnAtWait[1], 1u);
    EXPECT_TRUE(res.Completed);
}

TEST(Backplot, ReadOutOfAMoveBeginsWithTheOperationLabel) {
    Replay r;
    r.host.waits = {KeyNextMove, KeyNextMove, KeyNextMove, KeyCancel};
    r.Go();
    ASSERT_GE(r.host.shown.size(), 4u);
    EXPECT_EQ(r.host.shown[0][0], "Path1 Line  T1 ");  // a rapid reads as a line
    EXPECT_EQ(r.host.shown[0][1], "X:10.0  Y:0.0  Z:5.0");
    EXPECT_EQ(r.host.shown[3][0], "Path1 Arc  T1 ");
}

TEST(Backplot, ExcludedOperationIsCountedButNotDrawn) {
    Replay r;
    r.options.SelectTools = true;
    std::vector<OperationEntry> operations(2);
    operations[1].Excluded = -1;
    r.memory.Operations = &operations;
    r.host.waits = {KeyPlotToEnd};
    const BackplotResult res = r.Go();
    EXPECT_TRUE(res.SomeHidden);
    EXPECT_EQ(r.canvas.calls.size(), 6u);  // the first operation; the closing move is the second's
    EXPECT_NEAR(res.Stats.FeedDistance, 5 + 30 + 3.14159265358979 * 30 + 30 + 8, 1e-9);
}

TEST(Backplot, NameWithoutExtensionGetsPst) {
    Replay r;
    r.host.waits = {KeyPlotToEnd};
    std::string path = Fixture("two_operations");
    Backplot(path, r.state, r.memory, r.options, r.canvas, r.host);
    EXPECT_EQ(path, Fixture("two_operations.pst"));
    EXPECT_TRUE(r.state.ToolpathShown);
}

TEST(Backplot, MissingFileDrawsNothing) {
    Replay r;
    const BackplotResult res = r.Go(Fixture("no_such.pst"));
    EXPECT_TRUE(res.Missing);
    EXPECT_TRUE(r.canvas.calls.empty());
    EXPECT_EQ(r.host.status.back(), "File [" + Fixture("no_such.pst") + "] not found");
}

TEST(Backplot, TruncatedFileEndsCleanlyNamingItsRecord) {
    const auto dir = std::filesystem::temp_directory_path() / "backplot_truncated";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "cut.pst").string();
    std::ofstream(path, std::ios::binary) << "10\r\n1 7 0 1 0 0 0 0 100 0 0 0 0 0 0 0 0 0\r\n0\r\n0 5 5 0 0\r\n1\r\n";
    Replay r;
    r.host.waits = {KeyPlotToEnd};
    const BackplotResult res = r.Go(path);
    EXPECT_TRUE(res.Completed);
    EXPECT_EQ(res.Problem, "End of File reached unexpectedly (record 3)");
    EXPECT_EQ(r.host.beeps, 1);
    std::filesystem::remove_all(dir);
}

TEST(Backplot, PeckingHoleCountsEachPeck) {
    const auto dir = std::filesystem::temp_directory_path() / "backplot_pecking";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "peck.pst").string();
    // Home at the hole, bottom -3 in pecks of 1, retract 1, approach 5, plunge feed 100;
    // HomeMoveOff keeps the closing move out of the figures.
    std::ofstream(path, std::ios::binary) << "10\r\n1 7 0 1 0 0 0 0 100 0 0 0 0 0 0 0 0 0\r\n"
                                             "81\r\n1 0 0 -3 0 100 1 0 0 0 1 5\r\n";
    Replay r;
    r.options.HomeMoveOff = true;
    r.host.waits = {KeyPlotToEnd, KeyPlotToEnd};
    const BackplotResult res = r.Go(path);
    // Feed: the retract level, then three pecks. Rapid: approach to retract (4), twice the
    // running depths 1, 2, 3 less the hole depth (12 - 4), and twice approach to retract (8).
    EXPECT_NEAR(res.Stats.FeedDistance, 1 + 3, 1e-12);
    EXPECT_NEAR(res.Stats.FeedTime, 4.0 / 100, 1e-12);
    EXPECT_NEAR(res.Stats.RapidDistance, 4 + 8 + 8, 1e-12);
    std::filesystem::remove_all(dir);
}

// The hole dialog's holes are burnt: the post cuts a lead-in half circle from the centre and
// the whole circle of the diameter less the kerf, which the feed figures must hold.
TEST(Backplot, BurntHolesCountTheirCircleAndLeadIn) {
    const auto dir = std::filesystem::temp_directory_path() / "backplot_burnt_holes";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "holes.pst").string();
    // Diameter 18, kerf 2, feed 800; a second hole after a rapid; HomeMoveOff as above.
    std::ofstream(path, std::ios::binary) << "10\r\n1 7 0 1 0 0 0 0 800 0 0 0 0 0 0 0 0 0\r\n"
                                             "81\r\n0 30 20 0 18 800 0 2 0 0 0 2\r\n"
                                             "0\r\n0 170 20 2 0\r\n80\r\n\r\n";
    Replay r;
    r.options.HomeMoveOff = true;
    r.host.waits = {KeyPlotToEnd, KeyPlotToEnd, KeyPlotToEnd};
    const BackplotResult res = r.Go(path);
    const double perHole = 3.14159265358979 * 16 * 1.25;
    EXPECT_NEAR(res.Stats.FeedDistance, 2 * perHole, 1e-9);
    EXPECT_NEAR(res.Stats.FeedTime, 2 * perHole / 800, 1e-12);
    std::filesystem::remove_all(dir);
}

// Each operation is timed at its own feed: a same-tool record carries the feed of the
// operation it begins, as a tool record does (holes at F800, then a profile at F1200).
TEST(Backplot, EachOperationIsTimedAtItsOwnFeed) {
    const auto dir = std::filesystem::temp_directory_path() / "backplot_two_feeds";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "two_feeds.pst").string();
    std::ofstream(path, std::ios::binary) << "10\r\n1 7 0 1 0 0 0 0 800 0 0 0 0 0 0 0 0 0\r\n"
                                             "81\r\n0 30 20 0 18 800 0 2 0 0 0 2\r\n80\r\n\r\n"
                                             "14\r\n1 7 0 1 0 0 0 0 1200 0 0 0 0 0 0 0 0 0\r\n"
                                             "0\r\n0 0 0 0 0\r\n1\r\n0 120 0 0 1200\r\n"
                                             "14\r\n1 7 0 1 0 0 0 0 250 0 0 0 0 0 0 0 0 0\r\n"
                                             "1\r\n0 120 50 0 250\r\n";
    Replay r;
    r.options.HomeMoveOff = true;
    r.host.waits = {KeyPlotToEnd, KeyPlotToEnd, KeyPlotToEnd, KeyPlotToEnd};
    const BackplotResult res = r.Go(path);
    const double hole = 3.14159265358979 * 16 * 1.25;
    EXPECT_NEAR(res.Stats.FeedTime, hole / 800 + 120.0 / 1200 + 50.0 / 250, 1e-12);
    std::filesystem::remove_all(dir);
}

TEST(Backplot, GarbageEndsCleanly) {
    const auto dir = std::filesystem::temp_directory_path() / "backplot_garbage";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "junk.pst").string();
    std::ofstream(path, std::ios::binary) << std::string("\x01\xff garbage\n\n1e400\nx y z\n-7\n", 26);
    Replay r;
    r.host.waits = {KeyPlotToEnd};
    EXPECT_TRUE(r.Go(path).Completed);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace draw
