#include "draw/geometry/rounding.h"

#include "platform/fnlib.h"

#include <algorithm>
#include <array>
#include <charconv>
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
    // KFROUND's own steps (the value written with 24 decimals, rounded half away from zero on
    // those digits, read back), with the exact and much faster charconv conversions: every
    // stored value passes through here.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, 24);
    if (written.ec != std::errc()) return fnlib::KFROUND(value, places);
    const char* dot = std::find(text, written.ptr, '.');
    const bool up = dot[1 + places] >= '5';
    char digits[64];
    size_t n = 0;
    digits[n++] = '0';  // room for a carry
    for (const char* c = text; c < dot; ++c) digits[n++] = *c;
    const size_t intDigits = n;
    for (int i = 1; i <= places; ++i) digits[n++] = dot[i];
    if (up) {
        size_t i = n;
        while (i-- > 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
    }
    char number[72];
    size_t m = 0;
    for (size_t i = 0; i < intDigits; ++i) number[m++] = digits[i];
    number[m++] = '.';
    for (size_t i = intDigits; i < n; ++i) number[m++] = digits[i];
    double r = 0;
    std::from_chars(number, number + m, r);
    if (value < 0) r = -r;
    return r == 0 ? 0.0 : r;  // no negative zero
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
