#include "draw/geometry/files/dxf_tokens.h"

#include "draw/geometry/files/geometry_records.h"

namespace draw {

namespace {

bool ParseCode(std::string_view line, int& code) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t end = line.size();
    while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    if (i == end) return false;
    bool negative = false;
    if (line[i] == '-' || line[i] == '+') {
        negative = line[i] == '-';
        ++i;
    }
    if (i == end || end - i > 6) return false;
    int v = 0;
    for (; i < end; ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
        v = v * 10 + (line[i] - '0');
    }
    code = negative ? -v : v;
    return true;
}

}  // namespace

DxfPairs TokenizeDxf(std::string_view bytes, bool& truncated) {
    truncated = false;
    DxfPairs pairs;
    pairs.reserve(bytes.size() / 12);
    LineReader lines(bytes);
    std::string_view codeLine, value;
    while (lines.Next(codeLine)) {
        int code = 0;
        if (!ParseCode(codeLine, code)) {
            pairs.push_back({BadGroupCode, codeLine});
            continue;
        }
        if (!lines.Next(value)) {
            truncated = true;
            break;
        }
        pairs.push_back({code, value});
    }
    return pairs;
}

bool DxfValueIs(std::string_view value, std::string_view keyword) {
    size_t k = 0;
    for (char c : value) {
        if (c == ' ') continue;
        if (k >= keyword.size() || c != keyword[k]) return false;
        ++k;
    }
    return k == keyword.size();
}

}  // namespace draw
