/*
 * Turns doubles into decimal text and typed text back into doubles. FormatPicture lays out digits
 * that RoundedDecimal has rounded on the decimal text, while StrNumber rounds to a count of
 * significant digits and chooses between plain and exponent form; NumberForm is the same without
 * the leading blank. ValWithinRange reads as much of the text as forms a number and Val turns its
 * out-of-range result into 0, whereas IsNumeric and IsNumberField accept a text only if all of it
 * fits.
 */
#include "platform/number_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

// Gives the digits without a sign, which the caller has to add. The value must be finite, because
// the text is split at its point; FormatPicture sorts out NaN and infinity before it calls.
std::string RoundedDecimal(double magnitude, int places) {
    if (places < 0) places = 0;
    if (places > 20) places = 20;
    // 24 decimals show the binary value closely enough that a decimal half (2.5, 2.345) is
    // seen as one, and rounding then goes away from zero on the digits themselves.
    // The exact charconv conversion gives the same digits as printf's, several times faster:
    // every number of a chain file or an NC block passes through here.
    char buf[400];
    // The largest double has 309 integer digits, so with the point and 24 decimals it takes 334
    // characters and fits the buffer.
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(magnitude), std::chars_format::fixed, 24);
    std::string s = written.ec == std::errc() ? std::string(buf, written.ptr) : std::string();
    if (s.empty()) {
        std::snprintf(buf, sizeof buf, "%.24f", std::fabs(magnitude));
        s = buf;
    }
    size_t dot = s.find('.');
    std::string ip = s.substr(0, dot), fp = s.substr(dot + 1);
    // The first dropped digit decides alone: 2.5 at 0 places looks at the "5" and becomes 3. The
    // limit of 20 places keeps this index inside the 24 decimals.
    bool up = fp[static_cast<size_t>(places)] >= '5';
    std::string digits = ip + fp.substr(0, static_cast<size_t>(places));
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
        // The carry ran through every digit, so the number grows by one: 9.996 at 2 places goes
        // from "999" to "000" to "1000", and intLen, taken afterwards, puts the point right for
        // "10.00".
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[static_cast<size_t>(i)];
    }
    size_t intLen = digits.size() - static_cast<size_t>(places);
    std::string out = digits.substr(0, intLen);
    if (places > 0) out += "." + digits.substr(intLen);
    return out;
}

// Only the "0", "#" and first "." of the picture count; other characters are not copied to the
// result. A "0" before the point sets a minimum of integer digits, and a "#" there changes
// nothing. After the point "0" is a decimal always shown and "#" one that is dropped when it is a
// trailing zero: 2.5 in "0.0##" is rounded to "2.500" and shown as "2.5".
std::string FormatPicture(const std::string& picture, double value) {
    size_t point = picture.find('.');
    std::string intPart = picture.substr(0, point);
    std::string fracPart = point == std::string::npos ? "" : picture.substr(point + 1);
    int minInt = 0;
    for (char c : intPart) if (c == '0') ++minInt;
    int required = 0, optional = 0;
    for (char c : fracPart) {
        if (c == '0') ++required;
        else if (c == '#') ++optional;
    }
    const int decimals = required + optional;
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf");

    std::string digits = RoundedDecimal(std::fabs(value), decimals);
    std::string ip = digits, fp;
    size_t dot = digits.find('.');
    if (dot != std::string::npos) { ip = digits.substr(0, dot); fp = digits.substr(dot + 1); }
    while (static_cast<int>(fp.size()) > required && !fp.empty() && fp.back() == '0') fp.pop_back();
    // Integer digits: strip leading zeros, then pad to the picture's minimum.
    size_t nz = ip.find_first_not_of('0');
    // A zero integer part becomes empty here, so 0.25 gives ".25" in "#.##" and "0.25" in "0.##".
    ip = nz == std::string::npos ? "" : ip.substr(nz);
    while (static_cast<int>(ip.size()) < minInt) ip = "0" + ip;

    // The sign depends on the rounded digits, not on the value: -0.001 in "0.00" gives "0.00" and
    // not "-0.00".
    bool allZero = true;
    for (char c : ip + fp) if (c != '0') { allZero = false; break; }
    std::string out = (value < 0 && !allZero) ? "-" : "";
    out += ip;
    if (point != std::string::npos) {
        // A picture with a point always shows it (VB writes "5." for "#.##" of 5).
        out += '.';
        out += fp;
    }
    return out;
}

// The first character is the sign position, a blank or a minus. The limit of 17 digits also keeps
// the mantissa within md.
std::string StrNumber(double value, int digits) {
    if (!std::isfinite(value)) return std::isnan(value) ? " NaN" : (value < 0 ? "-Inf" : " Inf");
    if (digits < 1) digits = 1;
    if (digits > 17) digits = 17;
    // Negative zero compares equal to 0 as well and so gets no minus.
    if (value == 0) return " 0";
    char buf[64];
    // The same correctly rounded digits as printf's "%.*e", without its multi-precision cost;
    // toolpath writers format millions of numbers.
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1).ptr;
    const char* p = buf;
    const bool neg = *p == '-';
    if (neg) ++p;
    char md[24];  // mantissa digits without the point
    size_t n = 0;
    while (p < end && *p != 'e') {
        if (*p != '.') md[n++] = *p;
        ++p;
    }
    int exp = 0;
    // from_chars takes a minus but not a plus, so the plus is skipped. The exponent already
    // reflects the rounding: 9.99 to 2 digits arrives as "1.0e+01" and comes out as " 10".
    if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exp);
    while (n > 1 && md[n - 1] == '0') --n;

    std::string out;
    out.reserve(n + 24);
    out += neg ? '-' : ' ';
    // Exponents from -4 to 14 are written plainly, the rest with at least two exponent digits:
    // 1e15 gives " 1E+15".
    if (exp < -4 || exp >= 15) {
        out += md[0];
        if (n > 1) {
            out += '.';
            out.append(md + 1, n - 1);
        }
        const int magnitude = exp < 0 ? -exp : exp;
        out += 'E';
        out += exp < 0 ? '-' : '+';
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exp < 0) {
        out += '.';
        // No zero stands before the point: 0.05 has the digit "5" and exponent -2, so one zero is
        // put in and the result is " .05".
        out.append(static_cast<size_t>(-exp - 1), '0');
        out.append(md, n);
    } else {
        const size_t intLen = static_cast<size_t>(exp) + 1;
        // Trailing zeros were stripped from md and are put back up to the units place: 1500 is
        // held as "15" with exponent 3 and needs two.
        if (n <= intLen) {
            out.append(md, n);
            out.append(intLen - n, '0');
        } else {
            out.append(md, intLen);
            out += '.';
            out.append(md + intLen, n - intLen);
        }
    }
    return out;
}

std::string NumberForm(double value, int digits) {
    std::string s = StrNumber(value, digits);
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

// Blanks are removed everywhere, even between digits, so "1 000" reads as 1000. Reading stops at
// the first character that does not fit: "12abc" gives 12, and a text without digits gives 0. Only
// a decimal number too large for a double gives no value.
std::optional<double> ValWithinRange(const std::string& text) {
    std::string t;
    t.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t += c;
    if (t.size() >= 2 && t[0] == '&') {
        char base = static_cast<char>(std::toupper(static_cast<unsigned char>(t[1])));
        int radix = base == 'H' ? 16 : (base == 'O' ? 8 : 0);
        if (radix) {
            long long v = 0;
            size_t i = 2;
            for (; i < t.size(); ++i) {
                int d = std::isdigit(static_cast<unsigned char>(t[i])) ? t[i] - '0'
                        : (std::isxdigit(static_cast<unsigned char>(t[i])) ? std::toupper(static_cast<unsigned char>(t[i])) - 'A' + 10 : 99);
                if (d >= radix) break;
                v = v * radix + d;
                // Stopping once the value passes 32 bits keeps v from overflowing, however many
                // digits follow.
                if (v > 0xFFFFFFFFLL) break;
            }
            return static_cast<double>(v);
        }
    }
    size_t i = 0;
    std::string num;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
    size_t digitsStart = num.size();
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) num += t[i++];
    if (i < t.size() && t[i] == '.') {
        num += t[i++];
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) num += t[i++];
    }
    bool anyDigit = false;
    for (size_t k = digitsStart; k < num.size(); ++k) if (std::isdigit(static_cast<unsigned char>(num[k]))) anyDigit = true;
    if (!anyDigit) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        // A "D" exponent is rewritten with the "e" that strtod knows, so "1D3" is 1000. An
        // exponent without digits is left out: "5E+" reads as 5.
        std::string ex = "e";
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ex += t[j++];
        size_t before = ex.size();
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ex += t[j++];
        if (ex.size() > before) num += ex;
    }
    const double v = std::strtod(num.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

double Val(const std::string& text) { return ValWithinRange(text).value_or(0); }

bool IsNumeric(const std::string& text) {
    // A line end is not a blank here: typed text never holds one.
    const std::string t = Trim(text);
    // IsNumberField lets an empty field pass and skips line ends at both ends, so both cases are
    // refused before it is asked.
    return !t.empty() && t.find_first_of("\r\n") == std::string::npos && IsNumberField(t);
}

// A blank field counts as valid. Digits on either side of the point are enough, so "5." and ".5"
// pass and "." does not; unlike in ValWithinRange, an "E" must have digits after it and "D" is not
// accepted.
bool IsNumberField(std::string_view t) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, n = t.size();
    while (i < n && blank(t[i])) ++i;
    while (n > i && blank(t[n - 1])) --n;
    if (i == n) return true;
    if (t[i] == '+' || t[i] == '-') ++i;
    size_t digits = 0;
    for (; i < n && digit(t[i]); ++i) ++digits;
    if (i < n && t[i] == '.')
        for (++i; i < n && digit(t[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exponent = 0;
        for (; i < n && digit(t[i]); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    // Whatever is left over makes the field invalid, including a blank inside it, as in "1 2".
    return i == n;
}

// Line ends are kept, which is what lets IsNumeric find them afterwards.
std::string Trim(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

}  // namespace platform
