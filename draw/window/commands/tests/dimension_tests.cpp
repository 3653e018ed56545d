// The Dimension menu's picks: the dimensions stored only when the canvas placed them, Hatch
// to Lines, Analyse and Distance, and the analysis window's text, size and log.
#include "command_fixture.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/analysis.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "platform/file_lookup.h"

#include <QTemporaryDir>

#include <cmath>

namespace draw::testing {
namespace {

// The canvas as the dimension commands see it: it places or refuses, and records what it
// was asked to draw.
class DimensionHost : public FakeCommandHost {
public:
    bool DrawDimension(std::array<double, 7>& v, int16_t code, double& leaderThird) override {
        // Recorded before the answer is given, so refused attempts are in the list too.
        drawn.push_back({v, code});
        // Handed back to the command, which stores it as the third value of an element's leader.
        leaderThird = third;
        return accept;
    }
    void FillAnalysis(std::array<std::string, 3>& text) override {
        // Fills the second and third texts only; the header in text[0] stays as the command wrote
        // it.
        text[1] = "values";
        text[2] = "extra";
    }
    void ShowAnalysis(const std::array<std::string, 3>& text, const std::string& layerLine) override {
        shown.push_back(text);
        layers.push_back(layerLine);
    }
    // Shares one list with the captions, so a test can check which of the two came first.
    void CloseAnalyse() override { calls.push_back("close"); }
    void SetAnalyseCaption(const std::string& caption) override { calls.push_back("caption " + caption); }

    struct Drawn {
        std::array<double, 7> v;
        int16_t code;
    };
    std::vector<Drawn> drawn;
    std::vector<std::array<std::string, 3>> shown;
    std::vector<std::string> layers, calls;
    bool accept = true;
    double third = 0;
};

class DimensionTest : public CommandTest {
protected:
    DimensionTest() {
        // The session now talks to canvas, while Click still converts through host.view. The two
        // views start out equal, and a test that changes one has to change the other as well.
        s.Host = &canvas;
        d.CurrentColour = 4;
        d.CurrentLayer = 2;
    }
    void ExpectValues(int32_t index, std::array<double, 6> v) const {
        // The expected values are counted from 0 and the stored ones from 1, so v[0] is compared
        // with V[1].
        for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(At(index).V[i + 1], v[i], 1e-6) << "V" << i + 1;
    }
    int32_t HatchLine(double x1, double y1, double x2, double y2, int16_t group) {
        // The slot comes first because SaveElem writes to the index that this call leaves in
        // LastElementIndex.
        NextElementSlot(d);
        // Starts from an empty buffer, so that nothing of the element handled before gets into the
        // hatch line.
        d.CurrentElement = ElementBuffer{};
        d.CurrentElement.Type = TypeHatchLine;
        d.CurrentElement.Group = group;
        d.CurrentElement.V = {0, x1, y1, 0, x2, y2, 0};
        SaveElem(d, d.LastElementIndex);
        // Without this the hatch counter would not include the line, and Hatch to Lines relies on
        // that counter to know when none is left.
        CountElement(d);
        return d.LastElementIndex;
    }

    DimensionHost canvas;
};

TEST_F(DimensionTest, PointsDimensionIsStoredOnlyWhenPlaced) {
    Point(0, 0);
    Point(100, 0);
    ArmCommand(s, CmdDimPoints);
    Click(0, 0);
    EXPECT_EQ(Prompt(), "Pick Second Dimension Point");
    Click(100, 0);
    EXPECT_EQ(Prompt(), "Pick Dimension location");
    const int32_t last = d.LastElementIndex;

    // A refusal beeps and keeps step 3, so both measured points stay chosen and the next press
    // only tries another place.
    canvas.accept = false;
    Click(50, 20);
    EXPECT_EQ(d.LastElementIndex, last);
    EXPECT_EQ(drawHost.beeps, 1);
    EXPECT_EQ(Step(), 3);

    canvas.accept = true;
    Click(50, 20);
    ASSERT_EQ(d.LastElementIndex, last + 1);
    EXPECT_EQ(TypeAt(last + 1), TypeLinearDimension);
    // The six values are three pairs without a z: the first point, the second point and the place
    // of the dimension.
    ExpectValues(last + 1, {0, 0, 100, 0, 50, 20});
    EXPECT_EQ(At(last + 1).Colour, 4);
    EXPECT_EQ(At(last + 1).Layer(), 2);
    EXPECT_EQ(At(last + 1).Group, 0);
    // The canvas receives the plain colour as its code, unlike the leader of a single element,
    // which gets 1004.
    EXPECT_EQ(canvas.drawn.back().code, 4);
    EXPECT_EQ(d.Counters.Annotations, 1);
    EXPECT_EQ(s.DimensionAccepted, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompt(), "Pick First Dimension Point");
}

TEST_F(DimensionTest, PointsDimensionPositionSnapsToTheGrid) {
    Point(0, 0);
    Point(100, 0);
    s.GridSpacing = 10;
    ArmCommand(s, CmdDimPoints);
    Click(0, 0);
    Click(100, 0);
    // With a spacing of 10 the place goes to the nearest grid point: 47 up to 50 and 23 down to
    // 20.
    Click(47, 23);
    ExpectValues(d.LastElementIndex, {0, 0, 100, 0, 50, 20});
}

TEST_F(DimensionTest, ElementDimensionOfLinesAndArcs) {
    struct Case {
        const char* name;
        bool arc;
        int16_t arcToggle;
        int16_t type;
        // In order: the line's start or the arc's centre, the value handed back by the canvas, the
        // length or radius, and the place. A line from (0, 0) to (10, 10) gives 14.14. The arc
        // toggle turns radius 8 into -8, and a line's leader is stored under the angular type, an
        // arc's under the linear one.
        std::array<double, 6> stored;
    };
    const double diagonal = std::sqrt(2.0) * 10;
    const Case cases[] = {
        {"line: a length leader", false, 0, TypeAngularDimension, {0, 0, 0.75, diagonal, 30, 5}},
        {"arc: a radius leader", true, 0, TypeLinearDimension, {0, 0, 0.75, 8, 30, 5}},
        {"arc with the arc toggle: negative radius", true, -1, TypeLinearDimension, {0, 0, 0.75, -8, 30, 5}},
    };
    // Each case on its own element, 100 units further right.
    double x0 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.ArcToggle = c.arcToggle;
        // Emptied for each case, since the checks below expect exactly one drawing call.
        canvas.drawn.clear();
        // This differs from the line's direction, pi / 4 or about 0.785, which the canvas is
        // given. Finding 0.75 in the element shows that the value handed back replaced it.
        canvas.third = 0.75;  // what the drawing leaves for the third value
        const int32_t element = c.arc ? Arc(x0, 0, 8) : Line(x0, 0, x0 + 10, 10);
        ArmCommand(s, CmdDimElement);
        if (c.arc) Click(x0 + 8, 0);
        else Click(x0 + 5, 5);
        EXPECT_EQ(d.FirstPick, element);
        EXPECT_EQ(Prompt(), "Pick Dimension Line location");
        Click(x0 + 30, 5);
        const int32_t stored = element + 1;
        ASSERT_EQ(d.LastElementIndex, stored);
        EXPECT_EQ(TypeAt(stored), c.type);
        std::array<double, 6> v = c.stored;
        // Only the two x values, of the element and of the place, move with the case; the others
        // do not depend on where it lies.
        v[0] += x0;
        v[4] += x0;
        ExpectValues(stored, v);
        // The colour 4 is stored with 1000 added, and the canvas is given the same number.
        EXPECT_EQ(At(stored).Colour, 1004);
        ASSERT_EQ(canvas.drawn.size(), 1u);
        EXPECT_EQ(canvas.drawn[0].code, 1004);
        // A line's leader is drawn with its direction as the third value.
        EXPECT_NEAR(canvas.drawn[0].v[3], c.arc ? 0 : std::atan2(1, 1), 1e-9);
        EXPECT_EQ(d.FirstPick, 0);
        EXPECT_EQ(Prompt(), "Pick Element to Dimension");
        x0 += 100;
    }
}

TEST_F(DimensionTest, ElementDimensionRefusedStartsAgainWithAnElement) {
    Line(0, 0, 10, 0);
    ArmCommand(s, CmdDimElement);
    Click(5, 0);
    canvas.accept = false;
    Click(5, 20);
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(drawHost.beeps, 1);
    // Here a refusal goes back to the first step, so the element has to be picked again; the
    // dimension between two points stays at its third step instead.
    EXPECT_EQ(Step(), 1);
    // This press is 3 units from the line, and the pick radius is 1.
    Click(3, 3);
    EXPECT_EQ(d.LastElementIndex, 11);  // a miss is not dimensioned
}

// The angle runs from the first picked line to the second. A span of 90 gives a positive radius
// and one of 270 a negative one, and the arc toggle reverses either, so 270 with the toggle on is
// positive again.
TEST_F(DimensionTest, AngleDimensionSignFollowsTheSpanAndTheArcToggle) {
    struct Case {
        const char* name;
        std::array<double, 2> first, second;  // where the two lines are picked
        int16_t arcToggle;
        // The end is always the larger angle: going from the upright line at 90 to the flat one
        // ends at 360, not at 0.
        double start, end, radiusSign;
    };
    const Case cases[] = {
        {"quarter, toggle off", {5, 0}, {0, 5}, 0, 0, 90, 1},
        {"quarter, toggle on", {5, 0}, {0, 5}, -1, 0, 90, -1},
        {"three quarters, toggle off", {0, 5}, {5, 0}, 0, 90, 360, -1},
        {"three quarters, toggle on", {0, 5}, {5, 0}, -1, 90, 360, 1},
    };
    double x0 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.ArcToggle = c.arcToggle;
        Line(x0, 0, x0 + 10, 0);
        Line(x0, 0, x0, 10);
        ArmCommand(s, CmdDimAngle);
        Click(x0 + c.first[0], c.first[1]);
        Click(x0 + c.second[0], c.second[1]);
        EXPECT_EQ(Prompt(), "Pick Dimension location");
        // The place is 3 across and 4 up from the corner, so the radius is 5.
        Click(x0 + 3, 4);
        const int32_t stored = d.LastElementIndex;
        EXPECT_EQ(TypeAt(stored), TypeAngularDimension);
        // The element before the dimension is still the second line, so only one element was
        // added.
        EXPECT_EQ(TypeAt(stored - 1), TypeLine);
        ExpectValues(stored, {x0, 0, c.start, c.end, 5 * c.radiusSign, AngularDimensionMarker});
        EXPECT_EQ(At(stored).Colour, 4);
        EXPECT_EQ(Prompt(), "Pick First Line");
        x0 += 100;
    }
}

// Parallel lines have no corner to measure from, so the command never gets as far as asking for a
// place or calling the canvas.
TEST_F(DimensionTest, AngleDimensionOfParallelLinesIsAGeometryError) {
    Line(0, 0, 10, 0);
    Line(0, 5, 10, 5);
    ArmCommand(s, CmdDimAngle);
    Click(5, 0);
    Click(5, 5);
    EXPECT_NE(Step(), 3);
    EXPECT_TRUE(canvas.drawn.empty());
    EXPECT_EQ(d.LastElementIndex, 12);
}

TEST_F(DimensionTest, HatchToLinesTakesTheGroupAndEndsWhenNoneIsLeft) {
    Line(0, 50, 10, 50);
    const int32_t a1 = HatchLine(0, 0, 10, 0, 3);
    const int32_t a2 = HatchLine(0, 2, 10, 2, 3);
    const int32_t b1 = HatchLine(0, 20, 10, 20, 5);
    ArmCommand(s, CmdHatchToLines);
    Click(5, 50);  // an ordinary line
    EXPECT_EQ(drawHost.beeps, 1);
    // Cleared so that only the highlights made by changing the group are counted.
    drawHost.highlights.clear();
    Click(5, 0);
    // Each line of the group is highlighted while it changes and left without a highlight.
    ASSERT_EQ(drawHost.highlights.size(), 4u);
    // The first and third entries are the same line: the group is gone through once to mark it and
    // once more to clear the marks.
    EXPECT_EQ(drawHost.highlights[0].V, drawHost.highlights[2].V);
    EXPECT_EQ(TypeAt(a1), TypeLine);
    EXPECT_EQ(TypeAt(a2), TypeLine);
    // A changed line leaves its hatch group, while group 5 keeps its type and is the one hatch
    // line still counted.
    EXPECT_EQ(At(a2).Group, 0);
    EXPECT_EQ(TypeAt(b1), TypeHatchLine);
    EXPECT_EQ(d.Counters.HatchLines, 1);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompt(), "Select element to change");
    // This changes the last hatch line. With none left to pick, the command ends by itself,
    // although others would go back to step 1.
    Click(5, 20);
    EXPECT_EQ(TypeAt(b1), TypeLine);
    EXPECT_EQ(d.Counters.HatchLines, 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompt(), "");
}

TEST_F(DimensionTest, AnalyseShowsThePickedElementWithItsLayer) {
    // The fixture makes layer 2 current, so the line below is put on it and its name appears with
    // the analysis.
    d.Layers[2].Name = "Outside";
    Line(0, 0, 10, 0);
    ArmCommand(s, CmdAnalyse);
    // Arming first closes a window that may still be open and then sets the new caption.
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{"close", "caption Analyse"}));
    Click(50, 50);  // nothing there
    EXPECT_TRUE(canvas.shown.empty());
    EXPECT_EQ(drawHost.beeps, 1);
    // The miss before this press did not end the command, and after a hit it also stays armed for
    // the next element.
    Click(5, 0);
    ASSERT_EQ(canvas.shown.size(), 1u);
    EXPECT_EQ(canvas.shown[0][0], "Analyse [Line] Element: ");
    EXPECT_EQ(canvas.layers[0], "Outside");
    EXPECT_EQ(Code(), CmdAnalyse);
    EXPECT_EQ(Step(), 1);
}

// A line reads as its ends, length and direction, a point as its place; only an arc gets the
// arc's reading of radius, angles and arc length.
TEST_F(DimensionTest, AnalyseReadsEachElementAsWhatItIs) {
    // Drawn from right to left, so the direction is 180 degrees and not 0, and the start shown is
    // the end with the larger x.
    Line(130, 55, 70, 55);
    Point(20, 30);
    Arc(0, -50, 5, 0, 90);
    ArmCommand(s, CmdAnalyse);
    Click(100, 55);
    Click(20, 30);
    Click(5, -50);
    ASSERT_EQ(canvas.shown.size(), 3u);
    EXPECT_EQ(canvas.shown[0][1], "Xs:130.0  Ys:55.0  Zs:0.0  Xe:70.0  Ye:55.0  Ze:0.0");
    EXPECT_EQ(canvas.shown[0][2], "L:60.0  Angle:180.0");
    EXPECT_EQ(canvas.shown[1][0], "Analyse [Point] Element: ");
    EXPECT_EQ(canvas.shown[1][1], "X:20.0  Y:30.0  Z:0.0");
    EXPECT_EQ(canvas.shown[1][2], "");
    // This is the text that the canvas filled in, which the line and the point did not show.
    EXPECT_EQ(canvas.shown[2][1], "values");
}

TEST_F(DimensionTest, DistanceBetweenTwoPositions) {
    Point(1, 1);
    Point(4, 5);
    ArmCommand(s, CmdDistance);
    EXPECT_EQ(canvas.calls.back(), "caption Distance");
    Click(1, 1);
    EXPECT_EQ(Prompt(), "Pick Second position");
    Click(4, 5);
    ASSERT_EQ(canvas.shown.size(), 1u);
    // The differences are 3 and 4, so the distance is 5. The layer line stays empty.
    EXPECT_EQ(canvas.shown[0][1], "X:1.0  Y:1.0  X:4.0  Y:5.0");
    EXPECT_EQ(canvas.shown[0][2], "L:5.0");
    EXPECT_EQ(canvas.layers[0], "");
    EXPECT_EQ(Prompt(), "Pick First position");
}

TEST_F(DimensionTest, ClosingTheAnalysisWindowDisarms) {
    ArmCommand(s, CmdAnalyse);
    // With a backplot running, closing the window also raises AbortFlag, besides clearing the
    // armed command.
    s.BackplotRunning = 1;
    CloseAnalysisPanel(s);
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Prompt(), "");
    EXPECT_EQ(d.Command.AbortFlag, -1);
}

TEST_F(DimensionTest, GridSpacingWaitsWhileBusy) {
    s.BusyFlag = -1;
    ArmCommand(s, CmdGridValue);
    EXPECT_TRUE(canvas.requests.empty());
    s.BusyFlag = 0;
    // Exactly one request afterwards means that the one made while busy was dropped, not kept for
    // later.
    ArmCommand(s, CmdGridValue);
    EXPECT_EQ(canvas.requests.size(), 1u);
}

// Seven pixels a character, thirteen a line.
void Extent(const std::string& text, double& w, double& h) {
    size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == '\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    w = 7.0 * static_cast<double>(longest);
    // The height is that of a single line whatever the text holds; the layout multiplies it by its
    // own line count.
    h = 13;
}

TEST(AnalysisLayoutTest, TextsAreWrappedOrMeasuredByTheirMarkedPart) {
    struct Case {
        const char* name;
        AnalysisText text;
        std::string layer;
        std::string shown;
        int lines;
        bool wrap;
        int formWidth;  // twips at 15 per pixel
    };
    // Text that does not begin with "<" is wrapped at blanks, and its widest word sets the width:
    // "Element:" is 56 pixels, which gives 1860 twips. Marked text keeps its blanks and is not
    // wrapped: "<Statistics>" is 84 pixels and gives 1230. Blanks and line breaks at the very end
    // are dropped. The layer "Outside" adds a line but no width, so that form is as wide as the
    // one-letter words need.
    const Case cases[] = {
        {"blanks become line breaks, runs of them one",
         {"Analyse [Line] Element: ", "X:1.0  Y:2.0", "L:3.0   "}, "",
         "Analyse\r\n[Line]\r\nElement:\r\nX:1.0\r\nY:2.0\r\nL:3.0", 6, true,
         // widest "Element:" of 8 characters: 2 * 15 * (56 + 2) + 150, less 150, plus 120
         2 * 15 * (56 + 2) + 150 - 150 + 120},
        {"the layer follows as a line of its own",
         {"A ", "B", ""}, "Outside", "A\r\nB\r\nOutside", 3, true, 2 * 15 * (7 + 2) + 120},
        {"a marked part sets the width",
         {"<Statistics>", "\nTime 3", "\n"}, "", "<Statistics>\r\nTime 3", 2, false, 15 * 7 * 12 - 150 + 120},
        {"a header with \"<\" but no \">\" is 250 pixels wide",
         {"<Plot ", "x y", ""}, "", "<Plot x y", 1, false, 15 * 250 - 150 + 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnalysisLayout l = LayOutAnalysis(c.text, c.layer, Extent, 15, 15);
        EXPECT_EQ(l.Text, c.shown);
        EXPECT_EQ(l.LineCount, c.lines);
        EXPECT_EQ(l.WordWrap, c.wrap);
        EXPECT_EQ(l.FormWidth, c.formWidth);
        // Each line takes 13 pixels of 15 twips. Six lines make 1170, so the panel is 1290 high
        // and the form 1650.
        EXPECT_EQ(l.PanelHeight, 13 * 15 * c.lines + 120);
        EXPECT_EQ(l.FormHeight, l.PanelHeight + 360);
    }
}

TEST(AnalysisLogTest, LinesAreAppendedWithAnEmptyLineAfterAnExtraLine) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("ANALYSE.TXT").toStdString();
    ASSERT_TRUE(AppendAnalyseLog(path, {"Distance: ", "X:1.0", "L:5.0"}));
    // The third text is empty here. Its line break alone makes the blank line, so no second one
    // follows, and both entries end in the same way.
    ASSERT_TRUE(AppendAnalyseLog(path, {"Plot", "Z:2.0", ""}));
    std::string bytes;
    ASSERT_TRUE(platform::ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "Distance: \r\nX:1.0\r\nL:5.0\r\n\r\nPlot\r\nZ:2.0\r\n\r\n");
    // A log that cannot be written is reported, not half written.
    std::string error;
    // The folder does not exist, so the file cannot be opened and the call answers false.
    EXPECT_FALSE(AppendAnalyseLog(dir.filePath("missing/ANALYSE.TXT").toStdString(), {"a", "b", "c"}, &error));
}

}  // namespace
}  // namespace draw::testing
