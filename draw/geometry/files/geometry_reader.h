#pragma once
// The reader of geometry records: it appends the elements a geometry file's bytes hold to the
// drawing, for the file loader and the glyph reader alike.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"

#include <string>

namespace draw {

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

// What a read found besides its elements: the damage that ended it early ("" for a whole
// file), whether a record of an older layout was among them, and the view and layer records
// it left out because a field of theirs held no number (the view or the layers stayed as
// they were).
struct GeometryReadResult {
    std::string Damage;
    bool OlderSeen = false;
    int32_t ViewRecordsWithoutNumber = 0;
    int32_t LayerRecordsWithoutNumber = 0;
};
// ReadGeometryRecords without its last step: the caller decides what an older layout means.
GeometryReadResult ReadGeometryText(Drawing& d, DrawingFiles& f, const std::string& bytes, FontPen* font,
                                    ChainBlockSink* chains);

}  // namespace draw
