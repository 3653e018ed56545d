/*
 * Checks how single elements become pixels: the pen modes, erasing and highlighting, the choice of
 * colour, and the clipping and placing of lines, arcs, texts and point markers. PixelScene draws
 * on a real image, for tests that compare pixels before and after, and Scene records the calls,
 * for tests that need exact coordinates, colours and widths. Most tests add an element to the
 * table, load it into CurrentElement and call a drawing routine, which takes its type and values
 * from there. The NotXor pen runs through the whole file, since a second drawing with it takes the
 * first one away again.
 */
#include "canvas_fixture.h"

#include "platform/fnlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace draw {
namespace {

using testing::Add;
using testing::Scene;

// A scene over a small QImage, scale 1 with the origin at the lower left corner.
struct PixelScene {
    // The image is 48 rows high, so an offset of 47 puts world y 0 on the bottom row and y 47 on
    // the top one. The pen is switched to NotXor after the clearing, as the highlighting expects
    // to find it.
    PixelScene() : image(64, 48), r(d) {
        r.Canvases[DrawingCanvas] = &image;
        r.TakeCanvasSize();
        CanvasView& v = r.View.Current();
        v.ViewScale = 1;
        v.ViewOffsetX = 0;
        v.ViewOffsetY = 47;
        image.Clear(r.Colours.Background());
        image.SetPenMode(PenMode::NotXor);
        d.CurrentColour = 4;
    }
    // Adding writes the element to the table and loading brings it back from there, so the figure
    // drawn is the stored one and not just what was typed in.
    void Put(const testing::NewElement& element) { LoadElem(d, Add(d, element)); }
    int CountNot(Rgb colour) const {
        int n = 0;
        for (int y = 0; y < image.ScaleHeight(); ++y)
            for (int x = 0; x < image.ScaleWidth(); ++x) n += image.PixelAt(x, y) != colour;
        return n;
    }
    Drawing d;
    ImageCanvas image;
    Renderer r;
};

TEST(ImageCanvas, PenModesWorkOnThePixel) {
    ImageCanvas c(4, 4);
    const Rgb background = PackRgb(192, 192, 192), red = PackRgb(255, 0, 0);
    struct Case {
        PenMode mode;
        Rgb expected;
    } cases[] = {
        {PenMode::Copy, red},
        // NOT(pixel XOR pen)
        {PenMode::NotXor, PackRgb(255 ^ 255 ^ 192, 255 ^ 0 ^ 192, 255 ^ 0 ^ 192)},
        // pen OR NOT(pixel)
        {PenMode::MergePenNot, PackRgb(255, 63, 63)},
    };
    // Worked per channel for red on grey 192: NotXor keeps 192 where the pen is 255 and gives 255
    // ^ 192 = 63 where it is 0. MergePenNot gives 255 OR 63 = 255 for red and 0 OR 63 = 63 for the
    // others.
    for (const Case& k : cases) {
        c.Clear(background);
        c.SetPenMode(k.mode);
        c.Pixel(1, 1, red);
        EXPECT_EQ(c.PixelAt(1, 1), k.expected) << static_cast<int>(k.mode);
        EXPECT_EQ(c.PixelAt(2, 2), background);
    }
}

// Drawing routines that want the last pixel add it as a separate call. If the line covered it as
// well, the NotXor pen would hit that pixel twice and leave it as it was.
TEST(ImageCanvas, LinesLeaveOutTheEndPixel) {
    ImageCanvas c(10, 10);
    c.Clear(0xFFFFFF);
    c.SetPenMode(PenMode::Copy);
    c.Line(1, 1, 6, 1, 0);
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(c.PixelAt(x, 1), 0) << x;
    EXPECT_EQ(c.PixelAt(6, 1), 0xFFFFFF);
}

// Highlights, crosshairs and rubber bands rely on drawing twice to restore every pixel.
TEST(NotXorPen, EveryFigureDrawnTwiceLeavesTheImageUnchanged) {
    const testing::NewElement figures[] = {
        {TypeLine, {2, 3, 0, 60, 40, 0}, 12},
        {TypeLine, {-500, 10, 0, 500, 30, 0}, 9},
        {TypeArc, {30, 20, 0, 15, 10, 300}, 2},
        {TypeArc, {30, 20, 0, 40, 0, 360}, 2},  // mostly outside the image
        {TypePoint, {10, 10, 0}, 5},
        {TypeThickLine, {5, 5, 0, 50, 30, 3}, 1},
        {TypeHatchLine, {0, 47, 0, 63, 0, 0}, 14},
    };
    for (const auto& figure : figures) {
        for (bool marks : {false, true}) {
            PixelScene s;
            s.image.SetPenMode(PenMode::Copy);
            s.image.Line(0, 0, 63, 47, PackRgb(0, 0, 128));  // something under the highlight
            s.image.SetPenMode(PenMode::NotXor);
            // The deep copy freezes the pixels before the highlight. With a pen of 0, a pixel of
            // 192 becomes 63 and then 255 ^ 63 = 192 again, which holds over any colour already
            // there.
            QImage before = s.image.Image().copy();
            s.d.EndpointMarks = marks ? -1 : 0;
            s.Put(figure);
            HighlightElement(s.r);
            // Without this check a figure that draws nothing at all would pass the test for
            // restoring.
            EXPECT_NE(s.image.Image(), before) << figure.type;
            HighlightElement(s.r);
            EXPECT_EQ(s.image.Image(), before) << figure.type << " marks " << marks;
        }
    }
}

TEST(NotXorPen, DottedAndWidePensAlsoRestore) {
    for (DrawStyle style : {DrawStyle::Dot, DrawStyle::DashDot}) {
        for (int width : {1, 2, 5}) {
            ImageCanvas c(40, 40);
            c.Clear(PackRgb(10, 200, 30));
            QImage before = c.Image().copy();
            c.SetDrawStyle(style);
            c.SetPenWidth(width);
            // The line and the circle overlap and their second drawings are interleaved, yet every
            // pixel is restored because the order of XOR steps does not matter. What does matter
            // is that a dotted pen sets exactly the same pixels both times. No pen mode is set
            // here, so the test counts on a new canvas starting in NotXor.
            c.Line(3, 4, 35, 30, PackRgb(255, 0, 0));
            c.Circle(20, 20, 9, 0);
            c.Line(3, 4, 35, 30, PackRgb(255, 0, 0));
            c.Circle(20, 20, 9, 0);
            EXPECT_EQ(c.Image(), before) << width;
        }
    }
}

TEST(EraseByRedraw, LeavesTheBackgroundExact) {
    const testing::NewElement figures[] = {
        {TypeLine, {2, 3, 0, 60, 40, 0}, 12},
        {TypeArc, {30, 20, 0, 15, 10, 300}, 2},
        {TypePoint, {10, 10, 0}, 5},
        {TypeThickLine, {5, 5, 0, 50, 30, 2}, 1},
    };
    for (const auto& figure : figures) {
        PixelScene s;
        QImage clean = s.image.Image().copy();
        s.Put(figure);
        DrawCurrentElement(s.r, s.d.CurrentElement.Colour);
        // Something must have been drawn first, or the comparison after erasing would prove
        // nothing.
        EXPECT_GT(s.CountNot(s.r.Colours.Background()), 0) << figure.type;
        EXPECT_EQ(s.image.GetPenMode(), PenMode::NotXor);
        EraseCurrentElement(s.r);
        EXPECT_EQ(s.image.Image(), clean) << figure.type;
        EXPECT_EQ(s.image.GetPenMode(), PenMode::NotXor);
    }
}

TEST(DrawElement, ColourEqualToTheBackgroundTakesTheNextCode) {
    Scene s;
    s.Place(1, 0, 600);
    Add(s.d, {TypeLine, {10, 10, 0, 20, 20, 0}, 7});
    s.Load(s.d.LastElementIndex);
    int16_t code = 7;  // palette 7 is the default background grey
    // The code is passed by reference and the replacement is written back, so the caller sees the
    // colour actually used. Without the step from 7 to 8 the line would vanish into the
    // background.
    DrawElement(s.r, code);
    EXPECT_EQ(code, 8);
    EXPECT_EQ(s.canvas.Of(CanvasCall::Line).at(0).colour, PaletteColour(8));

    code = ColourBackground;  // 19 goes round to 0
    DrawElement(s.r, code);
    EXPECT_EQ(code, 0);
}

TEST(DrawElement, SecondStyleDimensionKeepsItsStyleOnABlackBackground) {
    Scene s;
    s.Place(1, 0, 600);
    s.r.Colours[ColourBackground] = Black;
    Add(s.d, {TypeLinearDimension, {100, 100, 0, 20, 150, 100}, 1004});
    s.Load(s.d.LastElementIndex);
    // The code holds 1000 for the second style plus colour 4. Changing colours must leave the 1000
    // alone, or the radius leader would turn into an ordinary dimension.
    int16_t code = 1004;
    DrawElement(s.r, code);
    auto texts = s.canvas.Of(CanvasCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "R20");  // still a radius leader
    EXPECT_EQ(texts[0].colour, PaletteColour(4));
}

TEST(DrawElement, PrintingTurnsWhiteAndMonochromeBlack) {
    Scene s;
    RecordingCanvas printer(2000, 2000, true);
    s.r.Printer = &printer;
    s.r.PrintingOn = -1;
    s.r.TakeCanvasSize();
    s.Place(1, 0, 2000);
    Add(s.d, {TypeLine, {10, 10, 0, 20, 20, 0}, 15});
    s.Load(s.d.LastElementIndex);
    int16_t code = 15;
    // White ink would not show on paper, so palette 15 is printed as black and the code comes back
    // as 0. On a monochrome printer even colour 12 becomes black.
    DrawElement(s.r, code);
    EXPECT_EQ(printer.Of(CanvasCall::Line).at(0).colour, Black);
    EXPECT_EQ(code, 0);

    printer.monochrome = true;
    printer.Forget();
    code = 12;
    DrawElement(s.r, code);
    EXPECT_EQ(printer.Of(CanvasCall::Line).at(0).colour, Black);
    // While printing is on, nothing may reach the screen canvas.
    EXPECT_TRUE(s.canvas.calls.empty());
}

TEST(DrawElement, HighlightIsThePaletteColourShiftedByTheFudge) {
    Scene s;
    s.Place(1, 0, 600);
    s.d.CurrentColour = 16;  // 16 mod 15 is palette 1
    Add(s.d, {TypeLine, {10, 10, 0, 20, 20, 0}, 3});
    s.Load(s.d.LastElementIndex);
    HighlightElement(s.r);
    // The highlight ignores the element's own colour 3 and works from CurrentColour. The 104 is
    // added to the packed number as a whole, not to each channel.
    EXPECT_EQ(s.canvas.Of(CanvasCall::Line).at(0).colour, PaletteColour(1) + 104);
}

TEST(DrawElement, UnknownTypeIsReportedOnce) {
    Scene s;
    s.d.CurrentElement.Type = 12;
    int16_t code = 0;
    DrawElement(s.r, code);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0].text, "Error Type 12 unknown");
    EXPECT_EQ(s.ui.messages[0].title, "Type Error");
    // A deleted element is a known type that is passed over in silence, so the count of messages
    // stays at one.
    s.d.CurrentElement.Type = DeletedLine;
    DrawElement(s.r, code);
    EXPECT_EQ(s.ui.messages.size(), 1u);
}

TEST(DrawLine, ClipsToTheCircleRoundTheCanvas) {
    struct Case {
        const char* what;
        double x1, y1, x2, y2;  // pixels at scale 1, origin at the top left
        bool drawn;
        int ex1, ey1, ex2, ey2;
    } cases[] = {
        {"across", -100000, 300, 100000, 300, true, -100, 300, 900, 300},
        {"both left", -50, 10, -1, 500, false, 0, 0, 0, 0},
        {"both below", 10, 601, 700, 900, false, 0, 0, 0, 0},
        {"inside", 10, 20, 700, 500, true, 10, 20, 700, 500},
        // From a corner outside the circle through the canvas: the whole visible part is drawn.
        {"corner out", -90, -190, 2000, 1900, true, -90, -190, 754, 654},
        {"corner away", -90, -190, -2000, -100, false, 0, 0, 0, 0},
    };
    // The circle is centred on (400, 300) and reaches the corners, so its radius is the root of
    // 400 x 400 + 300 x 300, which is 500. The first case is therefore cut at 400 - 500 = -100 and
    // 400 + 500 = 900. In "corner out" the far end stops 354 right of and 354 below the centre,
    // again about 500 away.
    for (const Case& c : cases) {
        Scene s(800, 600);
        s.Place(1, 0, 0);
        Rgb rgb = 0;
        // World y points up and the table holds pixel rows counted downwards, so each y changes
        // sign on the way in.
        DrawLine(s.r, c.x1, -c.y1, c.x2, -c.y2, 0, 0, rgb);
        auto lines = s.canvas.Of(CanvasCall::Line);
        ASSERT_EQ(lines.size(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn) continue;
        EXPECT_NEAR(lines[0].x1, c.ex1, 1) << c.what;
        EXPECT_NEAR(lines[0].y1, c.ey1, 1) << c.what;
        EXPECT_NEAR(lines[0].x2, c.ex2, 1) << c.what;
        EXPECT_NEAR(lines[0].y2, c.ey2, 1) << c.what;
        // The end pixel follows the line.
        auto pixels = s.canvas.Of(CanvasCall::Pixel);
        ASSERT_EQ(pixels.size(), 1u);
        EXPECT_EQ(pixels[0].x1, lines[0].x2);
    }
}

TEST(DrawLine, EndpointMarksAreThreePixelsOrFiveForTheWideStyle) {
    struct Case {
        int16_t lineStyle;
        double extra;
        int width;
    } cases[] = {{0, 0, 3}, {-1, 0, 3}, {-1, -999999, 5}};
    for (const Case& c : cases) {
        Scene s;
        s.Place(1, 0, 600);
        s.d.EndpointMarks = -1;
        s.r.Settings.LineStyle = c.lineStyle;
        Add(s.d, {TypeLine, {10, 10, 0, 50, 10, 0}, 2, 0, 0, "", c.extra});
        s.Load(s.d.LastElementIndex);
        int16_t code = 2;
        DrawElement(s.r, code);
        auto pixels = s.canvas.Of(CanvasCall::Pixel);
        ASSERT_EQ(pixels.size(), 3u);  // end pixel, two dots
        // The setting alone still gives 3 pixels, as the second case shows; 5 needs the value in
        // Extra as well. Pixel 0 is the line's end pixel, so the marks start at index 1.
        EXPECT_EQ(pixels[1].width, c.width);
        EXPECT_EQ(pixels[2].width, c.width);
        EXPECT_EQ(s.canvas.PenWidth(), 1);
    }
}

TEST(DrawArc, ChordCountFollowsTheSagittaAndZoom) {
    Scene s;
    s.Place(1, 400, 300);
    Rgb rgb = 0;
    DrawArc(s.r, 0, 0, 0, 0, 360, 100, rgb);
    // Step angle of the vector (99.75, 2 x sqrt(100^2 - 99.75^2)): 2 pi / step + 1 = 45.6.
    EXPECT_EQ(s.canvas.Of(CanvasCall::Line).size(), 46u);
    // The 45.6 is rounded to 46 chords. The count function must agree with what DrawArc really
    // draws.
    EXPECT_EQ(ArcChordCount(s.r, 0, 360, 100), 46);

    s.canvas.Forget();
    DrawArc(s.r, 0, 0, 0, 0, 360, 0, rgb);
    EXPECT_TRUE(s.canvas.calls.empty());

    s.Place(4, 400, 300);
    // At scale 4 the circle is 400 pixels in radius and needs more chords to look round. At 0.001
    // it is a tenth of a pixel, and the count stops at one instead of reaching zero.
    EXPECT_GT(ArcChordCount(s.r, 0, 360, 100), 46);
    s.Place(0.001, 400, 300);
    EXPECT_EQ(ArcChordCount(s.r, 0, 360, 100), 1);
}

TEST(DrawArc, ClockwiseAndCounterClockwiseCoverTheirOwnSide) {
    // A half circle from 0 to 180 counter-clockwise passes the top; with a negative radius
    // the same angles run clockwise through the bottom.
    for (double radius : {50.0, -50.0}) {
        Scene s;
        s.Place(1, 400, 300);
        Rgb rgb = 0;
        DrawArc(s.r, 0, 0, 0, 0, 180, radius, rgb);
        // Pixel rows grow downwards, so the top of the arc is the smallest y, 300 - 50 = 250, and
        // the bottom the largest, 300 + 50 = 350. The start values are far outside so that the
        // first line replaces them.
        double highest = 1e9, lowest = -1e9;
        for (const auto& l : s.canvas.Of(CanvasCall::Line)) {
            highest = std::min({highest, l.y1, l.y2});
            lowest = std::max({lowest, l.y1, l.y2});
        }
        if (radius > 0)
            EXPECT_EQ(highest, 250);
        else
            EXPECT_EQ(lowest, 350);
    }
}

TEST(DrawTextElement, NeverOnTheThumbnailNorJustOutsideTheWindow) {
    Scene s;
    s.Place(1, 0, 600);
    Add(s.d, {TypeText, {10, 10, 12}, 3, 0, 0, "Part"});
    s.Load(s.d.LastElementIndex);
    DrawCurrentElement(s.r, 3);
    auto texts = s.canvas.Of(CanvasCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Part");
    EXPECT_EQ(texts[0].x1, 10);
    // The canvas places text by its upper left corner, so the row is the anchor's 600 - 10 = 590
    // less the letter height of 12.
    EXPECT_EQ(texts[0].y1, 590 - 12);  // the anchor is the lower left
    EXPECT_EQ(texts[0].font.Height, 12);
    EXPECT_EQ(texts[0].font.Width, 5);

    s.canvas.Forget();
    s.Place(1, -15, 600);  // anchor 5 pixels left of the window
    DrawCurrentElement(s.r, 3);
    EXPECT_TRUE(s.canvas.Of(CanvasCall::Text).empty());

    RecordingCanvas thumb(100, 100);
    s.r.Canvases[ThumbnailCanvas] = &thumb;
    // Place works on the current view, so the index is switched first. The anchor then falls on
    // pixel (10, 90), well inside the thumbnail, and only the rule against text there can keep it
    // away.
    s.r.View.ViewIndex = ThumbnailCanvas;
    s.Place(1, 0, 100);
    int16_t code = 3;
    DrawElement(s.r, code);
    EXPECT_TRUE(thumb.Of(CanvasCall::Text).empty());
}

TEST(DrawPointMarker, SmallerOnTheThumbnailAndADotWhileRoutingFiles) {
    Scene s;
    s.Place(1, 0, 600);
    Rgb rgb = PaletteColour(2);
    DrawPointMarker(s.r, 100, 100, 0, rgb);
    auto lines = s.canvas.Of(CanvasCall::Line);
    ASSERT_EQ(lines.size(), 2u);
    // With the end pixel left out, the arm covers 97 to 103, three pixels on either side of the
    // centre.
    EXPECT_EQ(lines[0].x1, 100 - 4 + 1);
    EXPECT_EQ(lines[0].x2, 100 + 4);
    auto pixels = s.canvas.Of(CanvasCall::Pixel);
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0].colour, s.r.Colours.Background());

    s.canvas.Forget();
    s.r.Plot.RouteFileOpen = -1;
    DrawPointMarker(s.r, 100, 100, 0, rgb);
    ASSERT_EQ(s.canvas.calls.size(), 1u);
    // While the route file is open, the marker shrinks to one call in the colour stored under
    // Feed.
    EXPECT_EQ(s.canvas.calls[0].colour, s.r.Colours[21]);
}

TEST(MakeScreenFont, KeepsTheFontForTheSameRequestAndForHugeLetters) {
    Scene s;
    MakeScreenFont(s.r, 10, 0);
    EXPECT_EQ(s.r.ScreenFont.Height, 10);
    // A height of 500 is refused and the font of 10 stays in use. The next request is accepted,
    // and its angle changes sign between the call and the font.
    MakeScreenFont(s.r, 500, 0);
    EXPECT_EQ(s.r.ScreenFont.Height, 10);
    MakeScreenFont(s.r, 20, -900);
    EXPECT_EQ(s.r.ScreenFont.Height, 20);
    EXPECT_EQ(s.r.ScreenFont.Escapement, 900);
    s.d.ScaleDimensions = -1;
    s.Place(5, 0, 0);
    // With scaled dimensions the letters grow with the view, but at scale 5 the height is 40 and
    // not 10 x 5 = 50.
    MakeScreenFont(s.r, 10, 0);
    EXPECT_EQ(s.r.ScreenFont.Height, 40);
    EXPECT_EQ(s.r.ScreenFont.Width, 18);
}

}  // namespace
}  // namespace draw
