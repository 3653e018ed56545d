/*
 * Checks the exact texts that numbers take in a program, the values and error codes of
 * expressions, and decimal rounding. The formatter tables send a format, a value and the previous
 * value through NumberFormatter and fold text, silence or an error into one string for comparison.
 * The formatter and evaluator tables build a new object for each row, because a formatter carries
 * rounding remainders and settings from call to call and an evaluator keeps its last condition.
 * Where one formatter serves several calls, their order is part of the test.
 */
#include "post/expression_evaluator.h"
#include "post/number_formatter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace post {
namespace {

struct FormatCase {
    const char* format;
    double value;
    // Matters to formats that drop an unchanged value or write a difference: 10 after 7.5 comes
    // out as X2.5 in one and 10.0004 after 10 as nothing in another.
    double previous;
    const char* expected;  // "-" : nothing written; "E114"/"E115": that post error
};

// Makes the formatter's fill character visible as "~", so that padding can be written in a plain
// literal and a missing or extra fill shows in the failure message.
std::string Show(std::string_view text) {
    std::string out;
    for (char c : text) out += c == FillPlaceholder ? std::string("~") : std::string(1, c);
    return out;
}

// The same value under neighbouring formats shows what a single flag changes. With three decimals
// 2.9996 rounds up to 3 and loses its zeros but keeps its point, X3., while 0.0004 rounds to
// nothing and takes the text in the brackets, X0.
TEST(NumberFormat, WorkedExamples) {
    const FormatCase cases[] = {
        {"4300YNYNNN(0)X", 12.5, 0, "X12.5"},
        {"4300YNYNNN(0)X", -0.75, 0, "X-.75"},
        {"4300YNYNNN(0)X", 2.9996, 0, "X3."},
        {"4300YNYNNN(0)X", 0.0004, 0, "X0"},
        {"4300YNYNNN(0)X", 12345, 0, "E115"},
        {"2430YNYNNN(0)X", 1, 0, "E114"},
        {"4310YNYNNN(0.)X", 0.25, 0, "X0.25"},
        {"4310YNYNNN(0.)X", 0, 0, "X0."},
        {"4303NNYNNN(0)X", 4.6, 0, "X4600"},
        {"4303NNYNNN(0)X", -4.6, 0, "X-4600"},
        {"4332YYYNNN(0)X", 3.25, 0, "X+003.25"},
        {"4332YYYNNN(0)X", 3, 0, "X+003.000"},
        {"4220YNYBNN(0)Y", 5.25, 0, "Y~~5.25"},
        {"4220YNYBNN(0)Y", -5.25, 0, "Y~-5.25"},
        {"4220YNYBNN(0)Y", 0.5, 0, "Y~~0.5"},
        {"4220YYYBNN(0)Y", 5.25, 0, "Y~+5.25"},
        {"4220YNYBNN(0)Y", 12.5, 0, "Y~12.5"},
        {"4300YNYINN(0)X", 25.4, 0, "X1."},
        {"4300YNYMNN(0)X", 1, 0, "X25.4"},
        {"7000NNNNNN(0):", 1234, 0, ":1234"},
        {"7311YNNNNN(0):", 12.5, 0, ":12.5"},
        {"7311YNNNNN(0):", 0.25, 0, ":0.25"},
        {"4300YNYNNY(0)X", 10.0004, 10, "-"},
        {"4300YNYNIY(0)X", 10, 7.5, "X2.5"},
        {"4300YNYNIY(0)X", 7.5004, 7.5, "-"},
        {"4300YNYNNN(0)X", -0.0004, 0, "X0"},
        {"4300YNYNNN(0)", 5, 0, "5."},
    };
    for (const auto& c : cases) {
        NumberFormatter f;
        f.ADigits = 3;
        f.ArcRoundFactor = 0.001;
        // The last argument picks the entry of FormatAddends that holds this word's rounding
        // remainder; a new formatter for each row keeps one row's remainder out of the next.
        FormatResult r = f.Format(c.format, c.value, c.previous, 7);
        // The error is looked at first, since a failed call also reports written as false and
        // would otherwise pass for a suppressed word.
        std::string got = r.error ? "E" + std::to_string(r.error) : r.written ? Show(r.text) : "-";
        EXPECT_EQ(got, c.expected) << c.format << " " << c.value;
    }
}

// The widening retry needs the digits the value takes, also past what a double holds exactly.
TEST(NumberFormat, TooWideValueNamesTheDigitsItNeeds) {
    // Digits are those before the point, without sign or fraction: -987654.5 needs 6. The value
    // 1e20 is a one and twenty zeros, so 21, more than a count based on a 64-bit integer could
    // reach.
    const struct {
        double value;
        int digits;
    } cases[] = {{12345, 5}, {-987654.5, 6}, {1e20, 21}};
    for (const auto& c : cases) {
        NumberFormatter f;
        f.ADigits = 3;
        FormatResult r = f.Format("4300YNYNNN(0)X", c.value, 0, 7);
        EXPECT_EQ(r.error, 115) << c.value;
        EXPECT_EQ(r.neededDigits, c.digits) << c.value;
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.text.empty());
    }
}

// Halves, negative zero, the tiny and the large through every count of decimals: the texts
// the formatter has always written for them, artefacts of the binary value included, since
// programs already made must come out byte for byte the same.
TEST(NumberFormat, AwkwardValuesKeepTheirTexts) {
    // 2.675 and 1.005 are stored slightly below the decimal they show, so two decimals give X2.67
    // and X1. and not the rounded-up texts. A negative value that rounds away can keep its sign,
    // as -0.5 does in X-0, while -0.0 itself gives X0.
    const double values[] = {0.5,     -0.5,     1.5,      2.5,  -2.5,    2.675,       1.005,       0.00005,    -0.00005,
                             0.000049, -0.0,    1e-300,   9.99995,     123456789.4, 999999999.9, 1e15,       -1234.56785};
    // Ties the columns to the values: an extra text in a row does not compile, but a short row
    // compiles and leaves null pointers at its end, so a new value needs a new text in each row.
    constexpr size_t kValues = sizeof values / sizeof values[0];
    // The second character of the format climbs from 0 to 9 decimals over the first ten rows.
    // ADigits of 4 still bounds the small values: -1234.56785 ends as X-1234.5679 even with nine
    // decimals, while large values show their binary tail.
    const struct {
        const char* format;
        std::array<const char*, kValues> expected;
    } rows[] = {
        {"9000YNYNNN(0)X", {"X0", "X-0", "X2.", "X3.", "X-3.", "X3.", "X1.", "X0", "X-0", "X0", "X0", "X0", "X10.", "X123456789.", "E115", "E115", "X-1235."}},
        {"9100YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.7", "X1.", "X0", "X-0", "X0", "X0", "X0", "X10.", "X123456789.4", "X999999999.9", "E115", "X-1234.6"}},
        {"9200YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.67", "X1.", "X0", "X-0", "X0", "X0", "X0", "X10.", "X123456789.4", "X999999999.9", "E115", "X-1234.57"}},
        {"9300YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.675", "X1.005", "X0", "X-0", "X0", "X0", "X0", "X10.", "X123456789.4", "X999999999.9", "E115", "X-1234.568"}},
        {"9400YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.675", "X1.005", "X.0001", "X-.0001", "X0", "X0", "X0", "X10.", "X123456789.4", "X999999999.9", "E115", "X-1234.5679"}},
        {"9500YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.675", "X1.005", "X.0001", "X-.0001", "X0", "X0", "X0", "X10.", "X123456789.4", "X999999999.9", "E115", "X-1234.5679"}},
        {"9600YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.675", "X1.005", "X.0001", "X-.0001", "X0", "X0", "X0", "X10.", "X123456789.4", "X999999999.9", "E115", "X-1234.5679"}},
        {"9700YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.675", "X1.005", "X.0001", "X-.0001", "X0", "X0", "X0", "X10.", "X123456789.4", "X999999999.8999999", "E115", "X-1234.5679"}},
        {"9800YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.675", "X1.005", "X.0001", "X-.0001", "X0", "X0", "X0", "X10.", "X123456789.4", "X999999999.89999997", "E115", "X-1234.5679"}},
        {"9900YNYNNN(0)X", {"X.5", "X-.5", "X1.5", "X2.5", "X-2.5", "X2.675", "X1.005", "X.0001", "X-.0001", "X0", "X0", "X0", "X10.", "X123456789.400000005", "X999999999.899999976", "E115", "X-1234.5679"}},
        {"9944YYYNNN(0.)X", {"X+0000.5000", "X-0000.5000", "X+0001.5000", "X+0002.5000", "X-0002.5000", "X+0002.6750", "X+0001.0050", "X+0000.0001", "X-0000.0001", "X0.", "X0.", "X0.", "X+0010.000000000", "X+123456789.400000005", "X+999999999.899999976", "E115", "X-1234.5679"}},
        {"3310YNYBNN(0)Y", {"Y~0.5", "Y-0.5", "Y~1.5", "Y~2.5", "Y-2.5", "Y~2.675", "Y~1.005", "Y0", "Y-0", "Y0", "Y0", "Y0", "Y~10.", "E115", "E115", "E115", "E115"}},
        {"9900NNYNNN(0)X", {"X5", "X-5", "X15", "X25", "X-25", "X2675", "X1005", "X0001", "X-0001", "X0", "X0", "X0", "X10", "X123456789400000005", "X999999999899999976", "E115", "X-12345679"}},
    };
    for (const auto& row : rows) {
        for (size_t i = 0; i < kValues; ++i) {
            NumberFormatter f;
            f.ADigits = 4;
            f.ArcRoundFactor = 0.0001;
            FormatResult r = f.Format(row.format, values[i], 0, 7);
            std::string got = r.error ? "E" + std::to_string(r.error) : r.written ? Show(r.text) : "-";
            EXPECT_EQ(got, row.expected[i]) << row.format << " " << values[i];
        }
    }
}

// Values no toolpath holds but an expression may make: the largest, the smallest, the
// infinities and not-a-number, in formats of every kind, with a long address and zero text.
TEST(NumberFormat, ValuesBeyondEveryFormatKeepTheirTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Too large a finite number is an error, yet infinities and not-a-number are written out as
    // words. Not-a-number compares unequal to everything, so the format that drops unchanged
    // values writes it too. The last two rows run past a hundred characters to catch a text cut at
    // a fixed length.
    const struct {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"9900YNYNNN(0)X", 1e300, "E115"},
        {"9900YNYNNN(0)X", -1e300, "E115"},
        {"9900YNYNNN(0)X", 1e-300, "X0"},
        {"9900YNYNNN(0)X", inf, "Xinf.00000-nan"},
        {"9900YNYNNN(0)X", -inf, "X-inf.00000-nan"},
        {"9900YNYNNN(0)X", nan, "Xnan.000000nan"},
        {"3310YNYBNN(0)Y", inf, "Y~inf.-nan"},
        {"3310YNYBNN(0)Y", nan, "Ynan.nan"},
        {"9944YYYNNN(0.)X", nan, "X0nan.000000nan"},
        {"9900YNYNIN(0)X", nan, "Xnan.000000nan"},
        {"9900YNYNNY(0)X", nan, "Xnan.000000nan"},
        {"4300YNYNNN(0)ADDRESS-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS-ADDRESS-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS-"
         "ADDRESS-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS", -12.5, "ADDRESS-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS-ADDRESS-LONGER-THAN-ANY-"
         "BUFFER-OF-A-FEW-WORDS-ADDRESS-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS-12.5"},
        {"4300YNYNNN(ZERO-TEXT-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS-ZERO-TEXT-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS-"
         "ZERO-TEXT-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS)Q", 0, "QZERO-TEXT-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS-ZERO-TEXT-LONGER-THAN"
         "-ANY-BUFFER-OF-A-FEW-WORDS-ZERO-TEXT-LONGER-THAN-ANY-BUFFER-OF-A-FEW-WORDS"},
    };
    for (const auto& c : cases) {
        NumberFormatter f;
        f.ADigits = 4;
        FormatResult r = f.Format(c.format, c.value, 0, 7);
        std::string got = r.error ? "E" + std::to_string(r.error) : r.written ? Show(r.text) : "-";
        EXPECT_EQ(got, c.expected) << c.format << " " << c.value;
    }
}

// One formatter writes a letter in whatever format the letter has at the time: a format that
// changed between two numbers (widened, forced, absolute) is read again.
TEST(NumberFormat, ALettersChangedFormatIsReadAgain) {
    NumberFormatter f;
    f.ADigits = 3;
    EXPECT_EQ(f.Format("4300YNYNNN(0)X", 1.25, 0, 7).text, "X1.25");
    // 1.25 is exact in binary, so this is a true half; it goes up to 1.3, where rounding halves to
    // even would give 1.2.
    EXPECT_EQ(f.Format("4100YNYNNN(0)X", 1.25, 0, 7).text, "X1.3");
    EXPECT_EQ(f.Format("4300YNYNNN(0)Q", 1.25, 0, 7).text, "Q1.25");
    // Equal value and previous value with the final Y flag: nothing is written, although the same
    // letter was written one call earlier.
    EXPECT_EQ(f.Format("4300YNYNNY(0)Q", 1.25, 1.25, 7).written, false);
    EXPECT_EQ(f.Format("4300YNYNNN", 1.25, 0, 7).error, 5);
    // A format that failed to read leaves nothing behind that spoils the next good one.
    EXPECT_EQ(f.Format("4300YNYNNN(0)X", 1.25, 0, 7).text, "X1.25");
}

// The same format text is used before and after each setting changes, so a formatter that
// remembers a parsed format must still apply the current settings. A point that is not required
// goes from whole numbers alone: 7 loses it, 7.5 does not.
TEST(NumberFormat, DecimalPointSettings) {
    NumberFormatter f;
    f.ADigits = 3;
    f.DecimalPoint = ",";
    EXPECT_EQ(f.Format("4300YNYNNN(0)X", 0.1, 0, 7).text, "X,1");
    f.DecimalPoint = ".";
    f.DecimalNotRequired = true;
    EXPECT_EQ(f.Format("4300YNYNNN(0)X", 7, 0, 7).text, "X7");
    EXPECT_EQ(f.Format("4300YNYNNN(0)X", 7.5, 0, 7).text, "X7.5");
}

TEST(NumberFormat, RoundingRemainderCarriesBetweenIncrementalOutputs) {
    NumberFormatter f;
    f.ADigits = 3;
    f.ArcRoundFactor = 0.001;
    const double values[] = {0.0004, 0.0008, 0.0012};
    const char* expected[] = {"X0", "X.001", "X0"};
    double previous = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.Format("4300YNYNIN(0)X", values[i], previous, 7).text, expected[i]) << i;
        // The exact position is passed on, not the written one; what rounding lost travels in the
        // formatter alone.
        previous = values[i];
    }
    EXPECT_NEAR(f.FormatAddends[7], 0.0004, 1e-12);
}

TEST(NumberFormat, EmptyZFormatSwitchesZOff) {
    NumberFormatter f;
    double z = 5;
    // The address of z lets the formatter clear the caller's value as well as its own ZEnabled.
    FormatResult r = f.Format("0000NNNNNN(0)Z", 3, 0, 9, &z);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(f.ZEnabled, 0);
    EXPECT_EQ(z, 0);
    // The same empty format before another letter still writes a zero, so the switching off
    // belongs to Z.
    EXPECT_EQ(f.Format("0000NNNNNN(0)Q", 0, 0, 7).text, "Q0");
    EXPECT_EQ(f.Format("4300YNYNNN", 1, 0, 7).error, 5);  // no ")"
}

struct ExprCase {
    const char* text;
    // Not compared when an error or a condition is expected.
    double result;
    int error = 0;
    double condition = -1;  // 0 or 1 when the expression is a comparison
};

// Some results differ from ordinary algebra and are fixed here as they are: 1+2*3 without outer
// brackets gives 3, and (SIN30*2) gives 0.5. Comparisons have a tolerance, as 0.0004 counts as
// greater than 0 and 0.00004 does not. INT goes down, so -2.5 becomes -3, and FCT takes fractions:
// 2.5 times 1.5 is 3.75.
TEST(Expression, FormsAndErrors) {
    const ExprCase cases[] = {
        {"(1+2)*3", 9},
        {"1+2*3", 3},
        {"((1+2)*(3+4))", 21},
        {"(2--3)", 5},
        {"(-2-3)", -5},
        {"(-5)", -5},
        {"((0.000001*3)+0)", 0.000003},
        {"(1E-05-2)", -1.99999},
        {"(0.0004>0)", 0, 0, 1},
        {"(0.00004>0)", 0, 0, 0},
        {"(2#3)", 0, 0, 1},
        {"(SIN30)", 0.5},
        {"(SIN30*2)", 0.5},
        {"(ATN(3/4))", 36.869897645844},
        {"(FCT5)", 120},
        {"(FCT0)", 1},
        {"(FCT2.5)", 3.75},
        {"(FCT33)", 0, 132},
        {"()", 0, 126},
        {"(SSI5)", 0, 126},
        {"(7/0)", 0, 142},
        {"(SQR(0-4))", 0, 5},
        {"(2^10)", 1024},
        {"(INT(0-2.5))", -3},
        {"(TRU2.99999)", 3},
        {"(ABS(0-4))", 4},
    };
    for (const auto& c : cases) {
        ExpressionEvaluator ev;
        ev.ADigits = 3;
        // Degrees per radian, which lets SIN30 mean thirty degrees and ATN(3/4) return 36.87.
        ev.AngleFactor = 180 / 3.14159265358979;
        double result = 0;
        bool comparison = false;
        int error = ev.Evaluate(c.text, result, comparison);
        EXPECT_EQ(error, c.error) << c.text;
        if (c.error) continue;
        // A comparison reports its truth through ConditionResult; the flag only says that the
        // expression was one.
        if (c.condition >= 0) {
            EXPECT_TRUE(comparison) << c.text;
            EXPECT_EQ(ev.ConditionResult, c.condition) << c.text;
        } else {
            EXPECT_NEAR(result, c.result, 1e-9) << c.text;
        }
    }
}

TEST(Expression, OperandsGoThroughTheResolver) {
    ExpressionEvaluator ev;
    // The resolver returns true with a value, or false with an error code, which Evaluate hands
    // back unchanged as its own result.
    ev.Resolve = [](const std::string& operand, double& value, int& error) {
        if (operand == "XA") {
            value = 4;
            return true;
        }
        if (operand == "QA") error = 125;
        return false;
    };
    double result = 0;
    bool comparison = false;
    EXPECT_EQ(ev.Evaluate("(XA*2)", result, comparison), 0);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(ev.Evaluate("(QA+1)", result, comparison), 125);
}

}  // namespace
}  // namespace post

namespace post {
namespace {

// Unlike the formatter's two-decimal text X2.67, RoundPlaces lifts 2.675 to 2.68 although the
// stored value lies just under the half, and treats the negative side the same way.
TEST(Rounding, HalvesAwayFromZeroAndBothSidesAlike) {
    struct Case {
        double value;
        int places;
        double expected;
    } cases[] = {{2.675, 2, 2.68}, {-2.675, 2, -2.68}, {0.0005, 3, 0.001}, {1.0004, 3, 1.0}, {-0.0004, 3, 0.0},
                 {123456.7895, 3, 123456.79}, {0.1 + 0.2, 1, 0.3}, {5, 0, 5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundPlaces(c.value, c.places), c.expected) << c.value;
    // Compared exactly, while the table allows a few units in the last place: values that round
    // alike must give the identical double.
    EXPECT_EQ(RoundPlaces(1.0004, 3), RoundPlaces(1.0001, 3));
    // Negative zero equals zero, so the table cannot see a leftover sign; this can.
    EXPECT_FALSE(std::signbit(RoundPlaces(-0.0004, 3)));
}

}  // namespace
}  // namespace post
