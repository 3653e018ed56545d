#include "shape/shape_text.h"

#include "platform/number_format.h"

#include <cctype>
#include <cmath>

namespace shape {

namespace {

std::string Trimmed(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::string FormatInteger(double value) {
    std::string s = Trimmed(platform::FormatPicture("######", value));
    return s.empty() ? "0" : s;
}

std::string FormatReal4(double value) { return WithoutBlanks(platform::FormatPicture("######.####", value)); }

std::string FormatReal13(double value) {
    return WithoutBlanks(platform::FormatPicture("######.#############", value));
}

std::string RecordNumber(double value) {
    // The records carry five decimals, cut (not rounded to even) after adding half a unit of
    // the last place, as the drawing program has always read them.
    constexpr double scale = 100000;
    constexpr double half = 0.000005;
    if (!std::isfinite(value)) value = 0;
    // Beyond 15 digits there are no decimals left to cut, and the scaling could overflow.
    const double w = std::fabs(value) < 1e15 ? std::floor((value + half) * scale) / scale : value;
    std::string text = platform::StrNumber(w);
    text.erase(0, 1);
    const size_t e = text.find('E');
    if (e != std::string::npos) {
        std::string mantissa;
        for (char c : text.substr(0, e))
            if (std::isdigit(static_cast<unsigned char>(c))) mantissa += c;
        const int exponent = std::atoi(text.c_str() + e + 2);
        if (text[e + 1] == '-') {
            text = "." + std::string(static_cast<size_t>(std::max(exponent - 1, 0)), '0') + mantissa;
        } else {
            // From 1E+15 up the platform writes an exponent, which the readers of the records
            // take for a number ending at the "E" (1E+15 read as 1). Written out, every
            // reader gets the value; the 15 significant digits stay as they were.
            mantissa.resize(std::max(mantissa.size(), static_cast<size_t>(exponent) + 1), '0');
            text = mantissa;
        }
    }
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        if (text.size() > point + 6) text.resize(point + 6);
    } else {
        text += ".0";
    }
    return value < 0 ? "-" + text : text;
}

void ReplaceEvery(std::string& text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string WithoutBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

std::string MakePlainLine(const std::string& line) {
    return line.find('"') != std::string::npos ? line : WithoutBlanks(line);
}

bool QuotedText(const std::string& line, std::string& text) {
    const size_t first = line.find('"');
    if (first == std::string::npos) return false;
    const size_t second = line.find('"', first + 1);
    if (second == std::string::npos) return false;
    text = line.substr(first + 1, second - first - 1);
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace shape
