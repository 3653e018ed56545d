#pragma once
// Locale-independent number text. Qt calls setlocale(), so nothing here goes through the C
// locale: the point is always the decimal separator.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A number picture of "#", "0" and one "." ("#######0.0###", "#######0.0000", "00"):
// a "0" is a digit that is always written, a "#" one written only when significant. Rounds
// half away from zero. No thousands separators; "-" before negative values, and never "-0".
std::string FormatPicture(const std::string& picture, double value);

// The magnitude as plain decimal text rounded half away from zero to `places` decimals
// ("2.35" for 2.345 and 2), without sign.
std::string RoundedDecimal(double magnitude, int places);

// The general decimal form with up to `digits` significant digits (15 for doubles, 7 for
// single precision): a blank before zero and positive values, "-" before negative ones, no
// zero before the point of magnitudes below 1 (" .5"), no trailing zeros or point, and the
// exponent form ("1E-05", "1.5E+15") below 0.0001 or from 10^15 up.
std::string StrNumber(double value, int digits = 15);

// StrNumber without its leading blank: the shortest decimal form written into files.
std::string NumberForm(double value, int digits = 15);

// Leading-number parsing in the old BASIC way: blanks, tabs and line feeds anywhere are
// skipped, then an optional sign, digits, a point, digits and an exponent ("E" or "D");
// parsing stops at the first character that does not fit. No number gives 0. "&H" and "&O"
// prefixes read hexadecimal and octal integers.
double Val(const std::string& text);
// Val for a reader that must refuse what it cannot hold: empty for a number beyond the range
// of a double ("1E400"), which Val reads as 0.
std::optional<double> ValWithinRange(const std::string& text);

// Whether text holds a number and nothing else but blanks (the "is it numeric" test).
bool IsNumeric(const std::string& text);

// Whether a field of a file is a number as a whole, blanks and line ends either side aside: a
// sign, digits with at most one point, an exponent ("E" or "e"). An empty field passes: files
// leave a value out for 0. Val reads "nan", "1.2.3" or "12abc" as 0 or as their leading
// digits, which suits typed text; a reader of a file asks this first, so that a value nobody
// wrote never reaches a drawing or a machine.
bool IsNumberField(std::string_view text);

// Trims blanks (spaces and tabs) at both ends.
std::string Trim(const std::string& text);

}  // namespace platform
