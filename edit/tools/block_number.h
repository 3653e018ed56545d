#pragma once
// The rule by which an NC line takes a new block number (its "N" word), shared by the post
// processor's file renumbering and the editor's renumbering of a document.
#include <string>
#include <string_view>

namespace edit_tools {

// Where the old number of a numbered line ends. The post processor's files hold plain N
// words, so any non-digit ends them; the editor takes everything below "9" in code order
// (a point, a sign) as part of the old number and stops at a letter, a blank, "(" or the
// line end.
enum class OldNumberEnd { AtNonDigit, AtLetterBlankOrBracket };

struct BlockNumbering {
    long long start = 1;
    long long increment = 1;
    int fieldWidth = 0;
    bool skipSlash = false;  // "Do Not Renumber Slash Lines": block-delete lines stay as they are
    // All three values zero: the numbers are taken out instead.
    bool Strips() const { return start == 0 && increment == 0 && fieldWidth == 0; }
};

// One line (with or without its line end): the new text. A numbered line is one whose first
// character after its leading blanks and an optional backslash is "N" or a digit; it takes
// `number`, which then moves on by the increment, and `renumbered` says so. The optional mark
// is the block delete, "/" or "\\".
std::string RenumberBlockLine(std::string_view line, const BlockNumbering& numbering, OldNumberEnd end,
                              long long& number, bool& renumbered);
// The same, the new text appended to out: a run over a whole program builds one string
// instead of one per line.
void AppendRenumberedLine(std::string& out, std::string_view line, const BlockNumbering& numbering,
                          OldNumberEnd end, long long& number, bool& renumbered);

}  // namespace edit_tools
