#pragma once
// The IGES import: points (116), lines (110) and circular arcs (100) from the parameter
// data of an IGES file; the directory only tells which other entity types were left out.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace draw {

inline constexpr size_t IgesRecordLength = 80;
inline constexpr size_t IgesParameterColumns = 64;

// The tokenizer: 80-column records, CR and LF bytes in front of each skipped, so files with
// and without line ends read alike. The last record may be shorter.
std::vector<std::string_view> IgesRecords(std::string_view bytes);

// path: ".igs" is appended when it holds no ".". The caller sets CurrentElement.Group.
// False when Esc stopped the import: the caller puts the drawing back as it was.
bool ImportIges(Drawing& d, DrawingFiles& f, std::string& path);

}  // namespace draw
