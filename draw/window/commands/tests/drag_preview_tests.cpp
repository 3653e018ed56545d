// The ghost of a move by mouse over the chain buffer: when it is redrawn, where a click snaps
// the datum, and how a rotation or a mirror changes the records.
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/drag_preview.h"
#include "draw/window/commands/tests/command_fixture.h"

#include <cmath>

using namespace draw;
using draw::testing::CommandTest;

namespace {

class DragPreviewTest : public CommandTest {
protected:
    DragPreviewTest() {
        // The start record: the datum at the origin.
        Record(9, {0, 0, 0, 0, 0, 0, 0, 0, 0});
        st.SkipFirstErase = true;
        s.DragState = 2;
    }
    ChainRecord& Record(int16_t kind, std::array<double, 9> values, int16_t colour = 3) {
        buffer.Records.push_back({kind, colour, values});
        return buffer.Records.back();
    }
    bool Preview(double x, double y) {
        px = x, py = y;
        return DragPreview(s, st, buffer, px, py);
    }
    ChainBuffer buffer;
    DragPreviewState st;
    double px = 0, py = 0;
};

TEST_F(DragPreviewTest, MovesWithinOneWholeUnitDoNotRedraw) {
    Record(TypeLine, {0, 0, 0, 0, 10, 0, 0, 0, 0});
    ASSERT_TRUE(Preview(10.2, 3.1));
    s.DragState = 0;
    const size_t drawn = drawHost.highlights.size();
    EXPECT_FALSE(Preview(10.7, 3.9));
    EXPECT_EQ(drawHost.highlights.size(), drawn);
    // The next unit takes the old ghost away and draws the new one.
    EXPECT_TRUE(Preview(11.1, 3.9));
    EXPECT_EQ(drawHost.highlights.size(), drawn + 4);
    EXPECT_NEAR(buffer.Records[2].Value[1], 11.1, 1e-9);
    EXPECT_NEAR(buffer.Records[2].Value[4], 21.1, 1e-9);
    EXPECT_GT(buffer.Records[2].Colour, 0);
}

TEST_F(DragPreviewTest, AClickSnapsTheDatumToAnEndOrToTheGrid) {
    Record(TypePoint, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    Line(0, 0, 50, 0);
    struct Case {
        double grid, mouseX, mouseY, x, y;
    } cases[] = {
        {0, 49.8, 0.3, 50, 0},      // next to the end of the line
        {10, 14.9, -5.1, 10, -10},  // nothing near: the grid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        s.GridSpacing = c.grid;
        s.Chains.ButtonSignal = -1;
        d.MouseX = c.mouseX, d.MouseY = c.mouseY;
        st.LastDragX = st.LastDragY = 1e9;
        ASSERT_TRUE(Preview(c.mouseX, c.mouseY));
        EXPECT_NEAR(st.DragTargetX, c.x, 1e-9);
        EXPECT_NEAR(st.DragTargetY, c.y, 1e-9);
        EXPECT_EQ(s.Chains.ButtonSignal, 0);
    }
}

TEST_F(DragPreviewTest, ARotationRequestTurnsAboutTheDatum) {
    buffer.Records[1].Value[1] = 5;  // the datum at (5, 0)
    Record(TypeLine, {0, 15, 0, 0, 25, 0, 0, 0, 0});
    Record(TypeArc, {0, 15, 0, 5, 0, 0, 10, 0, 90});
    st.RotationStep = 30;
    s.RotationRequest = 1;
    ASSERT_TRUE(Preview(5, 0));
    const auto& line = buffer.Records[2].Value;
    EXPECT_NEAR(line[1], 5 + 10 * std::cos(3.14159265358979 / 6), 1e-9);
    EXPECT_NEAR(line[2], 10 * std::sin(3.14159265358979 / 6), 1e-9);
    const auto& arc = buffer.Records[3].Value;
    EXPECT_NEAR(arc[3], 5, 1e-9);  // the centre is the datum
    EXPECT_NEAR(arc[7], 30, 1e-9);
    EXPECT_NEAR(arc[8], 120, 1e-9);
    EXPECT_NEAR(buffer.Records[1].Value[1], 5, 1e-9);  // the datum stays
    EXPECT_EQ(s.RotationRequest, 0);
}

TEST_F(DragPreviewTest, TheMirrorTurnsAQuarterArcOver) {
    Record(TypeArc, {0, 10, 0, 0, 0, 0, 10, 0, 90});
    s.RotationRequest = 13;
    ASSERT_TRUE(Preview(0, 0));
    const auto& arc = buffer.Records[2].Value;
    EXPECT_NEAR(arc[7], 90, 1e-9);
    EXPECT_NEAR(arc[8], 180, 1e-9);
    EXPECT_NEAR(arc[1], -10, 1e-9);
}

TEST_F(DragPreviewTest, AGhostGoneWithARepaintIsNotInverted) {
    Record(TypeLine, {0, 0, 0, 0, 10, 0, 0, 0, 0});
    ASSERT_TRUE(Preview(1, 1));
    st.GhostStale = true;
    const size_t drawn = drawHost.highlights.size();
    ASSERT_TRUE(Preview(3, 3));
    EXPECT_EQ(drawHost.highlights.size(), drawn + 2);  // only the new ghost
    EXPECT_FALSE(st.GhostStale);
}

TEST_F(DragPreviewTest, CopyOrMoveChangesTheFirstWordOfXformByPoint) {
    d.CopyMode = 0;
    ArmCommand(s, CmdMoveByPoint);
    ASSERT_EQ(Prompt(), "[Move] Pick First Point");
    ToggleCopyMove(s);
    EXPECT_EQ(Prompt(), "[Copy] Pick First Point");
    EXPECT_NE(d.CopyMode, 0);
    // During a move by mouse the move prompt says it.
    s.DragActive = -1;
    ToggleCopyMove(s, &st);
    EXPECT_EQ(Prompt(), "Mouse Xform [Move]  Rotation Angle:30");
}

}  // namespace
