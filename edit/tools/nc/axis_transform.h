#pragma once
// The axis transform: the first number after each chosen address letter of every line is
// added to, reduced by, multiplied or divided by a factor and written back in the window's
// number format. Comments keep their text; a mirror in one axis of the arc plane swaps G02
// and G03 and a mirrored axis takes its centre offset along, so the arcs still run the way
// the part is cut.
#include "edit/tools/nc/tool_document.h"

#include <functional>
#include <string>
#include <string_view>

namespace edit_tools {

enum AxisOperationCode : short { ScaleAdd = 1, ScaleSubtract = 2, ScaleMultiply = 3, ScaleDivide = 4 };

struct AxisFormat {
    int MaxIntDigits = 4;
    int MinIntDigits = 1;
    int MaxDecimals = 3;
    int MinDecimals = 1;
    bool DecimalComma = false;  // "Comma" instead of "Decimal Point"
    bool SuppressDeci = false;
    bool HasMinus = true;
    bool HasPlus = false;
};

struct AxisSettings {
    std::string AxisLetters = "XY";
    double AxisFactor = 1;
    short AxisOperation = ScaleMultiply;
    AxisFormat format;
};

// Asked when a value has more integer digits than the format allows: true (OK) writes them
// all, false (Cancel) refuses the transform.
using FormatWarning = std::function<bool()>;

// The value v changed by the operation (not in example mode) and written in the format;
// false when the user refused the warning, or when v became too large for any number.
bool FormatAxisValue(double& v, const AxisSettings& settings, bool exampleMode, const FormatWarning& warn,
                     std::string& text);
// The window's four example values (1.0, 1.2345, -0.005, 0.5) in the format, unchanged.
std::string ExampleText(double value, const AxisSettings& settings);

// Whether the settings mirror an axis (X, Y or Z): its letter is among the letters and the
// factor multiplies or divides by a negative number.
bool Mirrors(const AxisSettings& settings, char axis);
// The mirrored axes, in the order X, Y, Z; empty when none is.
std::string MirroredAxes(const AxisSettings& settings);
// The arc centre offsets (I, J, K) of the mirrored axes (X, Y, Z) that the letters leave
// out: the transform changes them with their axes, as if they were among the letters, so
// that every arc keeps its centre on the mirrored part.
std::string FollowingOffsets(const AxisSettings& settings);

// TooLarge: a value the operation takes beyond any number (a factor such as 1e300 on a
// large coordinate); badLine and badLetter name it.
enum class AxisOutcome { Done, NoLetters, Refused, Cancelled, DivideByZero, TwoDecimalPoints, TooLarge };
struct AxisResult {
    AxisOutcome outcome = AxisOutcome::Done;
    std::string text;    // the new text when Done
    size_t badLine = 0;  // 1-based line of a number with two decimal points
    char badLetter = 0;
};

AxisResult ApplyAxisTransform(std::string_view text, const AxisSettings& settings, const FormatWarning& warn,
                              const ToolStep& step = {});
// The transform applied to a document: it takes the new text in one undo step when Done.
AxisResult TransformDocument(toledit::ByteDocument& doc, const AxisSettings& settings, const FormatWarning& warn,
                             const ToolStep& step = {});

}  // namespace edit_tools
