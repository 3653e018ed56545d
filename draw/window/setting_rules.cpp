/*
 * Converts setting texts to numbers and flags. ReadInteger takes non-numeric text as 0 and then
 * checks the range, while ReadIntegerText and ReadFlag return nothing for text they cannot read,
 * so the caller can supply a default.
 */
#include "draw/window/setting_rules.h"

#include "platform/number_format.h"

#include <cctype>
#include <cmath>

namespace draw {

double ReadNumber(const std::string& text) { return platform::Val(text); }

long RoundHalfEven(double value) {
    double r = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
    return static_cast<long>(r);
}

std::optional<int> ReadInteger(const std::string& text) {
    double v = ReadNumber(text);
    long r = RoundHalfEven(v);
    // Checked after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and gives
    // nothing.
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<int>(r);
}

std::optional<long> ReadIntegerText(const std::string& text) {
    if (!platform::IsNumeric(text)) return std::nullopt;
    double v = platform::Val(text);
    if (std::fabs(v) > 2147483647.0) return std::nullopt;
    return RoundHalfEven(v);
}

std::optional<bool> ReadFlag(const std::string& text) {
    std::string t = platform::Trim(text);
    std::string lower;
    for (char c : t) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true") return true;
    if (lower == "false") return false;
    // The number is tested unrounded, so 0.4 counts as true.
    if (platform::IsNumeric(t)) return platform::Val(t) != 0;
    return std::nullopt;
}

}  // namespace draw
