#include "draw/geometry/files/dxf_tokens.h"

namespace draw {

namespace {

// Blanks and tabs, the only characters a code line may have around its number.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first line end (carriage return or line feed) at or after p. Every character above a
// carriage return is known at the first comparison: text and digits pass with one test.
inline const char* LineEnd(const char* p, const char* end) {
    while (p != end && (static_cast<unsigned char>(*p) > '\r' || (*p != '\r' && *p != '\n'))) ++p;
    return p;
}

// Past the line end at p: a carriage return and line feed together end one line.
inline const char* PastLineEnd(const char* p, const char* end) {
    if (p == end) return p;
    if (*p == '\r' && p + 1 != end && p[1] == '\n') return p + 2;
    return p + 1;
}

// The group code of the line at p, read in one pass over it: blanks, an optional sign, one to
// six digits, blanks and the line end. lineEnd is where the line ends, whatever it holds.
inline bool ParseCodeLine(const char* p, const char* end, int& code, const char*& lineEnd) {
    while (p != end && IsBlank(*p)) ++p;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    int v = 0, digits = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits)
        if (digits < 6) v = v * 10 + (*p - '0');
    while (p != end && IsBlank(*p)) ++p;
    if (p == end || *p == '\r' || *p == '\n') {
        lineEnd = p;
        code = negative ? -v : v;
        return digits >= 1 && digits <= 6;
    }
    lineEnd = LineEnd(p, end);
    return false;
}

}  // namespace

// One pass over the bytes with pointers: a drawing of a few hundred thousand entities has
// millions of lines, and each costs only the comparisons of its own characters.
DxfPairs TokenizeDxf(std::string_view bytes, bool& truncated) {
    truncated = false;
    DxfPairs pairs;
    pairs.reserve(bytes.size() / 12);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        int code = 0;
        const char* codeEnd = nullptr;
        if (!ParseCodeLine(p, end, code, codeEnd)) {
            pairs.push_back({BadGroupCode, std::string_view(p, static_cast<size_t>(codeEnd - p))});
            p = PastLineEnd(codeEnd, end);
            continue;
        }
        p = PastLineEnd(codeEnd, end);
        if (p == end) {
            truncated = true;
            break;
        }
        const char* valueEnd = LineEnd(p, end);
        pairs.push_back({code, std::string_view(p, static_cast<size_t>(valueEnd - p))});
        p = PastLineEnd(valueEnd, end);
    }
    return pairs;
}

bool DxfValueIsWithBlanks(std::string_view value, std::string_view keyword) {
    size_t k = 0;
    for (char c : value) {
        if (c == ' ') continue;
        if (k >= keyword.size() || c != keyword[k]) return false;
        ++k;
    }
    return k == keyword.size();
}

}  // namespace draw
