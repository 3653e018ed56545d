#pragma once
// The DXF import: points, lines, arcs, circles, polylines with bulges, texts and block
// references of an ASCII DXF file appended to the drawing.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"

#include <string>

namespace draw {

// path: ".dxf" is appended when it holds no ".". The caller sets CurrentElement.Group.
void ImportDxf(Drawing& d, DrawingFiles& f, std::string& path);

// Where a block reference puts the elements of its block.
struct InsertTransform {
    double X = 0, Y = 0, Z = 0;
    double Rotation = 0;  // degrees
    double ScaleX = 1, ScaleY = 1, ScaleZ = 1;
    double BaseX = 0, BaseY = 0, BaseZ = 0;  // the block's base point
};

// Places CurrentElement (a point, line, arc or text in its entity's own coordinates) into
// the drawing: flattening, the extrusion mirror and the block placement, then stored and
// drawn. Shared by the IGES import.
void AddImportedElement(Drawing& d, DrawingFiles& f, int16_t mirrorX, int16_t mirrorY, const InsertTransform& t);

// Every character that is "?" or sorts below "0" or above "z" becomes "~"; blanks stay.
std::string SafeBlockName(const std::string& name);

}  // namespace draw
