// The rough cosine and sine stand in for the library's where only a bound on the difference
// matters: the bound must hold in every quarter, at the quarters' edges and far from zero.
#include "draw/paths/offset/offset_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace draw::offset_angles
