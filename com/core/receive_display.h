#pragma once
// How received (and sent) text enters the terminal text: the oldest part cut when the text
// grows long, backspaces and NULs under "Fix Text", line ends, and the decimal and hex code
// listings. The terminal text is kept as bytes with CR LF line breaks.
#include <string>

namespace tolcom {

// The terminal text is cut before new text is added once it holds more than this.
inline constexpr size_t TermTextLimit = 32000;
// Where the cut looks for the line end it cuts after (the 8000th character).
inline constexpr size_t TermCutFrom = 8000;
// What a received NUL shows as under "Fix Text" (and what the file send turns back to NUL).
inline constexpr unsigned char NulStandIn = 250;

struct DisplayOptions {
    bool nulls = false;  // "Fix Text"
    bool discard = false;
    bool decimal = false;
    bool hex = false;
};

// "65;" for decimal, "41:" for hex, both "65;41:", a line end after an LF.
std::string CodeListing(const std::string& data, bool decimal, bool hex);

// Adds data to the terminal text as the display shows it; data becomes the text added.
// True when the text lost some of what it held first (its oldest part, or a last character
// that a backspace took back).
bool AddToTerminal(std::string& term, std::string& data, const DisplayOptions& options);

}  // namespace tolcom
