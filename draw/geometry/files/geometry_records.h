#pragma once
// The tokenizer of the geometry file: lines (CR LF, LF or a lone CR), blank removal, the
// keyword and the comma fields of a record, and the number text the writer uses. It knows
// nothing of elements.
#include <array>
#include <string>
#include <string_view>

namespace draw {

inline constexpr int GeoFieldCount = 13;

// Splits bytes into lines. The last line need not be ended.
class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
    bool Next(std::string_view& line);
    size_t Position() const { return pos_; }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// The decimal number at the start of text: optional sign, digits, point, exponent. No
// number gives 0; a magnitude too large for a double keeps its sign at the largest double.
double LeadingNumber(std::string_view text);

// Fields 1..13 of a record: text cut at commas, each field's leading number, missing ones 0.
struct GeoFields {
    std::array<double, GeoFieldCount + 1> F{};
    std::array<std::string_view, GeoFieldCount + 1> Text{};
    int Count = 0;
};
// body is the blank-free text after the keyword, without the leading comma.
GeoFields ParseFields(std::string_view body);

std::string RemoveBlanks(std::string_view line);

// Number text of the writer: StrNumber with 15 digits (" .5", "-2", " 1E-05").
std::string GeoNumber(double value);
// The number text followed by one blank: an item of its own.
std::string GeoPadded(double value);

}  // namespace draw
