// Offset Chain and Fillet Chain: passes, the fillet that replaces the chain, the elements
// added to the drawing and how they are drawn.
#include "chain_builder.h"
#include "offset_fixture.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/paths/offset/offset_command.h"
#include "platform/file_lookup.h"

#include <cmath>

namespace draw::testing {
namespace {

// Runs the offset and fillet command on small chains and checks what it leaves in the drawing. A
// test first puts a chain file in the work folder, usually through Rectangle, which also saves the
// same four sides as drawing elements. It then sets the distance, the passes and the corner style,
// and calls OffsetChainCommand. Results are read back as the elements from firstNew onwards, along
// with the calls, pens and messages the hosts recorded. firstNew must therefore be taken after the
// original sides are saved and before the command runs.
class OffsetCommand : public MachiningTest {
protected:
    // Chain 1: a counter-clockwise rectangle in the drawing (group 1) and in its file.
    void Rectangle(double w, double h) {
        // The first corner is repeated as the fifth entry, so side k runs from entry k to k+1 and
        // the fourth side closes the outline without a special case.
        const double xs[] = {0, w, w, 0, 0}, ys[] = {0, 0, h, h, 0};
        for (int k = 0; k < 4; ++k) {
            NextElementSlot(d);
            ElementBuffer& e = d.CurrentElement;
            e = ElementBuffer{};
            e.Type = TypeLine;
            e.Group = 1;
            e.Colour = 7;
            e.V = {0, xs[k], ys[k], 0, xs[k + 1], ys[k + 1], 0};
            ASSERT_TRUE(SaveElem(d, d.LastElementIndex));
            CountElement(d);
        }
        chains.ChainTable[1].X = 0;
        chains.ChainCount = 1;
        // The same outline goes to the file because the command takes its geometry from the picked
        // chain file, while the drawing's elements are what a fillet deletes.
        WriteChain("00001.CB$", ChainText(0, 0).Line(w, 0).Line(w, h).Line(0, h).Line(0, 0).Lines());
        m.OffsetCommand.PickedChainFile = "00001.CB$";
        // Taken after the four sides are saved, so Added skips them: they take slots 11 to 14 and
        // the first new element is 15.
        firstNew = d.LastElementIndex + 1;
    }
    std::vector<ElementRecord> Added() const {
        std::vector<ElementRecord> out;
        // With nothing added firstNew is one past the last index, so the loop does not run and the
        // result is empty.
        for (int32_t i = firstNew; i <= d.LastElementIndex; ++i) out.push_back(d.Elements[i]);
        return out;
    }
    // Twice the area enclosed by added elements firstIndex..lastIndex (arcs stored
    // counter-clockwise, so each contributes with the direction the outline runs).
    static double SignedArea(const std::vector<ElementRecord>& e, size_t from, size_t to) {
        // Sums the integral of x dy - y dx along the outline, which is twice the enclosed area and
        // positive when it runs counter-clockwise. The range is half-open: from 4 to 8 takes
        // elements 4, 5, 6 and 7.
        double twice = 0;
        for (size_t i = from; i < to; ++i) {
            const auto& v = e[i].V;
            if (e[i].Type() == TypeLine) {
                twice += v[1] * v[5] - v[4] * v[2];
            } else {
                // Arc angles are held in degrees in V[5] and V[6]. The sum needs radians, for the
                // sector term r*r*(a2 - a1) as well as for the sines and cosines.
                const double a1 = v[5] * 3.14159265358979323846 / 180, a2 = v[6] * 3.14159265358979323846 / 180;
                twice += v[4] * v[4] * (a2 - a1) + v[1] * v[4] * (std::sin(a2) - std::sin(a1)) -
                         v[2] * v[4] * (std::cos(a2) - std::cos(a1));
            }
        }
        // Halved here, so callers compare with the plain area, such as 36 for a square of side 6.
        return twice / 2;
    }
    int32_t firstNew = 0;
};

TEST_F(OffsetCommand, PassesStepInwardsUntilTheSquareDissolves) {
    Rectangle(10, 10);
    // A positive distance lies to the left of the running direction, which is inside a
    // counter-clockwise chain. Each pass takes 2 off both sides: 10 becomes 6, then 2, and a third
    // pass would need a side of -2.
    m.OffsetCommand.OffsetCommandDistance = 2;
    m.OffsetCommand.OffsetPasses = 3;
    m.Parameter(18) = RollCorner;
    OffsetChainCommand(m);
    const std::vector<ElementRecord> added = Added();
    ASSERT_EQ(added.size(), 8u);  // sides 6 and 2; the third pass adds nothing
    EXPECT_NEAR(SignedArea(added, 0, 4), 36, 1e-9);
    EXPECT_NEAR(SignedArea(added, 4, 8), 4, 1e-9);
    for (const ElementRecord& r : added) EXPECT_EQ(r.Group, 0);
    EXPECT_EQ(host.drawn.size(), 8u);
    // Four lines counted by Rectangle and eight by the two passes that fit.
    EXPECT_EQ(d.Counters.Lines, 12);
    EXPECT_EQ(machiningHost.pens.back(), "notxor");
    // The drawing's chain is untouched.
    EXPECT_EQ(d.Elements[11].Type(), TypeLine);
}

TEST_F(OffsetCommand, NoPassesCountAsOne) {
    Rectangle(10, 10);
    // A negative distance goes outwards here, so the side grows from 10 to 12 and the area to 144.
    m.OffsetCommand.OffsetCommandDistance = -1;
    m.OffsetCommand.OffsetPasses = 0;
    m.Parameter(18) = SharpCorner;
    OffsetChainCommand(m);
    const std::vector<ElementRecord> added = Added();
    ASSERT_EQ(added.size(), 4u);
    EXPECT_NEAR(SignedArea(added, 0, 4), 144, 1e-9);
}

TEST_F(OffsetCommand, FilletRoundsEveryCornerAndReplacesTheChain) {
    Rectangle(10, 4);
    m.OffsetCommand.OffsetCommandDistance = 1;
    m.OffsetCommand.FilletChainMode = true;
    // Three passes are asked for, yet one rounded outline is expected: the pass count has no
    // effect on a fillet.
    m.OffsetCommand.OffsetPasses = 3;
    m.Parameter(18) = RollCorner;
    OffsetChainCommand(m);
    const std::vector<ElementRecord> added = Added();
    ASSERT_EQ(added.size(), 8u);
    int arcs = 0;
    for (const ElementRecord& r : added) {
        if (r.Type() != TypeArc) continue;
        ++arcs;
        EXPECT_NEAR(r.V[4], 1, 1e-6);
        EXPECT_NEAR(r.V[6] - r.V[5], 90, 1e-4);
    }
    EXPECT_EQ(arcs, 4);
    // Each corner of radius 1 loses a unit square and gets back a quarter circle, so the four
    // together take 4 - pi off the 40 of the rectangle.
    EXPECT_NEAR(SignedArea(added, 0, 8), 40 - 4 + 3.14159265358979323846, 1e-4);
    for (int32_t i = 11; i <= 14; ++i) EXPECT_LT(d.Elements[i].Type(), 0) << i;  // deleted, kept for undelete
    EXPECT_TRUE(platform::FileExists(work.File("00001.CB$")));
    // The mode and the command code must both be cleared when the command ends, or the next offset
    // would start as a fillet.
    EXPECT_FALSE(m.OffsetCommand.FilletChainMode);
    EXPECT_EQ(d.Command.CommandCode, 0);
}

TEST_F(OffsetCommand, ClockwiseArcsAreStoredCounterClockwise) {
    // A clockwise square offset outwards (to the left) with roll corners: clockwise arcs.
    WriteChain("00003.CB$", ChainText(0, 0).Line(0, 10).Line(10, 10).Line(10, 0).Line(0, 0).Lines());
    m.OffsetCommand.PickedChainFile = "00003.CB$";
    m.OffsetCommand.OffsetCommandDistance = 1;
    m.Parameter(18) = RollCorner;
    // Rectangle is not used here, so the mark for Added has to be set by hand.
    firstNew = d.LastElementIndex + 1;
    OffsetChainCommand(m);
    const std::vector<ElementRecord> added = Added();
    ASSERT_EQ(added.size(), 8u);
    // The outline starts with the offset of the left side, so the second element is the arc round
    // that side's far corner.
    const ElementRecord& arc = added[1];
    ASSERT_EQ(arc.Type(), TypeArc);
    EXPECT_GT(arc.V[4], 0);
    // Round the corner (0,10) from the left side (180 degrees) to the top (90), stored
    // counter-clockwise from 90 to 180.
    EXPECT_NEAR(arc.V[1], 0, 1e-9);
    EXPECT_NEAR(arc.V[2], 10, 1e-9);
    EXPECT_NEAR(arc.V[5], 90, 1e-6);
    EXPECT_NEAR(arc.V[6], 180, 1e-6);
}

TEST_F(OffsetCommand, WindowGroupOffsetFormsAGroupDrawnInTheGroupColour) {
    Rectangle(10, 10);
    m.Offset.InputState = 15;
    m.OffsetCommand.NewChainNumber = 4;
    m.OffsetCommand.OffsetCommandDistance = 1;
    m.Parameter(18) = SharpCorner;
    OffsetChainCommand(m);
    const std::vector<ElementRecord> added = Added();
    ASSERT_EQ(added.size(), 4u);
    // The group is the new chain number negated. The plain offset in the first test leaves 0
    // instead.
    for (const ElementRecord& r : added) EXPECT_EQ(r.Group, -4);
    // The recording host notes a colour only when an element is drawn with an explicit one, so
    // four entries show that every side was drawn that way.
    EXPECT_EQ(host.drawnColours, std::vector<int16_t>(4, GroupColour));
}

TEST_F(OffsetCommand, CornerRadiusTooLargeStopsWithTheAbortFlag) {
    Rectangle(10, 4);
    m.Offset.InputState = 115;
    // The short side is 4 long, and a radius of 3 at both its ends would need 6, so no filleted
    // outline exists.
    m.OffsetCommand.OffsetCommandDistance = 3;
    m.OffsetCommand.FilletChainMode = true;
    m.Parameter(18) = RollCorner;
    OffsetChainCommand(m);
    EXPECT_EQ(d.Command.AbortFlag, -1);
    EXPECT_TRUE(Added().empty());
    EXPECT_EQ(d.Elements[11].Type(), TypeLine);  // the chain stays
    EXPECT_FALSE(m.OffsetCommand.FilletChainMode);
}

TEST_F(OffsetCommand, PassBeyondTheCoordinateLimitAddsNothingAndSaysSo) {
    // The first pass fits; the second would lie beyond the largest coordinate a drawing holds.
    Rectangle(10, 10);
    // The first pass reaches about 4.6e8 from the origin and is kept; the second would reach
    // 9.2e8. The test needs the limit to lie between the two.
    m.OffsetCommand.OffsetCommandDistance = -4.6e8;
    m.OffsetCommand.OffsetPasses = 2;
    m.Parameter(18) = SharpCorner;
    OffsetChainCommand(m);
    const std::vector<ElementRecord> added = Added();
    ASSERT_EQ(added.size(), 4u);
    for (const ElementRecord& r : added) EXPECT_EQ(r.Type(), TypeLine);
    // Four sides of the rectangle and four of the first pass; the refused pass must not leave any
    // lines in the count.
    EXPECT_EQ(d.Counters.Lines, 8);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(BeyondLimitText), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(machiningHost.pens.back(), "notxor");
}

TEST_F(OffsetCommand, MissingOrCancelledChainChangesNothing) {
    m.OffsetCommand.PickedChainFile = "00009.CB$";
    m.OffsetCommand.OffsetCommandDistance = 1;
    OffsetChainCommand(m);
    // The last index is still that of a drawing without elements, so a chain file that does not
    // exist adds nothing.
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
    // Esc during the offset: nothing of the partly offset chain is added.
    Rectangle(10, 10);
    // The host's count runs on over the whole test, so the round is set relative to it: the next
    // yield raises the abort flag. The distance of 1 set above still applies, and Rectangle has
    // picked a chain that exists.
    host.escAtYield = host.yields + 1;
    OffsetChainCommand(m);
    EXPECT_TRUE(Added().empty());
}

}  // namespace
}  // namespace draw::testing
