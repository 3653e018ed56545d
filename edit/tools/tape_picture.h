#pragma once
// A picture of eight-channel punched paper tape, one row per character: the character, the
// holes of its code between the tape edges, and the code as a number. The picture is in the
// OEM code page, whose block characters draw the tape.
#include <functional>
#include <string>
#include <string_view>

namespace edit_tools {

enum class TapeParity { None = 0, Even = 1, Odd = 2 };

// The OEM codes the picture is drawn with.
inline constexpr char TapeCutTip = static_cast<char>(220);
inline constexpr char TapeHole = static_cast<char>(254);
inline constexpr char TapeLeftEdge = static_cast<char>(221);
inline constexpr char TapeRightEdge = static_cast<char>(222);

// Rows are handed out in blocks of this many, so a window can draw a long tape in steps.
inline constexpr int TapeRowsPerBlock = 197;

// One row, without its line end.
std::string TapeRow(unsigned char code, TapeParity parity, bool hex);
// A row of tape without holes: the sprocket hole only.
std::string BlankTapeRow();

// The tape of text from position cursor to its end: a leader when cursor is 0, one row per
// character, then blank tape (the last row without a line end). Each block of rows goes to
// append; false from append stops the picture there, and DrawTape then gives false.
bool DrawTape(std::string_view text, size_t cursor, TapeParity parity, bool hex,
              const std::function<bool(const std::string& block)>& append);

// The whole picture at once.
std::string TapePicture(std::string_view text, size_t cursor, TapeParity parity, bool hex);

}  // namespace edit_tools
