/*
 * Writes numbers and records in the toolpath file's text form and splits such a file back into
 * records. Writing and splitting agree on one layout, a code line followed by a data line, and the
 * split leaves the data as text for its caller to interpret.
 */
#include "draw/paths/toolpath/toolpath_format.h"

#include "platform/number_format.h"
#include "platform/text_lines.h"

#include <cctype>

namespace draw {

std::string NumberForm(double value) { return platform::StrNumber(value, 15); }

std::string CoordinateForm(double value) {
    std::string text = platform::FormatPicture(CoordinatePicture, value);
    // A decimal comma of the locale must never reach a file the post processor reads.
    for (char& c : text) {
        if (c == ',') c = '.';
    }
    return text;
}

std::string FormRecordData(const std::string& data) {
    std::string out;
    out.reserve(data.size());
    for (char c : data) {
        // The test looks at the input character, so blanks made from underscores in the next line
        // are not removed again.
        if (c == ' ') continue;
        out += c == '_' ? ' ' : c;
    }
    return out;
}

std::string ToolpathRecordText(const std::string& code, const std::string& data) {
    return code + ToolpathLineEnd + data + ToolpathLineEnd;
}

namespace {

bool IsRecordCode(const std::string& line) {
    if (line.empty() || line.size() > 2) return false;
    // Signs and blanks fail here, so "-1" is no code. The cast is needed because isdigit is
    // undefined for negative char values.
    for (char c : line) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

bool SplitToolpathRecords(const std::string& bytes, std::vector<ToolpathRecord>& records, std::string& error) {
    records.clear();
    std::vector<std::string> lines = platform::SplitLines(bytes);
    if (lines.empty()) {
        error = "the toolpath file is empty";
        return false;
    }
    std::vector<ToolpathRecord> out;
    // Steps by two, so a data line is never tested as a code, even when it is empty or holds plain
    // text.
    for (size_t i = 0; i < lines.size(); i += 2) {
        if (!IsRecordCode(lines[i])) {
            error = "line " + std::to_string(i + 1) + " is not a record code";
            return false;
        }
        if (i + 1 >= lines.size()) {
            error = "the record of line " + std::to_string(i + 1) + " has no data line";
            return false;
        }
        out.push_back({lines[i], lines[i + 1]});
    }
    records = std::move(out);
    return true;
}

}  // namespace draw
