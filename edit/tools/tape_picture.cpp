/*
 * Draws text as a strip of punched paper tape in OEM characters. DrawTape puts together a leader,
 * a TapeRow for each character and a blank trailer, and hands them over in blocks, so a caller can
 * stop between blocks. TapePicture takes the same path with a callback that joins the blocks.
 * Leader, blank rows and character rows share one column layout, so a change to one must be made
 * in the others.
 */
#include "edit/tools/tape_picture.h"

#include "platform/fnlib.h"

#include <algorithm>

namespace edit_tools {
namespace {
constexpr const char* kLineEnd = "\r\n";
// Blank tape rows with a line end after the characters, less the leader's lines; one more
// row without a line end ends the picture.
constexpr int kTrailerRows = 42;
// Must equal the lines Leader writes: 1 tip, 5 widening rows and 4 blank rows.
constexpr int kLeaderLines = 10;

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

std::string Leader() {
    std::string s = Blanks(8) + TapeCutTip + kLineEnd;
    // The cut widens by a column on each side: holes at columns 7 and 9 for k = 0, and at 3 and 13
    // for k = 4, which is where the tape edges stand.
    for (int k = 0; k < 5; ++k) s += Blanks(7 - k) + TapeHole + Blanks(1 + 2 * k) + TapeHole + kLineEnd;
    for (int k = 0; k < 4; ++k) s += BlankTapeRow() + kLineEnd;
    return s;
}

char Hole(char digit) { return digit == '1' ? TapeHole : ' '; }
}  // namespace

std::string BlankTapeRow() { return Blanks(3) + TapeLeftEdge + Blanks(5) + "." + Blanks(3) + TapeRightEdge; }

// Only the holes take the parity bit. Code 65 (01000001) under odd parity is drawn as holes
// 11000.001, while the number after it stays 65.
std::string TapeRow(unsigned char code, TapeParity parity, bool hex) {
    std::string digits = fnlib::KFBINARY(code);  // channel 8 first
    const long ones = std::count(digits.begin(), digits.end(), '1');
    // Channel 8 carries the parity; a code that has it already keeps it, matched or not.
    if ((parity == TapeParity::Even && ones % 2 == 1) || (parity == TapeParity::Odd && ones % 2 == 0)) digits[0] = '1';
    std::string row;
    // A raw CR or LF would break the row in two.
    if (code == '\n' || code == '\r')
        row = Blanks(3);
    else
        row = std::string(" ") + static_cast<char>(code) + " ";
    row += TapeLeftEdge;
    for (int k = 0; k < 5; ++k) row += Hole(digits[static_cast<size_t>(k)]);
    row += '.';
    for (int k = 5; k < 8; ++k) row += Hole(digits[static_cast<size_t>(k)]);
    row += TapeRightEdge;
    if (hex) {
        static const char* kHex = "0123456789ABCDEF";
        row += ' ';
        if (code >= 16) row += kHex[code >> 4];
        else row += '0';
        row += kHex[code & 15];
    } else {
        row += " " + std::to_string(code);
    }
    return row;
}

bool DrawTape(std::string_view text, size_t cursor, TapeParity parity, bool hex,
              const std::function<bool(const std::string& block)>& append) {
    const bool fromStart = cursor == 0;
    std::string block = fromStart ? Leader() : std::string();
    int rows = 0;
    for (size_t i = std::min(cursor, text.size()); i < text.size(); ++i) {
        block += TapeRow(static_cast<unsigned char>(text[i]), parity, hex) + kLineEnd;
        if (++rows % TapeRowsPerBlock == 0) {
            if (!append(block)) return false;
            block.clear();
        }
    }
    // Makes 32 rows after a leader and 42 without one. This last block goes out even when there
    // are no characters.
    const int trailer = kTrailerRows - (fromStart ? kLeaderLines : 0);
    for (int k = 0; k < trailer; ++k) block += BlankTapeRow() + kLineEnd;
    block += BlankTapeRow();
    return append(block);
}

std::string TapePicture(std::string_view text, size_t cursor, TapeParity parity, bool hex) {
    std::string picture;
    DrawTape(text, cursor, parity, hex, [&picture](const std::string& block) {
        picture += block;
        return true;
    });
    return picture;
}

}  // namespace edit_tools
