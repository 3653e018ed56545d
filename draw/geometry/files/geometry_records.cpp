/*
 * Cuts raw bytes into lines and a line's text into comma fields, each read as a double, and turns
 * doubles back into text. LineReader and ParseFields hand out views into the text they are given,
 * so that text must outlive the results; RemoveBlanks alone makes a new string, which must stay
 * alive while the fields cut from it are used.
 */
#include "draw/geometry/files/geometry_records.h"

#include "platform/number_format.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace draw {

bool LineReader::Next(std::string_view& line) {
    if (pos_ >= bytes_.size()) return false;
    size_t end = pos_;
    while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
    line = bytes_.substr(pos_, end - pos_);
    if (end < bytes_.size()) {
        // CR LF counts as one end; taken singly, "A\r\nB" would give an empty line between A and
        // B.
        if (bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n') ++end;
        ++end;
    }
    pos_ = end;
    return true;
}

double LeadingNumber(std::string_view t) {
    size_t i = 0;
    const size_t n = t.size();
    auto digit = [&](size_t k) { return k < n && t[k] >= '0' && t[k] <= '9'; };
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t mantissaDigits = 0;
    while (digit(i)) { ++i; ++mantissaDigits; }
    if (i < n && t[i] == '.') {
        ++i;
        while (digit(i)) { ++i; ++mantissaDigits; }
    }
    // A sign or point without digits, as in "-" or ".", is no number.
    if (mantissaDigits == 0) return 0;
    size_t end = i;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        size_t k = i + 1;
        if (k < n && (t[k] == '+' || t[k] == '-')) ++k;
        // The exponent counts only when a digit follows: "2E" and "2E+" both read as 2.
        if (digit(k)) {
            while (digit(k)) ++k;
            end = k;
        }
    }
    // from_chars takes no "+" and reads straight from the line, without a copy.
    const bool negative = t[0] == '-';
    const size_t from = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    double v = 0;
    const auto r = std::from_chars(t.data() + from, t.data() + end, v);
    // from_chars reports too large and too small alike and leaves v unset, so strtod's result
    // tells them apart.
    if (r.ec == std::errc::result_out_of_range) {
        // Too large keeps its sign at the largest double; too small is 0.
        const bool large = std::fabs(std::strtod(std::string(t.substr(from, end - from)).c_str(), nullptr)) > 1;
        v = large ? DBL_MAX : 0;
    }
    return negative ? -v : v;
}

GeoFields ParseFields(std::string_view body) {
    GeoFields f;
    size_t start = 0;
    int k = 1;
    // Slot 0 stays unused. "5,,7" gives 5, 0, 7 and Count 3; an empty body still gives Count 1,
    // and text past the 13th field is dropped.
    while (k <= GeoFieldCount) {
        size_t comma = body.find(',', start);
        std::string_view field = body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        f.Text[static_cast<size_t>(k)] = field;
        f.F[static_cast<size_t>(k)] = LeadingNumber(field);
        f.Count = k;
        ++k;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return f;
}

std::string RemoveBlanks(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line)
        if (c != ' ') out += c;
    return out;
}

std::string GeoNumber(double value) { return platform::StrNumber(value, 15); }

std::string GeoPadded(double value) { return platform::StrNumber(value, 15) + " "; }

}  // namespace draw
