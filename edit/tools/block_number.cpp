#include "edit/tools/block_number.h"

#include <charconv>

namespace edit_tools {
namespace {
bool EndsOldNumber(char c, OldNumberEnd end) {
    if (end == OldNumberEnd::AtNonDigit) return c < '0' || c > '9';
    return static_cast<unsigned char>(c) > '9' || c == ' ' || c == '(' || c == '\r' || c == '\n';
}
}  // namespace

std::string RenumberBlockLine(std::string_view line, const BlockNumbering& numbering, OldNumberEnd end,
                              long long& number, bool& renumbered) {
    std::string out;
    AppendRenumberedLine(out, line, numbering, end, number, renumbered);
    return out;
}

void AppendRenumberedLine(std::string& out, std::string_view line, const BlockNumbering& numbering,
                          OldNumberEnd end, long long& number, bool& renumbered) {
    renumbered = false;
    size_t pos = 0;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::string_view leading = line.substr(0, pos);
    std::string_view slash;
    // A block-delete line ("/", or "\\" as older programs write it) is a block like any other
    // and takes its number, unless the user keeps such lines as they are: a "/N100" left
    // behind would stand beside a new N100.
    if (pos < line.size() && (line[pos] == '\\' || line[pos] == '/')) {
        if (numbering.skipSlash) {
            out += line;
            return;
        }
        slash = line.substr(pos, 1);
        ++pos;
    }
    if (pos >= line.size()) {
        out += line;
        return;
    }
    const bool hasN = line[pos] == 'N';
    if (!hasN && !(line[pos] >= '0' && line[pos] <= '9')) {
        out += line;
        return;
    }
    // The line's first character belongs to the old number whatever it is.
    size_t restAt = pos + 1;
    while (restAt < line.size() && !EndsOldNumber(line[restAt], end)) ++restAt;
    const std::string_view rest = line.substr(restAt);
    renumbered = true;
    out += leading;
    out += slash;
    if (numbering.Strips()) {
        const size_t b = rest.find_first_not_of(' ');
        if (b != std::string_view::npos) out += rest.substr(b);
        return;
    }
    char digits[24];
    const int length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    number += numbering.increment;
    if (hasN) out += 'N';
    if (numbering.fieldWidth > length) out.append(static_cast<size_t>(numbering.fieldWidth - length), '0');
    out.append(digits, static_cast<size_t>(length));
    // A program written with blanks between its words keeps one after the new number.
    if (line.find(' ', pos) != std::string_view::npos && !rest.empty() && rest[0] != ' ') out += ' ';
    out += rest;
}

}  // namespace edit_tools
