// The fill of closed chains: hatch lines between boundary crossings, the area it measures
// against areas worked out by hand, and the ways a fill refuses or stops.
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/fill/fill.h"
#include "draw/paths/fill/scan_fill.h"
#include "draw/paths/machining.h"
#include "platform/event_pump.h"
#include "platform/number_format.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace draw {
namespace {

constexpr double Pi = std::numbers::pi;

// A host that records what the fill sends it and also steers the run. ScanCrossings calls
// YieldEvents before it tests a chain record, so that call is where simulated time passes and
// where Esc can be raised in the middle of a sweep.
class FillHost : public DrawingHost {
public:
    FillHost(Drawing& d, platform::VirtualClock& clock) : d_(d), clock_(clock) {}
    void DrawCurrentElement(const ElementBuffer& e) override { drawn.push_back(e); }
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowStatusQuiet(const std::string& text) override { quietStatuses.push_back(text); }
    void ErrorBeep() override { ++beeps; }
    void YieldEvents() override {
        clock_.Advance(secondsPerYield);
        // The count goes up before the comparison, so the first call is 1 and the default
        // escAtYield of 0 raises nothing. The flag has to be set during the run, because
        // FillChains clears AbortFlag when it begins.
        if (++yields == escAtYield) d_.Command.AbortFlag = -1;
    }

    int yields = 0, escAtYield = 0, beeps = 0;
    double secondsPerYield = 0;
    std::vector<std::string> statuses, quietStatuses;
    // Copies, because the fill builds its hatch lines one after another in the same
    // CurrentElement.
    std::vector<ElementBuffer> drawn;

private:
    Drawing& d_;
    platform::VirtualClock& clock_;
};

// Chain file text: a start, then lines and arcs, each from where the one before ended.
class ChainText {
public:
    ChainText& Start(double x, double y) { return Add("9," + N(x) + "," + N(y) + ",0,0,0"); }
    ChainText& Line(double x, double y) { return Add("1," + N(x) + "," + N(y) + ",0,0,0"); }
    // Signed radius (negative clockwise), angles in the order of travel.
    ChainText& Arc(double cx, double cy, double r, double from, double to) {
        // The end point follows from the end angle whichever way the arc runs. With centre (0,
        // 20), radius -20 and an end angle of -90 it is (0 + 20 * 0, 20 - 20) = (0, 0).
        const double a = to * Pi / 180;
        const double ex = cx + std::fabs(r) * std::cos(a), ey = cy + std::fabs(r) * std::sin(a);
        // The radius is written with its sign, since ArcCrossings tells a clockwise arc by a
        // negative radius; the end point above needs its absolute value.
        return Add("2," + N(ex) + "," + N(ey) + "," + N(cx) + "," + N(cy) + ",0," + N(r) + "," + N(from) + "," + N(to) +
                   ",0,0");
    }
    std::string Bytes() const { return bytes_; }

private:
    static std::string N(double v) { return ChainNumber(v); }
    ChainText& Add(const std::string& line) {
        bytes_ += line + "\r\n";
        return *this;
    }
    std::string bytes_;
};

// Counter-clockwise from (x, y), the lower left corner.
ChainText Rectangle(double x, double y, double w, double h) {
    ChainText c;
    // The last line returns to the start corner. Without it CollectChains would find the ends
    // apart and refuse the chain as not closed.
    c.Start(x, y).Line(x + w, y).Line(x + w, y + h).Line(x, y + h).Line(x, y);
    return c;
}

// One full turn, which the fill reads as two halves; clockwise ones as two drawn halves.
ChainText Circle(double cx, double cy, double r, bool clockwise) {
    ChainText c;
    c.Start(cx + r, cy);
    if (clockwise) {
        // Clockwise from 0 to 180 degrees passes through 270, so the first arc is the lower half
        // and the second comes back over the top.
        c.Arc(cx, cy, -r, 0, 180).Arc(cx, cy, -r, 180, 0);
    } else {
        c.Arc(cx, cy, r, 0, 360);
    }
    return c;
}

// A round part with a quarter cut away: centre, the arc of 270 degrees, back to the centre.
ChainText Sector(double cx, double cy, double r) {
    ChainText c;
    // For centre (5, 5) and radius 20 the path is (5, 5), (25, 5), round to (5, -15) at 270
    // degrees, and back to (5, 5).
    c.Start(cx, cy).Line(cx + r, cy).Arc(cx, cy, r, 0, 270).Line(cx, cy);
    return c;
}

struct Segment {
    double x1, y1, x2, y2;
};

// A test writes chain files into a temporary folder, sets m.Fill, runs the fill and then reads the
// result from the drawing, from m.Fill, and from what the host and the message boxes recorded.
class FillTest : public ::testing::Test {
protected:
    FillTest() : host(d, clock), m(d, chains) {
        d.Host = &host;
        d.Ui = &ui;
        d.GeometricEpsilon = 0.0002;
        d.CurrentLayer = 3;
        d.CurrentColour = 5;
        chains.WorkFolder = work.Path();
        // FillClock takes this clock in place of the steady one, so the progress text depends on
        // the simulated seconds and not on the speed of the machine.
        chains.Clock = &clock;
        m.Settings.WorkFolder = work.Path();
        m.Settings.FeedPoints = 0;
        // FillChains raises the number before it reads the chains and takes it back when no
        // segment was made. After one hatch, 41 therefore means that lines were laid and 40 that
        // none were.
        m.Fill.HatchNumber = 40;
    }

    void Chain(int number, const ChainText& text) { work.Write(ChainFileName(number), text.Bytes()); }

    // Runs one fill with AreaMode as the caller left it: clear, the segments become hatch lines;
    // set, their lengths go to FillTotal. Area relies on this to measure through the same call.
    void Hatch(double spacing, double angle) {
        m.Fill.HatchSpacing = spacing;
        m.Fill.HatchAngle = angle;
        m.Fill.HatchMode = true;
        FillChains(m);
        m.Fill.HatchMode = false;
    }

    // The area a fill of that spacing measures.
    double Area(double spacing, double angle) {
        // The sweep adds to FillTotal and does not clear it, so a total left from an earlier fill
        // would be counted again.
        m.Fill.FillTotal = 0;
        m.Fill.AreaMode = true;
        Hatch(spacing, angle);
        // A segment stands for a strip one spacing wide. Five lines of 100 at a spacing of 10 give
        // 500 * 10 = 5000 for a rectangle of 100 by 50.
        return m.Fill.FillTotal * spacing;
    }

    // Slots are filled in the order the segments are made, so the result also shows which side was
    // swept first.
    std::vector<Segment> HatchLines() const {
        std::vector<Segment> out;
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
            const ElementRecord& r = d.Elements[i];
            if (r.Type() == TypeHatchLine) out.push_back({r.V[1], r.V[2], r.V[4], r.V[5]});
        }
        return out;
    }

    // The order of these members matters: host is built from d and clock, and m from d and chains,
    // so those must be declared ahead of them.
    platform::VirtualClock clock;
    Drawing d;
    ChainState chains;
    FillHost host;
    platform::testing::ScriptedUiHost ui;
    platform::testing::TempFolder work;
    Machining m;
};

// Where the rectangle's chain starts decides the side swept first; both sides are swept.
struct RectangleHatchCase {
    const char* name;
    std::vector<std::pair<double, double>> path;  // start, then the corners to go round
    std::vector<double> heights;                  // of the hatch lines, in the order made
};

TEST_F(FillTest, RectangleHatchLinesRunSideToSideAtEachSpacing) {
    const RectangleHatchCase cases[] = {
        {"from the lower left corner", {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}},
         {0.001, 10.001, 20.001, 30.001, 40.001}},
        // The line one spacing above touches nothing: the sweep goes down first.
        {"from the upper left corner", {{0, 50}, {0, 0}, {100, 0}, {100, 50}, {0, 50}},
         {49.999, 39.999, 29.999, 19.999, 9.999}},
        {"from the middle of the left side", {{0, 25}, {0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 25}},
         {25.001, 35.001, 45.001, 15.0, 5.0}},
    };
    for (const RectangleHatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        d.Reset();
        d.Counters = {};
        host.drawn.clear();
        // The fill of the case before left 41 here, and the checks below expect the count to start
        // from 40.
        m.Fill.HatchNumber = 40;
        ChainText text;
        text.Start(c.path[0].first, c.path[0].second);
        for (size_t i = 1; i < c.path.size(); ++i) text.Line(c.path[i].first, c.path[i].second);
        Chain(1, text);

        Hatch(10, 0);

        const std::vector<Segment> lines = HatchLines();
        ASSERT_EQ(lines.size(), c.heights.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].y1, c.heights[i], 1e-5) << i;
            EXPECT_NEAR(lines[i].y2, c.heights[i], 1e-5) << i;
            // The scan line starts a diagonal to the left of the chain's start, so the crossing at
            // x = 0 is the nearest and becomes the first end.
            EXPECT_NEAR(lines[i].x1, 0, 1e-9) << i;
            EXPECT_NEAR(lines[i].x2, 100, 1e-9) << i;
        }
        EXPECT_EQ(m.Fill.HatchNumber, 41);
        EXPECT_EQ(d.Counters.HatchLines, static_cast<int32_t>(c.heights.size()));
        EXPECT_EQ(host.drawn.size(), c.heights.size());
        const ElementRecord& first = d.Elements[FirstDrawingSlot];
        EXPECT_EQ(first.Layer(), 3);
        EXPECT_EQ(first.Colour, 5);
        EXPECT_EQ(first.Group, 41);
        EXPECT_EQ(first.V[3], 0);
        EXPECT_EQ(first.V[6], 0);
    }
}

// Distance from a point to the rectangle's outline or to the circle.
double OffBoundary(double x, double y, double cx, double cy, double r) {
    // These are distances to the endless lines along the sides of the 100 by 50 rectangle, which
    // equal the distance to the outline for points in or on it.
    const double toSides = std::min({std::fabs(x), std::fabs(x - 100), std::fabs(y), std::fabs(y - 50)});
    const double toCircle = std::fabs(std::hypot(x - cx, y - cy) - r);
    return std::min(toSides, toCircle);
}

TEST_F(FillTest, HatchOfARectangleWithARoundHoleStaysOutOfTheHole) {
    const double cx = 40, cy = 22, r = 12;
    // The fill pairs crossings by their order along the line, so the direction in which the hole
    // is drawn must not change the result.
    for (const bool clockwise : {false, true}) {
        for (const double angle : {0.0, 30.0, 135.0}) {
            SCOPED_TRACE(std::string(clockwise ? "clockwise hole" : "counter-clockwise hole") + " at " +
                         std::to_string(angle));
            d.Reset();
            Chain(1, Rectangle(0, 0, 100, 50));
            Chain(2, Circle(cx, cy, r, clockwise));

            Hatch(2.5, angle);

            const std::vector<Segment> lines = HatchLines();
            ASSERT_FALSE(lines.empty());
            double length = 0;
            for (const Segment& s : lines) {
                EXPECT_LT(OffBoundary(s.x1, s.y1, cx, cy, r), 1e-6);
                EXPECT_LT(OffBoundary(s.x2, s.y2, cx, cy, r), 1e-6);
                // Both ends of a wrongly paired segment would still lie on a boundary. Its
                // midpoint tells the difference, as it would fall inside the circle or outside the
                // rectangle.
                const double mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
                EXPECT_GT(std::hypot(mx - cx, my - cy), r);
                EXPECT_TRUE(mx > 0 && mx < 100 && my > 0 && my < 50);
                length += std::hypot(s.x2 - s.x1, s.y2 - s.y1);
            }
            EXPECT_NEAR(length * 2.5, 5000 - Pi * r * r, 0.02 * 5000);
        }
    }
    // At 0 degrees a line through the hole gives two segments, the others one.
    d.Reset();
    // The chain files of the last round are still in the folder, so this fills the rectangle with
    // the clockwise hole again.
    Hatch(2.5, 0);
    std::vector<double> through;
    // The second pair of a line is taken from the far end, so the two segments start at x = 0 and
    // x = 100. Both y1 values come from a straight side, which lets the loop below count equal
    // heights exactly.
    for (const Segment& s : HatchLines()) through.push_back(s.y1);
    for (const double y : through) {
        const auto onLine = std::count(through.begin(), through.end(), y);
        EXPECT_EQ(onLine, std::fabs(y - cy) < r ? 2 : 1) << y;
    }
}

struct AreaCase {
    const char* name;
    std::vector<ChainText> chains;
    double area;
    double angle;
};

TEST_F(FillTest, MeasuredAreaMatchesTheAreaWorkedOutByHand) {
    ChainText half;  // up the flat side, then clockwise round to the start
    half.Start(0, 0).Line(0, 40).Arc(0, 20, -20, 90, -90);
    const AreaCase cases[] = {
        {"rectangle", {Rectangle(0, 0, 100, 50)}, 5000, 45},
        {"rectangle with a round hole", {Rectangle(0, 0, 100, 50), Circle(70, 25, 10, false)}, 5000 - Pi * 100, 45},
        {"separate parts with gaps between them", {Rectangle(0, 0, 30, 20), Rectangle(50, 50, 10, 40), Circle(-50, 0, 15, true)},
         600 + 400 + Pi * 225, 10},
        {"sector of 270 degrees", {Sector(5, 5, 20)}, 0.75 * Pi * 400, 45},
        {"half disc", {half}, Pi * 400 / 2, 80},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the case before would be filled along with the new ones: the sector follows a
        // case of three chains and writes one.
        for (int n = 1; n <= 9; ++n) std::remove(work.File(ChainFileName(n)).c_str());
        for (size_t i = 0; i < c.chains.size(); ++i) Chain(static_cast<int>(i + 1), c.chains[i]);
        EXPECT_NEAR(Area(0.1, c.angle), c.area, 0.005 * c.area);
        // FillChains leaves AreaMode set when the sweep ran to its end, so this also shows that
        // the total covers the whole area.
        EXPECT_TRUE(m.Fill.AreaMode);
        EXPECT_TRUE(HatchLines().empty());
    }
}

TEST_F(FillTest, CalculateAreaUsesAThousandthOfTheBoundaryAndGivesTheSpacingBack) {
    struct Case {
        const char* name;
        ChainText chain;
        double boundary, area;
    };
    const Case cases[] = {
        {"rectangle 100 x 50", Rectangle(0, 0, 100, 50), 300, 5000},
        {"sector of 270 degrees", Sector(5, 5, 20), 40 + 1.5 * Pi * 20, 0.75 * Pi * 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain(1, c.chain);
        m.Fill.HatchSpacing = 7;
        const std::string text = CalculateAreaText(m);

        // The spacing is a thousandth of the boundary length, 0.3 for the rectangle's 300, so its
        // FillTotal should come to about 16667.
        const double area = m.Fill.FillTotal * c.boundary * 0.001;
        EXPECT_NEAR(area, c.area, 0.005 * c.area);
        // Both numbers are labelled: the area, then the boundary length.
        EXPECT_EQ(text, "Approximate Area: " + platform::NumberForm(std::round(area * 10) / 10) +
                            ",   Boundary Length: " + platform::NumberForm(std::round(c.boundary * 10000) / 10000));
        EXPECT_EQ(m.Fill.HatchSpacing, 7);
        EXPECT_EQ(m.Fill.HatchAngle, 45);
        EXPECT_FALSE(m.Fill.HatchMode);
        EXPECT_FALSE(m.Fill.AreaMode);
        EXPECT_TRUE(HatchLines().empty());
        EXPECT_EQ(m.Fill.HatchNumber, 40);
    }
}

TEST_F(FillTest, AnOpenChainStopsTheFill) {
    Chain(1, Rectangle(0, 0, 100, 50));
    ChainText open;
    open.Start(200, 0).Line(210, 0).Line(210, 10);
    Chain(2, open);

    Hatch(10, 0);
    // The first chain is closed, yet it gets no lines either: the sweep starts after every chain
    // has been collected.
    EXPECT_TRUE(HatchLines().empty());
    EXPECT_EQ(m.Fill.HatchNumber, 40);
    EXPECT_THAT(host.statuses, ::testing::Contains("Chain [2] is not closed"));
    EXPECT_EQ(host.beeps, 1);

    m.Fill.HatchSpacing = 10;
    // The open chain still counts with the lines it has: 300 for the rectangle and 10 + 10 for the
    // two lines. The gap back to its start adds nothing.
    EXPECT_EQ(CalculateAreaText(m), "Boundary Length: 320");
    EXPECT_EQ(m.Fill.HatchSpacing, 10);
    EXPECT_FALSE(m.Fill.AreaMode);
}

// Filling without it could lay hatch lines over the hole it stands for.
TEST_F(FillTest, AChainFileThatCannotBeReadStopsTheFill) {
    Chain(1, Rectangle(0, 0, 100, 50));
    // The start record breaks off before its y value.
    work.Write(ChainFileName(2), "9,40,\r\n");
    Hatch(10, 0);
    EXPECT_TRUE(HatchLines().empty());
    EXPECT_EQ(m.Fill.HatchNumber, 40);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_THAT(ui.messages[0].text, ::testing::HasSubstr(ChainFileName(2)));

    // The length is that of the chain read before the broken one.
    EXPECT_EQ(CalculateAreaText(m), "Boundary Length: 300");
    EXPECT_FALSE(m.Fill.AreaMode);
}

TEST_F(FillTest, ZeroSpacingIsRefusedWithABox) {
    Chain(1, Rectangle(0, 0, 100, 50));
    // The chain is read and found closed first; the sweep then returns before its first scan line,
    // and FillChains gives the beep and the box.
    Hatch(0, 0);
    EXPECT_TRUE(HatchLines().empty());
    EXPECT_EQ(m.Fill.HatchNumber, 40);
    EXPECT_EQ(host.beeps, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Step Size cannot be Zero!");
    EXPECT_EQ(ui.messages[0].title, "Machining Error");
    EXPECT_EQ(ui.messages[0].icon, platform::MsgIcon::Critical);
}

TEST_F(FillTest, TooManyElementsFillNothing) {
    Chain(1, Rectangle(0, 0, 100, 50));
    Chain(2, Rectangle(200, 0, 10, 10));
    // A rectangle takes a start record and four lines. The count is 5 after the first file, within
    // the limit, and 10 after the second, which is over it.
    m.Settings.MaximumElements = 9;  // the two chains take 10 records
    Hatch(10, 0);
    EXPECT_TRUE(HatchLines().empty());
    EXPECT_EQ(m.Buffer.Count(), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Maximum number of elements exceeded");

    m.Settings.MaximumElements = 40000;  // out of range: the usual 2000
    ui.messages.clear();
    Hatch(10, 0);
    // The big rectangle takes five lines, from 0.001 to 40.001. The small one is 10 high, so the
    // line at 10.001 passes above it and it gets a single segment, at 0.001.
    EXPECT_EQ(HatchLines().size(), 6u);
    EXPECT_TRUE(ui.messages.empty());
}

// Areas that were not measured to the end are not offered as areas.
TEST_F(FillTest, AStoppedFillKeepsItsSegmentsButMeasuresNoArea) {
    Chain(1, Rectangle(0, 0, 100, 50));
    // The probe for the first side and each line after it take four yields, so the stop comes no
    // later than the line at 30.001, when at most three lines have been laid.
    host.escAtYield = 20;  // early in the sweep of the first side
    Hatch(10, 0);
    const size_t made = HatchLines().size();
    EXPECT_GE(made, 1u);
    EXPECT_LT(made, 5u);
    EXPECT_EQ(m.Fill.HatchNumber, 41);

    // The host raises Esc when the count equals escAtYield. Left beyond 20, it would never match
    // in the second run.
    host.yields = 0;
    m.Fill.AreaMode = true;
    Hatch(0.5, 0);
    EXPECT_FALSE(m.Fill.AreaMode);
    EXPECT_EQ(HatchLines().size(), made);
}

TEST_F(FillTest, AFullDrawingKeepsTheLinesThatFit) {
    Chain(1, Rectangle(0, 0, 100, 50));
    // Two slots are left, for the lines at 0.001 and 10.001. The third line is refused, its slot
    // is given back and the sweep ends there, so the message comes once.
    d.LastElementIndex = d.Elements.ElementCapacity() - 2;
    d.ElementLimit = d.Elements.ElementCapacity();
    Hatch(10, 0);
    EXPECT_EQ(d.LastElementIndex, d.Elements.ElementCapacity());
    EXPECT_EQ(d.Counters.HatchLines, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(m.Fill.HatchNumber, 41);
}

// The bottom edge climbs so little that the solver takes it for parallel to the lines: every
// line near the start meets the outline once, and the fill gives up after its moves.
TEST_F(FillTest, AFirstLineThatStaysOddFillsNothing) {
    ChainText c;
    // The right side begins at y = 0.05, so a line lower than that meets the left side alone. Four
    // moves of 0.0001 and sixteen of 0.001 bring the first line from 0.001 to 0.0174, still below
    // it.
    c.Start(0, 0).Line(1000, 0.05).Line(1000, 10).Line(0, 10).Line(0, 0);
    Chain(1, c);
    Hatch(1, 0);
    EXPECT_TRUE(HatchLines().empty());
    EXPECT_EQ(m.Fill.HatchNumber, 40);
    m.Fill.AreaMode = true;
    Hatch(1, 0);
    EXPECT_FALSE(m.Fill.AreaMode);
}

TEST_F(FillTest, ALongFillShowsItsProgressAndClearsItAfterwards) {
    Chain(1, Rectangle(0, 0, 100, 50));
    host.secondsPerYield = 1;  // four elements a line: a dot every line or so
    m.Fill.AreaMode = true;
    // At this spacing the rectangle takes 100 lines. Four yields a line make 4 seconds, more than
    // the 3 that must pass between two dots.
    Hatch(0.5, 0);
    std::vector<std::string> progress;
    for (const std::string& s : host.statuses) {
        // The host's list holds other status texts too; rfind from position 0 keeps those that
        // begin with the progress text.
        if (s.rfind(Msg(ToldrawText::PleaseWaitCalculatingArea), 0) == 0)
            progress.push_back(s.substr(Msg(ToldrawText::PleaseWaitCalculatingArea).size()));
    }
    ASSERT_GE(progress.size(), 40u);
    EXPECT_EQ(progress[0], ".");
    EXPECT_EQ(progress[1], "..");
    EXPECT_EQ(progress[29], std::string(30, '.'));
    // The row is cleared once it holds 30 dots, so the 31st text starts again with one.
    EXPECT_EQ(progress[30], ".");
    EXPECT_EQ(host.quietStatuses.back(), "");
    EXPECT_EQ(d.Command.PromptText, "");
}

TEST_F(FillTest, ThinPartsNarrowerThanTheSpacingAreStillFilled) {
    ChainText c;
    c.Start(0, 0).Line(1000, 0).Line(1000, 0.5).Line(0, 0.5).Line(0, 0);
    Chain(1, c);
    Hatch(10, 0);
    const std::vector<Segment> lines = HatchLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].y1, 0.001, 1e-5);
}

// A line through the vertex two elements share meets the outline there once, whichever way
// the elements run; a line that only touches meets it twice at the same point.
struct VertexCase {
    const char* name;
    std::vector<ChainRecord> records;
    ScanLine line;
    std::vector<std::pair<double, double>> crossings;  // by x, then y
};

ChainRecord LineRecord(double x1, double y1, double x2, double y2) {
    ChainRecord r;
    r.Kind = 1;
    // The places LineCrossing reads: the start in 1 and 2, the end in 4 and 5.
    r.Value = {0, x1, y1, 0, x2, y2, 0, 0, 0};
    return r;
}

ChainRecord ArcRecord(double cx, double cy, double r, double from, double to) {
    ChainRecord a;
    a.Kind = 2;
    const double t = to * Pi / 180;
    // An arc record holds its end point in 1 and 2 but not its start, which follows from the
    // centre in 3 and 4, the radius in 6 and the start angle in 7.
    a.Value = {0, cx + std::fabs(r) * std::cos(t), cy + std::fabs(r) * std::sin(t), cx, cy, 0, r, from, to};
    return a;
}

TEST_F(FillTest, AVertexOnTheScanLineIsMetOnce) {
    // The 45 degree line through the centre meets the circle of radius 3 at plus and minus this
    // value, about 2.1213, in both x and y.
    const double h = 3 / std::sqrt(2.0);
    // At the diamond's corner (1, 0) the first line ends and does not count, while the second
    // starts and does. At the half disc's corner (3, 0) the line ends there, but the arc starts
    // there and the solver gives the touching point for both values of Side, hence two crossings.
    const VertexCase cases[] = {
        {"diamond through two corners",
         {LineRecord(0, -1, 1, 0), LineRecord(1, 0, 0, 1), LineRecord(0, 1, -1, 0), LineRecord(-1, 0, 0, -1)},
         {-5, 0, 0},
         {{-1, 0}, {1, 0}}},
        {"counter-clockwise halves", {ArcRecord(0, 0, 3, 0, 180), ArcRecord(0, 0, 3, 180, 360)}, {-5, 0, 0},
         {{-3, 0}, {3, 0}}},
        {"clockwise halves", {ArcRecord(0, 0, -3, 0, 180), ArcRecord(0, 0, -3, 180, 0)}, {-5, 0, 0}, {{-3, 0}, {3, 0}}},
        {"counter-clockwise arc between lines",
         {LineRecord(3, -4, 3, 0), ArcRecord(0, 0, 3, 0, 180), LineRecord(-3, 0, -3, -4), LineRecord(-3, -4, 3, -4)},
         {-5, 0, 0},
         {{-3, 0}, {3, 0}}},
        {"clockwise arc between lines",
         {LineRecord(-3, -4, -3, 0), ArcRecord(0, 0, -3, 180, 0), LineRecord(3, 0, 3, -4), LineRecord(3, -4, -3, -4)},
         {-5, 0, 0},
         {{-3, 0}, {3, 0}}},
        {"touching the corner of a half disc", {LineRecord(-3, 0, 3, 0), ArcRecord(0, 0, 3, 0, 180)}, {3, -5, 90},
         {{3, 0}, {3, 0}}},
        {"touching the top of a circle", {ArcRecord(0, 0, 3, 0, 180), ArcRecord(0, 0, 3, 180, 360)}, {-5, 3, 0},
         {{0, 3}, {0, 3}}},
        {"diagonal through the centre", {ArcRecord(0, 0, -3, 360, 180), ArcRecord(0, 0, -3, 180, 0)}, {-5, -5, 45},
         {{-h, -h}, {h, h}}},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(c.name);
        m.Buffer.Clear();
        // The start record takes place 1, so the elements begin at 2, as in the ranges
        // CollectChains builds.
        m.Buffer.Records.push_back(ChainRecord{9, 0, {}});
        for (const ChainRecord& r : c.records) m.Buffer.Records.push_back(r);
        std::vector<Crossing> out;
        ASSERT_TRUE(ScanCrossings(m, {FillChainRange{2, m.Buffer.Count()}}, c.line, 5, out));
        // ScanCrossings gives the crossings in the order of the elements, not along the line.
        // Values of x within 1e-9 count as equal, so that rounding noise does not decide the
        // order.
        std::sort(out.begin(), out.end(), [](const Crossing& a, const Crossing& b) {
            return a.X < b.X - 1e-9 || (std::fabs(a.X - b.X) <= 1e-9 && a.Y < b.Y);
        });
        ASSERT_EQ(out.size(), c.crossings.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].X, c.crossings[i].first, 1e-6) << i;
            EXPECT_NEAR(out[i].Y, c.crossings[i].second, 1e-6) << i;
        }
    }
}

}  // namespace
}  // namespace draw
