// The Dimension menu in the main window: dimensions placed by the real canvas, frmAnalyse's
// text and place, and what closing it does.
#include "draw/geometry/adding.h"
#include "draw/geometry/canvas/named_colours.h"
#include "draw/window/ui/analysis_window.h"
#include "draw/window/ui/backplot_window.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "draw/window/ui/twips.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

namespace draw::testing {
namespace {

class AnalysisWindowTest : public WindowFixture {
protected:
    // A click on the canvas at a world position, in the present view.
    void ClickAt(double x, double y) {
        // Goes through the renderer's current view and rounds to a whole pixel, so the position
        // hit can differ slightly from the one asked for.
        double px = 0, py = 0;
        WorldToCanvas(window->TheRenderer(), x, y, 0, px, py);
        QTest::mouseClick(window->DrawWindow(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))));
    }
    void DrawLine(double x1, double y1, double x2, double y2) {
        double z = 0;
        AddLine(window->TheDrawing(), x1, y1, z, x2, y2, 0);
        // The fit changes the scale, so the redraw has to be over before ClickAt turns world
        // positions into pixels.
        window->Action("mnuWZoomFit")->trigger();
        WaitForPendingRedraw();
    }
    AnalysisWindow& Analysis() { return window->Backplots()->Analysis(); }
    QString PanelText() { return Analysis().findChild<QLabel*>("pnlAnalyse")->text(); }
};

TEST_F(AnalysisWindowTest, PointsDimensionOfALineIsPlacedByTheCanvas) {
    DrawLine(0, 0, 100, 0);
    Drawing& d = window->TheDrawing();
    // A current colour that is the background's: the dimension still shows, as a redraw
    // would show it.
    const Rgb background = window->TheRenderer().Colours.Background();
    // Looks for a palette code that has the background's colour; the assertion after it stops the
    // test if none of the 16 does, as the pixel check would then prove nothing.
    for (int16_t code = 0; code < 16; ++code)
        if (PaletteColour(code) == background) d.CurrentColour = code;
    ASSERT_EQ(PaletteColour(d.CurrentColour), background);
    window->Action("mnuDPoints")->trigger();
    ClickAt(0, 0);
    ClickAt(100, 0);
    // A position beside both points is refused, one above the line is taken.
    ClickAt(150, 20);
    // The index has not moved, so the line is still the last element and the refused click has
    // added nothing.
    EXPECT_EQ(d.LastElementIndex, FirstDrawingSlot);
    EXPECT_EQ(d.Command.PromptText, "Please re-try, position not valid!");
    ClickAt(50, 20);
    ASSERT_EQ(d.LastElementIndex, FirstDrawingSlot + 1);
    const ElementRecord& dim = d.Elements[FirstDrawingSlot + 1];
    EXPECT_EQ(dim.Type(), TypeLinearDimension);
    EXPECT_NEAR(dim.V[3], 100, 1e-9);
    EXPECT_NEAR(dim.V[5], 50, 1e-9);  // the middle of the dimension line
    // The height comes from a click on a whole pixel, hence the wide tolerance; the length and the
    // middle come from the exact end points.
    EXPECT_NEAR(dim.V[6], 20, 1.5);
    EXPECT_EQ(d.Counters.Annotations, 1);
    EXPECT_EQ(dim.Colour, d.CurrentColour);
    // The extension line at the first point, halfway up.
    double px = 0, py = 0;
    // The dimension line lies near y = 20, so y = 10 above the first point falls on the extension
    // line and clear of the drawn line at y = 0.
    WorldToCanvas(window->TheRenderer(), 0, 10, 0, px, py);
    const QRgb seen = window->DrawWindow()->Canvas().Image().pixel(static_cast<int>(std::lround(px)),
                                                                   static_cast<int>(std::lround(py)));
    EXPECT_NE(PackRgb(qRed(seen), qGreen(seen), qBlue(seen)), background);
}

TEST_F(AnalysisWindowTest, AnalyseShowsTheLineAndClosingDisarms) {
    // Sides of 40 and 30 give a length of exactly 50 and an angle of atan(30/40), about 36.8699
    // degrees; the click at 20,15 is the middle of the line.
    DrawLine(0, 0, 40, 30);
    Drawing& d = window->TheDrawing();
    d.Layers[0].Name = "Outside";
    window->Action("mnuDAnalyse")->trigger();
    EXPECT_EQ(Analysis().windowTitle(), "Analyse");
    ClickAt(20, 15);
    ASSERT_TRUE(Analysis().isVisible());
    EXPECT_TRUE(Analysis().Shown());
    const QString text = PanelText();
    EXPECT_TRUE(text.startsWith("Analyse\n[Line]\nElement:\nXs:0.0\nYs:0.0\nZs:0.0\nXe:40.0\nYe:30.0\nZe:0.0\nL:50.0\nAngle:36.8699"))
        << text.toStdString();
    // The read-out closes with the name given to layer 0 above.
    EXPECT_TRUE(text.endsWith("\nOutside")) << text.toStdString();
    EXPECT_EQ(d.Command.CommandCode, 5605);
    // Closing the window must also end the armed command, so both the command code and the pick
    // step go back to 0.
    Analysis().reject();
    EXPECT_EQ(d.Command.CommandCode, 0);
    EXPECT_EQ(d.Command.PickStep, 0);
    EXPECT_FALSE(Analysis().Shown());
}

TEST_F(AnalysisWindowTest, AStoredPlaceOffTheScreenIsBroughtBack) {
    // Only Top lies off the screen: it is brought to 0, while Left is kept and converted from
    // twips to pixels.
    store->Write("frmAnalyse", "Top", "-500");
    store->Write("frmAnalyse", "Left", "300");
    Analysis().Show({"Distance: ", "X:1.0", "L:5.0"}, "");
    EXPECT_EQ(Analysis().y(), 0);
    EXPECT_EQ(Analysis().x(), TwipsToPixels(300, &Analysis()));
    Analysis().move(40, 60);
    // Closing writes the place back in twips, so the expected values are the moved position
    // converted the other way.
    Analysis().reject();
    EXPECT_EQ(store->Read("frmAnalyse", "Top"), std::to_string(PixelsToTwips(60, &Analysis())));
    EXPECT_EQ(store->Read("frmAnalyse", "Left"), std::to_string(PixelsToTwips(40, &Analysis())));
}

TEST_F(AnalysisWindowTest, ADoubleClickCopiesTheText) {
    Analysis().Show({"Distance: ", "X:1.0", "L:5.0"}, "");
    QLabel* panel = Analysis().findChild<QLabel*>("pnlAnalyse");
    QTest::mouseDClick(panel, Qt::LeftButton);
    // The copied text has one entry to a line, and the blank after "Distance:" is gone.
    EXPECT_EQ(QApplication::clipboard()->text(), "Distance:\nX:1.0\nL:5.0");
}

}  // namespace
}  // namespace draw::testing
