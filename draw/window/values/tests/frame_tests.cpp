// The typed-entry evaluation, the named entry values, the dialog placement and the focus rule.
#include "draw/window/values/tests/value_fixture.h"

#include <cmath>

using namespace draw;
using draw::testing::ValueTest;

namespace {

// These tests call the value routines directly on the session v, without opening a prompt. Typed
// text goes through EvaluateEntry, which reads the named values in v.Entries. FillEntryValues
// writes those values from d.CurrentElement, so an element must be loaded before it is called. The
// dialog tests check where a window is placed and which field takes the focus, and the focus
// depends on what earlier activations left in the session.
class FrameTest : public ValueTest {};

TEST_F(FrameTest, EntriesEvaluateAsExpressionsOverTheNamedValues) {
    // Names are matched without regard to case: "a+d" reads slots 1 and 4 and gives 40 + 11 = 51.
    v.Entries[1] = 40;  // A
    v.Entries[4] = 11;  // D
    struct Case {
        const char* text;
        double value;
        bool ok;
    } cases[] = {
        {"22", 22, true},          {"1.5e2", 150, true},   {"2.5E-1", 0.25, true}, {"200/2", 100, true},
        {"(40+10)*2", 100, true},  {"-5", -5, true},       {"-(3-8)", 5, true},    {"2^3", 8, true},
        {"a+d", 51, true},         {"2*pi", 2 * EntryPi, true}, {"80/2 - 12/2", 34, true},
        {"", 0, false},            {"12,5", 0, false},     {"abc", 0, false},      {"(1+2", 0, false},
        {"5/0", 0, false},         {"--", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The messages must be emptied for each row, because a failing row expects exactly one.
        ui.messages.clear();
        const EntryResult r = EvaluateEntry(v, c.text);
        EXPECT_EQ(r.Ok, c.ok);
        if (c.ok) {
            EXPECT_NEAR(r.Value, c.value, 1e-9);
            EXPECT_TRUE(ui.messages.empty());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, "Text box structure incorrect!");
            EXPECT_EQ(ui.messages[0].title, "Geometry Error");
            EXPECT_EQ(d.GeometryErrorCode, 16);
        }
    }
}

// A failed evaluation must leave the pick state alone, so that the user can correct the text
// without picking again.
TEST_F(FrameTest, ABadEntryKeepsTheCommandsPicks) {
    const int32_t a = Line(0, 0, 10, 0);
    d.FirstPick = a;
    d.Command.PickStep = 0;
    EXPECT_FALSE(EvaluateEntry(v, "1+").Ok);
    EXPECT_EQ(d.FirstPick, a);
    EXPECT_EQ(d.Command.PickStep, 0);
}

TEST_F(FrameTest, NamedValuesBeforeAnyElementAreZero) {
    EXPECT_EQ(EvaluateEntry(v, "a+10").Value, 10);
    EXPECT_NEAR(EvaluateEntry(v, "p").Value, EntryPi, 1e-12);
}

// Slot 0 holds pi, then come centre, radius and angles. The ends follow from them: start (10+2,
// 5), end (10, 5+2), and a quarter of the circumference, 2*pi*2/4, as the length.
TEST_F(FrameTest, FillEntryValuesTakesAnArc) {
    Arc(10, 5, 2, 0, 90);
    LoadElem(d, d.LastElementIndex);
    FillEntryValues(v);
    const double expected[] = {EntryPi, 10, 5, 0, 2, 0, 90, 12, 5, 10, 7, 2 * EntryPi * 2 / 4};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(v.Entries[static_cast<size_t>(i)], expected[i], 1e-9) << i;
    EXPECT_NE(v.AnalyseText[1].find("X:10"), std::string::npos) << v.AnalyseText[1];
    EXPECT_NE(v.AnalyseText[2].find("L:"), std::string::npos) << v.AnalyseText[2];

    // In diameter mode the Y values are doubled: centre 5 becomes 10, start 5 becomes 10 and end 7
    // becomes 14. An expression sees the doubled value too, so b/2 is 5.
    s.DiameterMode = -1;
    FillEntryValues(v);
    EXPECT_NEAR(v.Entries[2], 10, 1e-9);
    EXPECT_NEAR(v.Entries[8], 10, 1e-9);
    EXPECT_NEAR(v.Entries[10], 14, 1e-9);
    EXPECT_NEAR(EvaluateEntry(v, "b/2").Value, 5, 1e-9);
}

// The last slot, which holds the length for an arc, gives way to the taper: 3.5 here, although the
// line is 10 long.
TEST_F(FrameTest, ATaperedElementNamesItsTaperValue) {
    Line(0, 0, 10, 0);
    LoadElem(d, d.LastElementIndex);
    d.CurrentElement.Extra = 3.5;
    d.CurrentElement.NumericAttribute = 3.5;
    FillEntryValues(v);
    EXPECT_EQ(v.Entries[11], 3.5);
    EXPECT_NE(v.AnalyseText[2].find("T:"), std::string::npos);
}

TEST(DialogPlacement, StoredPlacesAreKeptOnTheScreen) {
    // Screen 1000 x 800 pixels, dialog 200 x 100, 15 twips a pixel.
    struct Case {
        // The stored texts are given top first, but the expected pixels are x first. 1500 twips /
        // 15 is 100 pixels and 3000 / 15 is 200; centred is (1000-200)/2 = 400 and (800-100)/2 =
        // 350.
        const char* top;
        const char* left;
        int x, y;
    } cases[] = {
        {"", "", 400, 350},           // nothing stored: centred
        {"1500", "3000", 200, 100},   // as stored
        {"-300", "3000", 200, 0},     // above the screen: the top edge
        {"1500", "99999", 800, 100},  // beyond the right edge: flush with it
        {"x", "1500", 100, 0},        // not a number: 0
        {"99999", "0", 0, 700},       // below the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.top) + "," + c.left);
        const DialogPlace p = PlaceDialog(c.top, c.left, 15, 1000, 800, 200, 100);
        EXPECT_EQ(p.Left, c.x);
        EXPECT_EQ(p.Top, c.y);
    }
}

TEST_F(FrameTest, TheSamePromptAskedAgainStartsOnOk) {
    EXPECT_EQ(ActivateValueDialog(v, DialogSingle, 5), FocusTarget::FirstField);
    EXPECT_EQ(ActivateValueDialog(v, DialogSingle, 5), FocusTarget::OkButton);
    // Another purpose of the same prompt never starts on OK.
    EXPECT_EQ(ActivateValueDialog(v, DialogSingle, 3), FocusTarget::FirstField);
    // This call repeats purpose 3, which would otherwise start on OK; text focus overrides that.
    v.TextFocus = true;
    EXPECT_EQ(ActivateValueDialog(v, DialogSingle, 3), FocusTarget::FirstField);
}

TEST_F(FrameTest, AQuestionMarkFieldIsForgottenByTheNextActivation) {
    MarkFieldToFill(v, {DialogCircleValues, 1});
    // The activation uses up the marked field: it leaves the focus where it is once and clears the
    // mark, so the next one starts on the first field again.
    EXPECT_EQ(ActivateValueDialog(v, DialogCircleValues), FocusTarget::Unchanged);
    EXPECT_EQ(v.FieldToFill, FieldRef{});
    EXPECT_EQ(ActivateValueDialog(v, DialogCircleValues), FocusTarget::FirstField);
    // The points-on-line prompt has no field to keep.
    MarkFieldToFill(v, {DialogPointsOnLine, 1});
    EXPECT_EQ(ActivateValueDialog(v, DialogPointsOnLine), FocusTarget::FirstField);
    // The machining text takes it in its X and Y fields only.
    for (int16_t field = 1; field <= 5; ++field) {
        SCOPED_TRACE(field);
        MarkFieldToFill(v, {DialogText, field});
        EXPECT_EQ(v.FieldToFill.Dialog, field >= 4 ? DialogText : DialogNone);
        // Cleared by hand, since no activation runs in this loop to use up an accepted mark.
        v.FieldToFill = {};
    }
}

// Opening the prompt sets the button signal to 2, which releases a loop waiting for a pick. During
// a drag, with DragActive at -1, the signal must stay as it was.
TEST_F(FrameTest, TheSinglePromptEndsAWaitingPickLoop) {
    s.Chains.ButtonSignal = 0;
    ActivateValueDialog(v, DialogSingle, 1);
    EXPECT_EQ(s.Chains.ButtonSignal, 2);
    s.Chains.ButtonSignal = 0;
    s.DragActive = -1;
    ActivateValueDialog(v, DialogSingle, 1);
    EXPECT_EQ(s.Chains.ButtonSignal, 0);
}

TEST_F(FrameTest, ProposedValuesLoseTrailingZeros) {
    EXPECT_EQ(ProposedText(5), "5");
    EXPECT_EQ(ProposedText(2.5), "2.5");
    EXPECT_EQ(ProposedText(0), "0");
    EXPECT_EQ(ProposedText(-0.125), "-0.125");
}

}  // namespace
