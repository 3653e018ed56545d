#pragma once
// A grid over the walkable element ends, so that a scan of the walk only visits the elements
// with an end near the chain end instead of every element in the table (or in its column). It
// hands them out in slot order, so the walk finds the same elements in the same order as a
// scan over the whole table.
#include "draw/geometry/element_table.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace draw {

class ChainIndex {
public:
    // Indexes slots FirstDrawingSlot..d.LastElementIndex; cells at least tolerance wide.
    ChainIndex(const Drawing& d, double tolerance);
    // The slots from `from` up whose start or end may lie within the tolerance of (x, y), in
    // ascending order. Slots added after the index was built are taken in as they come.
    void Query(const Drawing& d, double x, double y, int32_t from, std::vector<int32_t>& out);

private:
    struct CellKey {
        int64_t i = 0, j = 0;
        bool operator==(const CellKey&) const = default;
    };
    struct CellHash {
        size_t operator()(const CellKey& k) const {
            return static_cast<size_t>((static_cast<uint64_t>(k.i) * 0x9E3779B97F4A7C15ull) ^
                                       (static_cast<uint64_t>(k.j) * 0xC2B2AE3D27D4EB4Full));
        }
    };
    int64_t Cell(double v) const;
    void Add(const Drawing& d, int32_t slot);

    double cell_;
    int32_t last_;
    std::unordered_map<CellKey, std::vector<int32_t>, CellHash> cells_;
};

}  // namespace draw
