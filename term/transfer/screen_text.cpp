/*
 * Turns transferred characters into display text and keeps the two screens within bounds. Append
 * normalizes line ends and trims old text, while the two formatters only build strings; CodeEcho
 * remembers between calls whether a line end came last.
 */
#include "term/transfer/screen_text.h"

#include <cstdio>

namespace tolterm {

bool Screens::Append(Screen screen, const std::string& text) {
    std::string& box = Box(screen);
    bool dropped = false;
    if (box.size() > ScreenLimit) {
        // The cut falls behind the first CR from index 7999 on, so that it lands at a line end
        // where there is one.
        size_t p = box.find('\r', ScreenDrop - 1);
        box = p != std::string::npos ? box.substr(p + 1) : box.substr(ScreenDrop - 1);
        dropped = true;
        ++Generation(screen);
    }
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            // Line-end characters count in pairs, so "\r\n\r\n" gives two breaks; any other
            // character restarts the count.
            if (lineEnds_ == 0) out += "\r\n";
            if (++lineEnds_ > 1) lineEnds_ = 0;
        } else {
            out += c == '\0' ? static_cast<char>(asciiNull_) : c;
            lineEnds_ = 0;
        }
    }
    // A flood larger than a whole screen: show its tail and say how much was left out, so the
    // screen never grows without bound.
    if (out.size() > ScreenLimit) {
        // With 32010 characters the first 10 are skipped, and the screen's earlier text is
        // replaced too.
        size_t skip = out.size() - ScreenLimit;
        box = "<" + std::to_string(skip) + " characters not shown>\r\n" + out.substr(skip);
        ++Generation(screen);
        return true;
    }
    box += out;
    return dropped;
}

std::string ControlCodesShown(const std::string& block, const std::string& suppress) {
    std::string out;
    for (char c : block) {
        if (!suppress.empty() && suppress.find(c) != std::string::npos) continue;
        // Unsigned, so that bytes from 128 up pass unchanged instead of comparing as negative; 7
        // becomes "<7>".
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n' || u >= 32)
            out += c;
        else
            out += "<" + std::to_string(u) + ">";
    }
    return out;
}

std::string CodeEcho::Format(const std::string& text, bool decimal, bool hex, bool sendForm) {
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        bool lineEnd = c == '\r' || c == '\n';
        // The break waits for the next ordinary character, so "\r\nA" in decimal gives "13;10;", a
        // CR and "65;".
        if (!lineEnd && lineStart_) {
            out += '\r';
            lineStart_ = false;
        }
        if (lineEnd) lineStart_ = true;
        if (decimal) out += std::to_string(u) + ";";
        if (hex) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02X:", u);
            out += buf;
            if (decimal && sendForm) out += ' ';
        }
    }
    return out;
}

}  // namespace tolterm
