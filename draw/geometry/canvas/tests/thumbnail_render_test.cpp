/*
 * Renders a small drawing into a 64 x 48 image and counts pixels by colour, which shows what was
 * drawn and what was left out. It then checks that the renderer is back on its drawing canvas with
 * its former size, colours and marks. The thumbnail needs an image in its own canvas slot, and
 * without one the call returns false.
 */
#include "canvas_fixture.h"

#include "draw/geometry/canvas/thumbnail_render.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::Add;

TEST(RenderThumbnail, OwnColoursOnBlackWithoutTextAndCanvasZeroAfterwards) {
    testing::Scene s(800, 600);
    ImageCanvas thumb(64, 48);
    s.r.Canvases[ThumbnailCanvas] = &thumb;
    // End-point marks are switched on so that their absence from the picture, and the unchanged -1
    // afterwards, both mean something.
    s.d.EndpointMarks = -1;
    Add(s.d, {TypeLine, {0, 0, 0, 100, 0, 0}, 12, 4});  // chained: still its own colour
    Add(s.d, {TypeText, {10, 10, 8}, 14, 0, 0, "Never"});
    Add(s.d, {TypeLine, {0, 50, 0, 100, 50, 0}, 10});
    FindExtents(s.r);
    ASSERT_TRUE(RenderThumbnail(s.r));

    int red = 0, green = 0, yellow = 0, other = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            Rgb p = thumb.PixelAt(x, y);
            // A comparison adds 1 when true. Yellow also falls under other, since only black and
            // the two line colours are excepted there.
            red += p == PaletteColour(12);
            green += p == PaletteColour(10);
            yellow += p == PaletteColour(14);
            other += p != Black && p != PaletteColour(12) && p != PaletteColour(10);
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_EQ(yellow, 0);
    EXPECT_EQ(other, 0);  // no end-point marks, no chain colour
    // Fitted into the canvas less 4 pixels: the lines stay clear of the right edge.
    EXPECT_EQ(thumb.PixelAt(63, 24), Black);

    EXPECT_EQ(s.r.View.ViewIndex, DrawingCanvas);
    EXPECT_EQ(s.r.View.CanvasWidth, 800);
    EXPECT_EQ(s.r.Colours.Background(), DefaultBackground);
    EXPECT_EQ(s.d.EndpointMarks, -1);
    EXPECT_EQ(s.r.ThumbnailColours, 0);
}

TEST(RenderThumbnail, NeedsItsCanvas) {
    testing::Scene s;
    EXPECT_FALSE(RenderThumbnail(s.r));
}

}  // namespace
}  // namespace draw
