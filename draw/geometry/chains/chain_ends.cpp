/*
 * Computes both ends of an element, so that elements of different types can be joined by comparing
 * points.
 */
#include "draw/geometry/chains/chain_ends.h"

#include "platform/fnlib.h"

#include <cmath>

namespace draw {

// Negative types, which ReleaseChain gives to deleted elements, fail as well.
bool WalkableType(int16_t type) {
    return type >= 1 && type != TypeLinearDimension && type != TypeAngularDimension;
}

ChainEnds ElementChainEnds(const ElementRecord& r) {
    ChainEnds e;
    const auto& v = r.V;
    // Radius 5 about (0,0) from 0 to 90 degrees gives (5,0) and (0,5).
    if (r.Type() == TypeArc) {
        const double a1 = fnlib::KFDEGTORAD(v[5]), a2 = fnlib::KFDEGTORAD(v[6]);
        e.StartX = v[1] + v[4] * std::cos(a1);
        e.StartY = v[2] + v[4] * std::sin(a1);
        e.EndX = v[1] + v[4] * std::cos(a2);
        e.EndY = v[2] + v[4] * std::sin(a2);
        e.StartZ = e.EndZ = v[3];
        return e;
    }
    e.StartX = v[1], e.StartY = v[2], e.StartZ = v[3];
    e.EndX = v[4], e.EndY = v[5], e.EndZ = r.Type() == TypeThickLine ? v[3] : v[6];
    return e;
}

}  // namespace draw
