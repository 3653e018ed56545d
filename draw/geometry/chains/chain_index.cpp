#include "draw/geometry/chains/chain_index.h"

#include "draw/geometry/chains/chain_ends.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

// Cell numbers stay far inside the integer range whatever a damaged drawing holds.
constexpr double CellNumberLimit = 1e15;

}  // namespace

ChainIndex::ChainIndex(const Drawing& d, double tolerance)
    : cell_(tolerance > 0 ? tolerance * 2 : 0.002), last_(CandidateSlotLast) {
    cells_.reserve(static_cast<size_t>(std::max(0, d.LastElementIndex - CandidateSlotLast)) * 2);
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) Add(d, j);
    last_ = d.LastElementIndex;
}

int64_t ChainIndex::Cell(double v) const {
    const double c = std::floor(v / cell_);
    if (!(c > -CellNumberLimit)) return static_cast<int64_t>(-CellNumberLimit);  // NaN too
    return static_cast<int64_t>(std::min(c, CellNumberLimit));
}

void ChainIndex::Add(const Drawing& d, int32_t slot) {
    const ElementRecord& r = d.Elements[slot];
    if (!WalkableType(r.Type())) return;
    const ChainEnds e = ElementChainEnds(r);
    const CellKey a{Cell(e.StartX), Cell(e.StartY)}, b{Cell(e.EndX), Cell(e.EndY)};
    cells_[a].push_back(slot);
    if (!(b == a)) cells_[b].push_back(slot);
}

void ChainIndex::Query(const Drawing& d, double x, double y, int32_t from, std::vector<int32_t>& out) {
    for (int32_t j = last_ + 1; j <= d.LastElementIndex; ++j) Add(d, j);
    if (d.LastElementIndex > last_) last_ = d.LastElementIndex;
    out.clear();
    // The cells are twice the tolerance wide, so the square of the tolerance round (x, y)
    // touches at most two cells each way; the margin keeps an end at the tolerance's very edge
    // in reach whatever the rounding of x ± tolerance.
    const double half = cell_ / 2;
    const double mx = half * (1 + 1e-6) + std::fabs(x) * 1e-12, my = half * (1 + 1e-6) + std::fabs(y) * 1e-12;
    const int64_t i0 = Cell(x - mx), i1 = Cell(x + mx), j0 = Cell(y - my), j1 = Cell(y + my);
    for (int64_t i = i0; i <= i1; ++i) {
        for (int64_t j = j0; j <= j1; ++j) {
            auto it = cells_.find(CellKey{i, j});
            if (it == cells_.end()) continue;
            // Each cell is in slot order; only the tail from `from` matters.
            const std::vector<int32_t>& inReach = it->second;
            for (auto s = std::lower_bound(inReach.begin(), inReach.end(), from); s != inReach.end(); ++s) {
                if (*s <= d.LastElementIndex) out.push_back(*s);
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace draw
