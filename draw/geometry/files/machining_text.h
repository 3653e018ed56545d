#pragma once
// Machining-font text: a text turned into geometry from one glyph file per character, on a
// straight base line or bent round a circle; and documents, plain-text files set line by
// line in the font "text".
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"

#include <string>

namespace draw {

// The glyph file name of a character without ".tlm": letters and digits by themselves,
// punctuation by name; empty for a blank.
std::string GlyphName(char c);

// The folder of a font: a folder of the program folder named like the font (case-blind), or
// of its "Fonts" folder; empty when there is none.
std::string FontFolder(const DrawingFiles& f, const std::string& font);

// path is "FONT:" + font + "\" + text + ".tlm".
void LoadMachiningText(Drawing& d, DrawingFiles& f, const std::string& path);
void LoadDocument(Drawing& d, DrawingFiles& f, const std::string& path);

}  // namespace draw
