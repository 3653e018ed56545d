#pragma once
// Which contour of a run lies inside which. The cut order takes it from the boxes (a part
// standing in another's notch is then cut first too, which costs a move and never a part);
// the side of a cut takes it from the outlines, since a part in a notch is no hole. The side
// also counts the closed contours of the drawing that the run does not cut: holes chained in
// a run of their own still lie inside the plate drawn round them.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"

#include <string>
#include <vector>

namespace draw {

struct NestedContour {
    bool read = false, closed = false;
    Extents box;
    int16_t layer = 0;
    // How many closed contours hold this one, by their outlines: odd for a hole, even for a
    // part or an island inside a hole.
    int depth = 0;
};

// One entry for each chain file, in the order given; the depths only when asked for (they
// read the holding contours again).
std::vector<NestedContour> NestContours(const std::string& workFolder, const std::vector<std::string>& chainFiles,
                                        bool depths = true);

// As above with the depths, counting besides the run's chains every closed contour of the
// drawing on the layers of the run's chains: lines and arcs whose ends meet within the
// tolerance, chained or not. A drawn contour through the start of one of the run's chains is
// that chain's own (its file stands for it) and is not counted again.
std::vector<NestedContour> NestContours(const Drawing& d, double tolerance, const std::string& workFolder,
                                        const std::vector<std::string>& chainFiles);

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
