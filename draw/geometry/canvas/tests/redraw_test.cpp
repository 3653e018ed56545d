/*
 * Checks a whole redraw: the order and colours of the elements, what is left out, how an abort
 * ends it, and what is put back on top afterwards. The recording canvas keeps its calls in order,
 * so the tests can tell the clearing, the drawing in the Copy pen and the later NotXor overlays
 * apart. The axes and grid are tested through DrawAxesGrid alone and once on a real image through
 * RefreshView. The timing tests replace the clock and the event pump, so yielding and pacing run
 * on made-up time and need no real waiting.
 */
#include "canvas_fixture.h"

#include "platform/event_pump.h"

#include <gtest/gtest.h>

#include <set>

namespace draw {
namespace {

using testing::Add;
using testing::Scene;

// Colours of the lines drawn, in order.
std::vector<Rgb> LineColours(const RecordingCanvas& c) {
    std::vector<Rgb> out;
    for (const auto& call : c.Of(CanvasCall::Line)) out.push_back(call.colour);
    return out;
}

TEST(RedrawAll, DrawsFreeThenGroupedThenAnnotationsInTheirColours) {
    Scene s;
    s.Place(1, 0, 600);
    s.r.Settings.AxesVisible = 0;
    Add(s.d, {TypeLine, {10, 10, 0, 20, 10, 0}, 12, 5});       // chained: Chain colour
    Add(s.d, {TypeLine, {10, 20, 0, 20, 20, 0}, 12, -3});      // window group: Group colour
    Add(s.d, {TypeLine, {10, 30, 0, 20, 30, 0}, 9});           // free: own colour
    Add(s.d, {TypeHatchLine, {10, 40, 0, 20, 40, 0}, 2, 7});   // hatch group counts as free
    RedrawAll(s.r);
    ASSERT_FALSE(s.canvas.calls.empty());
    EXPECT_EQ(s.canvas.calls[0].kind, CanvasCall::Clear);
    EXPECT_EQ(s.canvas.calls[0].colour, s.r.Colours.Background());
    // The free line and the hatch line come first although they were added last, followed by the
    // chain and then the window group. In the Copy pen a later element covers an earlier one, so
    // this order decides what stays visible.
    std::vector<Rgb> expected{PaletteColour(9), PaletteColour(2), s.r.Colours[17], s.r.Colours[18]};
    EXPECT_EQ(LineColours(s.canvas), expected);
    EXPECT_EQ(s.canvas.calls[1].mode, PenMode::Copy);
    EXPECT_EQ(s.canvas.GetPenMode(), PenMode::NotXor);
    EXPECT_EQ(s.r.BusyFlag, 0);
}

TEST(RedrawAll, ChainedDimensionKeepsItsStyleInTheChainColour) {
    Scene s;
    s.Place(1, 0, 600);
    // A radius leader (second style) of a chain.
    Add(s.d, {TypeLinearDimension, {100, 100, 0, 20, 150, 100}, 1004, 2});
    RedrawAll(s.r);
    auto texts = s.canvas.Of(CanvasCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "R20");
    EXPECT_EQ(texts[0].colour, s.r.Colours[17]);
}

TEST(RedrawAll, ThumbnailColoursDrawGroupedElementsInTheirOwnColour) {
    Scene s;
    s.Place(1, 0, 600);
    Add(s.d, {TypeLine, {10, 10, 0, 20, 10, 0}, 12, 5});
    s.r.ThumbnailColours = -1;
    RedrawAll(s.r);
    // The same chained line would otherwise take the Chain colour; with the flag set it keeps its
    // own 12.
    EXPECT_EQ(LineColours(s.canvas), std::vector<Rgb>{PaletteColour(12)});
}

TEST(RedrawAll, HiddenLayersAndDeletedElementsAreLeftOut) {
    Scene s;
    s.Place(1, 0, 600);
    Add(s.d, {TypeLine, {10, 10, 0, 20, 10, 0}, 12, 0, 2});
    s.d.Layers[2].Visible = 0;
    int32_t gone = Add(s.d, {TypeLine, {10, 10, 0, 20, 10, 0}, 12});
    // Only the type in the code changes; the element keeps its slot and its values, so the redraw
    // has to skip it by type.
    s.d.Elements[gone].Code = PackCode(DeletedLine, 0);
    RedrawAll(s.r);
    EXPECT_TRUE(s.canvas.Of(CanvasCall::Line).empty());
}

// A pump that presses Esc the first time window events run.
class EscPump : public platform::EventPump {
public:
    explicit EscPump(Drawing& d) : d_(d) {}
    void ProcessEvents() override { d_.Command.AbortFlag = -1; }

private:
    Drawing& d_;
};

TEST(RedrawAll, AbortStopsAtTheNextElementAndClearsBothFlags) {
    Scene s;
    s.Place(1, 0, 600);
    for (int i = 0; i < 10; ++i) Add(s.d, {TypeLine, {10, 10.0 + i, 0, 20, 10.0 + i, 0}, 12});
    EscPump esc(s.d);
    s.r.Pump = &esc;
    // Each reading of the clock moves it on 0.7 s, so the yield after the second element
    // runs window events, and they press Esc.
    class StepClock : public platform::Clock {
    public:
        // Reading the time is const in the base class, so the counter it moves on must be mutable.
        double Seconds() const override { return t += 0.7; }
        void Sleep(double) override {}
        mutable double t = 0;
    } stepping;
    s.r.Clock = &stepping;
    RedrawAll(s.r);
    size_t drawn = s.canvas.Of(CanvasCall::Line).size();
    EXPECT_GE(drawn, 1u);
    EXPECT_LT(drawn, 10u);
    // Both flags must be cleared after an abort: a busy flag left set would make the program look
    // as if it were still drawing, and an old abort flag would be taken for a new Esc.
    EXPECT_EQ(s.r.BusyFlag, 0);
    EXPECT_EQ(s.d.Command.AbortFlag, 0);
    EXPECT_EQ(s.canvas.refreshes, 0);  // an aborted redraw is not shown
}

TEST(RedrawAll, CandidatesAndPicksAreHighlightedAfterTheDrawing) {
    Scene s;
    s.Place(1, 0, 600);
    int32_t first = Add(s.d, {TypeLine, {10, 10, 0, 20, 10, 0}, 12});
    s.d.FirstPick = first;
    RedrawAll(s.r);
    auto lines = s.canvas.Of(CanvasCall::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].mode, PenMode::NotXor);
    // The scene leaves CurrentColour as it starts, at palette 0, so the black of 0 plus 104 gives
    // the highlight colour. The pick comes after the drawing, or the line itself would cover it.
    EXPECT_EQ(lines[1].colour, (PaletteColour(0) + 104) & 0xFFFFFF);
}

TEST(RedrawAll, ZoomWindowCrosshairSurvives) {
    Scene s;
    s.r.ZoomWindowState = 1;
    s.r.LastPixelX = 30;
    s.r.LastPixelY = 40;
    RedrawAll(s.r);
    // Clearing the canvas wipes the crosshair out, so it has to be drawn again at the last pointer
    // place: a row at 40 and a column at 30.
    auto lines = s.canvas.Of(CanvasCall::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].y1, 40);
    EXPECT_EQ(lines[1].x1, 30);
    EXPECT_EQ(lines[0].mode, PenMode::NotXor);
}

TEST(DrawAxesGrid, AxesCrossWithAGapAndVanishWithTheOriginFarAway) {
    Scene s(800, 600);
    s.Place(1, 300, 200);
    DrawAxesGrid(s.r);
    auto lines = s.canvas.Of(CanvasCall::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].x1, 300);
    // The lines stop 4 pixels short of the origin at (300, 200), hence 196 and 204 for the rows
    // and 296 and 304 for the columns. They keep the same 4 pixels from the canvas edges, 0 + 4
    // and 600 - 4.
    EXPECT_EQ(lines[0].y1, 196);
    EXPECT_EQ(lines[0].y2, 4);
    EXPECT_EQ(lines[1].y1, 204);
    EXPECT_EQ(lines[1].y2, 596);
    EXPECT_EQ(lines[2].x1, 296);
    EXPECT_EQ(lines[3].x1, 304);
    for (const auto& l : lines) {
        EXPECT_EQ(l.mode, PenMode::NotXor);
        EXPECT_EQ(l.style, DrawStyle::DashDot);
        EXPECT_EQ(l.colour, Black);
    }
    // The rotation centre at the origin: a circle of half the pick distance.
    auto circles = s.canvas.Of(CanvasCall::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].x2, 4);

    s.canvas.Forget();
    s.Place(1, -5000, 90000);
    DrawAxesGrid(s.r);
    lines = s.canvas.Of(CanvasCall::Line);
    ASSERT_EQ(lines.size(), 4u);
    // With the origin out of reach the four lines are still drawn, but 10 pixels outside the 800 x
    // 600 canvas, so they cannot be seen and their coordinates stay small.
    EXPECT_EQ(lines[0].x1, -10);
    EXPECT_EQ(lines[1].x1, -10);
    EXPECT_EQ(lines[2].y1, 610);
    EXPECT_EQ(lines[3].y1, 610);
    EXPECT_TRUE(s.canvas.Of(CanvasCall::Circle).empty());
}

TEST(DrawAxesGrid, GridNeedsFivePixelsBetweenDots) {
    struct Case {
        double scale;
        bool dots;
    } cases[] = {{0.4, false}, {0.5, true}};
    // The spacing of 10 units is 4 pixels at scale 0.4, too dense to draw, and exactly 5 at scale
    // 0.5, which is still allowed.
    for (const Case& c : cases) {
        Scene s(100, 80);
        s.r.Settings.GridSpacing = 10;
        s.Place(c.scale, 50, 40);
        DrawAxesGrid(s.r);
        auto pixels = s.canvas.Of(CanvasCall::Pixel);
        EXPECT_EQ(!pixels.empty(), c.dots) << c.scale;
        // Every dot falls on a whole multiple of the spacing.
        for (const auto& p : pixels) {
            // Each dot is turned back from pixels to world units. The remainder is the signed
            // distance to the nearest multiple, so 29.5 gives -0.5 and not 9.5. One pixel of
            // rounding is worth 1 / 0.5 = 2 units, which sets the tolerance.
            double wx = (p.x1 - 50) / c.scale, wy = (40 - p.y1) / c.scale;
            EXPECT_NEAR(std::remainder(wx, 10), 0, 1 / c.scale) << wx;
            EXPECT_NEAR(std::remainder(wy, 10), 0, 1 / c.scale) << wy;
        }
    }
}

TEST(DrawAxesGrid, TwoRedrawsInARowLeaveTheAxesVisible) {
    Drawing d;
    ImageCanvas image(60, 40);
    Renderer r(d);
    r.Canvases[DrawingCanvas] = &image;
    // Solid axes make sure that the pixels sampled below lie on a line and not in a gap of the
    // dash pattern.
    r.Settings.AxesDotted = 0;
    r.View.Current().ViewOffsetX = 30;
    r.View.Current().ViewOffsetY = 20;
    // The NotXor axes would erase themselves if the second refresh drew them without clearing the
    // old ones first; a single refresh would not show that.
    for (int i = 0; i < 2; ++i) RefreshView(r);
    // NOT(grey XOR black) is the complement of the background.
    EXPECT_EQ(image.PixelAt(30, 10), PackRgb(63, 63, 63));
    EXPECT_EQ(image.PixelAt(10, 20), PackRgb(63, 63, 63));
}

TEST(YieldEvents, RunsAtMostEveryOnePointTwoSeconds) {
    Scene s;
    platform::VirtualClock clock;
    platform::TickingPump pump(clock, 0);
    s.r.Clock = &clock;
    s.r.Pump = &pump;
    // Starting from the present time keeps the first call from being due at once. The limit must
    // be exceeded, so steps of 0.1 s reach it at 1.3 s, the wait starts again, and the third yield
    // at 3.9 s lies beyond the 30 steps.
    s.r.LastYield = clock.Seconds();
    for (int i = 0; i < 30; ++i) {
        clock.Advance(0.1);
        YieldEvents(s.r);
    }
    EXPECT_EQ(pump.calls, 2);  // after 1.3 s and after 2.6 s
}

TEST(PaceDrawing, WaitsForTheToolTimerOnlyWithToolsAllowed) {
    Scene s;
    platform::VirtualClock clock;
    platform::TickingPump pump(clock, 0.005);
    s.r.Clock = &clock;
    s.r.Pump = &pump;
    PaceDrawing(s.r, 0, 0);
    EXPECT_EQ(pump.calls, 0);

    s.r.Settings.AllowTools = -1;
    s.r.Settings.DrawDelay = 50;
    int started = 0;
    // The callback only counts and does not end the wait, so PaceDrawing has to stop by the clock.
    // Each pump call moves the clock on by 5 ms, and the delay of 50 ms therefore takes about 10
    // calls.
    s.r.StartToolTimer = [&] { ++started; };
    PaceDrawing(s.r, 0, 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(s.r.ToolWait, 0);
    EXPECT_NEAR(pump.calls, 10, 1);
}

}  // namespace
}  // namespace draw
