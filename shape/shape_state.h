#pragma once
// Everything Tolshape keeps while it runs: the construction elements, the variables, the
// interpreter's file and loop state, the path state and the two output texts. One object per
// program (and per test); the windows and the interpreter reach it by reference.
#include "suite/message_table.h"
#include "platform/pi.h"

#include <array>
#include <string>
#include <vector>

namespace shape {

// An element is undefined while its first value holds this mark.
inline constexpr double UndefinedMark = 32767;
inline constexpr int MaxPoint = 2000;
inline constexpr int MaxLine = 500;
inline constexpr int MaxCircle = 1000;
inline constexpr int MaxVariable = 100;
inline constexpr int MaxItems = 80;
inline constexpr int MaxLoopLines = 50;
inline constexpr int MaxPromptRows = 100;

// pi as the macros have always used it, so that angles come out as they always did.
inline constexpr double Pi = platform::StatedPi;
inline constexpr double DegToRad = Pi / 180;

struct Item {
    std::string letter;  // "P", "XI", "=" ...
    double value = 0;
    bool pointRecord = false;  // a "T" marker followed this point item
};

// Points: x, y. Lines: x sin A - y cos A = c as (sin A, cos A, c). Circles: x, y, signed r.
// Fixed tables inside the state: a state made for each run costs no heap blocks for them.
struct ElementTables {
    std::array<std::array<double, 2>, MaxPoint + 1> Points{};
    std::array<std::array<double, 3>, MaxLine + 1> Lines{};
    std::array<std::array<double, 3>, MaxCircle + 1> Circles{};

    // Element 0 of each table reads as defined at the origin and never changes.
    ElementTables() {
        for (size_t n = 1; n < Points.size(); ++n) Points[n][0] = UndefinedMark;
        for (size_t n = 1; n < Lines.size(); ++n) Lines[n][0] = UndefinedMark;
        for (size_t n = 1; n < Circles.size(); ++n) Circles[n][0] = UndefinedMark;
    }
    static bool InRange(int n, int max) { return n >= 0 && n <= max; }
    bool PointDefined(int n) const { return InRange(n, MaxPoint) && Points[size_t(n)][0] != UndefinedMark; }
    bool LineDefined(int n) const { return InRange(n, MaxLine) && Lines[size_t(n)][0] != UndefinedMark; }
    bool CircleDefined(int n) const { return InRange(n, MaxCircle) && Circles[size_t(n)][0] != UndefinedMark; }
};

// One loaded element of a construction: a point (x, y, 0), a line or a circle.
struct Reference {
    double v1 = 0, v2 = 0, v3 = 0;
};

struct PathPoint {
    double x = 0, y = 0, z = 0;
};

struct ShapeState {
    // Start-up
    std::string ProgramFolder;  // with a trailing separator
    std::string ShapeFolder;    // with a trailing separator
    std::string TechnologyMode;
    std::string CommandLineMacro;
    bool UseFormAnswers = false;
    int PenColour = 12;
    int LastKey = 0;
    bool StopRequested = false;  // the window is closing: a running macro ends
    suite::MessageTable Messages{0, 57};

    // Prompt window rows: the variable after each INPUT line and the answer typed for it.
    std::vector<int> InputVarNumbers;
    std::vector<std::string> Answers;
    std::vector<std::string> Prompts;   // the panel's caption
    std::vector<bool> PromptShown;      // a line without two quotes keeps its row hidden
    int InputCount = 0;
    bool InputCancelled = false;

    // Elements and variables
    ElementTables Elements;
    std::array<double, MaxVariable + 1> Variables{};
    double UnitFactor = 1;
    std::string UnitTag = "(MM)";
    int PointLoadPointer = 1, LineLoadPointer = 1, CircleLoadPointer = 1;
    int LoadedPointCount = 0;

    // Construction registers
    Reference RefA, RefB;
    double LastAngle = 0, LastX = 0, LastY = 0, LastRadius = 0;

    // Interpreter, program-wide
    std::string MacroFile;
    std::vector<std::string> MacroLines;
    bool MacroOpen = false;
    int LineNo = 0;  // lines read from MacroLines
    bool GeoLoad = false, DocLoad = false;
    bool InThenPart = false;
    int LoopState = 0;  // 0 none, 2 recording, 1 replaying
    std::vector<std::string> LoopLines;
    int LoopRepeats = 0, LoopPosition = 0, LoopTicks = 0;

    // Path and output
    int PathMode = 0, BaseMode = 0;
    PathPoint PathStart;
    double LastEndX = 0, LastEndY = 0;
    bool ArcDone = false;
    double LastArc[4] = {UndefinedMark, UndefinedMark, UndefinedMark, UndefinedMark};
    int PlaneMode = 0;
    double PlaneValue = 0;
    int CurrentLayer = 1;
    std::string ExchangeText;    // "SHAPE.TLM"
    std::string TranscriptText;  // "SHAPE.GEO"
};

}  // namespace shape
