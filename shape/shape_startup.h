#pragma once
// Tolshape's start-up decisions that need no window: its command line, the folder of its
// output files, the pen colour, its message table and the macro list.
#include "shape/shape_state.h"

#include <string>
#include <vector>

namespace shape {

struct ShapeCommandLine {
    std::string TechnologyMode;    // the first four characters ("burn")
    std::string CommandText;       // the macro to run at once, from the sixth character on
    std::string CommandLineMacro;  // the same; empty when the list is to be shown
    bool UseFormAnswers = false;
    bool RunAtOnce = false;
};

// "burn" fills the list; "burn;BOX.SHP" runs BOX.SHP at once without the prompt window.
ShapeCommandLine ParseShapeCommandLine(const std::string& line);

// The output folder: TemporaryDirectory with a separator after it, or the program folder.
std::string ShapeFolderFrom(const std::string& temporaryDirectory, const std::string& programFolder);

// The per-application store that holds the drawing program's pen colour for this command
// line: only the exact words "mill" and "draf" name the newer one.
std::string PenColourApplication(const std::string& commandLine);
// A stored pen value: 0 to 15 are used, other whole numbers give 12, anything else 0.
int PenColourFrom(const std::string& stored);

// The built-in texts with the language file's replacements (ids 3001 to 3055).
void LoadShapeMessages(ShapeState& s, const std::string& languagePath);

// The macro names of folder: "*.shp" files cut before their first ".", "splash" left out.
// found is set when any such file exists, the left-out one included.
std::vector<std::string> ListMacros(const std::string& folder, bool& found);

// Everything a fresh state needs before the first run: the folders and empty output files
// (where those cannot be made, the end of the first run shows why).
void PrepareState(ShapeState& s, const std::string& programFolder, const std::string& shapeFolder);

}  // namespace shape
