#pragma once
// Directions and angles in degrees as the offset measures them.
#include "platform/pi.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace draw::offset_angles {

inline constexpr double Pi = platform::Pi;

// atan(t) for 0 <= t <= 1, in radians, to a unit or two in the last place: the nearest
// eighth c comes off through atan(t) = atan(c) + atan((t - c) / (1 + t c)), which leaves an
// argument under a sixteenth, where seven terms of the series reach below the rounding.
inline double AtanOfUnit(double t) {
    static const double atanOfEighths[9] = {0,
                                            std::atan(0.125),
                                            std::atan(0.25),
                                            std::atan(0.375),
                                            std::atan(0.5),
                                            std::atan(0.625),
                                            std::atan(0.75),
                                            std::atan(0.875),
                                            std::atan(1.0)};
    const int k = static_cast<int>(t * 8 + 0.5);
    const double c = 0.125 * k;
    const double u = (t - c) / (1 + t * c), u2 = u * u;
    const double series =
        u + u * u2 * (-1.0 / 3 + u2 * (1.0 / 5 + u2 * (-1.0 / 7 + u2 * (1.0 / 9 + u2 * (-1.0 / 11 + u2 * (1.0 / 13))))));
    return atanOfEighths[k] + series;
}

// Direction of a vector in degrees, 0 <= a < 360. Every element of every offset asks it,
// some several times: the octant comes off in degrees, exactly, and the rest is the short
// series above, at a fraction of the library's cost and as near the true angle.
inline double Direction(double dx, double dy) {
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    if (!(ax <= std::numeric_limits<double>::max() && ay <= std::numeric_limits<double>::max()) ||
        (ax == 0 && ay == 0)) {
        double a = std::atan2(dy, dx) * (180 / Pi);
        if (a < 0) a += 360;
        if (a >= 360) a -= 360;
        return a;
    }
    const bool steep = ay > ax;
    double a = AtanOfUnit(steep ? ax / ay : ay / ax) * (180 / Pi);
    if (steep) a = 90 - a;
    if (dx < 0) a = 180 - a;
    if (dy < 0 && a != 0) a = 360 - a;
    if (a >= 360) a -= 360;
    return a;
}
// An angle brought into 0 <= a < 360.
inline double Wrap360(double a) {
    // Most angles are in range or less than a turn below it, where fmod would give them back
    // unchanged: the library call is spared, the result is the same.
    if (a >= 0 && a < 360) return a;
    if (a < 0 && a > -360) {
        a += 360;
        return a >= 360 ? a - 360 : a;
    }
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a;
}

// The cosine and sine of an angle in degrees to within a few units in the last place of 1
// and of the angle in radians, at a fraction of the library's cost: the quarter turns come
// off in degrees, exactly but for a unit at the angles halfway between them, then the
// series. False for angles of a million degrees or more, and for what is not a number.
inline bool RoughCosSin(double degrees, double& c, double& s) {
    constexpr double Largest = 1e6;
    if (!(std::fabs(degrees) < Largest)) return false;
    const int64_t quarter = static_cast<int64_t>(degrees / 90 + (degrees < 0 ? -0.5 : 0.5));
    const double rest = (degrees - 90 * static_cast<double>(quarter)) * (Pi / 180);
    const double r2 = rest * rest;
    const double sine =
        rest * (1 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
            r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000))))))));
    const double cosine =
        1 + r2 * (-1.0 / 2 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
            r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200 + r2 * (1.0 / 20922789888000))))))));
    switch (quarter & 3) {
    case 0: c = cosine, s = sine; break;
    case 1: c = -sine, s = cosine; break;
    case 2: c = -cosine, s = -sine; break;
    default: c = sine, s = -cosine; break;
    }
    return true;
}

}  // namespace draw::offset_angles
