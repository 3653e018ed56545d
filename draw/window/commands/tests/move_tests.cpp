// The end of a move by mouse writes the moved records back.
#include "command_fixture.h"

#include "draw/window/commands/keyboard.h"
#include "draw/window/commands/move_by_mouse.h"

namespace draw::testing {
namespace {

// The buffer holds a start record and one record for each grouped element, in slot order: the line
// is meant for 11 and the arc for 13. Element 12 lies between them to show that a free element
// uses up no record.
class MoveTest : public CommandTest {
protected:
    MoveTest() {
        Line(0, 0, 10, 0);   // 11, grouped
        Line(0, 5, 10, 5);   // 12, free
        Arc(0, 0, 5, 0, 90); // 13, grouped
        d.Elements[11].Group = -1;
        d.Elements[13].Group = -1;
        ChainRecord start;
        start.Kind = 9;
        ChainRecord line;
        line.Kind = TypeLine;
        line.Colour = 4;
        // From (100, 100) in values 1 and 2 to (110, 100) in values 4 and 5.
        line.Value = {0, 100, 100, 0, 110, 100, 0, 0, 0};
        ChainRecord arc;
        arc.Kind = TypeArc;
        arc.Colour = 6;
        // Entered at its end: the radius is negative and the angles run backwards.
        arc.Value = {0, 105, 100, 100, 100, 0, -5, 90, 0};
        // Records count from 1, so an empty one fills slot 0.
        buffer.Records = {ChainRecord{}, start, line, arc};
        // Indexed like the records: layer 2 goes with the line, layer 3 with the arc.
        layers = {0, 0, 2, 3};
    }
    ChainBuffer buffer;
    std::vector<int16_t> layers;
};

TEST_F(MoveTest, AMoveWritesOverTheGroupedElementsInOrder) {
    WriteBackMove(s, buffer, layers);
    EXPECT_DOUBLE_EQ(At(11).V[1], 100);
    EXPECT_EQ(At(11).Layer(), 2);
    EXPECT_EQ(At(11).Colour, 4);
    EXPECT_EQ(At(11).Group, -1);
    EXPECT_DOUBLE_EQ(At(12).V[2], 5);  // free: untouched
    EXPECT_EQ(TypeAt(13), TypeArc);
    EXPECT_DOUBLE_EQ(At(13).V[1], 100);
    // The element gets the arc in its normal form: radius -5 becomes 5, and the angles 90 to 0
    // become 0 to 90.
    EXPECT_DOUBLE_EQ(At(13).V[4], 5);
    EXPECT_DOUBLE_EQ(At(13).V[5], 0);
    EXPECT_DOUBLE_EQ(At(13).V[6], 90);
    EXPECT_EQ(d.LastElementIndex, 13);
}

TEST_F(MoveTest, ACopyAddsFreeElementsAndCountsThem) {
    // Flags of this kind are -1 when on.
    d.CopyMode = -1;
    const int32_t lines = d.Counters.Lines;
    WriteBackMove(s, buffer, layers);
    ASSERT_EQ(d.LastElementIndex, 15);
    // The copies take the new slots 14 and 15 with group 0, while the originals keep their places.
    EXPECT_EQ(At(14).Group, 0);
    EXPECT_DOUBLE_EQ(At(14).V[4], 110);
    EXPECT_EQ(TypeAt(15), TypeArc);
    EXPECT_EQ(d.Counters.Lines, lines + 1);
    EXPECT_DOUBLE_EQ(At(11).V[1], 0);  // the originals stay
}

TEST_F(MoveTest, TheRightButtonEndsTheMoveWithTheWriteBack) {
    // The session asks its host for the moved records, so this host hands out the fixture's buffer
    // and layers and counts how often the frame is closed.
    struct Host : FakeCommandHost {
        const ChainBuffer* buffer = nullptr;
        const std::vector<int16_t>* layers = nullptr;
        int closed = 0;
        const ChainBuffer* MoveBuffer() override { return buffer; }
        const std::vector<int16_t>* MoveLayers() override { return layers; }
        void CloseMoveFrame() override { ++closed; }
    } moveHost;
    moveHost.buffer = &buffer;
    moveHost.layers = &layers;
    // A second session over the same drawing, so At() sees what it writes.
    CommandSession session(d, &moveHost);
    session.DragActive = -1;
    session.Chains.Cursor.ChainWaiting = true;
    MouseDown(session, 0, RightButton, 0, 600, 400);
    EXPECT_EQ(session.DragActive, 0);
    EXPECT_FALSE(session.Chains.Cursor.ChainWaiting);
    EXPECT_EQ(moveHost.closed, 1);
    EXPECT_DOUBLE_EQ(At(11).V[1], 100);
}

TEST_F(MoveTest, EscapeEndsTheMoveToo) {
    struct Host : FakeCommandHost {
        int closed = 0;
        void CloseMoveFrame() override { ++closed; }
    } moveHost;
    CommandSession session(d, &moveHost);
    session.DragActive = -1;
    session.Chains.Cursor.ChainWaiting = true;
    // Key code 27 is Escape.
    KeyPress(session, 27);
    EXPECT_EQ(session.DragActive, 0);
    EXPECT_EQ(moveHost.closed, 1);
}

}  // namespace
}  // namespace draw::testing
