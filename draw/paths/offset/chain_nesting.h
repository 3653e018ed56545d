#pragma once
// Which contour of a run lies inside which. The cut order takes it from the boxes (a part
// standing in another's notch is then cut first too, which costs a move and never a part);
// the side of a cut takes it from the outlines, since a part in a notch is no hole.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"

#include <string>
#include <vector>

namespace draw {

struct NestedContour {
    bool read = false, closed = false;
    Extents box;
    // How many closed contours of the run hold this one, by their outlines: odd for a hole,
    // even for a part or an island inside a hole.
    int depth = 0;
};

// One entry for each chain file, in the order given; the depths only when asked for (they
// read the holding contours again).
std::vector<NestedContour> NestContours(const std::string& workFolder, const std::vector<std::string>& chainFiles,
                                        bool depths = true);

// Whether outer's box holds inner's and is larger: what the cut order goes by.
bool BoxHolds(const NestedContour& outer, const NestedContour& inner);

struct OutlinePoint {
    double x = 0, y = 0;
};

// A chain as a closed polygon: its ends, and its arcs as short chords.
std::vector<OutlinePoint> ChainOutline(const ChainBuffer& buffer);
// Whether the point lies inside the polygon (even-odd).
bool InsideOutline(const std::vector<OutlinePoint>& outline, double x, double y);

}  // namespace draw
