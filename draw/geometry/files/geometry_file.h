#pragma once
// The native geometry file (".Geo" drawings, ".tlm" exchange files and glyphs): the writer,
// the reader that appends a file's elements to the drawing, and the record trailers.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"

#include <string>

namespace draw {

struct RecordTrailers {
    std::string Line;  // points, lines and the base of thick lines, dimensions, hatch lines
    std::string Arc;
};

// From CurrentElement's colour and layer.
RecordTrailers BuildRecordTrailer(const Drawing& d);

// Writes the drawing to path. The old file stays untouched until the new one is complete;
// a failed save leaves the table, the undelete stack and DrawingModified as they were.
// Returns whether the file was written.
bool SaveGeometryFile(Drawing& d, DrawingFiles& f, const std::string& path);

// The bytes the writer produces for the drawing as it stands (no compaction).
std::string GeometryFileText(const Drawing& d, const DrawingFiles& f);

// Appends the elements of path (".tlm" appended where the name has no "."); machining-font
// requests and documents go to the machining text reader.
void LoadGeometryFile(Drawing& d, DrawingFiles& f, std::string& path);

// Reads geometry records from bytes into the drawing. Used by LoadGeometryFile and by the
// glyph reader; the font pen, when given, scales and moves the glyph's elements.
struct FontPen {
    double X = 0, Y = 0, Height = 10;
    double Width = 0;   // the glyph's width found while reading, in drawing units
    int16_t Group = 0;  // minus the current chain number
};
struct ChainBlockSink;
void ReadGeometryRecords(Drawing& d, DrawingFiles& f, const std::string& bytes, FontPen* font,
                         ChainBlockSink* chains);

// Message-box title of a file error: "Error" and the error number.
std::string FileErrorTitle(int number);
inline constexpr int ErrorPathNotFound = 76;
inline constexpr int ErrorPathFileAccess = 75;
inline constexpr int ErrorFileNotFound = 53;

}  // namespace draw
