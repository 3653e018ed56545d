#pragma once
// The drawing of a full plate as one window round it gives: separate closed squares (four
// lines each) in rows of a hundred, all in one window group on layer 0, every other square
// drawn clockwise. One group of thousands of parts is the user's worst ordinary case; groups
// of ten hide a walk that starts again at the group's first slot for every chain.
#include "draw/geometry/chains/chain_files.h"

namespace group_bench {

inline void BuildOneGroupOfSquares(draw::Drawing& d, draw::ChainState& s, int squares) {
    using namespace draw;
    const int perRow = 100;
    NewChain(d, s);
    const int16_t group = static_cast<int16_t>(-s.Cursor.CurrentChain);
    ++s.GroupCount;
    for (int c = 0; c < squares; ++c) {
        const double x = (c % perRow) * 20.0, y = (c / perRow) * 20.0, side = 10;
        const double cx[4] = {x, x + side, x + side, x}, cy[4] = {y, y, y + side, y + side};
        for (int k = 0; k < 4; ++k) {
            const int a = c % 2 ? (4 - k) % 4 : k, b = c % 2 ? (3 - k + 4) % 4 : (k + 1) % 4;
            const int32_t slot = ++d.LastElementIndex;
            while (slot > d.Elements.ElementCapacity()) d.Elements.Grow();
            ElementRecord& r = d.Elements[slot];
            r.Code = PackCode(TypeLine, 0);
            r.V = {0, cx[a], cy[a], 0, cx[b], cy[b], 0};
            r.Group = group;
            r.Colour = 7;
        }
    }
}

}  // namespace group_bench
