#pragma once
// The DXF export: points, lines, arcs and circles of the visible layers as an ASCII DXF file.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"

#include <array>
#include <string>

namespace draw {

inline constexpr int DxfHeaderLines = 84;
using DxfHeaderTemplate = std::array<std::string, DxfHeaderLines>;

// The fixed header with its three line types, dash lengths in drawing units at viewScale
// pixels per unit.
DxfHeaderTemplate LoadDxfHeader(double viewScale);

// Returns whether the file was written; the old file is untouched otherwise.
bool ExportDxf(Drawing& d, DrawingFiles& f, const std::string& path);

}  // namespace draw
