/*
 * Feeds typed field texts to the dialog functions and checks the outcome they return, the geometry
 * they leave behind and the message box they show. The transform rows live in one table, and a
 * parameterised test runs each of them through RunXform on a line from (0,0) to (10,5). The plain
 * tests below it cover field evaluation, the copy mode, mirroring and offset entries. They share
 * the fixture's drawing d and, for refusals, its recorded ui.messages.
 */
#include "draw/window/transform_dialogs.h"

#include "draw/geometry/tests/drawing_fixture.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::DrawingTest;

// One row of the table. The texts in entry are, in order, x shift, y shift, scale, angle and
// repetitions, and the flag after them is true for a move and false for a copy.
struct XformCase {
    const char* name;
    XformEntry entry;
    XformOutcome outcome;
    // Growth of LastElementIndex: a copy adds one slot for each repetition, while a move or a
    // refusal adds none.
    int32_t slotsAdded;
    std::array<double, 4> firstLine;  // x1, y1, x2, y2 of the line in slot 11 afterwards
    const char* box;                 // the message box shown, "" for none
};

// Some rows worked through: "2X" scales x alone, so (10,5) becomes (20,5), and a quarter turn
// takes (10,5) to (-5,10). After three copies slot 11 holds the line moved by one step, not the
// untouched one. In the last row the shift 899999999 is itself in range, but 10 + 899999999 =
// 900000009 passes 900000000, so the outcome is BeyondLimit and not BadEntry.
const XformCase XformCases[] = {
    {"shift with copy", {"5", "1", "1", "0", "0", false}, XformOutcome::Done, 1, {5, 1, 15, 6}, ""},
    {"shift with move", {"5", "1", "1", "0", "0", true}, XformOutcome::Done, 0, {5, 1, 15, 6}, ""},
    {"three repetitions make three copies", {"5", "0", "1", "0", "3", false}, XformOutcome::Done, 3, {5, 0, 15, 5}, ""},
    {"repetitions 0 is one transform", {"5", "0", "1", "0", "0", true}, XformOutcome::Done, 0, {5, 0, 15, 5}, ""},
    {"scale in x only", {"0", "0", "2X", "0", "1", true}, XformOutcome::Done, 0, {0, 0, 20, 5}, ""},
    {"scale of all axes", {"0", "0", "1+1", "0", "1", true}, XformOutcome::Done, 0, {0, 0, 20, 10}, ""},
    {"scale 0 is taken as 1", {"0", "0", "0", "0", "1", true}, XformOutcome::Done, 0, {0, 0, 10, 5}, ""},
    {"rotation a quarter turn", {"0", "0", "1", "90", "1", true}, XformOutcome::Done, 0, {0, 0, -5, 10}, ""},
    {"move with repetitions is refused", {"5", "0", "1", "0", "2", true}, XformOutcome::MoveWithRepetitions, 0,
     {0, 0, 10, 5}, "Move selected with Multiple Repetitions"},
    {"a field that does not evaluate", {"5*", "0", "1", "0", "1", false}, XformOutcome::BadEntry, 0, {0, 0, 10, 5},
     "Text box structure incorrect!"},
    {"repetitions beyond the table", {"5", "0", "1", "0", "1e8", false}, XformOutcome::TableFull, 0, {0, 0, 10, 5},
     "Maximum number of elements exceeded"},
    {"a shift of 1e300 is refused", {"1e300", "0", "1", "0", "1", false}, XformOutcome::BadEntry, 0, {0, 0, 10, 5},
     "Number outside Range: beyond 900000000, the largest coordinate a drawing holds"},
    // An angle, a scale or a count is no coordinate: the refusal says the range it has.
    {"a rotation of 1e300 is refused", {"0", "0", "1", "1e300", "1", false}, XformOutcome::BadEntry, 0, {0, 0, 10, 5},
     "Number outside Range: a value from -900000000 to 900000000"},
    {"repetitions of 1e300 are refused", {"0", "0", "1", "0", "1e300", false}, XformOutcome::BadEntry, 0,
     {0, 0, 10, 5}, "Number outside Range: a value from -900000000 to 900000000"},
    {"a scale of 1e300 is refused", {"0", "0", "1e300", "0", "1", false}, XformOutcome::BadEntry, 0, {0, 0, 10, 5},
     "Number outside Range: a value from -900000000 to 900000000"},
    {"a copy that lands beyond the limit is refused", {"8.99999999e8", "0", "1", "0", "1", false},
     XformOutcome::BeyondLimit, 0, {0, 0, 10, 5},
     "Number outside Range: beyond 900000000, the largest coordinate a drawing holds"},
};

class XformTest : public DrawingTest, public ::testing::WithParamInterface<XformCase> {};

TEST_P(XformTest, FieldsMakeTheTransform) {
    const XformCase& c = GetParam();
    Line(0, 0, 10, 5, -1);
    // Taken after the line is drawn, so the difference counts only the slots that the transform
    // adds.
    const int32_t before = d.LastElementIndex;
    int chainFileDrops = 0;
    EXPECT_EQ(RunXform(d, c.entry, [&] { ++chainFileDrops; }), c.outcome);
    EXPECT_EQ(d.LastElementIndex - before, c.slotsAdded);
    const auto& v = At(FirstDrawingSlot).V;
    // The start point sits at V[1] and V[2] and the end point at V[4] and V[5], so index 3 is
    // skipped on purpose.
    EXPECT_NEAR(v[1], c.firstLine[0], 1e-9);
    EXPECT_NEAR(v[2], c.firstLine[1], 1e-9);
    EXPECT_NEAR(v[4], c.firstLine[2], 1e-9);
    EXPECT_NEAR(v[5], c.firstLine[3], 1e-9);
    // The callback has to run once for a finished transform and not at all for a refused one,
    // since a refusal leaves the elements as they were.
    EXPECT_EQ(chainFileDrops, c.outcome == XformOutcome::Done ? 1 : 0);
    if (std::string(c.box).empty()) {
        EXPECT_TRUE(ui.messages.empty());
    } else {
        // This is an ASSERT because the next line indexes the first message, which must exist.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.box);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "shift with copy"
// becomes "shift_with_copy". Row names must still differ after that replacement.
INSTANTIATE_TEST_SUITE_P(Fields, XformTest, ::testing::ValuesIn(XformCases), [](const auto& info) {
    std::string n;
    for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
});

// A typed PI is the value every other value dialog gives it, so a rotation typed as an
// expression turns by the same angle here as there.
TEST_F(DrawingTest, TransformFieldsTakePiAsTheValueDialogsDo) {
    // The comparison is exact, so a pi with more digits than these would fail.
    EXPECT_EQ(EvaluateField(d, "PI"), 3.14159265358979);
    EXPECT_EQ(EvaluateField(d, "2*P"), 2 * 3.14159265358979);
}

TEST_F(DrawingTest, TheCopyOrMoveOptionStaysTheCopyMode) {
    Line(0, 0, 10, 5, -1);
    RunXform(d, {"1", "0", "1", "0", "2", false}, {});
    EXPECT_NE(d.CopyMode, 0);
    // One repetition here, because a move with more than one is refused.
    RunXform(d, {"1", "0", "1", "0", "1", true}, {});
    EXPECT_EQ(d.CopyMode, 0);
}

// Each choice names the coordinates that change sign: XOnly takes the end (10,5) to (-10,5).
TEST_F(DrawingTest, MirrorChoicesPickTheAxes) {
    const std::pair<MirrorChoice, std::array<double, 2>> cases[] = {
        {MirrorChoice::XAndY, {-10, -5}}, {MirrorChoice::XOnly, {-10, 5}}, {MirrorChoice::YOnly, {10, -5}},
        {MirrorChoice::None, {10, 5}}};
    for (const auto& [choice, end] : cases) {
        SCOPED_TRACE(static_cast<int>(choice));
        // Without the reset the next line would land in a later slot, and the checks would read
        // the line of the choice before.
        d.Reset();
        Line(0, 0, 10, 5, -1);
        RunMirror(d, choice);
        EXPECT_NEAR(At(FirstDrawingSlot).V[4], end[0], 1e-9);
        EXPECT_NEAR(At(FirstDrawingSlot).V[5], end[1], 1e-9);
    }
}

// The typed sign does not pick the side: "5" with the first two flags set gives -5, and "-5" with
// them clear gives 5. The passes are rounded, 2.6 to 3, and a distance of 0 is refused.
TEST_F(DrawingTest, OffsetEntrySetsSideCornersAndPasses) {
    auto r = ReadOffsetEntry(d, {"5", "2.6", true, true, false});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->OffsetDistance, -5);
    EXPECT_EQ(r->OffsetPasses, 3);
    EXPECT_EQ(r->CornerStyle, RollCornerStyle);
    r = ReadOffsetEntry(d, {"-5", "0", false, false, false});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->OffsetDistance, 5);
    EXPECT_EQ(r->CornerStyle, SharpCornerStyle);
    EXPECT_FALSE(ReadOffsetEntry(d, {"0", "1", false, false, false}));
}

// A distance no chain can be offset by is refused with its reason, on either side.
TEST_F(DrawingTest, OffsetDistanceBeyondTheDrawingOrNoNumberIsRefused) {
    const char* const beyond = "Number outside Range: beyond 900000000, the largest coordinate a drawing holds";
    // A null said stands for the general structure message. 1e300 is a number outside the range,
    // whereas 1e400 is too large for a double and so counts as no number.
    struct {
        const char *distance, *said;
    } const cases[] = {{"1e300", beyond}, {"-1e300", beyond}, {"9.1e8", beyond}, {"1e400", nullptr}, {"5*", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        ui.messages.clear();
        EXPECT_FALSE(ReadOffsetEntry(d, {c.distance, "1", false, false, false}));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.said ? c.said : "Text box structure incorrect!");
    }
}

}  // namespace
}  // namespace draw
