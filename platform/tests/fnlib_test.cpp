/*
 * Pins down the results of the fnlib helpers: geometry and rounding, the expression evaluator,
 * text replacement and tape codes. Most tests compare calls with fixed values. Rounding is also
 * compared bit for bit with a slower reference that works on decimal text, over a large set of
 * generated numbers.
 */
#include "platform/fnlib.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace fnlib;

namespace {

TEST(Fnlib, AnglesLengthsAndRounding) {
    EXPECT_DOUBLE_EQ(KFANG(1, 0), 0);
    EXPECT_DOUBLE_EQ(KFANG(0, 1), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(KFANG(0, -1), 3 * std::numbers::pi / 2);
    // Adding a full turn to so tiny a negative angle rounds to exactly 2 pi in a double, yet the
    // result has to stay below it.
    EXPECT_LT(KFANG(1, -1e-300), 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(KFRAD(3, 4), 5);
    EXPECT_DOUBLE_EQ(KFFR(16), 4);
    EXPECT_DOUBLE_EQ(KFFR(-1), 0);
    EXPECT_DOUBLE_EQ(KFMOD(370, 360), 10);
    EXPECT_DOUBLE_EQ(KFROUND(2.345, 2), 2.35);
    // Halves go away from zero, for negative values too.
    EXPECT_DOUBLE_EQ(KFROUND(-2.5, 0), -3);
    EXPECT_EQ(KFROUND(0.1 + 0.2, 5), KFROUND(0.3, 5));
    EXPECT_EQ(KFROUND(1.0000049, 5), KFROUND(1.0, 5));
    // A negative value that rounds to nothing gives plain zero, without a minus sign.
    EXPECT_FALSE(std::signbit(KFROUND(-0.000001, 3)));
    EXPECT_EQ(KFREMOVE("&File &Open", '&'), "File Open");
    EXPECT_EQ(KFBINARY(5), "00000101");
    EXPECT_FLOAT_EQ(static_cast<float>(KFROUND(KFABOUT(0), 2)), 1.2f);
}

// KFROUND as it was first written, all by the decimal text: the reference its shortcut must
// agree with bit for bit.
double RoundByTextReference(double value, int places) {
    // Infinities and NaN have no decimal digits to work on and come back unchanged.
    if (!std::isfinite(value)) return value;
    if (places < 0) places = 0;
    if (places > 15) places = 15;
    // DBL_MAX needs 309 digits before the point, and with the point, 24 decimals and the
    // terminator that makes 335 characters.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.24f", std::fabs(value));
    const std::string s = buf;
    const size_t dot = s.find('.');
    const std::string ip = s.substr(0, dot), fp = s.substr(dot + 1);
    // The first dropped digit alone decides. After the clamp its index is at most 15, well inside
    // the 24 decimals.
    const bool up = fp[static_cast<size_t>(places)] >= '5';
    std::string digits = ip + fp.substr(0, static_cast<size_t>(places));
    if (up) {
        // Carries through trailing nines. 9.96 at one place gives the digits 99, which become 00
        // and then 100 with the inserted 1.
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[static_cast<size_t>(i)];
    }
    // Computed after the carry, because the digits may have grown by one: 100 at one place splits
    // into 10 and 0.
    const size_t intLen = digits.size() - static_cast<size_t>(places);
    std::string text = digits.substr(0, intLen);
    if (places > 0) text += "." + digits.substr(intLen);
    double r = std::strtod(text.c_str(), nullptr);
    if (value < 0) r = -r;
    // Also turns a negative zero into a positive one, which the bitwise comparison would otherwise
    // report.
    return r == 0 ? 0.0 : r;
}

// Comparing bytes tells 0.0 from -0.0, which == would not. NaNs count as equal whatever their
// bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

TEST(Fnlib, RoundingAgreesWithTheDecimalTextBitForBit) {
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 random(20261216);
    // Includes signed zeros, subnormals, infinities and the region around 2^52, from which doubles
    // no longer have a fraction.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, -2.5, 2.345, 0.1 + 0.2, 0.3, 1.0000049,
                                  359.9995, 359.99949999999995, 360.0005, 0.0005, 0.00049999999999999999,
                                  1e-300, 5e-324, -5e-324, 1e-250, 1e-200, DBL_MIN, 4503599627370495.5,
                                  4503599627370496.0, 9007199254740993.0, 1e15 + 0.5, 1e16, 1e22, 1e300, DBL_MAX,
                                  -DBL_MAX, HUGE_VAL, -HUGE_VAL, std::nan("")};
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> exponent(-14, 18), placesOf(0, 15), wholeOf(0, 2000000);
    // Any magnitude, sign and number of places.
    for (int k = 0; k < 20000; ++k) {
        const double v = unit(random) * std::pow(10.0, exponent(random));
        values.push_back(random() & 1 ? -v : v);
    }
    // Decimal halves and their neighbours a few units of the last place away, where the text
    // decides; multiples of the places kept, as coordinates and angles of a drawing are.
    for (int k = 0; k < 20000; ++k) {
        const int p = placesOf(random);
        const double scale = std::pow(10.0, p);
        // For example, 234 with the added half at two places gives 234.5 / 100 = 2.345, a tie for
        // the rounding.
        double v = (wholeOf(random) + (k % 2 ? 0.5 : 0.0)) / scale;
        // Moves between three doubles down and three up, one neighbour at a time; zero leaves the
        // value as it is.
        for (int step = static_cast<int>(random() % 7) - 3; step != 0; step += step > 0 ? -1 : 1) {
            v = std::nextafter(v, step > 0 ? HUGE_VAL : -HUGE_VAL);
        }
        values.push_back(k % 3 ? v : -v);
    }
    for (int k = 0; k < 10000; ++k) values.push_back(wholeOf(random) * 0.001 + wholeOf(random) * 1e-9);
    for (const double v : values) {
        // The ends -1 and 16 lie outside the range the reference clamps to, so KFROUND has to
        // treat them as 0 and 15.
        for (int places = -1; places <= 16; ++places) {
            const double expected = RoundByTextReference(v, places);
            const double got = KFROUND(v, places);
            ASSERT_TRUE(SameBits(got, expected)) << std::setprecision(17) << "KFROUND(" << v << ", " << places << ") gave " << got
                                                 << " instead of " << expected;
        }
    }
}

TEST(Fnlib, RotateLeavesPointForZeroAngles) {
    double x = 3, y = 4;
    // Compared exactly: with the last two arguments zero, the 7 must not disturb even the last bit
    // of the point.
    KFDOROTATE(x, y, 7, 0, 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    KFDOROTATE(x, y, 0, std::numbers::pi / 2, 0);
    EXPECT_NEAR(x, -4, 1e-12);
    EXPECT_NEAR(y, 3, 1e-12);
}

TEST(Fnlib, ExpressionEvaluator) {
    // Entry 0 is PI and the letters follow from A at 1, which puts K at 11.
    ValueTable t{};
    t[0] = std::numbers::pi;
    t[1] = 10;  // A
    t[11] = 2;  // K
    // Powers group from the right, so 2^3^2 is 2^9 = 512, and a leading minus applies after the
    // power. Angles are in degrees here: sqr(16)+cos(60) is 4 + 0.5. A failed evaluation returns 0
    // with a positive status telling blank text, bad syntax, unbalanced brackets, division by
    // zero, overflow and the root of a negative number apart.
    struct { const char* text; double value; int status; } cases[] = {
        {"1+2*3", 7, 0}, {"(1+2)*3", 9, 0}, {"2^3^2", 512, 0}, {"-2^2", -4, 0}, {"--3", 3, 0},
        {"1.5e2", 150, 0}, {".5", 0.5, 0}, {" 7 / 2 ", 3.5, 0}, {"PI", std::numbers::pi, 0},
        {"a*k", 20, 0}, {"sqr(16)+cos(60)", 4.5, 0}, {"10-4-3", 3, 0},
        {"", 0, 1}, {"   ", 0, 1}, {"1+", 0, 2}, {"2x", 0, 2}, {"(1+2", 0, 3}, {"1+2)", 0, 3},
        {"1/0", 0, 4}, {"1/(2-2)", 0, 4}, {"sqr(-1)", 0, 6}, {"1e400", 0, 5}, {"q", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so a status that was never set fails the check.
        int16_t status = -1;
        std::string text = c.text;
        double v = KFRVAL(text, t, status);
        EXPECT_EQ(status, c.status);
        EXPECT_NEAR(v, c.value, 1e-9);
        EXPECT_EQ(text, c.text);
    }
}

TEST(Fnlib, DeepNestingIsRefusedNotACrash) {
    ValueTable t{};
    int16_t status = 0;
    // A run of signs is valid syntax, as --3 above shows, so it takes a limit on depth to refuse
    // this text.
    std::string text(100000, '-');
    text += "1";
    KFRVAL(text, t, status);
    EXPECT_GT(status, 0);
}

TEST(Fnlib, TextHelpers) {
    // Inserted text is not searched again; otherwise the new points would be replaced without end.
    EXPECT_EQ(REPLACEALL("a.b.c", ".", ".."), "a..b..c");
    EXPECT_EQ(REPLACEALL("aaa", "", "x"), "aaa");
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(FromEasyView(ToEasyView(all)), all);
    EXPECT_EQ(ToEasyView("G1\r\n"), "G1<13><10>");
    // A number that is no byte value and a bracket that is never closed stay as they are.
    EXPECT_EQ(FromEasyView("<999>x<"), "<999>x<");
}

// A character without a code is never dropped: the text is refused and the character named.
TEST(Fnlib, TapeCodesConvertWholeOrNotAtAll) {
    // Starts filled to show that a successful conversion clears it.
    std::string uncodable = "stale";
    const std::optional<std::string> eia = TOEIA(std::string("%\r\nG01 x-1.5\rN2\n\0", 17), uncodable);
    ASSERT_TRUE(eia);
    EXPECT_EQ(uncodable, "");
    std::string back;
    // Every line end is one block end; lower case punches as capitals; NUL is blank tape.
    EXPECT_EQ(TOISO(*eia, back), std::string("%\r\nG01 X-1.5\r\nN2\r\n\0", 19));
    EXPECT_EQ(back, "");
    struct Refused {
        std::string text;
        bool toEia;
        // The refused characters in order of byte value, not of appearance: ; comes before # in
        // the second text but after it here.
        std::string named;
    } cases[] = {
        {"#101=2.5\r\n", true, "#="},
        {"G1 X1 ; \xE9=#\r\n", true, "#;=\xE9"},
        {"G01", false, "0G"},  // an ISO text is no EIA tape ("1" is the EIA "/")
        {"\x61\x7E\x62\x80", false, "~"},
    };
    for (const Refused& c : cases) {
        std::string named;
        EXPECT_FALSE(c.toEia ? TOEIA(c.text, named) : TOISO(c.text, named)) << c.text;
        EXPECT_EQ(named, c.named) << c.text;
    }
}

}  // namespace
