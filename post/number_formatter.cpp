#include "post/number_formatter.h"


#include <algorithm>
#include <cmath>
#include <cstdio>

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
    double whole = std::floor(x);
    if (x - whole >= 0.5 - 1e-9) whole += 1;
    double r = whole / scale;
    if (r == 0) return 0.0;  // no negative zero
    return value < 0 ? -r : r;
}

namespace {
char At(const std::string& s, size_t i) { return i < s.size() ? s[i] : '\0'; }

std::string IntegerText(double v) {
    v = std::floor(v);
    if (v >= 0 && v < 1e15) {
        // The digits of a whole number, as to_string gives them, without its formatting call.
        char buf[20];
        char* end = buf + sizeof buf;
        char* p = end;
        auto n = static_cast<unsigned long long>(v);
        do {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        return std::string(p, end);
    }
    if (v < 9e18) return std::to_string(static_cast<long long>(v));
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}
}  // namespace

FormatResult NumberFormatter::Format(const std::string& f, double value, double previous, int letterIndex,
                                     double* zCurrent, int maxLeftOverride) {
    FormatResult r;
    int maxLeft = maxLeftOverride >= 0 ? maxLeftOverride : DigitValue(At(f, 0));
    int maxRight = DigitValue(At(f, 1));
    if (maxLeft == 0 && maxRight == 0 && letterIndex == 9) {
        ZEnabled = 0;
        if (zCurrent) *zCurrent = 0;
        return r;
    }
    int minLeft = DigitValue(At(f, 2)), minRight = DigitValue(At(f, 3));
    if (maxLeft < minLeft || maxRight < minRight) {
        r.error = 114;
        return r;
    }
    const char c5 = At(f, 4), c6 = At(f, 5), c7 = At(f, 6), c8 = At(f, 7), c9 = At(f, 8), c10 = At(f, 9);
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
    std::string lead = f.substr(close + 1);
    int li = (letterIndex >= 0 && letterIndex <= 25) ? letterIndex : 0;
    double rounded = RoundPlaces(value + FormatAddends[li], ADigits);
    if (c9 == 'I' && li >= 5 && li <= 20 && !IncrementalOff) FormatAddends[li] = value - rounded;
    if (c6 == 'Y' && rounded > 0) lead += '+';
    if (c7 == 'Y' && rounded < 0) lead += '-';
    double v = std::fabs(rounded);
    r.written = true;
    if (v <= halfUnit) {
        r.text = std::move(lead);
        r.text.append(f, open + 1, close - open - 1);  // the zero text
        return r;
    }
    v += halfUnit;
    std::string integerDigits = IntegerText(v);
    if (integerDigits == "0" && c8 != 'B') integerDigits.clear();
    if (static_cast<int>(integerDigits.size()) > maxLeft) {
        r.error = 115;
        r.written = false;
        r.neededDigits = static_cast<int>(integerDigits.size());
        r.valueForDetail = v;
        return r;
    }
    int counted = static_cast<int>(integerDigits.size());
    std::string fill;
    if (c8 == 'B') {
        if (c6 == 'N' && rounded > 0) fill.push_back(FillPlaceholder);
        if (!lead.empty() && (lead.back() == '+' || lead.back() == '-')) {
            integerDigits.insert(integerDigits.begin(), lead.back());
            lead.pop_back();
        }
    }
    for (int i = counted; i < minLeft; ++i) fill.push_back(c8 == 'B' ? FillPlaceholder : '0');
    lead += fill;
    lead += integerDigits;
    if (c5 == 'Y' && !(minRight == 0 && DecimalNotRequired && rounded == std::floor(rounded))) lead += DecimalPoint;
    double fraction = v - std::floor(v);
    std::string digits = IntegerText(fraction * PowerOfTen(maxRight));
    int fractionLength = static_cast<int>(digits.size());
    if (maxRight >= 1) {
        if (static_cast<int>(digits.size()) < maxRight) digits.insert(0, static_cast<size_t>(maxRight) - digits.size(), '0');
    } else
        digits.clear();
    if (fractionLength >= minRight)
        while (static_cast<int>(digits.size()) > minRight && !digits.empty() && digits.back() == '0') digits.pop_back();
    r.text = std::move(lead);
    r.text += digits;
    return r;
}

}  // namespace post
