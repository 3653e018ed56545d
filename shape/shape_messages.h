#pragma once
// Tolshape's message table: entries 1 to 57 with their built-in texts, of which the language
// file may replace 1 to 55.
#include "suite/message_table.h"

namespace shape {

inline constexpr int MessageCount = 57;

// A fresh table with the built-in texts.
suite::MessageTable BuiltInMessages();

// Numbers of the messages the code shows by name.
namespace msg {
inline constexpr int UndefinedPoints = 8;
inline constexpr int NumberOutsideRange = 9;
inline constexpr int BadInput = 10;
inline constexpr int NeedStringMarkers = 16;
inline constexpr int FileNotFound = 21;
inline constexpr int Line = 22;
inline constexpr int Selected = 23;
inline constexpr int BeyondDrawingLimit = 24;
inline constexpr int CorrectAndRunAgain = 25;
inline constexpr int NoMacroFiles = 26;
inline constexpr int SelectMacro = 27;
inline constexpr int Run = 28;
inline constexpr int MacroFile = 29;
inline constexpr int EmptyMacro = 34;
inline constexpr int DocFiles = 36;
inline constexpr int LoadDocFile = 37;
inline constexpr int Loop = 38;
inline constexpr int StoredV = 40;
inline constexpr int LoadedPoints = 41;
inline constexpr int FinishedLoad = 42;
inline constexpr int CommandInput = 43;
inline constexpr int CannotNestDo = 44;
inline constexpr int NotInLoop = 45;
inline constexpr int VariableInput = 46;
inline constexpr int Undefined = 47;
inline constexpr int Number = 48;
inline constexpr int UnexpectedError = 49;
inline constexpr int Macro = 50;
inline constexpr int LoadGeo = 51;
inline constexpr int LoadDoc = 52;
inline constexpr int Exit = 53;
inline constexpr int GeoFiles = 56;
inline constexpr int LoadGeoFile = 57;
}  // namespace msg

}  // namespace shape
