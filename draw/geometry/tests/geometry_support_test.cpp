/*
 * Compares the fast rounding helpers with the function library and pins down where a small
 * difference starts to count.
 */
#include "draw/geometry/geometry_support.h"
#include "platform/fnlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace draw {
namespace {

// The fast rounding must give exactly what the function library gives, or stored values
// would depend on which path rounded them.
TEST(RoundAt, AgreesWithTheFunctionLibraryExactly) {
    std::vector<double> values = {2.345, -2.345, 0.5, 1.5, 999.99999999999995, 0.000000000000005, 123.456789012345678,
                                  -0.00004999, 0.00005, 1e-20, 63.99999999999999, 64.00000000000001, 64.3, 31.7, 99999.999999999999, 0.1 + 0.2, 5e-15, 4.9999999999999e-15};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    // The exponent runs from -12 to 7, so the values reach from far below the last rounded place
    // up to millions. The fixed seed repeats the same values in each run.
    for (int i = 0; i < 4000; ++i) values.push_back(unit(random) * std::pow(10.0, i % 20 - 12));
    for (int i = 0; i < 2000; ++i) values.push_back(unit(random) * 200);
    for (double v : values) {
        for (int places : {0, 3, 4, 5, 14, 15}) {
            ASSERT_EQ(RoundAt(v, places), fnlib::KFROUND(v, places)) << v << " at " << places;
        }
    }
}

TEST(RoundsToZero, AtTheComparisonPlaces) {
    EXPECT_TRUE(RoundsToZero(0.00004, 4));
    EXPECT_FALSE(RoundsToZero(0.00005, 4));
    EXPECT_TRUE(RoundsToZero(-0.000004, 5));
    EXPECT_FALSE(RoundsToZero(0.0002, 4));
    EXPECT_TRUE(SameAt(1.0000049, 1, 5));
}

}  // namespace
}  // namespace draw
