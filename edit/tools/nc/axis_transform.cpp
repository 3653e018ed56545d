#include "edit/tools/nc/axis_transform.h"

#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdlib>

namespace edit_tools {
namespace {
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '+'; }

// |r| as plain decimal text with up to 15 significant digits and never an exponent: the
// integer part (empty below 1) and the digits after the point (empty for a whole number).
void PlainDecimal(double r, std::string& integer, std::string& decimals) {
    integer.clear();
    decimals.clear();
    r = std::fabs(r);
    if (r == 0) {
        integer = "0";
        return;
    }
    // The same text as printf's "%.14e", without the cost of the locale-aware printf path,
    // which was most of a transform's time.
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf - 1, r, std::chars_format::scientific, 14);
    *written.ptr = '\0';
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, buf + 16);
    const int exponent = std::atoi(buf + 17);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (exponent >= 0) {
        const size_t intLength = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intLength) {
            integer = digits + std::string(intLength - digits.size(), '0');
        } else {
            integer = digits.substr(0, intLength);
            decimals = digits.substr(intLength);
        }
    } else {
        decimals = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
}

int Whole(int n) { return std::max(0, n); }

// The arc plane, as G17, G18 and G19 choose it; G17 until a program says otherwise.
struct ArcPlane {
    char first = 'X', second = 'Y';
};

// The whole number of the G word at g ("G2", "G02", "G17"), or -1 for a G word with a
// decimal part or without digits.
int GWordNumber(std::string_view line, size_t g, size_t& digitsEnd) {
    size_t i = g + 1;
    int value = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && value < 1000) value = value * 10 + (line[i++] - '0');
    digitsEnd = i;
    if (i == g + 1 || (i < line.size() && line[i] == '.')) return -1;
    return value;
}

// The plane words of a line set the plane for it and for the lines after it.
void TakePlane(std::string_view line, ArcPlane& plane) {
    for (size_t g = FindAddress(line, 'G'); g != std::string_view::npos; g = FindAddress(line, 'G', g + 1)) {
        size_t end = 0;
        switch (GWordNumber(line, g, end)) {
        case 17: plane = {'X', 'Y'}; break;
        case 18: plane = {'Z', 'X'}; break;
        case 19: plane = {'Y', 'Z'}; break;
        default: break;
        }
    }
}

// G02 becomes G03 and G03 G02, written with as many digits as before.
void SwapArcDirections(std::string& line) {
    for (size_t g = FindAddress(line, 'G'); g != std::string::npos; g = FindAddress(line, 'G', g + 1)) {
        size_t end = 0;
        const int n = GWordNumber(line, g, end);
        if (n == 2 || n == 3) line[end - 1] = n == 2 ? '3' : '2';
    }
}
}  // namespace

bool Mirrors(const AxisSettings& settings, char axis) {
    const bool negative = (settings.AxisOperation == ScaleMultiply || settings.AxisOperation == ScaleDivide) &&
                          settings.AxisFactor < 0;
    return negative && settings.AxisLetters.find(axis) != std::string::npos;
}

std::string MirroredAxes(const AxisSettings& settings) {
    std::string axes;
    for (char axis : {'X', 'Y', 'Z'})
        if (Mirrors(settings, axis)) axes += axis;
    return axes;
}

std::string FollowingOffsets(const AxisSettings& settings) {
    std::string offsets;
    for (const char axis : MirroredAxes(settings)) {
        const char offset = static_cast<char>('I' + (axis - 'X'));
        if (settings.AxisLetters.find(offset) == std::string::npos) offsets += offset;
    }
    return offsets;
}

bool FormatAxisValue(double& v, const AxisSettings& settings, bool exampleMode, const FormatWarning& warn,
                     std::string& text) {
    const AxisFormat& f = settings.format;
    const int maxInt = Whole(f.MaxIntDigits), minInt = Whole(f.MinIntDigits);
    const int maxDec = Whole(f.MaxDecimals), minDec = Whole(f.MinDecimals);
    const std::string separator = f.SuppressDeci ? "" : f.DecimalComma ? "," : ".";
    if (!exampleMode) {
        switch (settings.AxisOperation) {
        case ScaleAdd: v += settings.AxisFactor; break;
        case ScaleSubtract: v -= settings.AxisFactor; break;
        case ScaleMultiply: v *= settings.AxisFactor; break;
        case ScaleDivide: v /= settings.AxisFactor; break;
        default: break;
        }
    }
    if (!std::isfinite(v)) {
        text.clear();
        return false;
    }
    // Rounding half away from zero to the decimals kept.
    const double half = 0.5 * std::pow(10.0, -maxDec);
    const double r = v > 0 ? v + half : v < 0 ? v - half : v;
    std::string integer, decimals;
    PlainDecimal(r, integer, decimals);
    if (decimals.size() > static_cast<size_t>(maxDec)) decimals.resize(static_cast<size_t>(maxDec));
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    // A value that rounds to zero is written as a zero is, without a sign: "X-0.0" would
    // read as a value the machine never moves to.
    const bool zero = decimals.empty() && integer.find_first_not_of('0') == std::string::npos;
    if (zero) integer = "0";
    if (!exampleMode && integer.size() > static_cast<size_t>(maxInt) && warn && !warn()) {
        text.clear();
        return false;
    }
    while (integer.size() < static_cast<size_t>(std::min(maxInt, minInt))) integer.insert(integer.begin(), '0');
    while (decimals.size() < static_cast<size_t>(std::min(maxDec, minDec))) decimals += '0';
    text.clear();
    if (!zero && v < 0 && f.HasMinus) text = "-";
    else if (!zero && v > 0 && f.HasPlus) text = "+";
    text += integer + separator + decimals;
    return true;
}

std::string ExampleText(double value, const AxisSettings& settings) {
    std::string text;
    FormatAxisValue(value, settings, true, {}, text);
    return text;
}

AxisResult ApplyAxisTransform(std::string_view text, const AxisSettings& settings, const FormatWarning& warn,
                              const ToolStep& step) {
    AxisResult result;
    std::string letters;
    for (char c : settings.AxisLetters)
        if (c != ' ') letters += c;
    // A swapped arc keeps its radius only when its centre is mirrored with its end point.
    if (!letters.empty()) letters += FollowingOffsets(settings);
    if (letters.empty()) {
        result.outcome = AxisOutcome::NoLetters;
        return result;
    }
    if (settings.AxisOperation == ScaleDivide && settings.AxisFactor == 0) {
        result.outcome = AxisOutcome::DivideByZero;
        return result;
    }
    std::string& out = result.text;
    out.reserve(text.size() + text.size() / 4);
    StepThrottle throttle(step, text.size());
    std::string line, formatted;
    size_t lineNumber = 0;
    ArcPlane plane;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = LineEndAfter(text, pos);
        line.assign(text.substr(pos, end - pos));
        ++lineNumber;
        // A mirror in one axis of the arc plane turns every arc the other way round; in both
        // axes (a half turn) the arcs keep their direction.
        TakePlane(line, plane);
        if (Mirrors(settings, plane.first) != Mirrors(settings, plane.second)) SwapArcDirections(line);
        for (char letter : letters) {
            // The line end never belongs to a number, whether CR LF, LF, CR or none.
            const size_t content = ContentLength(line);
            const size_t f = FindAddress(line, letter);
            if (f == std::string::npos || f + 1 >= content || !IsNumberChar(line[f + 1])) continue;
            size_t stop = f + 1;
            while (stop < content && IsNumberChar(line[stop])) ++stop;
            const std::string number = line.substr(f + 1, stop - f - 1);
            // "1.2.3" is no number: writing one value for it would lose the rest.
            if (std::count(number.begin(), number.end(), '.') > 1) {
                result = AxisResult{AxisOutcome::TwoDecimalPoints, {}, lineNumber, letter};
                return result;
            }
            double value = platform::Val(number.substr(0, number.find(',')));
            if (!FormatAxisValue(value, settings, false, warn, formatted)) {
                const AxisOutcome why = std::isfinite(value) ? AxisOutcome::Refused : AxisOutcome::TooLarge;
                result = AxisResult{why, {}, lineNumber, letter};
                return result;
            }
            line.replace(f + 1, stop - f - 1, formatted);
        }
        out += line;
        pos = end;
        if (throttle(pos)) {
            result = AxisResult{AxisOutcome::Cancelled, {}, 0, 0};
            return result;
        }
    }
    return result;
}

AxisResult TransformDocument(toledit::ByteDocument& doc, const AxisSettings& settings, const FormatWarning& warn,
                             const ToolStep& step) {
    AxisResult result = ApplyAxisTransform(doc.Bytes(), settings, warn, step);
    if (result.outcome == AxisOutcome::Done) {
        const size_t caret = doc.SelStart();
        PutToolResult(doc, std::move(result.text), caret);
        result.text.clear();
    }
    return result;
}

}  // namespace edit_tools
