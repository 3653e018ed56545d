#include "draw/geometry/chains/chain_index.h"

#include "draw/geometry/chains/chain_assembly.h"

#include <algorithm>
#include <cmath>

namespace draw {

ChainIndex::ChainIndex(const Drawing& d, double tolerance)
    : cell_(tolerance > 0 ? tolerance * 2 : 0.002), last_(CandidateSlotLast) {
    buckets_.reserve(static_cast<size_t>(std::max(0, d.LastElementIndex - CandidateSlotLast)) * 2);
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) Add(d, j);
    last_ = d.LastElementIndex;
}

int64_t ChainIndex::Cell(double x) const { return static_cast<int64_t>(std::floor(x / cell_)); }

void ChainIndex::Add(const Drawing& d, int32_t slot) {
    const ElementRecord& r = d.Elements[slot];
    if (!WalkableType(r.Type())) return;
    const ChainEnds e = ElementChainEnds(r);
    const int64_t a = Cell(e.StartX), b = Cell(e.EndX);
    buckets_[a].push_back(slot);
    if (b != a) buckets_[b].push_back(slot);
}

void ChainIndex::Query(const Drawing& d, double x, int32_t from, std::vector<int32_t>& out) {
    for (int32_t j = last_ + 1; j <= d.LastElementIndex; ++j) Add(d, j);
    if (d.LastElementIndex > last_) last_ = d.LastElementIndex;
    out.clear();
    const int64_t c = Cell(x);
    for (int64_t k = c - 1; k <= c + 1; ++k) {
        auto it = buckets_.find(k);
        if (it == buckets_.end()) continue;
        // Each bucket is in slot order; only the tail from `from` matters.
        const std::vector<int32_t>& inReach = it->second;
        for (auto s = std::lower_bound(inReach.begin(), inReach.end(), from); s != inReach.end(); ++s) {
            if (*s <= d.LastElementIndex) out.push_back(*s);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace draw
