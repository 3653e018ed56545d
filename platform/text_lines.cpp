/*
 * Cuts bytes into lines and keeps each line's end beside its text, so that joining all texts and
 * ends in order gives the input back, while SplitLines drops the ends.
 */
#include "platform/text_lines.h"

namespace platform {

std::vector<TextLine> SplitTextLines(const std::string& bytes) {
    std::vector<TextLine> lines;
    size_t pos = 0;
    // Empty input gives no lines, and a final LF adds no empty line after it.
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        if (nl == std::string::npos) {
            // A last line cut after its CR still ends like the others.
            std::string text = bytes.substr(pos);
            std::string end;
            if (!text.empty() && text.back() == '\r') {
                text.pop_back();
                end = "\r";
            }
            lines.push_back({text, end});
            break;
        }
        // The test nl > pos keeps the look back inside this line. In "a\r\nb" nl is 2 and textEnd
        // 1, giving "a" and "\r\n".
        size_t textEnd = (nl > pos && bytes[nl - 1] == '\r') ? nl - 1 : nl;
        lines.push_back({bytes.substr(pos, textEnd - pos), bytes.substr(textEnd, nl + 1 - textEnd)});
        pos = nl + 1;
    }
    return lines;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> out;
    for (auto& l : SplitTextLines(bytes)) out.push_back(std::move(l.text));
    return out;
}

}  // namespace platform
