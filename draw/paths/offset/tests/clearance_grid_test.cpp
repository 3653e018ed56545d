// The clearance grid only saves time: whatever the chain, it must give the same distance as
// measuring every filed element, to the bit, and the same answer to whether one is nearer.
#include "draw/paths/offset/clearance_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace draw {
namespace {

// The distance from (x, y) to the nearest filed element, up to limit, by looking at all.
double ClearanceOfEvery(const std::vector<OriginalElement>& elements, const std::vector<char>& entered, double x,
                        double y, double limit) {
    double best = limit;
    for (size_t k = 0; k < elements.size(); ++k) {
        if (entered[k]) best = std::min(best, DistanceToOriginal(elements[k], x, y));
    }
    return best;
}

// A wandering chain of lines and arcs that turns back on itself, with long and tiny elements,
// so that cells hold many elements and an element spans many cells and blocks. Square, its
// lines run exactly along the axes: upright lines across many cells, and lines along the
// bounds of cells.
std::vector<OriginalElement> WanderingChain(std::mt19937& random, int count, double scale, bool square = false) {
    std::uniform_real_distribution<double> turn(-180, 180), unit(0, 1);
    std::vector<OriginalElement> chain;
    double x = 0, y = 0, heading = 0;
    for (int k = 0; k < count; ++k) {
        heading += turn(random);
        const double length = scale * (unit(random) < 0.2 ? 0.01 : 0.1 + 3 * unit(random));
        OriginalElement e;
        if (square) {
            const int way = static_cast<int>(random() % 4);
            const double along = std::round(length * 4) / 4 + 0.25;
            e.A[0] = x, e.A[1] = y;
            e.A[2] = x + (way == 0 ? along : way == 2 ? -along : 0);
            e.A[3] = y + (way == 1 ? along : way == 3 ? -along : 0);
            x = e.A[2], y = e.A[3];
        } else if (unit(random) < 0.6) {
            const double a = heading * 3.14159265358979323846 / 180;
            e.A[0] = x, e.A[1] = y, e.A[2] = x + length * std::cos(a), e.A[3] = y + length * std::sin(a);
            x = e.A[2], y = e.A[3];
        } else {
            e.Arc = true;
            const double radius = length * (0.2 + unit(random));
            e.A[0] = x - radius, e.A[1] = y, e.A[2] = radius;
            e.A[3] = 0;
            e.A[4] = (unit(random) < 0.5 ? -1 : 1) * (5 + 350 * unit(random));
            const double end = e.A[4] * 3.14159265358979323846 / 180;
            x = e.A[0] + radius * std::cos(end), y = e.A[1] + radius * std::sin(end);
        }
        chain.push_back(e);
    }
    return chain;
}

TEST(ClearanceGrid, GivesTheDistanceThatMeasuringEveryElementGives) {
    std::mt19937 random(1216);
    std::uniform_real_distribution<double> unit(0, 1);
    // A chain far from the origin has coordinates whose last bits are larger than the
    // distances the questions are about. A chain coiled up in a few cells puts scores of
    // elements in each; one with dots has lines of no length, measured from their start.
    struct Case {
        int elements;
        double scale, reach, shift = 0;
        bool square = false, dots = false;
    } cases[] = {{1, 1, 0.3},           {40, 1, 0.3},           {400, 1, 0.05},          {400, 10, 2.5},
                 {3000, 0.5, 0.3},      {2000, 100, 0.001},     {3000, 0.5, 0.3, 1e6},   {2000, 1, 0.001, -3e7},
                 {2000, 4, 0.25, 0, true}, {2000, 1, 0.5, 1e5, true}, {400, 0.01, 0.3},  {2000, 1, 0.3, 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.elements << " elements, scale " << c.scale << ", reach " << c.reach
                                          << ", shifted by " << c.shift << (c.square ? ", square" : "")
                                          << (c.dots ? ", dots" : ""));
        std::vector<OriginalElement> chain = WanderingChain(random, c.elements, c.scale, c.square);
        for (size_t k = 0; k < chain.size(); ++k) {
            OriginalElement& e = chain[k];
            if (c.dots && !e.Arc && k % 3 == 0) e.A[2] = e.A[0], e.A[3] = e.A[1];
            e.A[0] += c.shift, e.A[1] -= c.shift;
            if (!e.Arc) e.A[2] += c.shift, e.A[3] -= c.shift;
        }
        std::vector<char> entered(chain.size());
        for (char& e : entered) e = unit(random) < 0.7;
        entered[0] = 1;
        ClearanceGrid grid;
        grid.Build(chain, entered.data(), c.reach);
        ASSERT_TRUE(grid.Built());
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (const OriginalElement& e : chain) {
            minX = std::min(minX, e.A[0]), maxX = std::max(maxX, e.A[0]);
            minY = std::min(minY, e.A[1]), maxY = std::max(maxY, e.A[1]);
        }
        int nearer = 0;
        for (int q = 0; q < 3000; ++q) {
            double x, y;
            if (q % 2) {
                // Next to an element, as the ends and middles of offset elements are.
                const OriginalElement& e = chain[random() % chain.size()];
                x = e.A[0] + c.reach * 3 * (unit(random) - 0.5);
                y = e.A[1] + c.reach * 3 * (unit(random) - 0.5);
            } else {
                x = minX - c.scale + (maxX - minX + 2 * c.scale) * unit(random);
                y = minY - c.scale + (maxY - minY + 2 * c.scale) * unit(random);
            }
            const double limit = c.reach * (q % 3 == 0 ? 1.0 : 0.2 + 2 * unit(random));
            const double expected = ClearanceOfEvery(chain, entered, x, y, limit);
            ASSERT_EQ(grid.Clearance(x, y, limit), expected) << "at " << x << ", " << y << " up to " << limit;
            if (expected < limit) ++nearer;
            // A tie-break's question: the distance itself wherever it comes out that much under
            // limit, and otherwise nothing that would.
            const double slack = limit * static_cast<double>(q % 5) / 8;
            const double below = grid.ClearanceBelow(x, y, limit, slack);
            if (expected + slack < limit) {
                ASSERT_EQ(below, expected) << "at " << x << ", " << y << " up to " << limit << " less " << slack;
            } else {
                ASSERT_GE(below + slack, limit) << "at " << x << ", " << y << " up to " << limit << " less " << slack;
            }
            // The same tie-break with a second point, near (one pass) or far, as two questions.
            const double gap = (q % 3 ? 0.7 : 5) * c.reach;
            const double x2 = x + gap * (unit(random) - 0.5), y2 = y + gap * (unit(random) - 0.5);
            const double enough = grid.Clearance(x, y, limit) + slack;
            ASSERT_EQ(grid.SecondClearer(x, y, x2, y2, limit, slack), limit > enough && grid.Clears(x2, y2, enough))
                << "at " << x << ", " << y << " and " << x2 << ", " << y2 << " up to " << limit << " less " << slack;
            // Asked with two more points, close by (one pass over their cells) or far apart,
            // each point gets the answer and the distance it gets alone.
            const double spread = (q % 4 < 2 ? 0.5 : 6) * c.reach;
            const double xs[3] = {x, x + spread * (unit(random) - 0.5), x - spread * unit(random)};
            const double ys[3] = {y, y + spread * (unit(random) - 0.5), y + spread * unit(random)};
            bool near[3];
            grid.Within(xs, ys, 3, limit, near);
            // The same points known only roughly: wherever the grid tells, it tells what the
            // points themselves get.
            const double roughness = c.reach * (q % 2 ? 1e-9 : 1e-3);
            double rx[3], ry[3];
            for (int k = 0; k < 3; ++k) {
                rx[k] = xs[k] + roughness * (unit(random) - 0.5), ry[k] = ys[k] + roughness * (unit(random) - 0.5);
            }
            bool told[3];
            const bool roughTold = grid.WithinSure(rx, ry, limit, roughness, told);
            if (roughTold) {
                for (int k = 0; k < 3; ++k) ASSERT_EQ(told[k], near[k]) << "at " << xs[k] << ", " << ys[k] << " up to " << limit;
            }
            // With exact points beside them (the ends of the lines either side of an arc): the
            // rough ones are told as alone, and each exact one, where told, as Within tells it.
            for (int exact = 1; exact <= ClearanceGrid::MaxExact; ++exact) {
                double ex[5] = {rx[0], rx[1], rx[2], xs[0], xs[2] + c.reach * (unit(random) - 0.5)};
                double ey[5] = {ry[0], ry[1], ry[2], ys[0], ys[2] + c.reach * (unit(random) - 0.5)};
                if (exact == 1) ex[3] = ex[4], ey[3] = ey[4];
                bool each[5], sure[5];
                const bool eachTold = grid.WithinSureEach(ex, ey, roughness, exact, limit, each, sure);
                if (eachTold) {
                    for (int k = 0; k < 3; ++k) ASSERT_EQ(each[k], near[k]) << "at " << xs[k] << ", " << ys[k];
                }
                for (int k = 3; k < 3 + exact; ++k) {
                    if (!sure[k]) continue;
                    ASSERT_EQ(each[k], ClearanceOfEvery(chain, entered, ex[k], ey[k], limit) < limit)
                        << "at " << ex[k] << ", " << ey[k] << " up to " << limit;
                }
            }
            double clearances[3];
            grid.Clearances(xs, ys, 3, limit, clearances);
            for (int k = 0; k < 3; ++k) {
                const double alone = ClearanceOfEvery(chain, entered, xs[k], ys[k], limit);
                ASSERT_EQ(near[k], alone < limit) << "at " << xs[k] << ", " << ys[k] << " up to " << limit;
                ASSERT_EQ(clearances[k], alone) << "at " << xs[k] << ", " << ys[k] << " up to " << limit;
                // An element at the distance itself does not clear it; the next distance below does.
                ASSERT_EQ(grid.Clears(xs[k], ys[k], limit / 2), alone > limit / 2) << "at " << xs[k] << ", " << ys[k];
                if (alone < limit) {
                    ASSERT_FALSE(grid.Clears(xs[k], ys[k], alone)) << "at " << xs[k] << ", " << ys[k];
                    ASSERT_TRUE(grid.Clears(xs[k], ys[k], std::nextafter(alone, 0.0))) << "at " << xs[k] << ", " << ys[k];
                }
            }
        }
        // The questions must reach elements, not only empty cells.
        EXPECT_GT(nearer, 100);
    }
}

// Cells far below the origin are found another way than the usual ones (a million cells of
// 1.5 units below it here, where lines of 1 make the cells 1.5): the sloping lines, which
// are filed column by column, and the questions that lie across the change must find each
// other all the same.
TEST(ClearanceGrid, FindsElementsAcrossTheFarCellsBelowTheOrigin) {
    const double across = -1.5 * 1048576;
    std::vector<OriginalElement> chain;
    for (int k = -40; k < 40; ++k) {
        OriginalElement e;
        const double x = across + 0.5 * k, y = 0.25 * (k % 3);
        e.A[0] = x, e.A[1] = y;
        e.A[2] = x + 0.6, e.A[3] = k % 2 ? y + 0.8 : y - 0.8;
        chain.push_back(e);
    }
    const std::vector<char> entered(chain.size(), 1);
    ClearanceGrid grid;
    grid.Build(chain, entered.data(), 0.3);
    for (int q = 0; q < 400; ++q) {
        const double x = across - 25 + 0.125 * q, y = -1.2 + 0.0125 * (q % 240);
        ASSERT_EQ(grid.Clearance(x, y, 0.3), ClearanceOfEvery(chain, entered, x, y, 0.3)) << "at " << x << ", " << y;
        ASSERT_EQ(grid.Clears(x, y, 0.2), ClearanceOfEvery(chain, entered, x, y, 0.3) > 0.2) << "at " << x << ", " << y;
    }
}

// A grid takes over the tables of one that is done, with what they say of the elements its
// questions have looked at: the next grid's questions must still look at every element.
TEST(ClearanceGrid, AGridOnTheTablesOfOneDoneAnswersAsAFreshOne) {
    OriginalElement line;
    line.A[0] = 0, line.A[1] = 0, line.A[2] = 1, line.A[3] = 0;
    const std::vector<OriginalElement> chain{line};
    const std::vector<char> entered{1};
    for (int grid = 0; grid < 3; ++grid) {
        SCOPED_TRACE(::testing::Message() << "grid " << grid);
        ClearanceGrid g;
        g.Build(chain, entered.data(), 1);
        // The question spans several cells, and so marks the line as seen by it: the first
        // question of the next grid must not count as the same one.
        EXPECT_EQ(g.Clearance(0.5, 0.5, 1), 0.5);
    }
}

// Points a little either side of the distance from a line and from an arc, known to within a
// slack: the grid tells only the points whose every place within the slack gets one answer,
// and tells that answer; points well clear of the distance it always tells.
TEST(ClearanceGrid, PointsKnownRoughlyAreToldOnlyWhereTheSlackCannotChangeTheAnswer) {
    OriginalElement line, arc;
    line.A[0] = 0, line.A[1] = 0, line.A[2] = 10, line.A[3] = 0;
    arc.Arc = true;
    arc.A[0] = 20, arc.A[1] = 0, arc.A[2] = 1, arc.A[3] = 0, arc.A[4] = 180;
    const std::vector<OriginalElement> chain = {line, arc};
    const std::vector<char> entered = {1, 1};
    ClearanceGrid grid;
    grid.Build(chain, entered.data(), 1);
    constexpr double Limit = 1, Slack = 1e-9;
    for (const double off : {-1e-6, -3e-9, -1e-9, -4e-10, 0.0, 4e-10, 1e-9, 3e-9, 1e-6}) {
        // Three points together above the line's middle, beyond its end, around the arc's top.
        const double d = Limit + off, a = 0.1, r = 1 + d;
        const double points[3][6] = {{4.9, d, 5, d, 5.1, d},
                                     {10 + d, 0, 10 + d * std::cos(a), d * std::sin(a), 10 + d * std::cos(2 * a), d * std::sin(2 * a)},
                                     {20 + r * std::cos(1.5), r * std::sin(1.5), 20, r, 20 + r * std::cos(1.6), r * std::sin(1.6)}};
        for (const auto& p : points) {
            SCOPED_TRACE(::testing::Message() << "off by " << off << " near " << p[2] << ", " << p[3]);
            const double x[3] = {p[0], p[2], p[4]}, y[3] = {p[1], p[3], p[5]};
            bool told[3];
            const bool sure = grid.WithinSure(x, y, Limit, Slack, told);
            if (std::fabs(off) > 2 * Slack) EXPECT_TRUE(sure);
            // The middle known exactly beside them: told but for the rounding, and as it is.
            const double ex[4] = {x[0], x[1], x[2], x[1]}, ey[4] = {y[0], y[1], y[2], y[1]};
            bool each[4], exactTold[4];
            grid.WithinSureEach(ex, ey, Slack, 1, Limit, each, exactTold);
            if (off != 0) EXPECT_TRUE(exactTold[3]);
            if (exactTold[3]) {
                bool alone;
                grid.Within(ex + 3, ey + 3, 1, Limit, &alone);
                EXPECT_EQ(each[3], alone);
            }
            if (!sure) continue;
            // The points the rough ones stand for, anywhere within the slack.
            for (const double shift : {-Slack, -Slack / 2, 0.0, Slack / 2, Slack}) {
                for (const bool across : {false, true}) {
                    double ex[3], ey[3];
                    for (int k = 0; k < 3; ++k) ex[k] = x[k] + (across ? shift : 0), ey[k] = y[k] + (across ? 0 : shift);
                    bool near[3];
                    grid.Within(ex, ey, 3, Limit, near);
                    for (int k = 0; k < 3; ++k) EXPECT_EQ(told[k], near[k]) << "point " << k << " moved by " << shift;
                }
            }
        }
    }
}

}  // namespace
}  // namespace draw
