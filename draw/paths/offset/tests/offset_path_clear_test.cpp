// The check every offset passes before it is cut: a path that runs on, keeps its distance
// from the chain and never crosses or runs back over itself. Each case breaks one of these
// on an otherwise clean path round a square.
#include "draw/paths/offset/offset_trim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace draw {
namespace {

constexpr double Pi = 3.14159265358979323846;

std::vector<OffsetPiece> Polyline(const std::vector<std::pair<double, double>>& points, bool closed) {
    std::vector<OffsetPiece> pieces;
    const size_t n = points.size();
    for (size_t k = 0; k + 1 < n + (closed ? 1 : 0); ++k) {
        const auto& a = points[k];
        const auto& b = points[(k + 1) % n];
        pieces.push_back(LinePiece(a.first, a.second, b.first, b.second));
    }
    return pieces;
}

// The square 0..10 counter-clockwise, and its outward offset by 1 with rolled corners.
std::vector<OffsetPiece> Square() { return Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true); }

std::vector<OffsetPiece> RolledOffset() {
    std::vector<OffsetPiece> path;
    const double corners[4][2] = {{10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        const double* c = corners[k];
        const double* before = corners[(k + 3) % 4];
        const double a = -Pi / 2 + k * Pi / 2;  // the outward normal of the side into the corner
        path.push_back(LinePiece(before[0] + std::cos(a), before[1] + std::sin(a), c[0] + std::cos(a),
                                 c[1] + std::sin(a)));
        path.push_back(ArcPiece(c[0], c[1], 1, a, Pi / 2));
    }
    for (size_t k = 1; k < path.size(); ++k) path[k].X0 = path[k - 1].X1, path[k].Y0 = path[k - 1].Y1;
    path.front().X0 = path.back().X1, path.front().Y0 = path.back().Y1;
    return path;
}

TrimSettings Outward(bool closed = true) {
    TrimSettings s;
    s.Distance = -1;
    s.Tolerance = 0.001;
    s.Closed = closed;
    return s;
}

TEST(OffsetPathClear, HoldsACleanPathAndRefusesEachFault) {
    const std::vector<OffsetPiece> square = Square();
    const std::vector<OffsetPiece> sharp = Polyline({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}, true);
    struct Case {
        std::string name;
        std::vector<OffsetPiece> path;
        bool clear;
    };
    std::vector<OffsetPiece> gap = sharp;
    gap[2].X0 += 0.01;
    std::vector<OffsetPiece> tooNear = sharp;
    tooNear[1].X1 = tooNear[2].X0 = 10.5;
    const Case cases[] = {
        {"sharp corners", sharp, true},
        {"rolled corners", RolledOffset(), true},
        {"a gap between two pieces", gap, false},
        {"a corner half the distance from the chain", tooNear, false},
        {"a loop that crosses itself",
         Polyline({{-1, -1}, {11, -1}, {11, 11}, {13, 13}, {13, 11}, {11, 13}, {-1, 11}}, true), false},
        {"a spur run out and back along itself",
         Polyline({{-1, -1}, {11, -1}, {14, -1}, {11, -1}, {11, 11}, {-1, 11}}, true), false},
    };
    for (const Case& c : cases) EXPECT_EQ(OffsetPathClear(c.path, square, Outward()), c.clear) << c.name;
    // An open path that ends running back over its own last corner: only its last two
    // pieces meet there.
    const std::vector<OffsetPiece> side = Polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    const std::vector<OffsetPiece> along = Polyline({{0, -1}, {11, -1}, {11, 10}}, false);
    const std::vector<OffsetPiece> back = Polyline({{0, -1}, {11, -1}, {11, 10}, {11, 4}}, false);
    EXPECT_TRUE(OffsetPathClear(along, side, Outward(false)));
    EXPECT_FALSE(OffsetPathClear(back, side, Outward(false)));
    // Two arcs in a row: an S whose circles touch where they meet, and an arc that turns
    // back along its own circle.
    const std::vector<OffsetPiece> far = Polyline({{0, -100}, {10, -100}}, false);
    const OffsetPiece quarter = ArcPiece(0, 0, 5, 0, Pi / 2);
    EXPECT_TRUE(OffsetPathClear({quarter, ArcPiece(0, 10, 5, -Pi / 2, -Pi / 2)}, far, Outward(false)));
    EXPECT_FALSE(OffsetPathClear({quarter, ArcPiece(0, 0, 5, Pi / 2, -Pi / 4)}, far, Outward(false)));
    // Pieces in a row that cross where they meet, and again where the arc's sweep reaches
    // round: a line through the circle, and two circles that cross twice.
    const struct {
        const char* name;
        std::vector<OffsetPiece> path;
        bool clear;
    } crossing[] = {
        {"a line into an arc that turns away", {LinePiece(-7, 0, 5, 0), ArcPiece(0, 0, 5, 0, Pi / 2)}, true},
        {"a line into an arc that reaches round to it",
         {LinePiece(-7, 0, 5, 0), ArcPiece(0, 0, 5, 0, 1.5 * Pi)}, false},
        {"an arc into a line that runs away", {ArcPiece(0, 0, 5, -Pi / 2, Pi / 2), LinePiece(5, 0, -7, 0)}, true},
        {"an arc into a line that runs back through it",
         {ArcPiece(0, 0, 5, Pi / 2, 1.5 * Pi), LinePiece(5, 0, -7, 0)}, false},
        {"two circles crossing once on the arcs",
         {ArcPiece(0, 0, 5, -Pi / 2, Pi / 2 + std::atan2(4, 3)), ArcPiece(6, 0, 5, std::atan2(4, -3), -Pi / 3)},
         true},
        {"two circles crossing twice on the arcs",
         {ArcPiece(0, 0, 5, -Pi / 2, Pi / 2 + std::atan2(4, 3)), ArcPiece(6, 0, 5, std::atan2(4, -3), 2 * Pi / 3)},
         false},
    };
    for (const auto& c : crossing) {
        std::vector<OffsetPiece> path = c.path;
        path[1].X0 = path[0].X1, path[1].Y0 = path[0].Y1;
        EXPECT_EQ(OffsetPathClear(path, far, Outward(false)), c.clear) << c.name;
    }
}

TEST(ChainCrossesItself, TellsAFigureOfEightAndAChainRunningBack) {
    EXPECT_FALSE(ChainCrossesItself(Square(), true, 0.001));
    EXPECT_TRUE(ChainCrossesItself(Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true), true, 0.001));
    EXPECT_TRUE(ChainCrossesItself(Polyline({{0, 0}, {10, 0}, {10, 10}, {10, 4}}, false), false, 0.001));
}

}  // namespace
}  // namespace draw
