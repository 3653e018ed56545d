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
// False when Esc stopped the import: the caller puts the drawing back as it was.
bool ImportDxf(Drawing& d, DrawingFiles& f, std::string& path);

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

// Said after the count of letters a text import kept as "?".
inline constexpr const char* LostLettersText =
    " of the file's texts have no place in the drawing's letters and are shown as ?";

// Said of an element left out because a field of it holds no number.
inline constexpr const char* NoNumberText = ": a field holds no number";

// Records of a geometry file that are no elements, left out because a field of theirs held
// no number: the view and the layers stayed as they were.
struct IgnoredRecords {
    int32_t Views = 0;
    int32_t Layers = 0;
};

// The box that tells how many elements were ignored because no element can hold them:
// zero-length lines (counted by the store), zero-radius arcs, elements beyond the limit and
// elements with a field that holds no number (the last two counted in f), and the view and
// layer records left out.
void ReportIgnoredElements(Drawing& d, const DrawingFiles& f, int32_t zeroRadiusArcs, IgnoredRecords records = {});

// Whether an angle read from a file is one a drawing can turn to: brought into 0..360, an
// angle of 1e300 would make any arc a full circle.
bool AngleWithinLimit(double degrees);

// A file that ends inside an entity: said on the prompt line with the file's name.
void ReportCutShort(Drawing& d, const std::string& path);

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
