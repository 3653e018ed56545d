/*
 * Draws single dimensions at a known scale and checks where the text, arrows and lines land, which
 * positions are refused and how the value is written. DimensionScene passes six numbers straight
 * to DrawDimension without storing an element, and the recording canvas keeps the resulting calls
 * with their pixel places. With the origin at pixel (100, 500) and y pointing up, a world point
 * (x, y) falls on pixel (100 + x, 500 - y), which is how the expected numbers are found. A test
 * that draws twice calls Forget in between, so that only the second drawing is counted.
 */
#include "canvas_fixture.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::Scene;

struct StatusHost : DrawingHost {
    void ShowStatus(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// Scale 1, world origin at pixel (100, 500); recorded text is 4 pixels a character, 10 high.
struct DimensionScene : Scene {
    DimensionScene() {
        Place(1, 100, 500);
        d.Host = &host;
    }
    // The numbers go in through the values member, so a test can read afterwards what the call
    // left in them. The code is passed as a local copy, which keeps a change to it away from the
    // caller.
    void Dimension(int16_t type, std::array<double, 6> v, int16_t code) {
        d.CurrentElement.Type = type;
        d.CurrentElement.Colour = code;
        values = v;
        int16_t c = code;
        DrawDimension(r, values[0], values[1], values[2], values[3], values[4], values[5], c);
    }
    std::vector<CanvasCall> Texts() const { return canvas.Of(CanvasCall::Text); }
    StatusHost host;
    std::array<double, 6> values{};
};

TEST(FormatDimensionText, DropsTrailingZerosAndThePoint) {
    struct Case {
        double value;
        int places;
        const char* text;
    } cases[] = {{100, 3, "100"}, {12.5, 3, "12.5"}, {12, 3, "12"},  {0.25, 3, ".25"},
                 {1.2, 4, "1.2"}, {0, 3, ""},        {2.3456, 2, "2.35"}, {90, 2, "90"}};
    // Only zeros after the point are dropped: 100 keeps both of its own, 12.5 at three places
    // loses two, and zero itself comes out as an empty text.
    for (const Case& c : cases) EXPECT_EQ(FormatDimensionText(c.value, c.places), c.text) << c.value;
}

TEST(DrawDimension, HorizontalDimensionCentresItsFramedValue) {
    DimensionScene s;
    s.Dimension(TypeLinearDimension, {0, 0, 100, 0, 50, 20}, 4);
    EXPECT_EQ(s.r.DimensionPlaced, 1);
    EXPECT_DOUBLE_EQ(s.values[4], 50);  // the position moves to the middle
    auto texts = s.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, " 100 ");
    EXPECT_EQ(texts[0].colour, PaletteColour(4));
    // Centre pixel (151, 480); the text is 20 x 10.
    EXPECT_DOUBLE_EQ(texts[0].x1, 141);
    EXPECT_DOUBLE_EQ(texts[0].y1, 475);
    EXPECT_EQ(texts[0].font.Escapement, 0);
    EXPECT_EQ(s.canvas.GetPenMode(), PenMode::NotXor);

    s.canvas.Forget();
    s.Dimension(TypeLinearDimension, {0, 0, 12.5, 0, 5, 20}, 4);
    EXPECT_EQ(s.Texts().at(0).text.find("12.5"), 0u);  // too short for blanks
}

TEST(DrawDimension, RefusedPositionDrawsNothingAndSaysSo) {
    DimensionScene s;
    // The position must lie between the ends in x or in y, but not in both. Here 150 is outside 0
    // to 100 and 20 is outside 0 to 0, so neither direction fits.
    s.Dimension(TypeLinearDimension, {0, 0, 100, 0, 150, 20}, 4);
    EXPECT_EQ(s.r.DimensionPlaced, 0);
    EXPECT_TRUE(s.canvas.Of(CanvasCall::Line).empty());
    EXPECT_TRUE(s.Texts().empty());
    EXPECT_EQ(s.d.Command.PromptText, "Please re-try, position not valid!");
    EXPECT_EQ(s.host.shown, std::vector<std::string>{"Please re-try, position not valid!"});

    // While a redraw runs the refusal stays quiet.
    s.host.shown.clear();
    s.r.BusyFlag = -1;
    s.Dimension(TypeLinearDimension, {0, 0, 100, 50, 40, 20}, 4);  // inside both ranges
    EXPECT_EQ(s.r.DimensionPlaced, 0);
    EXPECT_TRUE(s.host.shown.empty());
}

TEST(DrawDimension, ShortDimensionPutsItsBareTextBeyondTheEnd) {
    DimensionScene s;
    s.Dimension(TypeLinearDimension, {0, 0, 10, 0, 5, 20}, 4);
    auto texts = s.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "10");
    // Right end xr = 109 + 2; the text starts past the inward arrow.
    EXPECT_DOUBLE_EQ(texts[0].x1, 111 + 5 + 2);
    EXPECT_DOUBLE_EQ(texts[0].y1, 480 - 10 - 1);  // above the line for a position above
}

TEST(DrawDimension, VerticalDimensionTextReadsUpwards) {
    DimensionScene s;
    s.Dimension(TypeLinearDimension, {0, 0, 0, 100, 30, 50}, 4);
    EXPECT_DOUBLE_EQ(s.values[5], 50);
    auto texts = s.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // Escapement counts tenths of a degree, so 900 turns the text by a quarter turn.
    EXPECT_EQ(texts[0].font.Escapement, 900);
    // Centre (130, 450): starts half the height left and half the width below.
    EXPECT_DOUBLE_EQ(texts[0].x1, 130 - 5);
    EXPECT_DOUBLE_EQ(texts[0].y1, 450 + 10);
}

TEST(DrawDimension, VanishesFromTheScreenAboveScale2400ButPrints) {
    DimensionScene s;
    s.Place(2500, 100, 500);
    // At this scale 0.1 units are 250 pixels, ample room for the text, so it is the scale alone
    // that keeps the dimension off the screen.
    s.Dimension(TypeLinearDimension, {0, 0, 0.1, 0, 0.05, 0.02}, 4);
    EXPECT_TRUE(s.canvas.calls.empty());

    RecordingCanvas printer(20000, 20000, true);
    s.r.Printer = &printer;
    s.r.PrintingOn = -1;
    s.r.TakeCanvasSize();
    s.Dimension(TypeLinearDimension, {0, 0, 0.1, 0, 0.05, 0.02}, 4);
    EXPECT_EQ(printer.Of(CanvasCall::Text).size(), 1u);
}

TEST(DrawDimension, HighlightDrawsNothing) {
    DimensionScene s;
    // The same numbers are drawn in full with colour 4 in the first test, so the empty canvas
    // comes from the highlight code and not from a refused position.
    s.Dimension(TypeLinearDimension, {0, 0, 100, 0, 50, 20}, ColourHighlight);
    EXPECT_TRUE(s.canvas.calls.empty());
}

TEST(DrawDimension, AngularDimensionSplitsItsArcForTheText) {
    DimensionScene s;
    s.Dimension(TypeAngularDimension, {0, 0, 0, 90, 50, AngularDimensionMarker}, 2);
    auto texts = s.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // The byte B0 is the degree sign in Latin-1, and the blank after it also ends the hex escape.
    EXPECT_EQ(texts[0].text, " A90\xB0 ");
    size_t withArc = s.canvas.Of(CanvasCall::Line).size();
    EXPECT_GT(withArc, 4u);

    // A small radius leaves no room: only the four arrow lines and the text.
    s.canvas.Forget();
    // A quarter circle of radius 5 is about 8 pixels long, less than the text, while at radius 50
    // it is about 79 and leaves arc on both sides.
    s.Dimension(TypeAngularDimension, {0, 0, 0, 90, 5, AngularDimensionMarker}, 2);
    EXPECT_EQ(s.canvas.Of(CanvasCall::Line).size(), 4u);
    EXPECT_EQ(s.Texts().size(), 1u);
}

TEST(DrawDimension, RadiusLeaderArrowTurnsRoundForTextInsideTheCircle) {
    // The arrow lines run from the tip (50, 0): outward for text outside, inward for inside.
    for (double textX : {80.0, 10.0}) {
        DimensionScene s;
        // The fourth number is the radius and the code is 1000 for the second style plus colour 3.
        // The tip lies at world x 50, pixel 150, so the text at 80 is outside the circle and the
        // text at 10 inside.
        s.Dimension(TypeLinearDimension, {0, 0, 0, 50, textX, 0}, 1003);
        auto lines = s.canvas.Of(CanvasCall::Line);
        ASSERT_EQ(lines.size(), 3u);  // leader and two arrow lines
        double tipPixel = 150;
        for (size_t i = 1; i < 3; ++i) {
            if (textX > 50)
                EXPECT_GT(lines[i].x2, tipPixel);
            else
                EXPECT_LT(lines[i].x2, tipPixel);
        }
        EXPECT_EQ(s.Texts().at(0).text, "R50");
        EXPECT_EQ(s.r.LeaderThirdValue, 0);
    }
}

TEST(DrawDimension, PlacedDimensionWidensTheExtents) {
    DimensionScene s;
    s.d.DrawingExtents = {100, 0, 0, 0};
    // The measured ends both lie at y 0, so a top of 20 can only come from the position of the
    // dimension line.
    s.Dimension(TypeLinearDimension, {0, 0, 100, 0, 50, 20}, 4);
    EXPECT_NEAR(s.d.DrawingExtents.YMax, 20, 1e-9);
}

}  // namespace
}  // namespace draw
