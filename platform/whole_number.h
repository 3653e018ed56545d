#pragma once
// Numbers read from files and typed texts are doubles; turning one into an integer type is
// undefined when it lies outside that type's range (or is not a number at all), so a reader
// asks here first and treats "nothing" as a fault of its input.
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace platform {

// The value cut towards zero as Int, or nothing when it is not a number or its whole part
// does not fit Int.
template <std::integral Int>
std::optional<Int> WholePart(double value) {
    // Both bounds are powers of two, so they are exact as doubles: lowest is -2^(N-1) (or 0),
    // above is 2^(N-1) (or 2^N), and every double strictly between lowest - 1 and above cuts
    // to a value of Int.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double above = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
    if (!(value > lowest - 1.0 && value < above)) return std::nullopt;
    return static_cast<Int>(value);
}

// The value rounded to the nearest whole number (halves to even) as Int, or nothing when it
// does not fit.
template <std::integral Int>
std::optional<Int> RoundedWhole(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return WholePart<Int>(std::nearbyint(value));
}

}  // namespace platform
