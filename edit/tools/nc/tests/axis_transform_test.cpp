#include "edit/tools/nc/axis_transform.h"

#include <gtest/gtest.h>

namespace edit_tools {
namespace {

const FormatWarning kNeverAsked = [] {
    ADD_FAILURE() << "the format warning was asked";
    return true;
};

TEST(FormatAxisValue, NumberFormatsOfTheWindow) {
    AxisSettings defaults;
    AxisSettings noPoint;
    noPoint.format.MinDecimals = 0;
    noPoint.format.SuppressDeci = true;
    AxisSettings bareFraction;
    bareFraction.format.MinIntDigits = 0;
    AxisSettings pointKept;
    pointKept.format.MinDecimals = 0;
    AxisSettings signs;
    signs.format.HasMinus = false;
    signs.format.HasPlus = true;
    signs.format.DecimalComma = true;
    AxisSettings padded;
    padded.format.MinIntDigits = 3;
    padded.format.MinDecimals = 3;
    struct Case {
        double value;
        const AxisSettings& settings;
        const char* expected;
    } cases[] = {
        {1.0, defaults, "1.0"},     {1.2345, defaults, "1.235"},  {-0.005, defaults, "-0.005"},
        {0.5, defaults, "0.5"},     {12.000, noPoint, "12"},      {0.5, bareFraction, ".5"},
        {12, pointKept, "12."},     {-2.5, signs, "2,5"},         {2.5, signs, "+2,5"},
        {1.5, padded, "001.500"},   {-1.0005, defaults, "-1.001"}, {0, defaults, "0.0"},
        {1e-9, defaults, "0.0"},    {123456789.25, padded, "123456789.250"},
    };
    for (const auto& c : cases) {
        double v = c.value;
        std::string text;
        ASSERT_TRUE(FormatAxisValue(v, c.settings, false, [] { return true; }, text));
        EXPECT_EQ(text, c.expected) << c.value;
    }
    EXPECT_EQ(ExampleText(1.2345, defaults), "1.235");
    AxisSettings twice;
    twice.AxisFactor = 2;
    EXPECT_EQ(ExampleText(1.0, twice), "1.0") << "the examples are never transformed";
}

TEST(FormatAxisValue, TooManyIntegerDigitsAsks) {
    AxisSettings s;
    s.format.MaxIntDigits = 2;
    int asked = 0;
    double v = 123.4;
    std::string text;
    EXPECT_TRUE(FormatAxisValue(v, s, false, [&] { return ++asked > 0; }, text));
    EXPECT_EQ(text, "123.4");
    EXPECT_FALSE(FormatAxisValue(v, s, false, [] { return false; }, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(asked, 1);
    v = 12.3;
    EXPECT_TRUE(FormatAxisValue(v, s, false, kNeverAsked, text));
}

TEST(ApplyAxisTransform, FirstNumberAfterEachLetterOfEveryLine) {
    AxisSettings twice;
    twice.AxisFactor = 2;
    AxisSettings shiftX;
    shiftX.AxisLetters = " X ";
    shiftX.AxisOperation = ScaleAdd;
    shiftX.AxisFactor = 100;
    AxisSettings halfZ;
    halfZ.AxisLetters = "Z";
    halfZ.AxisOperation = ScaleDivide;
    halfZ.AxisFactor = 2;
    struct Case {
        const char* text;
        const AxisSettings& settings;
        const char* expected;
    } cases[] = {
        {"G01 X10.5 Y-3 F200\r\n", twice, "G01 X21.0 Y-6.0 F200\r\n"},
        {"X1 Y2 X3\r\n", twice, "X2.0 Y4.0 X3\r\n"},
        {"G00 X1\nG01 X2\n", twice, "G00 X2.0\nG01 X4.0\n"},   // LF line ends
        {"G00 X1\rG01 X2\r", twice, "G00 X2.0\rG01 X4.0\r"},   // CR line ends
        {"G00 X1\r\nG01 X2", twice, "G00 X2.0\r\nG01 X4.0"},   // no line end after the last
        {"(MAX X) x5 XY Y\r\n", twice, "(MAX X) x5 XY Y\r\n"}, // no number after the letter
        {"G01 X-5 Y+.5\r\n", shiftX, "G01 X95.0 Y+.5\r\n"},
        {"Z-3,7\r\n", halfZ, "Z-1.5\r\n"},                      // a comma ends the value
        {"G01 F200\r\n", twice, "G01 F200\r\n"},
        {"", twice, ""},
    };
    for (const auto& c : cases) {
        const AxisResult r = ApplyAxisTransform(c.text, c.settings, kNeverAsked);
        EXPECT_EQ(r.outcome, AxisOutcome::Done) << c.text;
        EXPECT_EQ(r.text, c.expected) << c.text;
    }
}

TEST(ApplyAxisTransform, BadInputChangesNothing) {
    const std::string program = "G00 X1\r\nG01 X1.2.3 Y4\r\n";
    AxisSettings s;
    toledit::ByteDocument doc(program);
    const AxisResult twoPoints = TransformDocument(doc, s, kNeverAsked);
    EXPECT_EQ(twoPoints.outcome, AxisOutcome::TwoDecimalPoints);
    EXPECT_EQ(twoPoints.badLine, 2u);
    EXPECT_EQ(twoPoints.badLetter, 'X');
    s.AxisOperation = ScaleDivide;
    s.AxisFactor = 0;
    EXPECT_EQ(TransformDocument(doc, s, kNeverAsked).outcome, AxisOutcome::DivideByZero);
    s.AxisFactor = 1;
    s.AxisLetters = "  ";
    EXPECT_EQ(TransformDocument(doc, s, kNeverAsked).outcome, AxisOutcome::NoLetters);
    s.AxisLetters = "Y";
    s.format.MaxIntDigits = 0;
    EXPECT_EQ(TransformDocument(doc, s, [] { return false; }).outcome, AxisOutcome::Refused);
    EXPECT_EQ(doc.Bytes(), program);
    EXPECT_FALSE(doc.CanUndo());
}

TEST(ApplyAxisTransform, CancelLeavesTheDocumentAndTheRunIsOneUndoStep) {
    std::string program;
    for (int n = 0; n < 3000; ++n) program += "G01 X" + std::to_string(n) + " Y1\r\n";
    toledit::ByteDocument doc(program);
    AxisSettings s;
    s.AxisFactor = 2;
    int steps = 0;
    EXPECT_EQ(TransformDocument(doc, s, kNeverAsked, [&](int) { return ++steps == 2; }).outcome,
              AxisOutcome::Cancelled);
    EXPECT_EQ(doc.Bytes(), program);
    EXPECT_EQ(TransformDocument(doc, s, kNeverAsked).outcome, AxisOutcome::Done);
    EXPECT_EQ(doc.Bytes().substr(0, 32), "G01 X0.0 Y2.0\r\nG01 X2.0 Y2.0\r\nG0");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Bytes(), program);
}

}  // namespace
}  // namespace edit_tools
