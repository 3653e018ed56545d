#pragma once
// The one value of pi the suite computes with. The rules that state their own shorter value
// (3.14159265358979: the cut and gap lengths of a toolpath, the backplot's distances, the
// post's motion, Tolshape's angles, the value a typed "PI" stands for) keep it under a name of
// their own beside the rule, because the numbers in their files depend on it.
#include <numbers>

namespace platform {

inline constexpr double Pi = std::numbers::pi;
// The shorter value those rules state.
inline constexpr double StatedPi = 3.14159265358979;

}  // namespace platform
