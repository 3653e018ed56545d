#pragma once
// The drawing the Group to Chain benches convert: closed decagons (ten lines each) in rows of
// fifty, one window group per ten decagons on alternate layers, every other decagon running
// clockwise, so that the walk, the orientation and the chain files all count.
#include "draw/geometry/chains/chain_files.h"

#include <cmath>

namespace group_bench {

inline void BuildDecagonGroups(draw::Drawing& d, draw::ChainState& s, int chains) {
    using namespace draw;
    constexpr double Pi = 3.14159265358979323846;
    const int perRow = 50;
    int16_t group = 0;
    for (int c = 0; c < chains; ++c) {
        if (c % 10 == 0) {
            NewChain(d, s);
            group = static_cast<int16_t>(-s.Cursor.CurrentChain);
            ++s.GroupCount;
        }
        const double cx = (c % perRow) * 30.0, cy = (c / perRow) * 30.0;
        const int16_t layer = static_cast<int16_t>((c / 10) % 2);
        for (int k = 0; k < 10; ++k) {
            // Every other decagon runs clockwise, so half of them are reversed.
            const int a = c % 2 ? k : 10 - k, b = c % 2 ? k + 1 : 9 - k;
            const double a1 = a * 36.0 * Pi / 180, a2 = b * 36.0 * Pi / 180;
            const int32_t slot = ++d.LastElementIndex;
            while (slot > d.Elements.ElementCapacity()) d.Elements.Grow();
            ElementRecord& r = d.Elements[slot];
            r.Code = PackCode(TypeLine, layer);
            r.V = {0, cx + 10 * std::cos(a1), cy + 10 * std::sin(a1), 0, cx + 10 * std::cos(a2),
                   cy + 10 * std::sin(a2), 0};
            r.Group = group;
            r.Colour = 7;
        }
    }
}

}  // namespace group_bench
