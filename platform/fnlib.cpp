#include "platform/fnlib.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/pi.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace fnlib {

double KFANG(double dx, double dy) {
    double a = std::atan2(dy, dx);
    if (a < 0) a += 2 * platform::Pi;
    if (a >= 2 * platform::Pi) a -= 2 * platform::Pi;
    return a;
}

double KFRAD(double dx, double dy) { return std::hypot(dx, dy); }

double KFFR(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

double KFDEGTORAD(double degrees) { return degrees * platform::Pi / 180.0; }
double KFRADTODEG(double radians) { return radians * 180.0 / platform::Pi; }

double KFMOD(double x, double m) { return m == 0 ? x : std::fmod(x, m); }

namespace {

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                  1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Below this the scaled value's fraction is exact in a double and floor() is exact too.
constexpr double ExactFractionLimit = 4503599627370496.0;  // 2^52
// Below this the error of the scaled product may itself be rounded away (gradual underflow).
constexpr double ExactProductFloor = 1e-250;

// The rounding by the decimal text, digit for digit: the reference every shortcut agrees with.
double RoundByText(double magnitude, int places) {
    const std::string text = platform::RoundedDecimal(magnitude, places);
    return std::strtod(text.c_str(), nullptr);
}

// The same rounding without the text where the answer is certain. The text holds the value
// to 24 decimals, so it can move the scaled value by half a unit of the 24th decimal: only
// where the scaled value lies within that of a half (a decimal half such as 2.5 among them)
// does the text decide. Elsewhere the exact product, as the rounded product plus its error
// (a fused multiply-add), shows on which side of the half it lies, and the integer over
// 10^places, both exact, divides to the same double that reading the text back gives.
double RoundMagnitude(double magnitude, int places) {
    const double scale = PowersOfTen[places];
    const double scaled = magnitude * scale;
    if (scaled < 0.25) return 0;
    if (scaled >= ExactFractionLimit || magnitude < ExactProductFloor) return RoundByText(magnitude, places);
    const double error = std::fma(magnitude, scale, -scaled);
    const double whole = std::floor(scaled);
    const double fromHalf = (scaled - whole - 0.5) + error;
    const double textBand = 1e-24 * scale;  // twice the text's own rounding, for the sum's
    if (std::fabs(fromHalf) <= textBand) return RoundByText(magnitude, places);
    return (fromHalf > 0 ? whole + 1 : whole) / scale;
}

}  // namespace

double KFROUND(double value, int places) {
    if (!std::isfinite(value)) return value;
    if (places < 0) places = 0;
    if (places > 15) places = 15;
    // Rounding as by the decimal text, not value * 10^n, so that values that agree to the
    // given places always come back equal (0.1 + 0.2 and 0.3 round alike).
    double r = RoundMagnitude(std::fabs(value), places);
    if (value < 0) r = -r;
    return r == 0 ? 0.0 : r;  // no negative zero
}

std::string KFREMOVE(const std::string& text, char c) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != c) out += ch;
    return out;
}

double KFSLIP(double tolerance) { return tolerance; }

int32_t KFTIMER() {
    // The drawing delay is paced by a real timer here, not by counting loops, so the speed of
    // the machine no longer matters: the figure always gives the 10 ms default delay.
    return 100;
}

float KFABOUT(int) { return LibraryVersion; }

std::string KFBINARY(int code) {
    std::string s(8, '0');
    for (int i = 0; i < 8; ++i)
        if (code & (1 << (7 - i))) s[i] = '1';
    return s;
}

bool KFEXIST(const std::string& path) { return platform::FileExists(path); }

void KFDOROTATE(double& x, double& y, double z, double angle1, double angle2) {
    if (angle1 == 0 && angle2 == 0) return;
    const double c1 = std::cos(angle1), s1 = std::sin(angle1);
    const double xr = x * c1 - y * s1;
    const double yr = x * s1 + y * c1;
    const double c2 = std::cos(angle2), s2 = std::sin(angle2);
    x = xr;
    y = yr * c2 + z * s2;
}

namespace {

class Parser {
public:
    Parser(const std::string& t, const ValueTable& table) : text_(t), table_(table) {}

    double Run(int16_t& status) {
        skip();
        if (pos_ >= text_.size()) { status = 1; return 0; }
        double v = expr();
        skip();
        if (!status_ && pos_ < text_.size()) status_ = text_[pos_] == ')' ? 3 : 2;
        if (!status_ && !std::isfinite(v)) status_ = 5;
        status = status_;
        return status_ ? 0 : v;
    }

private:
    void skip() { while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_; }
    bool eat(char c) {
        skip();
        if (pos_ < text_.size() && text_[pos_] == c) { ++pos_; return true; }
        return false;
    }
    void fail(int16_t s) { if (!status_) status_ = s; }

    double expr() {
        double v = term();
        while (!status_) {
            if (eat('+')) v += term();
            else if (eat('-')) v -= term();
            else break;
        }
        return v;
    }
    double term() {
        double v = unary();
        while (!status_) {
            if (eat('*')) v *= unary();
            else if (eat('/')) {
                double d = unary();
                if (d == 0) { fail(4); return 0; }
                v /= d;
            } else break;
        }
        return v;
    }
    double power() {
        double b = primary();
        if (!status_ && eat('^')) {
            double e = unary();
            double r = std::pow(b, e);
            if (std::isnan(r)) fail(6);
            return r;
        }
        return b;
    }
    double unary() {
        if (depth_ > 200) { fail(2); return 0; }
        ++depth_;
        double v;
        if (eat('-')) v = -unary();
        else if (eat('+')) v = unary();
        else v = power();
        --depth_;
        return v;
    }
    double number() {
        size_t start = pos_;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        }
        if (pos_ - start == 1 && text_[start] == '.') { fail(2); return 0; }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            size_t save = pos_++;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
            } else {
                pos_ = save;
            }
        }
        return std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
    }
    double primary() {
        skip();
        if (pos_ >= text_.size()) { fail(2); return 0; }
        char c = text_[pos_];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
        if (c == '(') {
            ++pos_;
            double v = expr();
            if (!eat(')')) fail(3);
            return v;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t start = pos_;
            while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
            std::string name = text_.substr(start, pos_ - start);
            for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (name == "PI" || name == "P") return table_[0];
            if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'K') return table_[name[0] - 'A' + 1];
            skip();
            if (pos_ < text_.size() && text_[pos_] == '(') {
                ++pos_;
                double a = expr();
                if (!eat(')')) { fail(3); return 0; }
                return apply(name, a);
            }
            fail(2);
            return 0;
        }
        fail(c == ')' ? 3 : 2);
        return 0;
    }
    double apply(const std::string& f, double a) {
        const double k = platform::Pi / 180.0;
        if (f == "SQR" || f == "SQRT") { if (a < 0) { fail(6); return 0; } return std::sqrt(a); }
        if (f == "SIN") return std::sin(a * k);
        if (f == "COS") return std::cos(a * k);
        if (f == "TAN") return std::tan(a * k);
        if (f == "ATN") return std::atan(a) / k;
        if (f == "ABS") return std::fabs(a);
        if (f == "INT") return std::floor(a);
        if (f == "EXP") return std::exp(a);
        if (f == "LOG") { if (a <= 0) { fail(6); return 0; } return std::log(a); }
        fail(2);
        return 0;
    }

    const std::string& text_;
    const ValueTable& table_;
    size_t pos_ = 0;
    int depth_ = 0;
    int16_t status_ = 0;
};

}  // namespace

double KFRVAL(std::string& text, const ValueTable& table, int16_t& status) {
    Parser p(text, table);
    return p.Run(status);
}

std::string REPLACEALL(const std::string& text, const std::string& find, const std::string& with) {
    if (find.empty()) return text;
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(find, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += with;
        pos = hit + find.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string ToEasyView(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 32 || c > 126 || c == '<') {
            out += '<';
            out += std::to_string(c);
            out += '>';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string FromEasyView(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string::npos && close > i + 1 && close - i <= 4) {
                bool digits = true;
                for (size_t j = i + 1; j < close; ++j)
                    if (!std::isdigit(static_cast<unsigned char>(text[j]))) digits = false;
                if (digits) {
                    int v = std::stoi(text.substr(i + 1, close - i - 1));
                    if (v <= 255) {
                        out += static_cast<char>(v);
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += text[i];
    }
    return out;
}

namespace {
// EIA RS-244 punch codes (track 5 is the odd-parity track).
struct EiaPair { char iso; unsigned char eia; };
constexpr EiaPair kEia[] = {
    {'0', 0x20}, {'1', 0x01}, {'2', 0x02}, {'3', 0x13}, {'4', 0x04}, {'5', 0x15}, {'6', 0x16},
    {'7', 0x07}, {'8', 0x08}, {'9', 0x19},
    {'A', 0x61}, {'B', 0x62}, {'C', 0x73}, {'D', 0x64}, {'E', 0x75}, {'F', 0x76}, {'G', 0x67},
    {'H', 0x68}, {'I', 0x79}, {'J', 0x51}, {'K', 0x52}, {'L', 0x43}, {'M', 0x54}, {'N', 0x45},
    {'O', 0x46}, {'P', 0x57}, {'Q', 0x58}, {'R', 0x49}, {'S', 0x32}, {'T', 0x23}, {'U', 0x34},
    {'V', 0x25}, {'W', 0x26}, {'X', 0x37}, {'Y', 0x38}, {'Z', 0x29},
    {' ', 0x10}, {'-', 0x40}, {'+', 0x70}, {'.', 0x6B}, {',', 0x3B}, {'/', 0x31}, {'%', 0x0B},
    {'(', 0x1A}, {')', 0x4A}, {'\t', 0x3E}, {'\n', 0x80}, {'\x7f', 0x7F}, {'\0', 0x00},
};
constexpr unsigned char kEndOfBlock = 0x80;

// One lookup per byte instead of a walk along the pairs: the first pair for a code wins,
// as the walk found it; -1 marks a byte that has no code.
struct EiaLookup {
    std::array<int, 256> toEia{}, toIso{};
    EiaLookup() {
        toEia.fill(-1);
        toIso.fill(-1);
        for (auto it = std::rbegin(kEia); it != std::rend(kEia); ++it) {
            toEia[static_cast<unsigned char>(it->iso)] = it->eia;
            toIso[it->eia] = static_cast<unsigned char>(it->iso);
        }
        // Lower-case letters punch as their capitals; a CR is a line end as the LF is.
        for (int c = 'a'; c <= 'z'; ++c) toEia[static_cast<size_t>(c)] = toEia[static_cast<size_t>(c - 'a' + 'A')];
        toEia['\r'] = kEndOfBlock;
    }
};

const EiaLookup& Eia() {
    static const EiaLookup lookup;
    return lookup;
}

// The bytes of text without a code, each once, in the order of the codes.
std::string Uncodable(const std::string& text, const std::array<int, 256>& code) {
    std::array<bool, 256> seen{};
    for (unsigned char c : text)
        if (code[c] < 0) seen[c] = true;
    std::string out;
    for (int c = 0; c < 256; ++c)
        if (seen[static_cast<size_t>(c)]) out += static_cast<char>(c);
    return out;
}
}  // namespace

std::optional<std::string> TOEIA(const std::string& text, std::string& uncodable) {
    const std::array<int, 256>& code = Eia().toEia;
    uncodable = Uncodable(text, code);
    if (!uncodable.empty()) return std::nullopt;
    std::string out(text.size(), '\0');
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF is one line end, so one block end on tape.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out[n++] = static_cast<char>(code[static_cast<unsigned char>(text[i])]);
    }
    out.resize(n);
    return out;
}

std::optional<std::string> TOISO(const std::string& text, std::string& uncodable) {
    const std::array<int, 256>& iso = Eia().toIso;
    uncodable = Uncodable(text, iso);
    if (!uncodable.empty()) return std::nullopt;
    // Every end-of-block code grows to CR LF, so the text is counted for them first.
    const size_t blocks = static_cast<size_t>(std::count(text.begin(), text.end(), static_cast<char>(kEndOfBlock)));
    std::string out(text.size() + blocks, '\0');
    size_t n = 0;
    for (unsigned char c : text) {
        if (c == kEndOfBlock) {
            out[n++] = '\r';
            out[n++] = '\n';
            continue;
        }
        out[n++] = static_cast<char>(iso[c]);
    }
    out.resize(n);
    return out;
}

}  // namespace fnlib
