#pragma once
// The native geometry file (".Geo" drawings, ".tlm" exchange files and glyphs): the writer,
// the loader that appends a file's elements to the drawing (through geometry_reader.h), and
// the record trailers.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_errors.h"
#include "draw/geometry/files/file_state.h"
#include "draw/geometry/files/geometry_reader.h"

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
// requests and documents go to the machining text reader. False when the user ended the read
// with Esc (what was read so far stays in the drawing; the caller decides what to keep).
bool LoadGeometryFile(Drawing& d, DrawingFiles& f, std::string& path);

}  // namespace draw
