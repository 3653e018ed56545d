#pragma once
// A bucket index over the x of every walkable element end, so that a scan of the walk only
// visits the elements that can pass its quick x test. It hands them out in slot order, so the
// walk finds the same elements in the same order as a scan over the whole table.
#include "draw/geometry/element_table.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace draw {

class ChainIndex {
public:
    // Indexes slots FirstDrawingSlot..d.LastElementIndex; cells at least tolerance wide.
    ChainIndex(const Drawing& d, double tolerance);
    // The slots from `from` up whose start or end x may lie within the tolerance of x, in
    // ascending order. Slots added after the index was built are appended as they come.
    void Query(const Drawing& d, double x, int32_t from, std::vector<int32_t>& out);

private:
    int64_t Cell(double x) const;
    void Add(const Drawing& d, int32_t slot);

    double cell_;
    int32_t last_;
    std::unordered_map<int64_t, std::vector<int32_t>> buckets_;
};

}  // namespace draw
