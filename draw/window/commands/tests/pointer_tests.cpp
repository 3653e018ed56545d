// Pixel to world, the read-out, the zoom window and the group window.
#include "command_fixture.h"

#include "draw/geometry/geometry_support.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"

#include <cmath>
#include <map>

namespace draw::testing {
namespace {

using PointerTest = CommandTest;

TEST_F(PointerTest, PixelToWorldAndBack) {
    host.view = PointerView{2.5, 100, 400, 1, 800, 600};
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, -20}, {-33.2, 41.6}}) {
        const PixelPoint p = WorldToPixel(host.view, x, y);
        MouseMove(s, 0, 0, 0, p.X, p.Y);
        // A pixel position is a whole number, so the world position comes back only approximately.
        // The check below asks that it still falls on the same pixel.
        EXPECT_NEAR(d.MouseX, x, 0.2) << x;
        EXPECT_NEAR(d.MouseY, y, 0.2) << y;
        EXPECT_EQ(WorldToPixel(host.view, d.MouseX, d.MouseY), p);
    }
}

TEST_F(PointerTest, AScaleOfZeroDoesNotDivideByZero) {
    host.view.ViewScale = 0;
    MouseMove(s, 0, 0, 0, 501, 499);
    EXPECT_TRUE(std::isfinite(d.MouseX));
    // Pixel 501 is one pixel right of the origin at 500. A result of 1000 means the zero scale
    // counts as 0.001: 1 / 0.001.
    EXPECT_NEAR(d.MouseX, 1000, 1e-6);
}

TEST_F(PointerTest, ARotatedViewUndoesTheProjection) {
    d.ViewAngle1 = Pi / 2;  // a quarter turn about z
    MouseMove(s, 0, 0, 0, 510, 500);
    // The hit stays in view coordinates, (10, 0). The drawing position has the quarter turn taken
    // back, which gives (0, -10).
    EXPECT_DOUBLE_EQ(s.HitX, 10);
    EXPECT_NEAR(d.MouseX, 0, 1e-9);
    EXPECT_NEAR(d.MouseY, -10, 1e-9);
}

// Halves go up, not away from zero: 15 on a grid of 10 gives 20, but -5 gives 0 and not -10. A
// spacing of 0 leaves the value as it is.
TEST(GridSnapTest, RoundsHalfUpTowardsPlusInfinity) {
    struct Case {
        double v, g, want;
    } cases[] = {{14.9, 10, 10}, {-5.1, 10, -10}, {15, 10, 20}, {-5, 10, 0}, {-0.01, 0.5, 0}, {3.3, 0, 3.3}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(GridSnap(c.v, c.g), c.want) << c.v << " on " << c.g;
}

TEST_F(PointerTest, TheReadOutFollowsTheMouseWithGridSnap) {
    s.GridSpacing = 5;
    MouseMove(s, 0, 0, 0, 512, 493);  // (12, 7)
    // On a grid of 5, 12 is nearest to 10 and 7 is nearest to 5.
    EXPECT_EQ(s.Readout, "X10.0000\nY5.0000");
    s.DiameterMode = -1;
    MouseMove(s, 0, 0, 0, 500, 1500);  // (0, -1000): doubled, cut to the field
    // -1000 doubled would read -2000.0000; cut to seven characters it is -2000.0.
    EXPECT_EQ(s.Readout, "X0.0000\nY-2000.0");
}

TEST_F(PointerTest, ZoomWindowFromFirstCornerToRelease) {
    s.ZoomWindowState = ZoomWindowFirstCorner;
    Click(-10, 10);
    EXPECT_EQ(s.ZoomWindowState, ZoomWindowOpen);
    EXPECT_EQ(Prompt(), "Pick second position for Window");
    EXPECT_EQ(s.PendingCanvas, 1);
    Release(20, -5);
    ASSERT_EQ(host.zooms.size(), 1u);
    // The order is largest x, smallest x, largest y, smallest y, whichever corners were picked.
    EXPECT_EQ(host.zooms[0], (std::array<double, 4>{20, -10, 10, -5}));
    EXPECT_EQ(s.ZoomWindowState, ZoomWindowNone);
    // Every rubber window drawn was drawn again to vanish.
    EXPECT_EQ(host.rubberWindows.size() % 2, 0u);
}

TEST_F(PointerTest, AWindowOneToTwoPixelsWideIsNotAccepted) {
    s.ZoomWindowState = ZoomWindowFirstCorner;
    Click(0, 0);
    // One pixel wide though 30 high: a single narrow side is enough to refuse it. The first corner
    // is kept, so the next release can still close the window.
    Release(1, 30);
    EXPECT_TRUE(host.zooms.empty());
    EXPECT_EQ(s.ZoomWindowState, ZoomWindowMoved);
    Release(30, 30);
    EXPECT_EQ(host.zooms.size(), 1u);
}

TEST_F(PointerTest, AWindowCornerOnAnotherCanvasIsIgnored) {
    s.ZoomWindowState = ZoomWindowFirstCorner;
    Click(0, 0);
    // The first corner was taken on another canvas, so neither the press nor the release here may
    // finish the window, although its size would do.
    MouseDown(s, 2, LeftButton, 0, 600, 600);
    MouseUp(s, 2, LeftButton, 0, 600, 600);
    EXPECT_EQ(s.ZoomWindowState, ZoomWindowOpen);
    EXPECT_TRUE(host.zooms.empty());
}

TEST_F(PointerTest, WithWaitMouseUpTheWindowFollowsOnlyAfterTheFirstRelease) {
    s.WindowStartState = ZoomWindowOpenButtonDown;
    s.ZoomWindowState = ZoomWindowFirstCorner;
    Click(0, 0);
    MouseMove(s, 0, 1, 0, 530, 470);
    EXPECT_TRUE(host.rubberWindows.empty());
    // This release is 30 pixels away both ways, far enough for a window, yet it only ends the
    // first click. The next release sets the second corner.
    MouseUp(s, 0, LeftButton, 0, 530, 470);
    EXPECT_EQ(s.ZoomWindowState, ZoomWindowOpen);
    Release(30, 30);
    EXPECT_EQ(host.zooms.size(), 1u);
}

TEST_F(PointerTest, ARightClickOnTheFirstCornerAbandonsTheWindow) {
    s.ZoomWindowState = ZoomWindowFirstCorner;
    Click(0, 0, RightButton);
    EXPECT_EQ(s.ZoomWindowState, ZoomWindowNone);
    // The right click is used up by the abandoned window and must not open the pop-up menu as
    // well.
    EXPECT_EQ(host.popUps, 0);
}

// Esc ends a zoom window at either corner: its crosshair or rubber window is taken away and
// the next click picks again instead of taking a corner.
TEST_F(PointerTest, CancelClosesAnOpenWindow) {
    for (bool firstCornerTaken : {false, true}) {
        SCOPED_TRACE(firstCornerTaken);
        host.crosshairs.clear();
        host.rubberWindows.clear();
        host.zooms.clear();
        // A group window runs on the zoom window's states, so cancelling has to clear both the
        // state and the arming. If the arming stayed, a later window would group elements.
        GroupType(s, CmdGroupAll, 0);
        MouseMove(s, 0, 0, 0, 300, 200);
        if (firstCornerTaken) {
            Click(0, 0);
            MouseMove(s, 0, 1, 0, 400, 300);
        }
        CancelCommand(s);
        EXPECT_EQ(s.ZoomWindowState, ZoomWindowNone);
        EXPECT_EQ(s.GroupWindowArmed, 0);
        // Drawing in inverting mode a second time removes the first, so an even count means
        // nothing is left on the canvas.
        EXPECT_EQ(host.crosshairs.size() % 2, 0u);
        EXPECT_EQ(host.rubberWindows.size() % 2, 0u);
        // A full click and release after the cancel must start no window and cause no zoom.
        Click(5, 5);
        Release(20, 20);
        EXPECT_TRUE(host.zooms.empty());
        EXPECT_EQ(s.ZoomWindowState, ZoomWindowNone);
    }
}

class GroupWindowTest : public CommandTest {
protected:
    GroupWindowTest() {
        Point(1, 1);                 // 11
        Line(2, 2, 8, 2);            // 12
        Arc(5, 5, 2, 0, 90);         // 13
        Line(2, 8, 8, 8);            // 14, colour 0
        d.Elements[12].Colour = 3;
        d.Elements[13].Colour = 3;
        d.Elements[11].Colour = 5;
        Line(-50, 0, 50, 0);         // 15, reaches out of the window
    }
    // Runs one whole window, from arming to release, and returns the elements it took. A notColour
    // of -1 turns the colour rule round.
    std::vector<int32_t> Select(int32_t code, int16_t notColour = 0) {
        GroupType(s, code, notColour);
        Click(0, 0);
        Release(10, 10);
        std::vector<int32_t> taken;
        for (int32_t i = 11; i <= d.LastElementIndex; ++i) {
            // A new window group carries the negative of the number the host gave out.
            if (At(i).Group == -host.nextChain) taken.push_back(i);
            // Freed again, because a grouped element would be passed over by the next window.
            d.Elements[i].Group = 0;
        }
        return taken;
    }
};

// The inverting crosshair is drawn as often at each place as it is taken away there, so the
// canvas is left as it was.
// Ctrl+G arms the window twice (the key, then its menu item): one crosshair all the same.
TEST_F(GroupWindowTest, CrosshairLeavesNothingBehind) {
    for (int arms : {1, 2}) {
        SCOPED_TRACE(arms);
        host.crosshairs.clear();
        // A place of its own, apart from the moves below, so a crosshair left over from arming
        // shows up under its own key.
        s.LastPixel = {40, 30};
        for (int i = 0; i < arms; ++i) GroupType(s, CmdGroupAll, 0);
        s.D.Command.PickStep = 1;
        MouseMove(s, 0, 0, 0, 60, 50);
        MouseMove(s, 0, 0, 0, 70, 55);
        Click(0, 0);
        Release(10, 10);
        std::map<std::pair<int, int>, int> drawn;
        // Counted by place: an even total alone would miss one drawn here and taken away there.
        for (const PixelPoint& p : host.crosshairs) ++drawn[{p.X, p.Y}];
        for (const auto& [at, times] : drawn) EXPECT_EQ(times % 2, 0) << at.first << "," << at.second;
        EXPECT_EQ(s.ZoomWindowState, ZoomWindowNone);
    }
}

TEST_F(GroupWindowTest, EachRuleTakesItsKinds) {
    struct Case {
        int32_t code;
        int16_t colour, notColour;
        std::vector<int32_t> want;
    } cases[] = {
        {CmdGroupAll, 0, 0, {11, 12, 13, 14}},
        {CmdGroupPoints, 0, 0, {11}},
        {CmdGroupLines, 0, 0, {12, 14}},
        {CmdGroupArcs, 0, 0, {13}},
        {CmdGroupLinesArcs, 0, 0, {12, 13, 14}},
        {CmdGroupColour, 3, 0, {12, 13}},
        {CmdGroupColour, 3, -1, {11, 14}},
        // Palette colour 0 is a colour like any other, not "no colour test".
        {CmdGroupColour, 0, 0, {14}},
        {CmdGroupColour, 0, -1, {11, 12, 13}},
    };
    for (const Case& c : cases) {
        // The colour rule takes its colour from the drawing's current colour.
        d.CurrentColour = c.colour;
        EXPECT_EQ(Select(c.code, c.notColour), c.want) << c.code << " colour " << c.colour << " not " << c.notColour;
        EXPECT_EQ(s.GroupWindowArmed, 0);
        EXPECT_EQ(Step(), 0);
    }
    // One group for each of the nine cases.
    EXPECT_EQ(host.groupsAdded, 9);
}

TEST_F(GroupWindowTest, GroupedElementsStayOutAndAnEmptyWindowFreesItsNumber) {
    // The only point in the window already belongs to a chain, so the window finds nothing to
    // take.
    d.Elements[11].Group = 2;
    GroupType(s, CmdGroupPoints);
    Click(0, 0);
    Release(10, 10);
    EXPECT_EQ(At(11).Group, 2);
    // The number was taken before the search and goes back when the group stays empty.
    EXPECT_EQ(host.freed, std::vector<int16_t>{7});
    EXPECT_EQ(host.groupsAdded, 0);
}

TEST_F(GroupWindowTest, NoFreeNumberSelectsNothing) {
    // Zero from the host means that no number is free.
    host.nextChain = 0;
    GroupType(s, CmdGroupAll);
    Click(0, 0);
    Release(10, 10);
    for (int32_t i = 11; i <= 15; ++i) EXPECT_EQ(At(i).Group, 0);
    EXPECT_EQ(s.GroupWindowArmed, 0);
}

TEST_F(GroupWindowTest, TheGroupStartsAtTheFirstElementTaken) {
    GroupType(s, CmdGroupLines);
    Click(0, 0);
    Release(10, 10);
    EXPECT_EQ(host.groupStart, std::make_pair(2.0, 2.0));
    EXPECT_EQ(drawHost.colouredDraws.size(), 2u);
    EXPECT_EQ(drawHost.colouredDraws[0].second, GroupColour);
}

}  // namespace
}  // namespace draw::testing
