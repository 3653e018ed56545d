/*
 * Checks the path from world coordinates to canvas pixels and back, and the fitting that chooses
 * its scale and offsets. Extents are found from the elements, SetView turns them into a view for
 * the current canvas, and the transforms then use that view. Its scale, offsets and pick radius
 * must change together, which is why zoom steps are also checked here. Expected values are worked
 * out from the canvas size, so they depend on the size given to each scene.
 */
#include "canvas_fixture.h"

#include "platform/fnlib.h"
#include "platform/pi.h"

#include <gtest/gtest.h>

#include <cmath>

namespace draw {
namespace {

using testing::Add;
using testing::Scene;

// Each row gives the pixel result and the value left in the argument. Halves go to the even
// neighbour: 2.5 gives 2, but 3.5 gives 4. The screen limit of 32767 is also written back into the
// argument. While printing there is no such limit: 1e12 is returned as the largest 32-bit integer,
// with the argument left alone.
TEST(ClampToPixel, LimitsScreenCoordinatesUnlessPrintingOrBigScreen) {
    struct Case {
        double v;
        bool printing, bigScreen;
        int32_t result;
        double writtenBack;
    } cases[] = {
        {40000, false, false, 32767, 32767},   {-40000, false, false, -32767, -32767},
        {40000, true, false, 40000, 40000},    {40000, false, true, 40000, 40000},
        {2.5, false, false, 2, 2.5},           {3.5, false, false, 4, 3.5},
        {-2.5, false, false, -2, -2.5},        {32767, false, false, 32767, 32767},
        {1e12, true, false, INT32_MAX, 1e12},
    };
    for (const Case& c : cases) {
        Scene s;
        s.r.PrintingOn = c.printing;
        s.r.Settings.BigScreen = c.bigScreen;
        double v = c.v;
        EXPECT_EQ(ClampToPixel(s.r, v), c.result) << c.v;
        EXPECT_EQ(v, c.writtenBack) << c.v;
    }
}

TEST(SetView, EmptyDrawingShowsTheOriginAtTheDefaultScale) {
    Scene s(800, 600);
    double xmax = 50, xmin = 10;
    s.r.TakeCanvasSize();
    // The limits passed in do not count while the drawing is empty. Half the width at scale 2 is
    // 800 / 2 / 2 = 200, so the x limits become 200 and -200. They must be variables because they
    // are overwritten.
    SetView(s.r, xmax, xmin, 30, 5);
    EXPECT_DOUBLE_EQ(xmax, 800 / 2.0 / 2);  // written back
    EXPECT_DOUBLE_EQ(xmin, -xmax);
    const CanvasView& v = s.r.View.Current();
    EXPECT_FLOAT_EQ(v.ViewScale, 2.0f * 0.95f);
    EXPECT_NEAR(v.ViewOffsetX, 400, 1e-3);
    EXPECT_NEAR(v.ViewOffsetY, 300, 1e-3);
    // The pick radius is 8 pixels expressed in world units, so it shrinks as the scale grows.
    EXPECT_FLOAT_EQ(v.PickRadius, 8 / (2.0f * 0.95f));
    EXPECT_TRUE(s.ui.messages.empty());
}

// A drawing of one point has no size to fit: it is shown around the point at the default
// scale, without "Zoom is at Maximum" for a zoom nobody asked for.
TEST(SetView, ASinglePointIsShownAtTheDefaultScaleWithoutAMessage) {
    Scene s;
    Add(s.d, {TypePoint, {5, 5, 0}});
    s.Fit();
    EXPECT_FLOAT_EQ(s.r.View.Current().ViewScale, static_cast<float>(s.r.View.DefaultScale));
    EXPECT_TRUE(s.ui.messages.empty());
    // The point sits in the middle of the canvas.
    double px, py;
    WorldToCanvas(s.r, 5, 5, 0, px, py);
    EXPECT_NEAR(px, 400, 0.5);
    EXPECT_NEAR(py, 300, 0.5);
}

TEST(SetView, ATinyDrawingClampsAtMaximumZoomWithOneMessage) {
    Scene s;
    // A width of 0.001 would ask for 800 / 0.001 x 0.95 = 760000, which is above the maximum
    // scale.
    Add(s.d, {TypeLine, {5, 5, 0, 5.001, 5, 0}});
    s.Fit();
    EXPECT_FLOAT_EQ(s.r.View.Current().ViewScale, MaximumScale);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0].text, "Zoom is at Maximum");
}

TEST(SetView, ThumbnailCanvasAndThumbnailBaseStaySilent) {
    Scene s;
    Add(s.d, {TypeLine, {5, 5, 0, 5.001, 5, 0}});
    // A thumbnail base silences the message but leaves the limit on the scale in force.
    s.r.View.ThumbnailBase = 3;
    s.Fit();
    EXPECT_TRUE(s.ui.messages.empty());
    EXPECT_FLOAT_EQ(s.r.View.Current().ViewScale, MaximumScale);

    Scene t;
    Add(t.d, {TypeLine, {5, 5, 0, 5.0001, 5, 0}});
    RecordingCanvas thumb(100, 100);
    t.r.Canvases[ThumbnailCanvas] = &thumb;
    // On the thumbnail canvas itself the limit does not apply either: 100 pixels over 0.0001 units
    // may exceed it.
    t.r.View.ViewIndex = ThumbnailCanvas;
    t.Fit();
    EXPECT_GT(t.r.View.Current().ViewScale, MaximumScale);
    EXPECT_TRUE(t.ui.messages.empty());
}

TEST(SetView, ReversedYAxisStoresNegatedLimitsAndMirrors) {
    Scene s(1000, 1000);
    Add(s.d, {TypeLine, {0, 0, 0, 100, 50, 0}});
    s.r.View.YSign = -1;
    s.Fit();
    // Each limit is negated in its own place and not exchanged with the other: YMax goes from 50
    // to -50 and YMin stays 0. YMax is therefore the smaller of the two here.
    EXPECT_DOUBLE_EQ(s.r.View.ViewWindow.YMax, -50);
    EXPECT_DOUBLE_EQ(s.r.View.ViewWindow.YMin, 0);
    double px0, py0, px1, py1;
    WorldToCanvas(s.r, 0, 0, 0, px0, py0);
    WorldToCanvas(s.r, 100, 50, 0, px1, py1);
    EXPECT_GT(py1, py0);  // larger y lies lower on the canvas
    EXPECT_NEAR((px0 + px1) / 2, 500, 1e-6);
    EXPECT_NEAR((py0 + py1) / 2, 500, 1e-6);
}

TEST(ViewTransform, WorldToCanvasAndBackAtSeveralScales) {
    for (double scale : {0.001, 0.5, 2.0, 37.25, 9000.0}) {
        for (int16_t ySign : {1, -1}) {
            Scene s;
            s.Place(scale, 123.5, 456.25);
            s.r.View.YSign = ySign;
            for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, -3.5}, {-250.125, 77.0}}) {
                double px, py, wx, wy;
                // The canvas position keeps its fraction. At scale 0.001 a whole world unit is
                // just a thousandth of a pixel, so rounding here would ruin the way back.
                WorldToCanvas(s.r, x, y, 0, px, py);
                CanvasToWorld(s.r, px, py, wx, wy);
                // The tolerance is relative for coordinates larger than 1 and absolute below that,
                // so a value of 0 can be compared too.
                EXPECT_NEAR(wx, x, 1e-9 * std::max(1.0, std::fabs(x))) << scale;
                EXPECT_NEAR(wy, y, 1e-9 * std::max(1.0, std::fabs(y))) << scale;
            }
        }
    }
}

TEST(ViewTransform, ThreeDimensionalViewsProjectBeforeScaling) {
    struct Angles {
        double a1, a2;
    } views[] = {{315, 60}, {0, 90}, {270, 90}, {30, 10}};
    for (const Angles& a : views) {
        Scene s;
        s.Place(3, 400, 300);
        s.r.View.ViewAngle1 = fnlib::KFDEGTORAD(a.a1);
        s.r.View.ViewAngle2 = fnlib::KFDEGTORAD(a.a2);
        double x = 12, y = -7, z = 5;
        double px, py;
        WorldToCanvas(s.r, x, y, z, px, py);
        double qx = x, qy = y;
        // The copies are turned in place, giving the projected point. Scale and offset come after
        // that, with y subtracted because canvas y grows downwards.
        fnlib::KFDOROTATE(qx, qy, z, s.r.View.ViewAngle1, s.r.View.ViewAngle2);
        EXPECT_NEAR(px, 400 + qx * 3, 1e-9);
        EXPECT_NEAR(py, 300 - qy * 3, 1e-9);
        // The fitted 3-D view puts the projected drawing's centre in the canvas centre.
        Add(s.d, {TypeLine, {0, 0, 0, 100, 40, 20}});
        s.Fit();
        const Extents& e = s.d.DrawingExtents;
        // The extents of a turned view are already projected, so their centre is just scaled and
        // shifted, without another rotation.
        double cx = (e.XMax + e.XMin) / 2, cy = (e.YMax + e.YMin) / 2;
        const CanvasView& v = s.r.View.Current();
        EXPECT_NEAR(v.ViewOffsetX + cx * v.ViewScale, 400, 1e-6);
        EXPECT_NEAR(v.ViewOffsetY - cy * v.ViewScale, 300, 1e-6);
    }
}

TEST(ViewTransform, ZoomStepKeepsTheWindowCentredAndZoomLastSwaps) {
    Scene s(800, 600);
    Add(s.d, {TypeLine, {10, 10, 0, 110, 60, 0}});
    s.Fit();
    // The view is saved before the scale is touched, so that RestoreView has the fitted one to
    // return to.
    SaveView(s.r);
    CanvasView& v = s.r.View.Current();
    float fitted = v.ViewScale;
    v.ViewScale *= 1.412f;
    // Writing the scale alone leaves the old offsets and pick radius. ApplyZoom brings them in
    // line, keeping the line's centre (60, 35) in the middle of the canvas.
    ApplyZoom(s.r);
    double px, py;
    WorldToCanvas(s.r, 60, 35, 0, px, py);
    EXPECT_NEAR(px, 400, 1e-3);
    EXPECT_NEAR(py, 300, 1e-3);
    EXPECT_FLOAT_EQ(v.PickRadius, 8 / v.ViewScale);
    RestoreView(s.r);
    EXPECT_FLOAT_EQ(v.ViewScale, fitted);
    // The drawing holds its own copy of the scale, which must follow the view.
    EXPECT_FLOAT_EQ(s.d.ViewScale, fitted);
}

TEST(FindExtents, CoversPointsLinesArcsAndSkipsHiddenLayersAndDeletedElements) {
    Scene s;
    Add(s.d, {TypePoint, {-5, 2, 0}});
    Add(s.d, {TypeLine, {0, 0, 0, 40, 10, 0}});
    // Quarter arc about (100, 0) from 45 to 135 degrees passes its top at 90.
    Add(s.d, {TypeArc, {100, 0, 0, 10, 45, 135}});
    // The last number is the layer. This point would push both upper limits to 1000 if hidden
    // layers were counted.
    Add(s.d, {TypePoint, {1000, 1000, 0}, 0, 0, 3});
    s.d.Layers[3].Visible = 0;
    int32_t gone = Add(s.d, {TypePoint, {-500, -500, 0}});
    // The element stays in its slot and is merely marked as deleted, so the search must look at
    // the code.
    s.d.Elements[gone].Code = PackCode(DeletedPoint, 0);
    FindExtents(s.r);
    const Extents& e = s.d.DrawingExtents;
    // The arc starts at 45 degrees, so it reaches 100 + 7.07 and not the full radius of 110.
    EXPECT_NEAR(e.XMax, 100 + 10 * std::cos(platform::Pi / 4), 1e-9);
    EXPECT_NEAR(e.YMax, 10, 1e-9);
    EXPECT_NEAR(e.XMin, -5, 1e-9);
    EXPECT_NEAR(e.YMin, 0, 1e-9);
}

TEST(FindExtents, TextAfterTheRightmostElementLeavesExtentsByText) {
    Scene s;
    s.Place(2, 0, 0);
    Add(s.d, {TypeLine, {0, 0, 0, 40, 10, 0}});
    Add(s.d, {TypeText, {36, 0, 10}, 0, 0, 0, "ABCD"});
    FindExtents(s.r);
    // Recorded metrics: four characters of 0.44 x 10 pixels at scale 2.
    EXPECT_NEAR(s.d.DrawingExtents.XMax, 36 + 4 * 4 / 2.0, 1e-9);
    // The text ends at 36 + 16 / 2 = 44, past the line's end at 40, so the right edge now depends
    // on the scale. A longer line added below takes the edge over and clears the mark.
    EXPECT_EQ(s.r.View.ExtentsByText, -1);

    Add(s.d, {TypeLine, {0, 0, 0, 400, 10, 0}});
    FindExtents(s.r);
    EXPECT_EQ(s.r.View.ExtentsByText, 0);
}

}  // namespace
}  // namespace draw
