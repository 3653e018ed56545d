#include "edit/tools/block_number.h"

namespace edit_tools {
namespace {
bool EndsOldNumber(char c, OldNumberEnd end) {
    if (end == OldNumberEnd::AtNonDigit) return c < '0' || c > '9';
    return static_cast<unsigned char>(c) > '9' || c == ' ' || c == '(' || c == '\r' || c == '\n';
}
}  // namespace

std::string RenumberBlockLine(std::string_view line, const BlockNumbering& numbering, OldNumberEnd end,
                              long long& number, bool& renumbered) {
    renumbered = false;
    size_t pos = 0;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::string_view leading = line.substr(0, pos);
    std::string_view slash;
    if (pos < line.size() && line[pos] == '\\') {
        if (numbering.skipSlash) return std::string(line);
        slash = "\\";
        ++pos;
    }
    if (pos >= line.size()) return std::string(line);
    const bool hasN = line[pos] == 'N';
    if (!hasN && !(line[pos] >= '0' && line[pos] <= '9')) return std::string(line);
    // The line's first character belongs to the old number whatever it is.
    size_t restAt = pos + 1;
    while (restAt < line.size() && !EndsOldNumber(line[restAt], end)) ++restAt;
    const std::string_view rest = line.substr(restAt);
    renumbered = true;
    std::string out(leading);
    out += slash;
    if (numbering.Strips()) {
        const size_t b = rest.find_first_not_of(' ');
        if (b != std::string_view::npos) out += rest.substr(b);
        return out;
    }
    std::string digits = std::to_string(number);
    if (numbering.fieldWidth > 0 && digits.size() <= static_cast<size_t>(numbering.fieldWidth))
        digits.insert(0, static_cast<size_t>(numbering.fieldWidth) - digits.size(), '0');
    // A program written with blanks between its words keeps one after the new number.
    if (line.find(' ', pos) != std::string_view::npos && !rest.empty() && rest[0] != ' ') digits += ' ';
    number += numbering.increment;
    if (hasN) out += 'N';
    out += digits;
    out += rest;
    return out;
}

}  // namespace edit_tools
