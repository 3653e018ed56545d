#include "shape/shape_messages.h"

#include <iterator>

namespace shape {

namespace {

// Entries 1 to 20 are the interpreter's numbered errors. Entry 21 tells of a file a LOAD
// names that is not there (such a macro used to stop without a word), entry 22 names the
// macro line an error comes from. Entries 24 and 25 tell of a shape that reaches beyond what
// the drawing program keeps, which is then not handed over. Entry 34 tells of a macro file
// with no command in it.
constexpr suite::BuiltInText Texts[] = {
    {1, "Parallel Lines"},
    {2, "Line & Circle Not Intersecting"},
    {3, "Circles not Intersecting"},
    {4, "Points Make a Line"},
    {5, "Tangency not possible"},
    {6, "Concentric Circles"},
    {7, "Fit Not Possible"},
    {8, "Undefined Point(s)"},
    {9, "Number Outside Range"},
    {10, "Bad Input"},
    {11, "Undefined Circle(s)"},
    {12, "Undefined Line"},
    {13, "Point Already Used"},
    {14, "Line Already Used"},
    {15, "Circle Already Used"},
    {16, "Need String Markers"},
    {17, "Variable MUST be greater than ZERO"},
    {18, "Point greater than maximum (2000)"},
    {19, "Line greater than maximum (500)"},
    {20, "Circle greater than maximum (1000)"},
    {21, "File not found"},
    {22, "Line"},
    {23, "] Selected"},
    {24, "The shape was not handed over: the drawing program keeps no value beyond"},
    {25, "Correct the values and run the macro again; the values typed are kept."},
    {26, "No Macro Files found!"},
    {27, "Select Macro to Run"},
    {28, "Run"},
    {29, "Macro File ["},
    {30, "No GEO Files found!"},
    {31, "Select GEO File to Load"},
    {32, "Load"},
    {33, "GEO File ["},
    {34, "The macro holds no commands"},
    {35, ""},
    {36, "DOC Files"},
    {37, "Load DOC File"},
    {38, "Loop"},
    {39, "Format Error!  >> "},
    {40, "Stored V"},
    {41, "Loaded Points"},
    {42, "Finished Load"},
    {43, "Command Input"},
    {44, "Cannot nest DO"},
    {45, "Not in LOOP"},
    {46, "Variable Input"},
    {47, " Undefined"},
    {48, "Number:"},
    {49, "Unexpected Error"},
    {50, "Macro"},
    {51, "Load GEO"},
    {52, "Load DOC"},
    {53, "Exit"},
    {54, "Macro Link Failed"},
    {55, "Link Error"},
    {56, "GEO Files"},
    {57, "Load GEO File"},
};

}  // namespace

suite::MessageTable BuiltInMessages() {
    suite::MessageTable table(0, MessageCount);
    table.Load(Texts, std::size(Texts));
    return table;
}

}  // namespace shape
