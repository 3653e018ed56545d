/*
 * Drives the zoom and view commands and the rotation dialog as a user would, then reads the
 * resulting scale, offsets and angles. The commands work on a shared renderer and command state,
 * and report to a host that here just records what it is told. The dialog sits on top of the same
 * commands and draws its axes on a small preview canvas of its own. Many expected scales follow
 * from one rule: canvas size divided by world size, times 0.95 for a margin.
 */
#include "canvas_fixture.h"

#include "draw/geometry/canvas/rotation_dialog.h"
#include "draw/geometry/canvas/view_commands.h"
#include "platform/app_store.h"
#include "platform/fnlib.h"
#include "platform/testing/temp_folder.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <cmath>

namespace draw {
namespace {

using testing::Add;

// Keeps the calls for dimension items in order, so a test can see both hiding and showing. The
// ticks start as for the XY view, which makes a change to ISO visible.
struct RecordingViewHost : ViewHost {
    void SetDimensionItemsVisible(bool on) override { dimensionItems.push_back(on); }
    void SetViewTicks(bool xy, bool iso) override {
        xyTicked = xy;
        isoTicked = iso;
    }
    void ReplayToolpath() override { ++replays; }
    std::vector<bool> dimensionItems;
    bool xyTicked = true, isoTicked = false;
    int replays = 0;
};

struct StatusHost : DrawingHost {
    void ShowStatus(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// The commands are declared after the state and host they are built from, so both exist by then.
// Tests change the state after construction and the commands follow it.
struct CommandScene : testing::Scene {
    CommandScene(int w = 800, int h = 600) : Scene(w, h), commands{r, state, host} {}
    float Scale() const { return r.View.Current().ViewScale; }
    ViewCommandState state;
    RecordingViewHost host;
    ViewCommands commands;
};

// Whether a world point lands inside the 800 x 600 canvas.
bool ShownAt(const CommandScene& s, double x, double y) {
    // The limits are those of the default scene size, so this gives no useful answer for a scene
    // of another size. Points on the edge count as shown.
    double px = 0, py = 0;
    WorldToCanvas(s.r, x, y, 0, px, py);
    return px >= 0 && px <= 800 && py >= 0 && py <= 600;
}

TEST(ZoomCommands, HalfThenDoubleIsNotQuiteTheFirstScale) {
    CommandScene s;
    Add(s.d, {TypeLine, {0, 0, 0, 100, 50, 0}});
    s.commands.ZoomFit();
    float fitted = s.Scale();
    s.commands.ZoomHalf();
    s.commands.ZoomDouble();
    // The two factors are not exact inverses: 0.7071 x 1.412 is about 0.99843, so each such pair
    // shrinks the view by some 0.16 percent.
    EXPECT_FLOAT_EQ(s.Scale(), fitted * 0.7071f * 1.412f);
    EXPECT_NEAR(s.Scale() / fitted, 0.99843, 1e-5);
    // Zooming by a step leaves the fitted state, so both the fitted mark and automatic fitting are
    // turned off.
    EXPECT_EQ(s.d.ViewFitted, 0);
    EXPECT_EQ(s.state.AutoFitEnabled, 0);
}

TEST(ZoomCommands, FitOfAnEmptyDrawingCentresTheOrigin) {
    CommandScene s;
    s.commands.ZoomFit();
    // With nothing to measure, the fit uses the default scale 2 with the usual 0.95 margin, giving
    // 1.9. The origin lands in the middle, at 400 and 300.
    EXPECT_FLOAT_EQ(s.Scale(), 2 * 0.95f);
    EXPECT_NEAR(s.r.View.Current().ViewOffsetX, 400, 1e-6);
    EXPECT_NEAR(s.r.View.Current().ViewOffsetY, 300, 1e-6);
    EXPECT_EQ(s.d.ViewFitted, -1);
    EXPECT_EQ(s.r.BusyFlag, 0);
}

TEST(ZoomCommands, LastTwiceComesBack) {
    CommandScene s;
    Add(s.d, {TypeLine, {0, 0, 0, 100, 50, 0}});
    s.commands.ZoomFit();
    s.commands.ZoomDouble();
    float doubled = s.Scale();
    double offset = s.r.View.Current().ViewOffsetX;
    // Going back swaps the present view with the saved one: the first call returns to the fitted
    // view, the second to the doubled one.
    s.commands.ZoomLast();
    EXPECT_LT(s.Scale(), doubled);
    s.commands.ZoomLast();
    EXPECT_FLOAT_EQ(s.Scale(), doubled);
    EXPECT_DOUBLE_EQ(s.r.View.Current().ViewOffsetX, offset);
}

TEST(ZoomCommands, DoubleStopsAtTheMaximumWithItsMessage) {
    CommandScene s;
    // A step from 90000 would reach 90000 x 1.412 = 127080, so the scale is held at the maximum
    // and the user is told once.
    s.Place(90000, 0, 0);
    s.commands.ZoomDouble();
    EXPECT_FLOAT_EQ(s.Scale(), MaximumScale);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0].text, "Zoom is at Maximum");
}

// A text far out but within the limit, with a line beside it or at the origin: Zoom Fit shows
// all of it, without "Zoom is at Minimum" (the extents kept an x min of 9999999 for a drawing
// lying farther out, and the smallest scale could not span the distance to the origin).
TEST(ZoomCommands, FitShowsAFarTextBesideAFarLineAndBesideTheOrigin) {
    for (const bool withOrigin : {false, true}) {
        SCOPED_TRACE(withOrigin ? "beside a line at the origin" : "beside a line far out");
        CommandScene s;
        // With the line at the origin, about 900 million units must fit in 800 pixels, which needs
        // a scale below 0.000001. In the other case the whole drawing lies far out and the left
        // limit must be the line's own start.
        const double x = withOrigin ? 0 : 899999800;
        Add(s.d, {TypeLine, {x, 0, 0, x + 50, 50, 0}});
        Add(s.d, {TypeText, {899999900, 0, 10}, 0, 0, 0, "AB"});
        s.commands.ZoomFit();
        EXPECT_TRUE(s.ui.messages.empty()) << s.ui.messages.front().text;
        EXPECT_EQ(s.d.DrawingExtents.XMin, x);
        EXPECT_TRUE(ShownAt(s, x, 0));
        EXPECT_TRUE(ShownAt(s, 899999900, 0));
    }
}

TEST(ZoomCommands, SizeShowsThePrinterScaleAcrossTheWindow) {
    CommandScene s(820, 600);
    s.commands.ZoomSize();
    // The canvas width is divided by the modifier: 820 / 205 = 4.
    EXPECT_FLOAT_EQ(s.Scale(), 4);
    s.state.PrinterScaleModifier = 0;  // 0 means 205
    s.commands.ZoomSize();
    EXPECT_FLOAT_EQ(s.Scale(), 4);
}

TEST(ZoomCommands, BusyCommandsReturnAtOnceButRedrawWorksForABackplotStep) {
    CommandScene s;
    s.r.BusyFlag = -1;
    s.commands.ZoomFit();
    s.commands.ZoomHalf();
    s.commands.Redraw();
    EXPECT_TRUE(s.canvas.calls.empty());
    // A backplot step waits while the busy flag is still set, so this state lets Redraw through
    // where it was refused just before.
    s.state.BackplotStepWait = -1;
    s.commands.Redraw();
    EXPECT_FALSE(s.canvas.calls.empty());
}

TEST(ZoomCommands, ShownToolpathIsReplayedAfterTheRepaint) {
    CommandScene s;
    s.r.Plot.ToolpathShown = -1;
    s.commands.Redraw();
    s.commands.ZoomFit();
    EXPECT_EQ(s.host.replays, 2);
    // A thumbnail base other than 0 suppresses the replay, so the count stays at 2.
    s.r.View.ThumbnailBase = 20;
    s.commands.Redraw();
    EXPECT_EQ(s.host.replays, 2);
}

TEST(ZoomCommands, FitRegeneratesWhenATextDecidesTheRightEdge) {
    CommandScene s;
    StatusHost status;
    s.d.Host = &status;
    s.d.Command.PromptText = "Pick a point";
    s.r.MachiningBarPixels = 40;
    Add(s.d, {TypeLine, {0, 0, 0, 10, 10, 0}});
    // The text starts at 8, inside the line's end at 10, but reaches past it. Its width in world
    // units depends on the scale, so the fit changes the very extents it was based on and must be
    // done again.
    Add(s.d, {TypeText, {8, 0, 5}, 0, 0, 0, "WIDE TEXT"});
    s.commands.ZoomFit();
    std::vector<std::string> expected{"Change in display units Requires Regen", "Pick a point"};
    EXPECT_EQ(status.shown, expected);
    EXPECT_EQ(s.d.Command.PromptText, "Pick a point");
    // The machining bar is taken off the canvas height once, not once per fit: the drawing
    // is centred in the 560 pixels above the bar.
    const Extents& e = s.d.DrawingExtents;
    const CanvasView& v = s.r.View.Current();
    // This is the canvas y of the drawing's centre: (600 - 40) / 2 = 280. Taking the bar off twice
    // would give 260.
    EXPECT_NEAR(v.ViewOffsetY - (e.YMax + e.YMin) / 2 * v.ViewScale, 280, 1e-6);
}

TEST(ZoomCommands, WindowOfAtLeastTwoPixelsIsFitted) {
    CommandScene s;
    Add(s.d, {TypeLine, {0, 0, 0, 100, 50, 0}});
    s.Place(1, 0, 600);
    // One pixel wide is refused, however tall the window is.
    EXPECT_FALSE(s.commands.ZoomToPixelWindow(10, 10, 11, 200));
    EXPECT_TRUE(s.commands.ZoomToPixelWindow(100, 500, 300, 400));  // world 100..300 x 100..200
    EXPECT_NEAR(s.r.View.ViewWindow.XMax, 300, 1e-9);
    EXPECT_NEAR(s.r.View.ViewWindow.YMin, 100, 1e-9);
    // The width decides: 800 / 200 = 4 is less than 600 / 100 = 6, and the margin makes it 3.8.
    EXPECT_FLOAT_EQ(s.Scale(), 800 / 200.0f * 0.95f);
}

TEST(ViewCommands, IsoThenXyHidesAndShowsTheDimensionItemsAndRefits) {
    CommandScene s;
    Add(s.d, {TypeLine, {0, 0, 0, 100, 50, 30}});
    s.commands.ViewISO();
    EXPECT_TRUE(s.host.isoTicked);
    EXPECT_FALSE(s.host.xyTicked);
    EXPECT_NEAR(s.r.View.ViewAngle1, fnlib::KFDEGTORAD(315), 1e-12);
    float iso = s.Scale();
    s.commands.ViewXY();
    EXPECT_TRUE(s.host.xyTicked);
    EXPECT_EQ(s.r.View.ViewAngle1, 0);
    EXPECT_EQ(s.host.dimensionItems, (std::vector<bool>{false, true}));
    EXPECT_NE(s.Scale(), iso);
    EXPECT_EQ(s.d.ViewFitted, -1);
}

TEST(ViewCommands, AutoFitTickIsStoredTheWayRoundTheStartUpReadsIt) {
    platform::testing::TempFolder folder;
    // The variable is set before the store is created, so the setting goes to the temporary
    // folder. That folder is declared first and so outlives the store.
    qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(folder.Path()));
    platform::AppStore store("Tolmara 2000");
    CommandScene s;
    s.state.Store = &store;
    s.commands.ToggleAutoFit();
    EXPECT_EQ(store.Read("Display", "AutoFit"), "1");
    s.commands.ToggleAutoFit();
    EXPECT_EQ(store.Read("Display", "AutoFit"), "0");
}

// The preview is 122 pixels square, which puts the axes' centre at 61. It is declared before the
// dialog that draws on it.
struct DialogScene : CommandScene {
    DialogScene() : preview(122, 122), dialog(r, commands, preview) {}
    RecordingCanvas preview;
    RotationDialog dialog;
};

TEST(RotationDialog, SpinningBelowZeroWrapsAndAFullTurnMayOvershoot) {
    DialogScene s;
    s.dialog.Activate();
    // This button takes 5 degrees off the first angle, and 0 - 5 wraps to 355.
    s.dialog.Spin(SpinButton::Spin3);
    EXPECT_EQ(s.dialog.PanelAngle1, "355");
    EXPECT_NEAR(s.r.View.ViewAngle1, fnlib::KFDEGTORAD(355), 1e-12);

    DialogScene t;
    t.dialog.Activate();
    // Adding 5 degrees 72 times makes a full turn, but the sum in radians carries rounding errors.
    // It may wrap to 0 or stop close to 360 degrees, and both are accepted.
    for (int i = 0; i < 72; ++i) t.dialog.Spin(SpinButton::Spin4);
    double full = fnlib::KFDEGTORAD(360);
    if (t.r.View.ViewAngle1 == 0)
        EXPECT_EQ(t.dialog.PanelAngle1, "0");
    else
        EXPECT_NEAR(t.r.View.ViewAngle1, full, 1e-9);
}

TEST(RotationDialog, XyPreviewShowsXRightYUpAndNoZ) {
    DialogScene s;
    s.dialog.Activate();
    auto lines = s.preview.Of(CanvasCall::Line);
    ASSERT_EQ(lines.size(), 3u);
    // The lines come in the order X, Y, Z. Canvas y grows downwards, so the upward Y axis has a
    // difference of -48.
    EXPECT_EQ(lines[0].x2 - lines[0].x1, 48);
    EXPECT_EQ(lines[0].y2 - lines[0].y1, 0);
    EXPECT_EQ(lines[0].colour, PaletteColour(10));
    EXPECT_EQ(lines[1].x2 - lines[1].x1, 0);
    EXPECT_EQ(lines[1].y2 - lines[1].y1, -48);
    EXPECT_EQ(lines[2].y2 - lines[2].y1, 0);
    EXPECT_EQ(lines[0].mode, PenMode::NotXor);
    EXPECT_EQ(s.dialog.Labels.XLeft, 61 + 48 - 3);
}

TEST(RotationDialog, AxisPreviewDrawnTwiceLeavesOnlyTheCentreSquare) {
    Drawing d;
    Renderer r(d);
    ViewCommandState state;
    ViewHost host;
    ViewCommands commands{r, state, host};
    ImageCanvas preview(122, 122);
    preview.Clear(DefaultBackground);
    RotationDialog dialog(r, commands, preview);
    r.View.ViewAngle1 = fnlib::KFDEGTORAD(315);
    r.View.ViewAngle2 = fnlib::KFDEGTORAD(60);
    dialog.LineDraw();
    QImage once = preview.Image().copy();
    // The axes are drawn in NotXor mode, so drawing them again over themselves restores the
    // background. The canvas must not be cleared in between.
    dialog.LineDraw();
    for (int y = 0; y < 122; ++y)
        for (int x = 0; x < 122; ++x) {
            bool centre = std::abs(x - 61) <= 1 && std::abs(y - 61) <= 1;
            ASSERT_EQ(preview.PixelAt(x, y), centre ? Black : DefaultBackground) << x << "," << y;
        }
    // Without this check, a first call that drew no axes would pass as well.
    EXPECT_NE(once, preview.Image());
}

TEST(RotationDialog, PresetOfThePresentViewActsAsSet) {
    DialogScene s;
    // The angles are set before the dialog opens, so the preset asks for the view already present
    // and is taken as confirmation: the dialog closes and the view is fitted.
    s.r.View.ViewAngle1 = fnlib::KFDEGTORAD(315);
    s.r.View.ViewAngle2 = fnlib::KFDEGTORAD(60);
    s.dialog.Activate();
    s.dialog.Preset(PresetView::ISO);
    EXPECT_TRUE(s.dialog.Hidden);
    EXPECT_TRUE(s.host.isoTicked);
    EXPECT_EQ(s.d.ViewFitted, -1);
}

TEST(RotationDialog, ZyThenSetTicksNeitherViewAndHidesDimensions) {
    DialogScene s;
    s.dialog.Activate();
    // This preset differs from the present view, so the dialog stays open with the new angles in
    // its panel until Set is called.
    s.dialog.Preset(PresetView::ZY);
    EXPECT_FALSE(s.dialog.Hidden);
    EXPECT_EQ(s.dialog.PanelAngle1, "270");
    EXPECT_EQ(s.dialog.PanelAngle2, "90");
    s.dialog.Set();
    EXPECT_TRUE(s.dialog.Hidden);
    EXPECT_FALSE(s.host.xyTicked);
    EXPECT_FALSE(s.host.isoTicked);
    EXPECT_EQ(s.host.dimensionItems.back(), false);
    EXPECT_EQ(s.dialog.AxesShown, 0);
}

}  // namespace
}  // namespace draw
