#pragma once
// A plate of the stock drawn into the drawing: its outline with the corner cut-out, the two
// dimensions of its size and its cast number, all in the plate colour. The slots Load filled
// are remembered with what it wrote there, so UnLoad (or the next Load) removes exactly those
// elements and never one the user drew in the plate colour.
#include "draw/geometry/element_table.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace draw {

struct PlateOutline {
    double Length = 0;  // along Y
    double Width = 0;   // along X
    double CutLength = 0, CutWidth = 0;
    int Corner = 0;  // 0 none, 1 bottom left, 2 bottom right, 3 top right, 4 top left
    std::string CastNumber;
};

// The elements an earlier Load added, each with the record it stored.
using LoadedPlate = std::vector<std::pair<int32_t, ElementRecord>>;

// The outline's lines (x1, y1, x2, y2), X along the width, from the origin.
std::vector<std::array<double, 4>> PlateOutlineLines(const PlateOutline& plate);

// Removes the earlier plate, then adds the outline, the width and length dimensions and the
// cast number in ColourPlate. `loaded` receives the new elements.
void LoadPlateOutline(Drawing& d, const PlateOutline& plate, LoadedPlate& loaded);
// Marks invalid every element of `loaded` that still holds what Load stored, and forgets them.
void UnloadPlateOutline(Drawing& d, LoadedPlate& loaded);

}  // namespace draw
