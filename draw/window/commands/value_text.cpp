/*
 * Writes a number as short text for an entry field.
 */
#include "draw/window/commands/value_text.h"

#include "platform/number_format.h"

namespace draw {

std::string ProposedValue(double value) {
    // The point stops the stripping of zeros: 100.0 becomes 100, not 1.
    std::string s = platform::Trim(platform::FormatPicture("#######0.0###", value));
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s.empty() ? "0" : s;
}

}  // namespace draw
