/*
 * Checks the conversion of a double to a whole number type, where WholePart cuts towards zero,
 * RoundedWhole rounds, and both give an empty optional when the result does not fit.
 */
#include "platform/whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using platform::RoundedWhole;
using platform::WholePart;

TEST(WholeNumber, FitsOrNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The result must fit, not the input: 32767.9 cuts to 32767 but would round to 32768, one too
    // many for int16_t. Halves go to the even neighbour, so 10.5 gives 10 and 11.5 gives 12.
    const struct {
        double value;
        std::optional<int16_t> cut;
        std::optional<int16_t> rounded;
    } cases[] = {
        {7.9, 7, 8},           {-7.9, -7, -8},          {32767.9, 32767, std::nullopt},
        {-32768.9, -32768, std::nullopt},               {32768, std::nullopt, std::nullopt},
        {-32769, std::nullopt, std::nullopt},           {1e30, std::nullopt, std::nullopt},
        {nan, std::nullopt, std::nullopt},              {-inf, std::nullopt, std::nullopt},
        {10.5, 10, 10},        {11.5, 11, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WholePart<int16_t>(c.value), c.cut) << c.value;
        EXPECT_EQ(RoundedWhole<int16_t>(c.value), c.rounded) << c.value;
    }
    // The wider types up to their bounds, and unsigned ones from zero.
    EXPECT_EQ(WholePart<int32_t>(2147483647.5), 2147483647);
    EXPECT_FALSE(WholePart<int32_t>(2147483648.0));
    // The largest long long has no exact double and converts to this very value, so a plain "not
    // above the maximum" test would let it through.
    EXPECT_FALSE(WholePart<long long>(9223372036854775808.0));
    EXPECT_EQ(WholePart<long long>(-9223372036854774784.0), -9223372036854774784LL);
    EXPECT_FALSE(WholePart<uint8_t>(-1.0));
    // Cutting gives 0, which fits, although the input is negative.
    EXPECT_EQ(WholePart<uint8_t>(-0.5), 0);
    EXPECT_EQ(WholePart<uint8_t>(255.9), 255);
    EXPECT_FALSE(WholePart<uint8_t>(256.0));
}
