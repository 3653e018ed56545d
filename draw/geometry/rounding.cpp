#include "draw/geometry/rounding.h"

#include "platform/fnlib.h"

#include <array>
#include <cmath>

namespace draw {

namespace {

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                  1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

double RoundAt(double value, int places) {
    if (value == 0 || !std::isfinite(value)) return value;
    if (places < 0 || places > 15) return fnlib::KFROUND(value, places);
    const double magnitude = std::fabs(value);
    // Rounding moves the value by at most half a unit of the last place kept; where that is
    // less than half the spacing of doubles here, the rounded decimal reads back as the same
    // double.
    if (std::nextafter(magnitude, HUGE_VAL) - magnitude > 1.000001 / PowersOfTen[places]) return value;
    // The function library's rounding settles all but the values next to a decimal half
    // without writing any text: every stored value passes through here.
    return fnlib::KFROUND(value, places);
}

namespace {

// 10^-places as std::pow gives it, worked out once: the offset asks it for every element.
double TenToMinus(int places) {
    static const std::array<double, 32> table = [] {
        std::array<double, 32> t{};
        for (size_t p = 0; p < t.size(); ++p) t[p] = std::pow(10.0, -static_cast<double>(p));
        return t;
    }();
    return places >= 0 && places < static_cast<int>(table.size()) ? table[static_cast<size_t>(places)]
                                                                   : std::pow(10.0, -places);
}

}  // namespace

bool RoundsToZero(double value, int places) {
    if (value == 0) return true;
    if (std::fabs(value) >= TenToMinus(places)) return false;
    return fnlib::KFROUND(value, places) == 0;
}

}  // namespace draw
