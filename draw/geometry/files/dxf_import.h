#pragma once
// The DXF import: points, lines, arcs, circles, polylines with bulges, texts and block
// references of an ASCII DXF file appended to the drawing.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/block_placement.h"
#include "draw/geometry/files/file_state.h"

#include <string>
#include <vector>

namespace draw {

// path: ".dxf" is appended when it holds no ".". The caller sets CurrentElement.Group.
void ImportDxf(Drawing& d, DrawingFiles& f, std::string& path);

// What became of an element handed to AddImportedElement.
enum class ImportedElement {
    Stored,
    Refused,      // the store refused it (a zero-length line, the element limit)
    ZeroRadius,   // an arc or circle without radius: no element can stand for it
    OutOfPlane,   // an arc the placement tilts out of the drawing plane
    Uneven,       // an arc the placement scales unevenly: it would be an ellipse
    BeyondLimit,  // a value beyond ValueLimit: the table would move or drop it; counted in
                  // DrawingFiles::ElementsBeyondLimit
};

// Whether any of V1..V6 is not a number a drawing can hold (beyond ValueLimit, or not finite).
bool HoldsValueBeyondLimit(const std::array<double, 7>& v);

// Places CurrentElement (a point, line, arc or text in its entity's own coordinates) into
// the drawing: the extrusion mirror, the block placement and flattening, then stored and
// drawn. Shared by the IGES import.
ImportedElement AddImportedElement(Drawing& d, DrawingFiles& f, int16_t mirrorX, int16_t mirrorY,
                                   const Placement& placement);

// The box that tells how many elements were ignored because no element can hold them:
// zero-length lines (counted by the store), zero-radius arcs and elements beyond the limit.
void ReportIgnoredElements(Drawing& d, int32_t zeroRadiusArcs, int32_t beyondLimit);

// A file of nothing but blanks, line ends and an end-of-file mark: a file emptied or never written.
bool IsBlankFile(std::string_view bytes);

// An import that added no element says so and why, on the prompt line and in a box, in
// place of "Loaded File": an empty file, one that holds nothing of the format (formatSeen
// false), or one whose entities were all of kinds not read.
void ReportNothingRead(Drawing& d, const std::string& path, std::string_view bytes, bool formatSeen,
                       const std::string& format);

// The parts of an end report as one text: one part a line, the last set apart.
std::string ReportText(const std::vector<std::string>& parts);

// Every character that is "?" or sorts below "0" or above "z" becomes "~"; blanks stay.
std::string SafeBlockName(const std::string& name);

}  // namespace draw
