#pragma once
// File > Import of a toolpath (".pst", ".cnk", ".lnk"): the moves of the file become drawing
// elements, as the replay would draw them: a point at the end of every rapid (a line in the
// Rapid colour with MakeRapidsLine), a line for every feed move, an arc for every arc, a point
// at every hole and at every tool change's home. The elements lie on the internal layer,
// without a group, in the colour of their tool.
#include "draw/geometry/element_table.h"

#include <string>

namespace draw {

struct ToolpathImportOptions {
    bool MakeRapidsLine = false;  // rapids become lines instead of points
    bool HomeMoveOff = false;     // a tool change's home is where the previous operation ended
};

// Why the file cannot be imported ("" when it can): missing, empty, a line that is not a
// record code, or a last record without its data line. The file is read, nothing else.
std::string ToolpathImportProblem(const std::string& path);

// Adds the file's moves to the drawing; false with the reason, and the drawing unchanged,
// when ToolpathImportProblem finds one. Ends with "Loaded File [path]" on the status line.
bool ImportToolpath(Drawing& d, const std::string& path, const ToolpathImportOptions& options, std::string& error);

// The colour of the elements of tool t: for tools 1 to 15 each its own palette colour, from
// 15 down; from tool 16 on, and before the first tool, the current drawing colour.
int16_t ToolpathImportColour(const Drawing& d, int tool);

}  // namespace draw
