// The menu dialogs and the point-row prompts: what each OK adds from typed values.
#include "draw/geometry/chains/chain_files.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/values/tests/value_fixture.h"
#include "platform/testing/temp_folder.h"

#include <QDir>

#include <cmath>

using namespace draw;
using draw::testing::ValueTest;

namespace {

class DialogTest : public ValueTest {
protected:
    // The outline of the drawing's lines and arcs: each element's start and end.
    struct Piece {
        // For an arc the four values are centre X and Y, radius and start angle, so only lines can
        // be read as start and end.
        int16_t type;
        double a, b, c, d;
    };
    // Elements other than lines and arcs are left out, so the size of the result is not always the
    // number of elements added.
    std::vector<Piece> Pieces() const {
        std::vector<Piece> out;
        for (const ElementRecord* r : Added()) {
            if (r->Type() == TypeLine) out.push_back({TypeLine, r->V[1], r->V[2], r->V[4], r->V[5]});
            if (r->Type() == TypeArc) out.push_back({TypeArc, r->V[1], r->V[2], r->V[4], r->V[5]});
        }
        return out;
    }
};

// The typed point (40,50) is a different part of the 200 by 100 rectangle for each datum; x0 and
// y0 are the lower left corner expected. Datum 0 puts that corner on the point, 1 the upper left,
// 2 the upper right, 3 the lower right, and 4 the centre, giving 40 - 100 = -60 and 50 - 50 = 0.
TEST_F(DialogTest, RectangleByValuesFromEachDatum) {
    struct Case {
        int16_t datum;
        double x0, y0;
    } cases[] = {{0, 40, 50}, {1, 40, -50}, {2, -160, -50}, {3, -160, 50}, {4, -60, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.datum);
        d.Reset();
        v.RectangleDatum = c.datum;
        RectangleForm f;
        f.Texts = {"40", "50", "200", "-100", "0"};  // a negative length counts as its size
        EXPECT_TRUE(RectangleOk(v, f).Close);
        const auto p = Pieces();
        ASSERT_EQ(p.size(), 4u);
        EXPECT_NEAR(p[0].a, c.x0, 1e-9);
        EXPECT_NEAR(p[0].b, c.y0, 1e-9);
        EXPECT_NEAR(p[0].c, c.x0 + 200, 1e-9);
        EXPECT_NEAR(p[1].d, c.y0 + 100, 1e-9);
        // The near point is left at the corner opposite the lower left one.
        EXPECT_NEAR(d.Pick.NearX, c.x0 + 200, 1e-9);
        EXPECT_NEAR(d.Pick.NearY, c.y0 + 100, 1e-9);
    }
}

// Two radii of 10 use up the whole length of 20, which is still allowed. A radius of 11 is refused
// with a message and adds nothing, though the dialog closes.
TEST_F(DialogTest, RectangleCornersAndTheirLimit) {
    RectangleForm f;
    f.Texts = {"0", "0", "20", "100", "10"};
    v.RectangleDatum = 0;
    RectangleOk(v, f);
    int lines = 0, arcs = 0;
    for (const auto& p : Pieces()) (p.type == TypeLine ? lines : arcs)++;
    EXPECT_EQ(lines, 2);  // no bottom or top: the corners meet
    EXPECT_EQ(arcs, 4);
    d.Reset();
    f.Texts[4] = "11";
    EXPECT_TRUE(RectangleOk(v, f).Close);
    EXPECT_TRUE(Added().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Radius must be less than Length");
}

// Four sides and four corner arcs need eight elements where five fit. The check has to cover the
// whole rectangle beforehand, so that no part of it is left in the drawing.
TEST_F(DialogTest, ADialogThatWouldOverflowTheTableAddsNothing) {
    d.ElementLimit = d.LastElementIndex + 5;
    RectangleForm f;
    f.Texts = {"0", "0", "50", "50", "5"};
    RectangleOk(v, f);
    EXPECT_TRUE(Added().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, Msg(draw::ToldrawText::MaximumGeometryItemsExceeded));
    EXPECT_EQ(ui.messages[0].title, "Create Error");
}

// The radius field takes an expression, and two angles of 0 mean a full circle. The typed centre Y
// of 20 becomes 10 with diameter input.
TEST_F(DialogTest, CircleByValues) {
    struct Case {
        const char* y;
        const char* r;
        bool diameter;
        size_t added;
        double cy, sweep;
    } cases[] = {
        {"50", "22/2", false, 1, 50, 360},
        {"20", "5", true, 1, 10, 360},  // diameter input halves the centre y
        {"50", "0", false, 0, 0, 0},    // refused aloud
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        d.Reset();
        ui.messages.clear();
        s.DiameterMode = c.diameter ? -1 : 0;
        CircleValuesForm f;
        f.Texts = {"40", c.y, c.r, "0", "0"};
        CircleValuesOk(v, f);
        ASSERT_EQ(Added().size(), c.added);
        if (c.added == 0) {
            EXPECT_EQ(ui.messages.size(), 1u);
            continue;
        }
        const ElementRecord& a = *Added()[0];
        EXPECT_NEAR(a.V[1], 40, 1e-9);
        EXPECT_NEAR(a.V[2], c.cy, 1e-9);
        EXPECT_NEAR(a.V[6] - a.V[5], c.sweep, 1e-9);
    }
}

// The near point is the running end of the polyline. From (0,0) the absolute entry leads to
// (100,0); the increments 0, 50 and -100, 0 then lead to (100,50) and (0,50).
TEST_F(DialogTest, PolylineByAbsoluteAndIncrementalValues) {
    d.Pick.NearX = 0, d.Pick.NearY = 0;
    LineValuesForm f;
    LineValuesActivate(v, f);
    EXPECT_EQ(f.Texts[0], "0.0");
    // Unchanged shown values draw nothing in absolute mode.
    LineValuesOk(v, f);
    EXPECT_TRUE(Added().empty());
    f.Texts = {"100", "0"};
    LineValuesOk(v, f);
    v.LineValuesAbsolute = false;
    f.Texts = {"0", "50"};
    LineValuesOk(v, f);
    f.Texts = {"-100", "0"};
    LineValuesOk(v, f);
    const auto p = Pieces();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[1].a, 100, 1e-9);
    EXPECT_NEAR(p[1].d, 50, 1e-9);
    EXPECT_NEAR(p[2].c, 0, 1e-9);
    EXPECT_NEAR(p[2].d, 50, 1e-9);
    EXPECT_NEAR(d.Pick.NearY, 50, 1e-9);
}

// Y is doubled for display and halved on entry: 5 shows as 10.0 and a typed 20 lands at 10.
// Increments are halved too, so 4 moves Y from 10 to 12.
TEST_F(DialogTest, DiameterInputShowsAndTakesYAsDiameters) {
    s.DiameterMode = -1;
    d.Pick.NearX = 0, d.Pick.NearY = 5;
    LineValuesForm f;
    LineValuesActivate(v, f);
    EXPECT_EQ(f.Texts[1], "10.0");
    f.Texts = {"0", "20"};
    LineValuesOk(v, f);
    ASSERT_EQ(Added().size(), 1u);
    EXPECT_NEAR(Added()[0]->V[5], 10, 1e-9);
    v.LineValuesAbsolute = false;
    f.Texts = {"0", "4"};
    LineValuesOk(v, f);
    EXPECT_NEAR(d.Pick.NearY, 12, 1e-9);
}

// The second entry fails in field 2, so its valid X must not leave a point behind: one point is
// still the count.
TEST_F(DialogTest, PointsByValues) {
    PointValuesForm f;
    f.Texts = {"40", "50"};
    EXPECT_FALSE(PointValuesOk(v, f).Close);  // stays open for the next point
    f.Texts = {"40", "x"};
    EXPECT_EQ(PointValuesOk(v, f).BadField, 2);
    ASSERT_EQ(Added().size(), 1u);
    EXPECT_EQ(Added()[0]->Type(), TypePoint);
}

// Adds a chain table working in a temporary folder, with a session of its own that knows it. The
// members are built in the order declared: rowSession takes the address of chains, and rows is
// built on rowSession. The folder comes first and so outlives the rest.
class PointRowTest : public DialogTest {
protected:
    PointRowTest() {
        chains.WorkFolder = folder.Path();
        chains.MaximumChains = 99;
        chains.ResetTable();
    }
    platform::testing::TempFolder folder;
    ChainState chains;
    CommandSession rowSession{d, &host, &chains};
    ValueSession rows{rowSession, &services};
};

// The radius 80/2 is 40 and an increment of 0 spreads the six points over the full circle, 60
// degrees apart. With chaining left at its default the points share a chain, which is read back
// from its file.
TEST_F(PointRowTest, SixPointsOnAPitchCircleJoinedIntoAChain) {
    rowSession.LineStart = {100, 100, 0};
    PitchCircleForm f;
    f.Texts = {"80/2", "6", "0", "0"};
    EXPECT_TRUE(PitchCircleOk(rows, f).Close);
    const auto added = Added();
    ASSERT_EQ(added.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const double a = EntryPi / 3 * static_cast<double>(i);
        EXPECT_NEAR(added[i]->V[1], 100 + 40 * std::cos(a), 1e-9) << i;
        EXPECT_NEAR(added[i]->V[2], 100 + 40 * std::sin(a), 1e-9) << i;
        EXPECT_NE(added[i]->Group, 0) << i;
    }
    ChainBuffer buffer;
    std::string error;
    ASSERT_TRUE(ReadChainFile(ChainFilePath(chains, added[0]->Group), buffer, error)) << error;
    EXPECT_EQ(buffer.Count(), 6);  // the start record and five lines: not closed back
    EXPECT_EQ(d.Command.PromptText, "Pick Centre Point");
    EXPECT_EQ(d.Command.PickStep, 1);
}

// An increment of 30 puts the points at 0, 30 and so on up to 150 degrees. With the chain option
// off their Group stays 0.
TEST_F(PointRowTest, PitchCircleIncrementsPointsOnlyAndRefusals) {
    ChooseChainOption(rows, false);
    PitchCircleForm f;
    f.Texts = {"10", "6", "0", "30"};
    PitchCircleOk(rows, f);
    ASSERT_EQ(Added().size(), 6u);
    EXPECT_NEAR(Added()[5]->V[1], 10 * std::cos(EntryPi * 150 / 180), 1e-9);  // half the circle
    EXPECT_EQ(Added()[5]->Group, 0);
    struct Case {
        const char *r, *n;
    } refused[] = {{"0", "6"}, {"10", "0"}, {"10", "-3"}, {"10", "99999999"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.r) + " " + c.n);
        ui.messages.clear();
        drawHost.beeps = 0;
        f.Texts = {c.r, c.n, "0", "0"};
        EXPECT_FALSE(PitchCircleOk(rows, f).Close);
        // Still the six points from before the refusals.
        EXPECT_EQ(Added().size(), 6u);
        // The cases may be refused by a message or by a beep; either will do, but silence fails.
        EXPECT_TRUE(!ui.messages.empty() || drawHost.beeps > 0);
    }
}

// Both ends receive a point, so four points divide the length of 90 into three gaps of 30. The
// count is remembered for the next opening. A count of 1 leaves no gap and is refused.
TEST_F(PointRowTest, PointsOnALineFromItsNearEndToItsFarEnd) {
    d.Pick.NearX = 0, d.Pick.NearY = 0, d.Pick.FarX = 90, d.Pick.FarY = 0;
    PointsOnLineForm f;
    f.Count = "4";
    EXPECT_TRUE(PointsOnLineOk(rows, f).Close);
    ASSERT_EQ(Added().size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(Added()[i]->V[1], 30.0 * static_cast<double>(i), 1e-9);
    EXPECT_EQ(rows.PointsOnLineCount, 4);
    OpenPointsOnLine(rows, f);
    EXPECT_EQ(f.Count, "4");
    f.Count = "1";
    EXPECT_FALSE(PointsOnLineOk(rows, f).Close);
    EXPECT_EQ(Added().size(), 4u);
}

// A font counts when a folder of its name exists: Roman is listed as ROMAN, Text has no folder and
// is dropped. The trailing comma must not add an empty name.
TEST(MachiningFonts, OnlyTheFontsThatExistAreListed) {
    platform::testing::TempFolder home;
    QDir(QString::fromStdString(home.Path())).mkdir("ROMAN");
    EXPECT_EQ(MachiningFontList("Text,Roman", home.Path()), std::vector<std::string>{"ROMAN"});
    EXPECT_EQ(MachiningFontList("Text,Roman,", home.Path()), std::vector<std::string>{"ROMAN"});
    EXPECT_TRUE(MachiningFontList("Text", home.Path()).empty());
}

// Straight text goes to the service at once. For text round a circle OK sends nothing, but sets
// TextOnArcPick and asks for an arc; the request follows from FollowArcWithText.
TEST_F(DialogTest, MachiningTextStraightOrRoundACircle) {
    TextForm f;
    f.Fonts = {"ROMAN"};
    f.Texts = {"TOLMARA", "10", "20", "5", "6"};
    MachiningTextRequest r;
    EXPECT_TRUE(TextOk(v, f, r).Close);
    ASSERT_EQ(services.texts.size(), 1u);
    EXPECT_EQ(services.texts[0].FontRequest, "FONT:ROMAN\\TOLMARA");
    EXPECT_EQ(services.texts[0].Spacing, 2);
    EXPECT_EQ(services.texts[0].X, 5);
    EXPECT_EQ(services.texts[0].ArcTextMode, 0);
    EXPECT_TRUE(services.texts[0].AsGroup);
    // Bent round a circle: the text waits for the arc pick.
    f.BottomOfArc = true;
    TextOk(v, f, r);
    EXPECT_EQ(services.texts.size(), 1u);
    EXPECT_EQ(Code(), CmdCentre);
    EXPECT_EQ(Prompt(), "Pick Arc");
    EXPECT_EQ(s.TextOnArcPick, -1);
    Arc(0, 0, 50);
    // Stands in for the user's pick by making the new arc the current element.
    LoadElem(d, d.LastElementIndex);
    FollowArcWithText(v, 50);
    ASSERT_EQ(services.texts.size(), 2u);
    EXPECT_EQ(services.texts[1].ArcTextMode, -1);
    EXPECT_EQ(services.texts[1].ArcRadius, 50);
    EXPECT_TRUE(services.texts[1].AsGroup);
}

// The typed -2 is taken as 2 places. The settings are stored on both calls, but the drawing is
// redrawn only once it holds an annotation.
TEST_F(DialogTest, FontsOkStoresAndRedrawsOnlyWithAnnotations) {
    FontsForm f;
    FontsLoad(v, f, "Arial");
    EXPECT_EQ(f.Texts[0], "10.0");
    EXPECT_EQ(f.Texts[1], "3");
    f.Texts = {"5", "-2"};
    FontsOk(v, f);
    EXPECT_EQ(d.TextHeight, 5);
    EXPECT_EQ(d.DimPlaces, 2);
    EXPECT_TRUE(services.redraws.empty());
    EXPECT_EQ(services.suite["Options/FontName"], "Arial");
    EXPECT_EQ(services.stored["Options/DimPlaces"], "2");
    d.Counters.Annotations = 1;
    FontsOk(v, f);
    EXPECT_EQ(services.redraws.size(), 1u);
}

// Decimal places are no coordinate: a number beyond what a field takes is refused with the
// range a value has, and the height before them is still told against the coordinate limit.
TEST_F(DialogTest, FontsOkRefusesANumberOutOfRangeByTheRangeOfItsField) {
    FontsForm f;
    FontsLoad(v, f, "Arial");
    const struct {
        std::array<std::string, 2> texts;
        int field;
        const char* text;
    } cases[] = {
        {{"5", "1e300"}, 2, "Number outside Range: a value from -900000000 to 900000000"},
        {{"1e300", "2"}, 1, "Number outside Range: beyond 900000000, the largest coordinate a drawing holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ui.messages.clear();
        f.Texts = c.texts;
        const PromptOutcome r = FontsOk(v, f);
        EXPECT_FALSE(r.Close);
        EXPECT_EQ(r.BadField, c.field);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        // The second case has a valid 2 for the places, yet they stay at 3: one bad field keeps
        // the other from being stored.
        EXPECT_EQ(d.DimPlaces, 3);
    }
}

}  // namespace
