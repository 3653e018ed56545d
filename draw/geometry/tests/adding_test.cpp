/*
 * Adds points, lines, arcs, texts and candidate arcs to a drawing and checks what each call leaves
 * in the element table, the counters, the view and the recorded host calls. The drawing starts
 * with its last index at 10, so the first added element is read back from slot 11. Candidate tests
 * set that index to 1 instead, and their arcs land in slots 2 and up. A refused element shows as
 * an index that has not moved.
 */
#include "draw/geometry/adding.h"
#include "draw/geometry/element_table.h"
#include "draw/geometry/tests/drawing_fixture.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::DrawingTest;

// Start is brought into 0 to 360 and the end is then lifted above it: 370 to -10 becomes 10 to
// 350, and 350 to 10 becomes 350 to 370. Equal angles mean a full turn, so 90 to 90 gives 90 to
// 450. A sweep as small as 0.0004 also counts as none and gains a full turn.
TEST(NormaliseArcAngles, KeepsStartInRangeAndEndAfterIt) {
    struct Case {
        double start, end, wantStart, wantEnd;
    } cases[] = {
        {370, -10, 10, 350},  {90, 90, 90, 450},   {400, 760, 40, 400}, {0, 360, 0, 360},
        {-90, 0, 270, 360},   {350, 10, 350, 370}, {0, 0.0004, 0, 360.0004}, {720, 1080, 0, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " .. " << c.end);
        double s = c.start, e = c.end;
        NormaliseArcAngles(s, e);
        EXPECT_NEAR(s, c.wantStart, 1e-9);
        EXPECT_NEAR(e, c.wantEnd, 1e-9);
    }
}

class AddingTest : public DrawingTest {};

// The z of 5 passed in is not what gets stored: V[3] holds the current Z, still 0 here. Auto fit
// is ticked, yet this first point must not trigger a ZoomFit.
TEST_F(AddingTest, PointLiesAtCurrentZAndIsCountedBeforeTheStore) {
    host.autoFit = true;
    d.CurrentLayer = 4;
    d.CurrentColour = 12;
    AddPoint(d, 1, 2, 5);
    const ElementRecord& r = At(11);
    EXPECT_EQ(r.Type(), TypePoint);
    EXPECT_EQ(r.Layer(), 4);
    EXPECT_EQ(r.Colour, 12);
    EXPECT_EQ(r.V[3], 0);
    EXPECT_EQ(d.Counters.Points, 1);
    EXPECT_EQ(d.Counters.WeightedTotal, 1);
    EXPECT_EQ(host.zoomFits, 0);
    EXPECT_TRUE(host.menus["mnuPDelete"]);
    EXPECT_TRUE(host.menus["mnuMChainPointsOnly"]);
    EXPECT_EQ(host.drawn.size(), 1u);
}

// Three outcomes of the radius check: -5 is stored as 5, 0 is dropped without a message, and
// 1000.5 against a maximum of 1000 is refused with a message, after which the prompt shows
// FirstPrompt again. One stored arc adds 2 to the weighted total.
TEST_F(AddingTest, ArcsAreNormalisedAndRadiusChecked) {
    AddArc(d, 0, 0, 0, -5, 370, -10);
    EXPECT_EQ(CircleOf(At(11)).R, 5);
    EXPECT_EQ(ArcAngles(At(11)).Start, 10);
    EXPECT_EQ(ArcAngles(At(11)).End, 350);
    EXPECT_EQ(d.Counters.Arcs, 1);
    EXPECT_EQ(d.Counters.WeightedTotal, 2);

    AddArc(d, 0, 0, 0, 0, 0, 90);
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_TRUE(ui.messages.empty());

    d.MaximumRad = 1000;
    d.Command.FirstPrompt = "Pick centre";
    AddArc(d, 0, 0, 0, 1000.5, 0, 90);
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Radius Greater than Maximum Rad"});
    EXPECT_EQ(d.Command.PromptText, "Pick centre");
}

TEST_F(AddingTest, RefusedLineIsNeitherCountedNorDrawn) {
    AddLine(d, 0, 0, d.CurrentZ, 0, 0, 0);
    EXPECT_EQ(d.LastElementIndex, 10);
    EXPECT_EQ(d.Counters.Lines, 0);
    EXPECT_EQ(d.Counters.WeightedTotal, 0);
    EXPECT_TRUE(host.drawn.empty());
}

// AddLine takes its first z by reference, hence the local variable. With PathImport set, the
// zero-length line is still refused but causes neither message nor beep.
TEST_F(AddingTest, ZeroLengthIsSilentWhileAToolpathIsImported) {
    d.PathImport = -1;
    double z = 0;
    AddLine(d, 1, 1, z, 1, 1, 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(host.systemBeeps, 0);
    EXPECT_EQ(d.LastElementIndex, 10);
}

// Normally both ends take the current Z, 2, whatever the caller passes. Under CommandBreakAtPoint
// both ends take the second z, 3, and the caller's variable is overwritten with it. Under
// CommandBreakAtMiddle each end keeps its own z, 0 and 3.
TEST_F(AddingTest, LineZFollowsCurrentZExceptUnderBreak) {
    d.CurrentZ = 2;
    double z1 = 0;
    AddLine(d, 0, 0, z1, 5, 0, 3);
    EXPECT_EQ(At(11).V[3], 2);
    EXPECT_EQ(At(11).V[6], 2);

    d.Command.CommandCode = CommandBreakAtPoint;
    AddLine(d, 0, 0, z1, 5, 0, 3);
    EXPECT_EQ(z1, 3);  // the caller's variable too
    EXPECT_EQ(At(12).V[3], 3);
    EXPECT_EQ(At(12).V[6], 3);

    z1 = 0;
    d.Command.CommandCode = CommandBreakAtMiddle;
    AddLine(d, 0, 0, z1, 5, 0, 3);
    EXPECT_EQ(At(13).V[3], 0);
    EXPECT_EQ(At(13).V[6], 3);
}

// During an import the colour and layer already in CurrentElement win over CurrentColour, so they
// must be set before AddLine is called.
TEST_F(AddingTest, PathImportKeepsTheCallersColourAndLayer) {
    d.PathImport = -1;
    d.CurrentColour = 3;
    d.CurrentElement.Colour = ColourFeed;
    d.CurrentElement.Layer = 2;
    double z = 0;
    AddLine(d, 0, 0, z, 1, 1, 0);
    EXPECT_EQ(At(11).Colour, ColourFeed);
    EXPECT_EQ(At(11).Layer(), 2);
}

TEST_F(AddingTest, TextAndThickLine) {
    d.AnnotationHeight = 0;
    AddText(d, 3, 4, "A1");
    LoadElem(d, 11);
    EXPECT_EQ(d.CurrentElement.Type, TypeText);
    EXPECT_EQ(d.CurrentElement.Text, "A1");
    EXPECT_EQ(d.CurrentElement.V[3], 0);
    EXPECT_EQ(d.Counters.Annotations, 1);

    AddThickLine(d, 0, 0, 1, 10, 0, 0.5);
    EXPECT_EQ(At(12).Type(), TypeThickLine);
    EXPECT_EQ(At(12).V[6], 0.5);
    EXPECT_EQ(d.Counters.Lines, 1);
    EXPECT_EQ(d.Counters.WeightedTotal, 2);
}

TEST_F(AddingTest, FittedViewWidensOnlyAfterZoomFit) {
    host.autoFit = true;
    d.DrawingExtents = {10, 10, 0, 0};
    double z = 0;
    AddLine(d, 0, 0, z, 50, 5, 0);  // manual zoom: view not fitted
    EXPECT_EQ(host.setViews, 0);
    d.ViewFitted = -1;
    AddLine(d, 0, 0, z, 50, 5, 0);
    EXPECT_EQ(host.setViews, 1);
    EXPECT_EQ(d.DrawingExtents.XMax, 50);
    // An arc from 80 to 100 degrees reaches its top at 90.
    AddArc(d, 0, 0, 0, 20, 80, 100);
    // The ends at 80 and 100 degrees reach only about 19.7 (20 times the sine of 80), so 20 proves
    // that the top of the arc was taken into the extents.
    EXPECT_NEAR(d.DrawingExtents.YMax, 20, 1e-12);
}

class CandidateTest : public DrawingTest {
protected:
    // Makes the next free slot 2, inside the range 1 to 10 that ClearCandidates empties.
    void SetUp() override { d.LastElementIndex = 1; }
};

// From 350 to 10 the short way is 20 degrees, stored as 350 to 370. ArcToggle picks the remaining
// 340 degrees, 10 to 350. The second arc uses another centre because an equal one would be dropped
// as a duplicate.
TEST_F(CandidateTest, MinorArcUnlessToggled) {
    d.Pick.ArcStart = 350;
    d.Pick.ArcEnd = 10;
    AddCandidateArc(d, 0, 0, 5);
    EXPECT_EQ(ArcAngles(At(2)).Start, 350);
    EXPECT_EQ(ArcAngles(At(2)).End, 370);
    EXPECT_EQ(At(2).Layer(), InternalLayer);
    EXPECT_EQ(host.highlighted.size(), 1u);

    d.ArcToggle = -1;
    d.Pick.ArcStart = 350;
    d.Pick.ArcEnd = 10;
    AddCandidateArc(d, 1, 0, 5);
    EXPECT_EQ(ArcAngles(At(3)).Start, 10);
    EXPECT_EQ(ArcAngles(At(3)).End, 350);
    EXPECT_EQ(d.CandidateCount, 2);
}

// Only the centre decides: 1.000004 and 1 count as the same place although the radii are 5 and 6.
// Under CommandCircleTwoPoints the same call is kept.
TEST_F(CandidateTest, DuplicateCentresAreDroppedExceptForTwoPointCircles) {
    AddCandidateArc(d, 1, 1, 5);
    AddCandidateArc(d, 1.000004, 1, 6);
    EXPECT_EQ(d.CandidateCount, 1);
    d.Command.CommandCode = CommandCircleTwoPoints;
    AddCandidateArc(d, 1.000004, 1, 6);
    EXPECT_EQ(d.CandidateCount, 2);
}

// Unlike other candidates, this circle goes on the current layer instead of InternalLayer, and is
// counted and drawn.
TEST_F(CandidateTest, ThreePointCircleIsARealElement) {
    d.Command.CommandCode = CommandCircleThreePoints;
    d.CurrentLayer = 3;
    d.Pick.ArcStart = 0;
    d.Pick.ArcEnd = 0;
    AddCandidateArc(d, 0, 0, 5);
    EXPECT_EQ(At(2).Layer(), 3);
    EXPECT_EQ(d.Counters.Arcs, 1);
    EXPECT_EQ(host.drawn.size(), 1u);
}

TEST_F(CandidateTest, ClearingEmptiesEverySlotAndTakesHighlightsAway) {
    AddCandidateArc(d, 0, 0, 5);
    AddCandidateArc(d, 3, 0, 5);
    host.highlighted.clear();
    ClearCandidates(d);
    // Each candidate is passed to HighlightElement once more to take its highlight away, so two
    // calls are expected after the list was emptied.
    EXPECT_EQ(host.highlighted.size(), 2u);
    // Slots that never held a candidate must have a negative type as well.
    for (int32_t i = 1; i <= 10; ++i) EXPECT_LT(At(i).Type(), 0) << i;
}

}  // namespace
}  // namespace draw
