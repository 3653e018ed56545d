#pragma once
// The small text and number routines of Tolshape: its three number pictures, the number form
// of the geometry records it writes, and the text clean-ups of its command lines.
#include <string>
#include <string_view>

namespace shape {

// Rounded to a whole number without leading zeros; "0" when the picture leaves nothing.
std::string FormatInteger(double value);
// Four decimals, no trailing zeros, the point always there: "5." for 5, ".5" for 0.5.
std::string FormatReal4(double value);
// As FormatReal4 with 13 decimals.
std::string FormatReal13(double value);
// The number form of the shape records: 5 decimals, never an exponent, "0.0" for 0, "-.5" for
// -0.5, 1E+15 written out in full.
std::string RecordNumber(double value);

// While `from` occurs in text, its first occurrence is overwritten by `to`; the length stays.
void ReplaceEvery(std::string& text, char from, char to);

std::string Upper(std::string text);
// Without blanks and tab characters.
std::string WithoutBlanks(const std::string& text);
// The line with blanks and tabs removed, or unchanged when it holds a double quote.
std::string MakePlainLine(const std::string& line);
// The text between the first two double quotes; false when there are fewer than two.
bool QuotedText(const std::string& line, std::string& text);
// Views, so that a test of a line against a keyword makes no string.
bool StartsWith(std::string_view text, std::string_view prefix);

}  // namespace shape
