#include "post/number_formatter.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace post {


double PowerOfTen(int n) {
    static const double table[] = {1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5,
                                   1e-4,  1e-3,  1e-2,  1e-1,  1,     1e1,   1e2,  1e3,  1e4,  1e5,  1e6,
                                   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13, 1e14, 1e15};
    if (n < -15 || n > 15) return std::pow(10.0, n);
    return table[n + 15];
}

double RoundPlaces(double value, int places) {
    if (!std::isfinite(value)) return value;
    places = std::clamp(places, 0, 15);
    const double scale = PowerOfTen(places);
    double x = std::fabs(value) * scale;
    if (x >= 4e15) return value;  // no digits left to round away
    // x is not negative and below 4e15, so dropping its fraction is its floor.
    double whole = static_cast<double>(static_cast<long long>(x));
    if (x - whole >= 0.5 - 1e-9) whole += 1;
    double r = whole / scale;
    if (r == 0) return 0.0;  // no negative zero
    return value < 0 ? -r : r;
}

namespace {
// The digits of the whole part of a value of 0 or more, as "%.0f" writes them (also "inf" and
// "nan"); below 1e15, which covers every value a format can write, without the formatting call.
class WholeDigits {
public:
    explicit WholeDigits(double v) {
        if (v >= 0 && v < 1e15) {
            auto n = static_cast<unsigned long long>(v);  // drops the fraction, as floor would
            char* p = text_ + sizeof text_;
            do {
                *--p = static_cast<char>('0' + n % 10);
                n /= 10;
            } while (n != 0);
            view_ = std::string_view(p, static_cast<size_t>(text_ + sizeof text_ - p));
        } else {
            const int size = std::snprintf(text_, sizeof text_, "%.0f", std::floor(v));
            view_ = std::string_view(text_, static_cast<size_t>(std::clamp(size, 0, static_cast<int>(sizeof text_) - 1)));
        }
    }
    std::string_view View() const { return view_; }

private:
    char text_[320];  // the largest double has 309 digits
    std::string_view view_;
};

size_t Shortfall(int wanted, size_t have) {
    return wanted > static_cast<int>(have) ? static_cast<size_t>(wanted) - have : 0;
}
}  // namespace

// The text is built in place in the result: address, sign, fill, digits, point, fraction.
FormatResult NumberFormatter::Format(const std::string& f, double value, double previous, int letterIndex,
                                     double* zCurrent, int maxLeftOverride) {
    FormatResult r;
    char c[10] = {};  // the format's first ten positions; '\0' past its end
    f.copy(c, sizeof c);
    int maxLeft = maxLeftOverride >= 0 ? maxLeftOverride : DigitValue(c[0]);
    int maxRight = DigitValue(c[1]);
    if (maxLeft == 0 && maxRight == 0 && letterIndex == 9) {
        ZEnabled = 0;
        if (zCurrent) *zCurrent = 0;
        return r;
    }
    int minLeft = DigitValue(c[2]), minRight = DigitValue(c[3]);
    if (maxLeft < minLeft || maxRight < minRight) {
        r.error = 114;
        return r;
    }
    const char c5 = c[4], c6 = c[5], c7 = c[6], c8 = c[7], c9 = c[8], c10 = c[9];
    if (c9 == 'I') {
        value -= previous;
        if (c10 == 'Y' && -ArcRoundFactor < value && value < ArcRoundFactor) return r;
    }
    const double halfUnit = PowerOfTen(-maxRight) / 2;
    if (c9 != 'I' && c10 == 'Y' && std::fabs(previous - value) <= halfUnit) return r;
    if (c8 == 'I') value /= 25.4;
    if (c8 == 'M') value *= 25.4;
    size_t open = f.find('('), close = f.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        r.error = 5;
        return r;
    }
    std::string& text = r.text;
    text.assign(f, close + 1);  // the address
    int li = (letterIndex >= 0 && letterIndex <= 25) ? letterIndex : 0;
    double rounded = RoundPlaces(value + FormatAddends[li], ADigits);
    if (c9 == 'I' && li >= 5 && li <= 20 && !IncrementalOff) FormatAddends[li] = value - rounded;
    if (c6 == 'Y' && rounded > 0) text += '+';
    if (c7 == 'Y' && rounded < 0) text += '-';
    double v = std::fabs(rounded);
    r.written = true;
    if (v <= halfUnit) {
        text.append(f, open + 1, close - open - 1);  // the zero text
        return r;
    }
    v += halfUnit;
    const WholeDigits integer(v);
    std::string_view integerDigits = integer.View();
    if (integerDigits == "0" && c8 != 'B') integerDigits = {};
    if (static_cast<int>(integerDigits.size()) > maxLeft) {
        r.error = 115;
        r.written = false;
        r.text.clear();
        r.neededDigits = static_cast<int>(integerDigits.size());
        r.valueForDetail = v;
        return r;
    }
    // A blank-filled number carries its sign next to its digits, behind the fill.
    char sign = 0;
    if (c8 == 'B') {
        if (!text.empty() && (text.back() == '+' || text.back() == '-')) {
            sign = text.back();
            text.pop_back();
        }
        if (c6 == 'N' && rounded > 0) text.push_back(FillPlaceholder);
    }
    text.append(Shortfall(minLeft, integerDigits.size()), c8 == 'B' ? FillPlaceholder : '0');
    if (sign) text.push_back(sign);
    text += integerDigits;
    if (c5 == 'Y' && !(minRight == 0 && DecimalNotRequired && rounded == std::floor(rounded))) text += DecimalPoint;
    double fraction = v - std::floor(v);
    const WholeDigits fractionDigits(fraction * PowerOfTen(maxRight));
    const std::string_view digits = fractionDigits.View();
    const size_t fractionStart = text.size();
    if (maxRight >= 1) {
        text.append(Shortfall(maxRight, digits.size()), '0');
        text += digits;
    }
    if (static_cast<int>(digits.size()) >= minRight)
        while (static_cast<int>(text.size() - fractionStart) > minRight && text.back() == '0') text.pop_back();
    return r;
}

}  // namespace post
