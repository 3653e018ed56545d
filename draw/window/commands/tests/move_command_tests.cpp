// By Mouse from start to end: the drag starts over the gathered groups, the clicks place the
// ghost, the palette's buttons turn it, and a nesting drag moves the parts by the corner of
// their outline that was chosen as the datum.
#include "command_fixture.h"

#include "draw/window/commands/keyboard.h"
#include "draw/window/commands/move_by_mouse.h"
#include "draw/window/commands/move_command.h"
#include "platform/testing/temp_folder.h"

#include <cmath>

namespace draw::testing {
namespace {

// The window's side of the drag, over one MoveByMouse.
struct DragHost : FakeCommandHost {
    MoveByMouse* m = nullptr;
    CommandSession* s = nullptr;
    int closed = 0, nestMoves = 0;
    bool DragPreview(double x, double y) override { return draw::DragPreview(*s, m->Preview, m->Gather.Buffer, x, y); }
    const ChainBuffer* MoveBuffer() override { return &m->Gather.Buffer; }
    const std::vector<int16_t>* MoveLayers() override { return &m->Gather.Layers; }
    const ChainBuffer* MoveGathered() override { return &m->Gather.Gathered; }
    void CloseMoveFrame() override {
        ++closed;
        CloseMovePalette(*s);
    }
    void ApplyNestMove() override {
        ++nestMoves;
        draw::ApplyNestMove(s->D, *m);
    }
};

class MoveCommandTest : public CommandTest {
protected:
    MoveCommandTest() : session(d, &dragHost) {
        dragHost.m = &m;
        dragHost.s = &session;
        session.Chains.WorkFolder = work.Path();
        // A 10 by 10 square as one window group.
        for (auto [x1, y1, x2, y2] : {std::array<double, 4>{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}})
            d.Elements[Line(x1, y1, x2, y2)].Group = -1;
        d.EndpointMarks = -1;
    }
    void Press(double x, double y, int16_t button) {
        const PixelPoint p = WorldToPixel(dragHost.view, x, y);
        MouseMove(session, 0, 0, 0, p.X, p.Y);
        MouseDown(session, 0, button, 0, p.X, p.Y);
        if (button == LeftButton) MouseUp(session, 0, button, 0, p.X, p.Y);
    }
    platform::testing::TempFolder work;
    DragHost dragHost;
    CommandSession session;
    MoveByMouse m;
};

TEST_F(MoveCommandTest, AClickPlacesTheGroupAndTheRightButtonMovesIt) {
    d.CopyMode = 0;
    ASSERT_TRUE(StartMoveByMouse(session, m, 2000));
    EXPECT_NE(session.DragActive, 0);
    EXPECT_TRUE(session.Chains.Cursor.ChainWaiting);
    EXPECT_EQ(d.EndpointMarks, 0);
    EXPECT_EQ(Prompt(), "Mouse Xform [Move]  Rotation Angle:30");
    Press(30, 20, LeftButton);
    EXPECT_NEAR(At(11).V[1], 0, 1e-9);  // only the ghost moved so far
    Press(30, 20, RightButton);
    EXPECT_EQ(session.DragActive, 0);
    EXPECT_EQ(dragHost.closed, 1);
    EXPECT_EQ(d.EndpointMarks, -1);
    EXPECT_NEAR(At(11).V[1], 30, 1e-9);
    EXPECT_NEAR(At(11).V[2], 20, 1e-9);
    EXPECT_NEAR(At(12).V[4], 40, 1e-9);
    EXPECT_NEAR(At(12).V[5], 30, 1e-9);
    EXPECT_EQ(d.LastElementIndex, 14);
}

TEST_F(MoveCommandTest, ARotateButtonTurnsTheGhostAboutTheDatumWithoutAClick) {
    d.CopyMode = -1;
    ASSERT_TRUE(StartMoveByMouse(session, m, 2000));
    RotateMove(session, m, 1);
    RotateMove(session, m, 1);
    EXPECT_DOUBLE_EQ(m.MouseRotation, 60);
    // The datum (the first line's start, the origin) stays; (10, 0) turned by 60 degrees.
    EXPECT_NEAR(m.Gather.Buffer.Records[1].Value[1], 0, 1e-9);
    EXPECT_NEAR(m.Gather.Buffer.Records[2].Value[4], 5, 1e-9);
    EXPECT_NEAR(m.Gather.Buffer.Records[2].Value[5], 5 * std::sqrt(3.0), 1e-9);
    Press(0, 0, RightButton);
    // Copied: the square is there twice, the copy turned.
    ASSERT_EQ(d.LastElementIndex, 18);
    EXPECT_NEAR(At(15).V[4], 5, 1e-9);
    EXPECT_NEAR(At(11).V[4], 10, 1e-9);
}

// Backed out before anything was placed or turned, the drag leaves the drawing as it was: no
// copy laid over the parts, nothing rewritten, in either mode, by either way out.
TEST_F(MoveCommandTest, BackingOutBeforeAnyPlacingChangesNothing) {
    const auto table = [this] {
        std::vector<std::array<double, 7>> v;
        for (int32_t i = 11; i <= d.LastElementIndex; ++i) v.push_back(At(i).V);
        return v;
    };
    const auto before = table();
    for (int16_t copy : {int16_t(-1), int16_t(0)}) {
        for (bool escape : {true, false}) {
            SCOPED_TRACE(copy * 10 + escape);
            d.CopyMode = copy;
            const int32_t lines = d.Counters.Lines;
            ASSERT_TRUE(StartMoveByMouse(session, m, 2000));
            if (escape) {
                KeyPress(session, 27);
            } else {
                Press(30, 20, RightButton);
            }
            EXPECT_EQ(session.DragActive, 0);
            EXPECT_EQ(d.LastElementIndex, 14);
            EXPECT_EQ(d.Counters.Lines, lines);
            EXPECT_EQ(table(), before);
            EXPECT_EQ(d.EndpointMarks, -1);
        }
    }
    // Nesting too: the parts are neither copied nor moved onto themselves.
    d.CopyMode = -1;
    session.NestKerf = 2;
    m.NestExtents = {10, 10, 0, 0};
    SetNestDatum(m, NestCorner::LowerLeft);
    ASSERT_TRUE(StartMoveByMouse(session, m, 2000));
    KeyPress(session, 27);
    EXPECT_EQ(dragHost.nestMoves, 0);
    EXPECT_EQ(session.NestKerf, 0);
    EXPECT_EQ(d.LastElementIndex, 14);
}

TEST_F(MoveCommandTest, NothingGroupedSaysSoAndStartsNoDrag) {
    for (int32_t i = 11; i <= 14; ++i) d.Elements[i].Group = 0;
    EXPECT_FALSE(StartMoveByMouse(session, m, 2000));
    EXPECT_EQ(session.DragActive, 0);
    EXPECT_FALSE(session.Chains.Cursor.ChainWaiting);
    EXPECT_NE(Prompt().find("no chain or group"), std::string::npos);
    EXPECT_EQ(d.EndpointMarks, -1);
}

// Nesting with an allowance of 2: the ghost is the square's outline grown by it, dragged by a
// corner of the parts (the extents Group to Chain found, 0 to 10) to (50, 50). The parts follow
// that corner; the square's line from (0, 0) to (10, 0) shows where they went.
TEST_F(MoveCommandTest, NestingPlacesThePartsByTheChosenDatumCorner) {
    struct Case {
        NestCorner corner;
        double rotation;
        double x1, y1, x2, y2;
    } cases[] = {
        {NestCorner::LowerLeft, 0, 50, 50, 60, 50},  {NestCorner::UpperLeft, 0, 50, 40, 60, 40},
        {NestCorner::UpperRight, 0, 40, 40, 50, 40}, {NestCorner::LowerRight, 0, 40, 50, 50, 50},
        {NestCorner::Centre, 0, 45, 45, 55, 45},
        // Turned a quarter about the datum first.
        {NestCorner::LowerLeft, 90, 50, 50, 50, 60},
        {NestCorner::UpperRight, -90, 40, 60, 40, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.corner) * 1000 + c.rotation);
        for (int32_t i = 11; i <= 14; ++i) d.Elements[i].Group = -1;
        d.Elements[11].V = {0, 0, 0, 0, 10, 0, 0};
        d.CopyMode = 0;
        session.NestKerf = 2;
        m.NestExtents = {10, 10, 0, 0};
        SetNestDatum(m, c.corner);
        ASSERT_TRUE(StartMoveByMouse(session, m, 2000));
        EXPECT_DOUBLE_EQ(m.Gather.Buffer.Records[1].Value[1], m.NestDatumX);
        m.MouseRotation = c.rotation;
        Press(50, 50, LeftButton);
        session.Chains.ButtonSignal = 2;
        TrackMove(session, 2);
        EXPECT_EQ(dragHost.nestMoves, 1);
        dragHost.nestMoves = 0;
        EXPECT_EQ(session.NestKerf, 0);
        EXPECT_NEAR(At(11).V[1], c.x1, 1e-9);
        EXPECT_NEAR(At(11).V[2], c.y1, 1e-9);
        EXPECT_NEAR(At(11).V[4], c.x2, 1e-9);
        EXPECT_NEAR(At(11).V[5], c.y2, 1e-9);
        EXPECT_EQ(d.LastElementIndex, 14);  // moved, not copied
    }
}

}  // namespace
}  // namespace draw::testing
