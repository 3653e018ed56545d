/*
 * Prepares a chunk of bytes for display and appends it to the terminal text. AddToTerminal trims
 * the old text first, then edits the chunk in place, rebuilds its line ends and, with a code
 * display on, runs it through CodeListing.
 */
#include "com/core/receive_display.h"

#include <cstdio>

namespace tolcom {

namespace {
constexpr char kCR = 13, kLF = 10, kBackspace = 8;
}

std::string CodeListing(const std::string& data, bool decimal, bool hex) {
    std::string out;
    for (char c : data) {
        // Through unsigned char a high byte such as FA lists as 250, not as a negative number.
        const unsigned code = static_cast<unsigned char>(c);
        if (decimal) out += std::to_string(code) + ";";
        if (hex) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%02X:", code);
            out += digits;
        }
        if (c == kLF) out += "\r\n";
    }
    return out;
}

bool AddToTerminal(std::string& term, std::string& data, const DisplayOptions& options) {
    bool lost = false;
    if (term.size() > TermTextLimit) {
        const size_t p = term.find(kCR, TermCutFrom - 1);
        // With no CR from index 7999 on, exactly 7999 bytes go.
        term.erase(0, p == std::string::npos ? TermCutFrom - 1 : p + 1);
        lost = true;
    }
    // A backspace at the head of an arrival takes back the last character shown; later ones
    // take back the character before them in the same arrival.
    bool replaceLast = false;
    if (options.nulls) {
        for (size_t at = data.find(kBackspace); at != std::string::npos; at = data.find(kBackspace)) {
            if (at == 0) {
                replaceLast = !term.empty();
                data.erase(0, 1);
            } else {
                // Takes the backspace with the character before it: "ab", backspace, "c" becomes
                // "ac".
                data.erase(at - 1, 2);
            }
        }
        if (!options.discard)
            for (char& c : data)
                if (c == 0) c = static_cast<char>(NulStandIn);
    }
    std::string lines;
    lines.reserve(data.size() + data.size() / 8);
    // Both "A CR B" and "A CR LF B" come out with one CR LF.
    for (char c : data) {
        if (c == kLF) continue;
        lines += c;
        if (c == kCR) lines += kLF;
    }
    data = options.decimal || options.hex ? CodeListing(lines, options.decimal, options.hex) : lines;
    if (replaceLast) term.pop_back();
    term += data;
    return lost || replaceLast;
}

}  // namespace tolcom
