// The rough cosine and sine and the direction stand in for the library's: the bound on the
// difference must hold in every quarter, at the quarters' edges and far from zero, and the
// directions along the axes must come out exact, as the corners of a drawing ask them.
#include "draw/paths/offset/offset_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace draw::offset_angles {
namespace {

TEST(RoughCosSin, KeepsWithinUnitsOfTheLibraryInEveryQuarter) {
    const double angles[] = {0,     1e-300, 1e-9,  30,     44.99999999999999, 45,    45.00000000000001,
                             60,    89.999, 90,    90.001, 134.5,            135,   179.99999,
                             180,   225,    269.5, 270,    315,              359.9, 360,
                             -1e-9, -45,    -90,   -135,   -181,             -720.3, 1234.5678,
                             99999.3, -543210.9, 999999.9};
    for (const double degrees : angles) {
        double c = 2, s = 2;
        ASSERT_TRUE(RoughCosSin(degrees, c, s)) << degrees;
        const double a = degrees * (Pi / 180);
        // The library's own argument is rounded in radians: a unit of it moves the answer.
        const double allowed = 4e-15 + 1e-17 * std::fabs(degrees);
        EXPECT_NEAR(c, std::cos(a), allowed) << degrees;
        EXPECT_NEAR(s, std::sin(a), allowed) << degrees;
    }
}

TEST(RoughCosSin, RefusesHugeAnglesAndWhatIsNotANumber) {
    double c = 0, s = 0;
    for (const double degrees : {1e6, -1e6, 1e300, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(RoughCosSin(degrees, c, s)) << degrees;
    }
}

// The library's direction, as the offset measured it before.
double LibraryDirection(double dx, double dy) {
    double a = std::atan2(dy, dx) * (180 / Pi);
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a;
}

TEST(Direction, KeepsWithinUnitsOfTheLibraryAndTheAxesExact) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double dx, dy, expected;
    } exact[] = {{1, 0, 0},     {0, 1, 90},    {-1, 0, 180}, {0, -1, 270},   {5e-300, 0, 0},  {0, -3e300, 270},
                 {-2, -0.0, 180}, {-0.0, 4, 90}, {1, 1, 45},  {-7, 7, 135},   {inf, 0, 0},     {0, 0, 0}};
    for (const auto& c : exact) {
        EXPECT_EQ(Direction(c.dx, c.dy), c.expected) << c.dx << ", " << c.dy;
        EXPECT_EQ(Direction(c.dx, c.dy), LibraryDirection(c.dx, c.dy)) << c.dx << ", " << c.dy;
    }
    EXPECT_TRUE(std::isnan(Direction(std::numeric_limits<double>::quiet_NaN(), 1)));
    // Every octant, the eighths the series starts from and their midpoints, tiny and huge
    // vectors, and a hair either side of an axis, which must not come out as 360.
    std::mt19937_64 random(65);
    std::uniform_real_distribution<double> unit(-1, 1), exponent(-30, 30);
    for (int k = 0; k < 200000; ++k) {
        double dx = unit(random), dy = unit(random);
        if (k % 4 == 1) dy = dx * (std::round(unit(random) * 16) / 16);
        if (k % 4 == 2) dy = dx * 1e-17 * unit(random);
        const double scale = std::pow(10.0, exponent(random));
        dx *= scale, dy *= scale;
        const double a = Direction(dx, dy), expected = LibraryDirection(dx, dy);
        ASSERT_TRUE(a >= 0 && a < 360) << dx << ", " << dy << ": " << a;
        // Two directions a hair either side of 0 are one direction.
        const double apart = std::fabs(a - expected);
        ASSERT_LE(std::min(apart, 360 - apart), 4 * std::numeric_limits<double>::epsilon() * std::max(a, 1.0))
            << dx << ", " << dy;
    }
}

}  // namespace
}  // namespace draw::offset_angles
