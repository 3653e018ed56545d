/*
 * Checks text drawing, text measuring, printing and the live backplot line, mostly against real Qt
 * output. Text is drawn on an ImageCanvas and judged by the box of changed pixels, so the results
 * hold for whichever font is installed. Printing goes through a PrinterCanvas into a PDF file,
 * which is read back afterwards. The backplot test uses the recording canvas from the fixture,
 * because it needs the separate line calls and their order.
 */
#include "canvas_fixture.h"

#include "draw/geometry/canvas/printer_canvas.h"
#include "platform/testing/temp_folder.h"

#include <QFile>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::Add;

// Bounding box of the pixels that differ from the background.
QRect Inked(const ImageCanvas& c, Rgb background) {
    // A default QRect is null, and uniting it with a pixel's rectangle gives that rectangle, so
    // the box grows from the first differing pixel. A blank canvas returns the null box, with
    // width and height 0.
    QRect box;
    for (int y = 0; y < c.ScaleHeight(); ++y)
        for (int x = 0; x < c.ScaleWidth(); ++x)
            if (c.PixelAt(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(ImageCanvasText, EscapementTurnsTheTextAboutItsTopLeft) {
    const Rgb white = PackRgb(255, 255, 255);
    ImageCanvas c(200, 200);
    FontRecord font;
    font.Height = 16;
    c.SetFont(font);
    double w = 0, h = 0;
    c.TextExtent("HHHH", w, h);
    EXPECT_GT(w, 16);
    EXPECT_GE(h, 16);

    c.Clear(white);
    c.TextOut(50, 100, "HHHH", 0);
    QRect across = Inked(c, white);
    EXPECT_GT(across.width(), across.height());
    EXPECT_GE(across.left(), 50);
    EXPECT_GE(across.top(), 100);

    // 90 degrees: the text reads upwards from the reference point, its cell to the right.
    font.Escapement = 900;
    // Escapement counts tenths of a degree, so 900 is a quarter turn. The changed record is handed
    // to the canvas again before the second drawing.
    c.SetFont(font);
    c.Clear(white);
    c.TextOut(50, 100, "HHHH", 0);
    QRect up = Inked(c, white);
    EXPECT_GT(up.height(), up.width());
    EXPECT_LE(up.bottom(), 100);
    EXPECT_GE(up.left(), 50);
    EXPECT_NEAR(up.height(), across.width(), 2);
}

TEST(CanvasTextMetrics, MeasuresWithTheScreenFontOfTheHeightAsked) {
    Drawing d;
    ImageCanvas window(300, 200);
    Renderer r(d);
    r.Canvases[DrawingCanvas] = &window;
    CanvasTextMetrics metrics(r);
    double w10 = 0, h10 = 0, w20 = 0, h20 = 0;
    metrics.MeasureText("Plate 12", 10, w10, h10);
    metrics.MeasureText("Plate 12", 20, w20, h20);
    EXPECT_GT(w10, 0);
    // Doubling the height should about double the text. The margin accepts ratios from 1.65 to
    // 2.35, as glyph sizes do not grow in exact proportion.
    EXPECT_NEAR(w20 / w10, 2, 0.35);
    EXPECT_NEAR(h20 / h10, 2, 0.35);
    // The default font is made again afterwards.
    EXPECT_EQ(r.ScreenFont.Height, 10);

    // This renderer has no canvas. w10 still holds the positive width from above, so the 0 proves
    // that the call writes its result even then.
    Renderer none(d);
    CanvasTextMetrics unwired(none);
    unwired.MeasureText("x", 10, w10, h10);
    EXPECT_EQ(w10, 0);
}

TEST(PrinterCanvas, PrintsADrawingToPdf) {
    platform::testing::TempFolder folder;
    const QString path = QString::fromStdString(folder.File("page.pdf"));
    {
        // The inner block ends the life of the page first and then of the writer, so the PDF is
        // complete before the file is opened below.
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        PrinterCanvas page(pdf);
        ASSERT_TRUE(page.Active());
        // An inch has 1440 twips, so at 300 dots per inch a pixel is 4.8 twips.
        EXPECT_NEAR(page.TwipsPerPixelX(), 1440.0 / 300, 1e-9);
        Drawing d;
        Renderer r(d);
        r.Printer = &page;
        // Printing is switched on before the size is taken, so that the view gets the page's width
        // instead of a window's.
        r.PrintingOn = -1;
        r.TakeCanvasSize();
        EXPECT_EQ(r.View.CanvasWidth, page.ScaleWidth());
        Add(d, {TypeLine, {0, 0, 0, 100, 50, 0}, 12});
        Add(d, {TypeArc, {50, 25, 0, 20, 0, 360}, 2});
        Add(d, {TypeText, {10, 60, 8}, 0, 0, 0, "Toldraw"});
        Add(d, {TypeLinearDimension, {0, 0, 100, 0, 50, -10}, 5});
        FindExtents(r);
        r.TakeCanvasSize();
        SetView(r, d.DrawingExtents.XMax, d.DrawingExtents.XMin, d.DrawingExtents.YMax, d.DrawingExtents.YMin);
        RedrawAll(r);
        EXPECT_EQ(r.BusyFlag, 0);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_GT(file.size(), 500);
}

TEST(LiveBackplotLine, IsDrawnInPacedStepsThatCoverTheWholeMove) {
    testing::Scene s;
    s.Place(1, 0, 600);
    s.r.Plot.BackplotRunning = -1;
    s.r.Plot.PacedMoves = -1;
    s.r.Plot.ToolStepPixels = 5;
    s.r.Settings.AllowTools = -1;
    int paced = 0;
    s.r.StartToolTimer = [&] { ++paced; };
    s.d.CurrentElement.Type = TypeLine;
    Rgb rgb = 0;
    DrawLine(s.r, 0, 100, 100, 100, 0, 0, rgb);
    auto lines = s.canvas.Of(CanvasCall::Line);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.front().x1, 0);
    EXPECT_EQ(lines.back().x2, 100);
    // With the first start at 0 and the last end at 100, matching joints prove that the pieces
    // cover the move without gap or overlap.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].x1, lines[i - 1].x2);
    EXPECT_GT(paced, static_cast<int>(lines.size()));
}

}  // namespace
}  // namespace draw
