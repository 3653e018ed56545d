// The offset engine on chains whose results can be worked out by hand: squares with every
// corner style, collapsing arcs, merged and vanishing lines, tiny offsets and the
// corner-radius fillet.
#include "chain_builder.h"
#include "offset_fixture.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/paths/offset/offset_engine.h"

#include <cmath>

namespace draw::testing {
namespace {

class ChainOffset : public MachiningTest {
protected:
    void Load(const ChainText& chain) {
        WriteChain("00001.CB$", chain.Lines());
        ASSERT_TRUE(Read("00001.CB$"));
    }
    void Offset(double distance, double corner) {
        m.Parameter(18) = corner;
        double dist = distance + OffsetBias;
        OffsetChain(m, dist);
        EXPECT_EQ(dist, distance + OffsetBias);
    }
    // The kinds of the records after the start: "L" line, "A" arc.
    std::string Kinds() const {
        std::string out;
        for (int i = 2; i <= m.Buffer.Count(); ++i) out += Rec(i).Kind == 2 ? 'A' : 'L';
        return out;
    }
    void ExpectLine(int i, double x1, double y1, double x2, double y2) const {
        ASSERT_EQ(Rec(i).Kind, 1) << i;
        EXPECT_NEAR(Rec(i).Value[1], x1, 1e-6) << i;
        EXPECT_NEAR(Rec(i).Value[2], y1, 1e-6) << i;
        EXPECT_NEAR(Rec(i).Value[4], x2, 1e-6) << i;
        EXPECT_NEAR(Rec(i).Value[5], y2, 1e-6) << i;
    }
    // Every record starts where the one before it ended.
    void ExpectContinuous() const {
        for (int i = 2; i <= m.Buffer.Count(); ++i) {
            const ChainRecord& r = Rec(i);
            const ChainRecord& p = Rec(i - 1);
            const double px = p.Kind == 2 ? p.Value[1] : p.Value[4], py = p.Kind == 2 ? p.Value[2] : p.Value[5];
            double sx = r.Value[1], sy = r.Value[2];
            if (r.Kind == 2) {
                const double a = r.Value[7] * 3.14159265358979323846 / 180;
                sx = r.Value[3] + std::fabs(r.Value[6]) * std::cos(a);
                sy = r.Value[4] + std::fabs(r.Value[6]) * std::sin(a);
            }
            EXPECT_NEAR(sx, px, 1e-6) << "record " << i;
            EXPECT_NEAR(sy, py, 1e-6) << "record " << i;
        }
    }
    double Area() const { return ChainTwiceArea(m.Buffer) / 2; }
};

ChainText CcwSquare() { return ChainText(0, 0).Line(10, 0).Line(10, 10).Line(0, 10).Line(0, 0); }

TEST_F(ChainOffset, SquareOfTenInwardsAndOutwards) {
    const double pi = 3.14159265358979323846;
    const struct {
        const char* name;
        double distance, corner;
        const char* kinds;
        double area;
    } cases[] = {
        {"+1 roll", 1, RollCorner, "LLLL", 64},
        {"+1 sharp", 1, SharpCorner, "LLLL", 64},
        {"-1 sharp", -1, SharpCorner, "LLLL", 144},
        {"-1 roll", -1, RollCorner, "LALALALA", 100 + 40 + pi},
    };
    for (const auto& c : cases) {
        Load(CcwSquare());
        Offset(c.distance, c.corner);
        EXPECT_EQ(Kinds(), c.kinds) << c.name;
        EXPECT_NEAR(Area(), c.area, 1e-4) << c.name;
        EXPECT_EQ(m.Driver.ChainIsOpen, 0) << c.name;
        EXPECT_EQ(m.Offset.ChainOffsetDone, 1) << c.name;
        EXPECT_EQ(m.Offset.OffsetIntersectionFault, 0) << c.name;
        ExpectContinuous();
    }
    Load(CcwSquare());
    Offset(1, SharpCorner);
    ExpectLine(2, 1, 1, 9, 1);
    ExpectLine(5, 1, 9, 1, 1);
    EXPECT_NEAR(Rec(1).Value[1], 1, 1e-9);  // the start moves to the first element's start
    EXPECT_NEAR(Rec(1).Value[2], 1, 1e-9);

    Load(CcwSquare());
    Offset(-1, RollCorner);
    ExpectLine(2, 0, -1, 10, -1);
    const ChainRecord& corner = Rec(3);
    EXPECT_NEAR(corner.Value[3], 10, 1e-12);
    EXPECT_NEAR(corner.Value[4], 0, 1e-12);
    EXPECT_NEAR(corner.Value[6], 1.0000001, 1e-9);
    EXPECT_NEAR(corner.Value[8] - corner.Value[7], 90, 1e-6);
    EXPECT_NEAR(corner.Value[1], 11, 1e-6);  // its end, where the next side starts
    EXPECT_NEAR(corner.Value[2], 0, 1e-6);
}

TEST_F(ChainOffset, ClockwiseSquareGrowsToTheLeft) {
    Load(ChainText(0, 0).Line(0, 10).Line(10, 10).Line(10, 0).Line(0, 0));
    Offset(1, RollCorner);
    EXPECT_EQ(Kinds(), "LALALALA");
    EXPECT_NEAR(Area(), -(140 + 3.14159265358979323846), 1e-4);
    EXPECT_NEAR(Rec(3).Value[6], -1.0000001, 1e-9);  // a clockwise roll arc
    ExpectContinuous();
}

TEST_F(ChainOffset, ArcOfRadiusOneOffsetByOneCollapses) {
    // Roll corners drop it, and a chain of nothing else dissolves.
    Load(ChainText(1, 0).Arc(0, 0, 90));
    Offset(1, RollCorner);
    EXPECT_EQ(m.Buffer.Count(), 0);
    // Sharp corners put its chord in its place, offset as a line.
    Load(ChainText(1, 0).Arc(0, 0, 90));
    Offset(1, SharpCorner);
    ASSERT_EQ(Kinds(), "L");
    const double s = std::sqrt(0.5);
    ExpectLine(2, 1 - s, -s, -s, 1 - s);
    // In a closed slot, only the collapsing end changes kind.
    Load(ChainText(0, 0).Line(10, 0).Arc(10, 1, 180).Line(0, 2).Arc(0, 1, 180));
    Offset(1, RollCorner);
    EXPECT_EQ(Kinds(), "LL");
    EXPECT_NEAR(Area(), 0, 1e-6);
}

TEST_F(ChainOffset, CollinearLinesAreMergedFirst) {
    Load(ChainText(0, 0).Line(5, 0).Line(10, 0).Line(10, 5));
    Offset(1, SharpCorner);
    ASSERT_EQ(Kinds(), "LL");
    ExpectLine(2, 0, 1, 9, 1);
    ExpectLine(3, 9, 1, 9, 5);
    EXPECT_EQ(m.Driver.ChainIsOpen, 1);
}

TEST_F(ChainOffset, ShortLineReversedAtADeepConcaveCornerIsBridged) {
    Load(ChainText(0, 10).Line(10, 0).Line(10.4, 0).Line(20.4, 10));
    Offset(1, SharpCorner);
    ASSERT_EQ(Kinds(), "LL");
    const double r2 = std::sqrt(2.0);
    // The two long sides meet where their offsets cross: x + y = 10 + r2 and y = x - 10.4 + r2.
    ExpectLine(2, r2 / 2, 10 + r2 / 2, 10.2, r2 - 0.2);
    ExpectLine(3, 10.2, r2 - 0.2, 20.4 - r2 / 2, 10 + r2 / 2);
}

TEST_F(ChainOffset, TinyOffsetRollsNoCorner) {
    Load(CcwSquare());
    Offset(-0.00005, RollCorner);
    EXPECT_EQ(Kinds(), "LLLL");
    EXPECT_NEAR(Area(), 100.002, 1e-6);
}

TEST_F(ChainOffset, SecondPassOfTheSameSignAddsNoRollArcs) {
    Load(CcwSquare());
    Offset(-1, RollCorner);
    Offset(-1, RollCorner);
    EXPECT_EQ(Kinds(), "LALALALA");
    EXPECT_NEAR(Rec(3).Value[6], 2.0000001, 1e-9);
    EXPECT_NEAR(Area(), 100 + 80 + 4 * 3.14159265358979323846, 1e-4);
    // Back by the same amount: the corners keep their arcs, now of radius 1.
    Offset(1, RollCorner);
    EXPECT_NEAR(Area(), 100 + 40 + 3.14159265358979323846, 1e-3);
}

TEST_F(ChainOffset, CornerRadiusTooLargeStopsTheFillet) {
    Load(ChainText(0, 0).Line(10, 0).Line(10, 4).Line(0, 4).Line(0, 0));
    m.Offset.InputState = 115;
    Offset(3, RollCorner);
    EXPECT_EQ(d.Command.AbortFlag, -1);
    // Any other offset of the same chain bridges the vanished sides instead.
    Load(ChainText(0, 0).Line(10, 0).Line(10, 4).Line(0, 4).Line(0, 0));
    m.Offset.InputState = 0;
    Offset(3, RollCorner);
    EXPECT_EQ(d.Command.AbortFlag, 0);
}

TEST_F(ChainOffset, EscAtTheProgressPromptCancels) {
    Load(CcwSquare());
    host.quietStatuses.clear();
    host.escAtYield = host.yields + 1;
    Offset(1, SharpCorner);
    EXPECT_EQ(host.quietStatuses, std::vector<std::string>{"Processing Data 1"});
    EXPECT_EQ(m.Read.ChainReadCancelled, ChainReadCancelledCode);
    EXPECT_EQ(m.Buffer.Count(), 5);
    for (int i = 1; i <= m.Buffer.Count(); ++i) EXPECT_GE(Rec(i).Kind, 0);
}

TEST_F(ChainOffset, ConcentricArcsMergeUnlessStoppedOrTesting) {
    // A circle of radius 3 in two halves.
    const struct {
        const char* name;
        int colour;
        bool testMode;
        const char* kinds;
        size_t highlighted;
    } cases[] = {
        {"merged", 7, false, "A", 0},
        {"stop colour", ColourStop, false, "AA", 0},
        {"orientation test", 7, true, "AA", 2},
    };
    for (const auto& c : cases) {
        Load(ChainText(3, 0).Arc(0, 0, 180, c.colour).Arc(0, 0, 180));
        m.Offset.OrientationTestMode = c.testMode;
        host.highlighted.clear();
        Offset(1, RollCorner);
        EXPECT_EQ(Kinds(), c.kinds) << c.name;
        EXPECT_EQ(host.highlighted.size(), c.highlighted) << c.name;
        EXPECT_NEAR(Area(), 3.14159265358979323846 * 4, 1e-9) << c.name;
    }
}

// A ring of radius 60 with eight notches 1.5 wide and 6 deep, run counter-clockwise and
// offset outwards by 1: the notches close, every notch's elements vanish and the ring's arcs
// are bridged.
TEST_F(ChainOffset, NotchesThatTheOffsetClosesAreBridged) {
    const double pi = 3.14159265358979323846, r = 60, half = 0.75, depth = 6;
    const double delta = std::asin(half / r) * 180 / pi;
    auto at = [&](double degrees, double along, double side, double& x, double& y) {
        const double t = degrees * pi / 180;
        x = along * std::cos(t) - side * std::sin(t);
        y = along * std::sin(t) + side * std::cos(t);
    };
    double x = 0, y = 0;
    at(delta, r, 0, x, y);
    ChainText ring(x, y);
    const double outer = r * std::cos(delta * pi / 180);
    for (int k = 1; k <= 8; ++k) {
        ring.Arc(0, 0, 45 - 2 * delta);
        for (const auto& [along, side] : {std::pair{outer - depth, -half}, {outer - depth, half}, {outer, half}}) {
            at(k * 45.0, along, side, x, y);
            ring.Line(x, y);
        }
    }
    // Sharp corners bridge each notch on the circle of 61; rolled ones dip into its mouth
    // where the torch touches both of its corners.
    const double rolledDip = r * std::cos(delta * pi / 180) + std::sqrt(1 - half * half);
    for (const auto& [corner, nearestExpected] : {std::pair{SharpCorner, 61.0}, {RollCorner, rolledDip}}) {
        Load(ring);
        Offset(-1, corner);
        ASSERT_GT(m.Buffer.Count(), 1) << corner;
        EXPECT_EQ(m.Driver.ChainIsOpen, 0);
        ExpectContinuous();
        double nearest = 1e9, farthest = 0;
        for (int i = 2; i <= m.Buffer.Count(); ++i) {
            const ChainRecord& rec = Rec(i);
            const double ex = rec.Value[rec.Kind == 2 ? 1 : 4], ey = rec.Value[rec.Kind == 2 ? 2 : 5];
            nearest = std::min(nearest, std::hypot(ex, ey));
            farthest = std::max(farthest, std::hypot(ex, ey));
        }
        EXPECT_NEAR(nearest, nearestExpected, 1e-3) << corner << " " << Kinds();
        EXPECT_LT(farthest, 61.001) << corner << " " << Kinds();
        if (corner == SharpCorner) EXPECT_NEAR(Area(), pi * 61 * 61, 1e-3) << Kinds();
    }
}

}  // namespace
}  // namespace draw::testing
