/*
 * Checks how numbers become text and how text becomes numbers, independent of the locale's decimal
 * sign. Fixed cases cover the picture format, the general form and the parsers, while
 * RoundedDecimal is compared with digits taken from printf. The parsers differ in strictness: Val
 * takes what it can from the start of a text, whereas IsNumeric and IsNumberField judge the text
 * as a whole.
 */
#include "platform/number_format.h"
#include "platform/testing/bad_number_fields.h"
#include "platform/numeric_locale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(NumberFormat, Pictures) {
    // A 0 in the picture forces a digit and a # allows one, so 2.5 gets no padding under 0.0###
    // but 10 still shows 10.0. The point stays even with no digit after it, as in "5.".
    struct { const char* picture; double value; const char* expected; } cases[] = {
        {"#######0.0###", 2.5, "2.5"},
        {"#######0.0###", -0.5, "-0.5"},
        {"#######0.0###", 10, "10.0"},
        {"#######0.0###", 1.23456, "1.2346"},
        {"#######0.0###", 1234567, "1234567.0"},
        {"#######0.0###", -0.00001, "0.0"},          // never "-0.0"
        {"#######0.0000", 12.3456789, "12.3457"},
        {"#######0.0###########", 1.0 / 3, "0.333333333333"},
        {"00", 15, "15"},
        {"00", 5, "05"},
        {"0", 2.5, "3"},                              // half away from zero
        {"0", -2.5, "-3"},
        {"#.##", 5, "5."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatPicture(c.picture, c.value), c.expected);
    }
}

TEST(NumberFormat, GeneralDecimalForm) {
    // Values that are not negative start with a blank in place of the sign, and the zero before
    // the point is dropped. Exponent form starts below .0001 and, with 15 digits, at 1E+15.
    struct { double value; int digits; const char* expected; } cases[] = {
        {0, 15, " 0"},
        {0.5, 15, " .5"},
        {-0.5, 15, "-.5"},
        {1000, 15, " 1000"},
        {12.25, 15, " 12.25"},
        {1.0 / 3, 15, " .333333333333333"},
        {0.0001, 15, " .0001"},
        {0.00001, 15, " 1E-05"},
        {-1.5e-7, 15, "-1.5E-07"},
        {1e15, 15, " 1E+15"},
        {999999999999999, 15, " 999999999999999"},
        {2.0 / 3, 7, " .6666667"},
        {0.1 + 0.2, 15, " .3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(StrNumber(c.value, c.digits), c.expected);
    }
    // The same form without the leading blank.
    EXPECT_EQ(NumberForm(-0.25), "-.25");
    EXPECT_EQ(NumberForm(7), "7");
}

TEST(NumberFormat, ValParsesTheLeadingNumber) {
    // Blanks between digits are skipped, so 1 2 3 reads as 123. A D works like E, &H reads
    // hexadecimal and &O octal. An exponent without digits is ignored, and a number too large for
    // a double gives 0.
    struct { const char* text; double expected; } cases[] = {
        {"", 0}, {"abc", 0}, {"12abc", 12}, {"  1 2 3", 123}, {"-.5", -0.5}, {"+3", 3},
        {"1e3", 1000}, {"1E", 1}, {"2.5D2", 250}, {"&H1F", 31}, {"&O17", 15}, {"1.2.3", 1.2},
        {"-", 0}, {".", 0}, {"1e999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Val(c.text), c.expected);
    }
}

TEST(NumberFormat, PointOnADesktopWithADecimalComma) {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    // A failed call leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no locale with a decimal comma installed";
    platform::UseCNumericLocale();  // what every program does after creating its application
    EXPECT_EQ(FormatPicture("#######0.0###", 2.5), "2.5");
    EXPECT_EQ(StrNumber(0.5), " .5");
    EXPECT_DOUBLE_EQ(Val("2.5"), 2.5);
    // The locale belongs to the whole process, so later tests would otherwise inherit this one.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberFormat, RoundedDecimalReadsTheSameDigitsAsPrintf) {
    // The 24 decimals printf shows, the text the rounding has always worked on.
    auto digitsOfPrintf = [](double magnitude) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.24f", magnitude);
        return std::string(buf);
    };
    std::mt19937_64 random(24);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<double> values = {0.0, 0.5, 2.5, 2.345, 0.1 + 0.2, 1e-300, 5e-324, 123456789.125, 1e22, 1e300, DBL_MAX};
    for (int k = 0; k < 20000; ++k) values.push_back(unit(random) * std::pow(10.0, exponent(random)));
    for (double v : values) {
        const std::string text = digitsOfPrintf(v);
        const size_t dot = text.find('.');
        // The largest value, 20, still leaves the deciding digit inside printf's 24 decimals.
        for (int places : {0, 1, 3, 5, 13, 20}) {
            // Rounded by hand from printf's digits: half away from zero on the digit after.
            std::string digits = text.substr(0, dot) + text.substr(dot + 1, static_cast<size_t>(places));
            if (text[dot + 1 + static_cast<size_t>(places)] >= '5') {
                size_t i = digits.size();
                while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
                // Reached when the digits were nothing but nines: 9.96 at one place has 99,
                // becomes 00 and then 100, and is split below as 10.0.
                if (i == 0) digits.insert(digits.begin(), '1');
                else ++digits[i - 1];
            }
            const size_t whole = digits.size() - static_cast<size_t>(places);
            const std::string expected = digits.substr(0, whole) + (places > 0 ? "." + digits.substr(whole) : "");
            ASSERT_EQ(RoundedDecimal(v, places), expected) << text << " at " << places;
        }
    }
}

TEST(NumberFormat, IsNumeric) {
    EXPECT_TRUE(IsNumeric(" 12.5 "));
    EXPECT_TRUE(IsNumeric("-3e2"));
    EXPECT_FALSE(IsNumeric(""));
    EXPECT_FALSE(IsNumeric("12a"));
    // The C library's own parser would accept this word as infinity.
    EXPECT_FALSE(IsNumeric("inf"));
}

// Val reads each of these as 0 or as its leading digits; a file's field must be refused.
TEST(NumberFormat, IsNumberFieldTakesTheWholeFieldOrNothing) {
    // Entries marked beyondRange are well formed and only too large or too small for a double, so
    // they still count as number fields.
    for (const auto& bad : platform::testing::BadNumberFields)
        EXPECT_EQ(IsNumberField(bad.text), bad.beyondRange) << bad.text;
    // Some of these mean something to Val, such as &H10 and the D exponent, but are refused here.
    for (const char* bad : {"12abc", "1e", "1e+", ".", "+", "1 2", "--1", "1..2", "e5", "&H10", "1d5"})
        EXPECT_FALSE(IsNumberField(bad)) << bad;
    // An empty or blank field passes, unlike with IsNumeric.
    for (const char* good : {"", "  ", "0", " -12.5 ", "+3", ".5", "5.", "-.5E-3", "1e400", "12\r\n", "\t7\t"})
        EXPECT_TRUE(IsNumberField(good)) << good;
}

}  // namespace
