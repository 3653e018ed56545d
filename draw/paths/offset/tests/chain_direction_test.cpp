// Reversing a chain in memory and on disk, orienting an element towards a point, Auto
// Direction, and the shared messages.
#include "chain_builder.h"
#include "offset_fixture.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/offset/chain_reader.h"

#include <cmath>
#include <functional>

namespace draw::testing {
namespace {

class ChainDirection : public MachiningTest {};

TEST_F(ChainDirection, ReversingTurnsArcsAndMovesTheStart) {
    // Start (0,0), line to (10,0), counter-clockwise arc of radius 5 from 270 to 90 round (10,5).
    WriteChain("00001.CB$", {"9,0.0,0.0,0.0,7,0", "1,10.0,0.0,0.0,7,0", "2,10.0,10.0,10.0,5.0,0.0,5.0,270.0,90.0,4,0"});
    ASSERT_TRUE(Read("00001.CB$"));
    ReverseChainBuffer(m);
    ASSERT_EQ(m.Buffer.Count(), 3);
    EXPECT_EQ(Rec(1).Kind, 9);
    EXPECT_EQ(Rec(1).Colour, 4);
    EXPECT_NEAR(Rec(1).Value[1], 10, 1e-12);
    EXPECT_NEAR(Rec(1).Value[2], 10, 1e-12);
    EXPECT_EQ(Rec(2).Kind, 2);
    EXPECT_EQ(Rec(2).Value[6], -5.0);
    EXPECT_EQ(Rec(2).Value[7], 90.0);
    EXPECT_EQ(Rec(2).Value[8], 270.0);
    EXPECT_NEAR(Rec(2).Value[1], 10, 1e-12);
    EXPECT_NEAR(Rec(2).Value[2], 0, 1e-12);
    EXPECT_EQ(Rec(3).Kind, 1);
    EXPECT_EQ(Rec(3).Value[4], 0.0);
    EXPECT_EQ(Rec(3).Value[5], 0.0);
}

TEST_F(ChainDirection, SaveChainReversedRewritesTheFileWithItsLayer) {
    WriteChain("00002.CB$", {"9,0.0,0.0,0.0,7,3", "1,10.0,0.0,0.0,7,3", "1,10.0,5.0,0.0,7,3"});
    ASSERT_TRUE(Read("00002.CB$"));
    ASSERT_TRUE(SaveChainReversed(m));
    EXPECT_EQ(work.Read("00002.CB$"), "9,10.0,5.0,0.0,7,3\r\n1,10.0,0.0,0.0,7,3\r\n1,0.0,0.0,0.0,7,3\r\n");
    EXPECT_TRUE(host.highlighted.empty());
    // Under Reverse Chain the reversed elements are shown and the pick armed again.
    chains.ChainTable[2].X = 0;
    d.Command.CommandCode = ReverseChainCommand;
    ASSERT_TRUE(Read("00002.CB$"));
    ASSERT_TRUE(SaveChainReversed(m));
    EXPECT_EQ(host.highlighted.size(), 2u);
    EXPECT_EQ(d.Command.PickStep, 1);
    EXPECT_EQ(host.statuses.back(), Msg(ToldrawText::PickChainToReverse));
}

TEST_F(ChainDirection, ElementsTurnTowardsThePointUnlessBranching) {
    const struct {
        const char* name;
        int16_t type;
        std::array<double, 7> v;
        bool branch;
        double x, y;
        double dStart, dEnd, nearX, nearY;
    } cases[] = {
        {"line swapped", TypeLine, {0, 0, 0, 0, 10, 0, 0}, false, 9, 0, 1, 9, 10, 0},
        {"line kept", TypeLine, {0, 0, 0, 0, 10, 0, 0}, false, 1, 0, 1, 9, 0, 0},
        {"branching keeps it", TypeLine, {0, 0, 0, 0, 10, 0, 0}, true, 9, 0, 9, 1, 0, 0},
        {"arc swapped", TypeArc, {0, 0, 0, 0, 5, 0, 90}, false, 0, 6, 1, std::sqrt(61.0), 0, 5},
    };
    for (const auto& c : cases) {
        d.CurrentElement.Type = c.type;
        d.CurrentElement.V = c.v;
        chains.Cursor.BranchMode = c.branch;
        double dStart = 0, dEnd = 0;
        OrientElementToPoint(m, dStart, dEnd, c.x, c.y);
        EXPECT_NEAR(dStart, c.dStart, 1e-9) << c.name;
        EXPECT_NEAR(dEnd, c.dEnd, 1e-9) << c.name;
        EXPECT_NEAR(d.Pick.NearX, c.nearX, 1e-9) << c.name;
        EXPECT_NEAR(d.Pick.NearY, c.nearY, 1e-9) << c.name;
    }
    EXPECT_EQ(d.Pick.ArcRadius, -5.0);
    EXPECT_EQ(d.Pick.ArcStart, 90.0);
}

TEST_F(ChainDirection, AutoDirectionPutsTheCompensationOutsideOnOutsides) {
    const ChainText cw = ChainText(0, 0).Line(0, 10).Line(10, 10).Line(10, 0).Line(0, 0);
    const ChainText ccw = ChainText(0, 0).Line(10, 0).Line(10, 10).Line(0, 10).Line(0, 0);
    const struct {
        const char* name;
        const ChainText& chain;
        int layer;
        bool left;
        bool reversed;
    } cases[] = {
        {"outside clockwise, left", cw, 0, true, false},
        {"outside counter-clockwise, left", ccw, 0, true, true},
        {"outside clockwise, right", cw, 0, false, true},
        {"inside clockwise, left", cw, 1, true, true},
        {"inside counter-clockwise, left", ccw, 1, true, false},
        {"inside counter-clockwise, right", ccw, 1, false, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = c.chain.Lines();
        for (std::string& l : lines) l.back() = static_cast<char>('0' + c.layer);
        WriteChain("00001.CB$", lines);
        const std::string before = work.Read("00001.CB$");
        OrientChains(m, c.left);
        EXPECT_EQ(work.Read("00001.CB$") != before, c.reversed) << c.name;
        EXPECT_EQ(m.Parameter(18), SharpCorner);
        EXPECT_EQ(m.Read.ChainReadMode, 0);
        // The buffer holds the chain as the file now has it.
        EXPECT_EQ(m.Buffer.Count(), 5) << c.name;
        EXPECT_EQ(ChainTwiceArea(m.Buffer) < 0, (c.layer == 0) == c.left) << c.name;
    }
}

// A hole chained in a run of its own: the contours drawn round it on the run's layers decide
// its side, chained or not, whatever the run holds. The square hole is counter-clockwise on
// layer 0, so under Left it is turned when it is taken for an outside and kept for a hole.
class DrawnNesting : public ChainDirection {
public:
    void Line(double x1, double y1, double x2, double y2, int16_t layer) {
        d.CurrentLayer = layer;
        double z = 0;
        AddLine(d, x1, y1, z, x2, y2, 0);
    }
    void Square(double x, double y, double side, int16_t layer, double gap = 0) {
        Line(x, y, x + side, y, layer);
        Line(x + side, y, x + side, y + side, layer);
        Line(x + side, y + side, x, y + side, layer);
        Line(x, y + side, x + gap, y, layer);
    }
    void Circle(double cx, double cy, double r, int16_t layer) {
        d.CurrentLayer = layer;
        AddArc(d, cx, cy, 0, r, 0, 180);
        AddArc(d, cx, cy, 0, r, 180, 360);
    }
    // Whether Auto Direction took the hole for a hole.
    bool CutAsHole() {
        const ChainText hole = ChainText(40, 40).Line(60, 40).Line(60, 60).Line(40, 60).Line(40, 40);
        WriteChain("00001.CB$", hole.Lines());
        const std::string before = work.Read("00001.CB$");
        OrientChains(m, true);
        return work.Read("00001.CB$") == before;
    }
};

TEST_F(DrawnNesting, ContoursDrawnRoundTheRunOnItsLayersMakeItAHole) {
    const struct {
        const char* name;
        std::function<void(DrawnNesting&)> draw;
        bool hole;
    } cases[] = {
        {"nothing drawn round it: its layer says outside", [](DrawnNesting&) {}, false},
        {"a plate of lines round it", [](DrawnNesting& t) { t.Square(0, 0, 100, 0); }, true},
        {"a plate of arcs round it", [](DrawnNesting& t) { t.Circle(50, 50, 45, 0); }, true},
        {"a plate whose ends meet within the tolerance", [](DrawnNesting& t) { t.Square(0, 0, 100, 0, 0.0005); }, true},
        {"a plate left open is no contour", [](DrawnNesting& t) { t.Square(0, 0, 100, 0, 1); }, false},
        {"a plate on a layer the run does not cut", [](DrawnNesting& t) { t.Square(0, 0, 100, 2); }, false},
        // A stock outline on a layer of its own round the part does not turn the hole into a part.
        {"a stock outline on its own layer round the plate",
         [](DrawnNesting& t) {
             t.Square(0, 0, 100, 0);
             t.Square(-50, -50, 200, 4);
         },
         true},
        {"a part round the plate on the same layer makes it an island",
         [](DrawnNesting& t) {
             t.Square(0, 0, 100, 0);
             t.Square(-50, -50, 200, 0);
         },
         false},
        // The hole's own outline, drawn and chained, is the chain itself.
        {"only the hole's own outline", [](DrawnNesting& t) { t.Square(40, 40, 20, 0); }, false},
        {"a contour beside it", [](DrawnNesting& t) { t.Square(200, 0, 100, 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.Reset();
        c.draw(*this);
        EXPECT_EQ(CutAsHole(), c.hole);
        // Said when the nesting and the layer disagree.
        EXPECT_EQ(m.Driver.NestedChains.size(), c.hole ? 1u : 0u);
    }
}

// A plate of 30,000 drawn elements round a run of 100 holes: the drawing is searched once for
// its contours, not once for each hole.
TEST_F(DrawnNesting, ALargeDrawingIsSearchedOnce) {
    constexpr int Sides = 30000;
    constexpr double Pi = 3.14159265358979323846;
    for (int k = 0; k < Sides; ++k) {
        const double a = 2 * Pi * k / Sides, b = 2 * Pi * (k + 1) / Sides;
        Line(500 + 400 * std::cos(a), 500 + 400 * std::sin(a), 500 + 400 * std::cos(b), 500 + 400 * std::sin(b), 0);
    }
    std::vector<std::string> before;
    for (int h = 0; h < 100; ++h) {
        const double x = 300 + 40 * (h % 10), y = 300 + 40 * (h / 10);
        const ChainText hole = ChainText(x, y).Line(x + 10, y).Line(x + 10, y + 10).Line(x, y + 10).Line(x, y);
        WriteChain(ChainFileName(static_cast<int16_t>(h + 1)), hole.Lines());
        before.push_back(work.Read(ChainFileName(static_cast<int16_t>(h + 1))));
    }
    OrientChains(m, true);
    for (int h = 0; h < 100; ++h) EXPECT_EQ(work.Read(ChainFileName(static_cast<int16_t>(h + 1))), before[static_cast<size_t>(h)]) << h;
}

TEST_F(ChainDirection, TooManyElementsIsReported) {
    ReportTooManyElements(m);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Maximum number of elements exceeded");
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::ChainError));
    EXPECT_EQ(ui.messages[0].icon, platform::MsgIcon::Information);
    EXPECT_EQ(host.statuses.back(), "");
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(machiningHost.focus, 1);
}

TEST_F(ChainDirection, TransformPromptNamesTheModeAndAngle) {
    d.CopyMode = 1;
    d.Transform.RotationAngle = 45;
    EXPECT_TRUE(ShowXformStatus(m));
    EXPECT_EQ(host.statuses.back(), "Mouse Xform [Copy]  Rotation Angle: 45");
    d.CopyMode = 0;
    d.Transform.RotationAngle = -7.5;
    EXPECT_FALSE(ShowXformStatus(m));
    EXPECT_EQ(host.statuses.back(), "Mouse Xform [Move]  Rotation Angle:-7.5");
}

}  // namespace
}  // namespace draw::testing
