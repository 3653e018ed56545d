#pragma once
// Files are split into lines the same way everywhere: at LF, with a CR before it belonging to
// the line end, so CR LF and LF files read alike and a writer can keep each line's own end.
#include <string>
#include <vector>

namespace platform {

struct TextLine {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
};

std::vector<TextLine> SplitTextLines(const std::string& bytes);
// The texts only.
std::vector<std::string> SplitLines(const std::string& bytes);

}  // namespace platform
