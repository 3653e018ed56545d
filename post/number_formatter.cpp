#include "post/number_formatter.h"


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace post {


namespace {
const double kPowersOfTen[] = {1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5,
                               1e-4,  1e-3,  1e-2,  1e-1,  1,     1e1,   1e2,  1e3,  1e4,  1e5,  1e6,
                               1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13, 1e14, 1e15};

// 10^n for the digit counts of a format (0..9) and the rounding places (0..15).
inline double TableTen(int n) { return kPowersOfTen[n + 15]; }

// floor of a value that is not negative, without the library call below 4.5e15, where
// dropping the fraction is exact.
inline double FloorOf(double v) {
    return v >= 0 && v < 4.5e15 ? static_cast<double>(static_cast<long long>(v)) : std::floor(v);
}

// Whether v == floor(v): a whole number, or an infinity.
inline bool IsWhole(double v) {
    return std::fabs(v) < 4.5e15 ? static_cast<double>(static_cast<long long>(v)) == v : v == v;
}
}  // namespace

double PowerOfTen(int n) {
    if (n < -15 || n > 15) return std::pow(10.0, n);
    return TableTen(n);
}


namespace {
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr unsigned long long kWholeTens[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
                                            10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL,
                                            100000000000ULL, 1000000000000ULL, 10000000000000ULL,
                                            100000000000000ULL, 1000000000000000ULL};

// The digits of the whole part of a value of 0 or more, as "%.0f" writes them (also "inf" and
// "nan"); below 1e15, which covers every value a format can write, counted and written
// straight into the text without the formatting call.
class WholeDigits {
public:
    explicit WholeDigits(double v) {
        if (v >= 0 && v < 1e15) {
            whole_ = static_cast<unsigned long long>(v);  // drops the fraction, as floor would
            size_ = 1;
            while (whole_ >= kWholeTens[size_]) ++size_;
        } else {
            const int size = std::snprintf(text_, sizeof text_, "%.0f", std::floor(v));
            size_ = static_cast<size_t>(std::clamp(size, 0, static_cast<int>(sizeof text_) - 1));
            large_ = true;
        }
    }
    size_t Size() const { return size_; }
    // The text "0".
    bool IsZero() const { return !large_ && whole_ == 0; }
    // Writes the digits at out; gives the position after them.
    char* Put(char* out) const {
        if (large_) {
            std::memcpy(out, text_, size_);
            return out + size_;
        }
        char* const end = out + size_;
        char* p = end;
        unsigned long long n = whole_;
        // Two digits a step: block numbers and coordinates have several.
        while (n >= 100) {
            const char* pair = kDigitPairs + 2 * (n % 100);
            n /= 100;
            *--p = pair[1];
            *--p = pair[0];
        }
        if (n >= 10) {
            *--p = kDigitPairs[2 * n + 1];
            *--p = kDigitPairs[2 * n];
        } else {
            *--p = static_cast<char>('0' + n);
        }
        return end;
    }

private:
    unsigned long long whole_ = 0;
    size_t size_ = 0;
    bool large_ = false;
    char text_[320];  // the largest double has 309 digits
};

// Copies size characters to out and gives the position after them; the pieces of a number are
// a few characters each, fewer than a library copy is worth.
inline char* Put(char* out, const char* text, size_t size) {
    if (size > 16) {
        std::memcpy(out, text, size);
        return out + size;
    }
    for (size_t i = 0; i < size; ++i) out[i] = text[i];
    return out + size;
}

inline char* PutRepeated(char* out, int wanted, size_t have, char c) {
    while (wanted > static_cast<int>(have)) {
        *out++ = c;
        --wanted;
    }
    return out;
}
}  // namespace

namespace {
// Whether two texts are equal; formats are short, and two words hold most of them.
inline bool SameText(const std::string& a, const std::string& b) {
    const size_t size = a.size();
    if (size != b.size()) return false;
    if (size < 8 || size > 16) return a == b;
    std::uint64_t a1, a2, b1, b2;  // the first eight characters and the last eight
    std::memcpy(&a1, a.data(), 8);
    std::memcpy(&b1, b.data(), 8);
    std::memcpy(&a2, a.data() + size - 8, 8);
    std::memcpy(&b2, b.data() + size - 8, 8);
    return a1 == b1 && a2 == b2;
}
}  // namespace

char* NumberFormatter::LargeText(size_t room) {
    largeText_.resize(room);
    return largeText_.data();
}

const NumberFormatter::Layout& NumberFormatter::LayoutOf(const std::string& f, int letterIndex) {
    Layout& layout = layouts_[static_cast<size_t>(letterIndex >= 0 && letterIndex <= 25 ? letterIndex : 26)];
    if (layout.read && SameText(layout.format, f)) return layout;
    return ReadLayout(layout, f);
}

NumberFormatter::Layout& NumberFormatter::ReadLayout(Layout& layout, const std::string& f) {
    char c[10] = {};  // the format's first ten positions; '\0' past its end
    f.copy(c, sizeof c);
    layout.format = f;
    layout.read = true;
    layout.maxLeft = DigitValue(c[0]);
    layout.maxRight = DigitValue(c[1]);
    layout.minLeft = DigitValue(c[2]);
    layout.minRight = DigitValue(c[3]);
    layout.point = c[4];
    layout.plus = c[5];
    layout.minus = c[6];
    layout.units = c[7];
    layout.mode = c[8];
    layout.unchanged = c[9];
    layout.open = f.find('(');
    layout.close = f.find(')');
    layout.bracketed = layout.open != std::string::npos && layout.close != std::string::npos && layout.close >= layout.open;
    layout.halfUnit = TableTen(-layout.maxRight) / 2;
    if (layout.bracketed) {
        const std::string_view text(f);
        layout.addressKinds = KindsOf(text.substr(layout.close + 1));
        layout.zeroKinds = layout.addressKinds | KindsOf(text.substr(layout.open + 1, layout.close - layout.open - 1));
    }
    return layout;
}

// The text is built in the formatter's own buffer: address, sign, fill, digits, point,
// fraction; a run formats a few numbers for every block it writes.
FormatResult NumberFormatter::Format(const std::string& f, double value, double previous, int letterIndex,
                                     double* zCurrent, int maxLeftOverride) {
    FormatResult r;
    const Layout& layout = LayoutOf(f, letterIndex);
    int maxLeft = maxLeftOverride >= 0 ? maxLeftOverride : layout.maxLeft;
    const int maxRight = layout.maxRight;
    if (maxLeft == 0 && maxRight == 0 && letterIndex == 9) {
        ZEnabled = 0;
        if (zCurrent) *zCurrent = 0;
        return r;
    }
    const int minLeft = layout.minLeft, minRight = layout.minRight;
    if (maxLeft < minLeft || maxRight < minRight) {
        r.error = 114;
        return r;
    }
    const char c5 = layout.point, c6 = layout.plus, c7 = layout.minus, c8 = layout.units, c9 = layout.mode,
               c10 = layout.unchanged;
    if (c9 == 'I') {
        value -= previous;
        if (c10 == 'Y' && -ArcRoundFactor < value && value < ArcRoundFactor) return r;
    }
    const double halfUnit = layout.halfUnit;
    if (c9 != 'I' && c10 == 'Y' && std::fabs(previous - value) <= halfUnit) return r;
    if (c8 == 'I') value /= 25.4;
    if (c8 == 'M') value *= 25.4;
    if (!layout.bracketed) {
        r.error = 5;
        return r;
    }
    const size_t open = layout.open, close = layout.close;
    const char* address = f.data() + close + 1;
    const size_t addressSize = f.size() - close - 1;
    int li = (letterIndex >= 0 && letterIndex <= 25) ? letterIndex : 0;
    double rounded = RoundPlaces(value + FormatAddends[li], ADigits);
    if (c9 == 'I' && li >= 5 && li <= 20 && !IncrementalOff) FormatAddends[li] = value - rounded;
    char sign = 0;
    if (c6 == 'Y' && rounded > 0) sign = '+';
    if (c7 == 'Y' && rounded < 0) sign = '-';
    double v = std::fabs(rounded);
    const size_t zeroSize = close - open - 1;
    r.written = true;
    if (v <= halfUnit) {
        char* const out = TextBuffer(addressSize + 1 + zeroSize);
        char* p = Put(out, address, addressSize);
        if (sign) *p++ = sign;
        p = Put(p, f.data() + open + 1, zeroSize);  // the zero text
        r.text = std::string_view(out, static_cast<size_t>(p - out));
        r.kinds = layout.zeroKinds;
        return r;
    }
    v += halfUnit;
    const WholeDigits integer(v);
    const bool integerWritten = !(integer.IsZero() && c8 != 'B');
    const size_t integerSize = integerWritten ? integer.Size() : 0;
    if (static_cast<int>(integerSize) > maxLeft) {
        r.error = 115;
        r.written = false;
        r.neededDigits = static_cast<int>(integerSize);
        r.valueForDetail = v;
        return r;
    }
    const double fraction = v - FloorOf(v);
    const WholeDigits digits(fraction * TableTen(maxRight));
    // The sign and at most nine fill characters or digits on either side of the point.
    char* const out = TextBuffer(addressSize + 2 + std::max<size_t>(integerSize, 9) + DecimalPoint.size() +
                                 std::max<size_t>(digits.Size(), 9));
    char* p = Put(out, address, addressSize);
    // Besides the address, only the fill and the point can be other than plain.
    r.kinds = layout.addressKinds;
    if (c8 == 'B') {
        r.kinds |= kFill;
        // A blank-filled number carries its sign next to its digits, behind the fill (a sign
        // that ends the address goes there too).
        if (!sign && p > out && (p[-1] == '+' || p[-1] == '-')) sign = *--p;
        if (c6 == 'N' && rounded > 0) *p++ = FillPlaceholder;
        p = PutRepeated(p, minLeft, integerSize, FillPlaceholder);
        if (sign) *p++ = sign;
    } else {
        if (sign) *p++ = sign;
        p = PutRepeated(p, minLeft, integerSize, '0');
    }
    if (integerWritten) p = integer.Put(p);
    if (c5 == 'Y' && !(minRight == 0 && DecimalNotRequired && IsWhole(rounded))) {
        p = Put(p, DecimalPoint.data(), DecimalPoint.size());
        r.kinds |= KindsOf(DecimalPoint);
    }
    char* const fractionStart = p;
    if (maxRight >= 1 && digits.IsZero()) {
        // A whole number: its zeros after the point come down to the fewest the format keeps
        // (none are taken away where it keeps two or more).
        p = PutRepeated(p, minRight <= 1 ? minRight : maxRight, 0, '0');
    } else {
        if (maxRight >= 1) {
            p = PutRepeated(p, maxRight, digits.Size(), '0');
            p = digits.Put(p);
        }
        if (static_cast<int>(digits.Size()) >= minRight)
            while (p - fractionStart > minRight && p[-1] == '0') --p;
    }
    r.text = std::string_view(out, static_cast<size_t>(p - out));
    return r;
}

}  // namespace post
