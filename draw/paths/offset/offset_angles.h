#pragma once
// Directions and angles in degrees as the offset measures them.
#include "platform/pi.h"

#include <cmath>

namespace draw::offset_angles {

inline constexpr double Pi = platform::Pi;

// Direction of a vector in degrees, 0 <= a < 360.
inline double Direction(double dx, double dy) {
    double a = std::atan2(dy, dx) * (180 / Pi);
    if (a < 0) a += 360;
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

}  // namespace draw::offset_angles
