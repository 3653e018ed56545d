/*
 * Checks the axis transform of NC programs in rising scope: one formatted number, then a program
 * text, then an editable document. Table rows pair an input with its settings and the exact
 * expected bytes, because untouched words, comments and line ends have to come through as they
 * were. Arcs are checked by exact text and also by geometry, where a small program reader works
 * out arc midpoints before and after a mirror without using the transform's own code. The document
 * tests check that a failed or cancelled run leaves the bytes alone and that a finished run is
 * taken back by one undo.
 */
#include "edit/tools/nc/axis_transform.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include <tuple>
#include <cmath>

namespace edit_tools {
namespace {

// Used where no value should exceed the allowed integer digits, so being called is itself the
// failure. It still returns true, the answer that lets the run go on, so the checks after the call
// are reached as well.
const FormatWarning kNeverAsked = [] {
    ADD_FAILURE() << "the format warning was asked";
    return true;
};

// The defaults write at least one and at most three decimals, and a half in the fourth goes away
// from zero: 1.2345 gives 1.235 and -1.0005 gives -1.001. The sign is decided after rounding, so
// -0.0004 is a plain 0.0 while -0.0005 still reaches -0.001.
TEST(FormatAxisValue, NumberFormatsOfTheWindow) {
    AxisSettings defaults;
    AxisSettings noPoint;
    noPoint.format.MinDecimals = 0;
    noPoint.format.SuppressDeci = true;
    // With no integer digit required, 0.5 loses its leading zero, but a value that is zero keeps
    // it and is written 0.0.
    AxisSettings bareFraction;
    bareFraction.format.MinIntDigits = 0;
    // Same MinDecimals as noPoint but without SuppressDeci: 12 keeps its bare point here and loses
    // it there.
    AxisSettings pointKept;
    pointKept.format.MinDecimals = 0;
    // HasMinus off drops the sign, so -2.5 is written 2,5 and can be told from +2,5 by the missing
    // plus alone. A value that rounds to zero gets no plus either.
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
        // A value that rounds to zero is written as a zero: no sign, the zero's own digits.
        {-1e-9, defaults, "0.0"},   {-3e-300, defaults, "0.0"},   {-0.0004, defaults, "0.0"},
        {0.0004, signs, "0,0"},     {-0.0, defaults, "0.0"},      {0, bareFraction, "0.0"},
        {-1e-9, bareFraction, "0.0"}, {-1e-9, padded, "000.000"}, {-1e-9, noPoint, "0"},
        {-0.0005, defaults, "-0.001"},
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
    AxisSettings oneDecimal;
    // -0.005 has a digit to show at three decimals but none at one, so the sign has to go together
    // with the digits.
    oneDecimal.format.MaxDecimals = 1;
    EXPECT_EQ(ExampleText(-0.005, oneDecimal), "0.0");
}

// A factor so small that every value rounds to zero writes each as the zero it is.
TEST(ApplyAxisTransform, AVanishingFactorWritesPlainZeros) {
    AxisSettings tiny;
    // -10.5 times 1e-300 is still a negative number, not zero, so a sign taken from the product
    // would give X-0.0. The sign must come from the rounded value.
    tiny.AxisFactor = 1e-300;
    const AxisResult r = ApplyAxisTransform("G01 X-10.5 Y3\r\nX0\r\n", tiny, kNeverAsked);
    ASSERT_EQ(r.outcome, AxisOutcome::Done);
    EXPECT_EQ(r.text, "G01 X0.0 Y0.0\r\nX0.0\r\n");
}

TEST(FormatAxisValue, TooManyIntegerDigitsAsks) {
    AxisSettings s;
    s.format.MaxIntDigits = 2;
    int asked = 0;
    double v = 123.4;
    std::string text;
    // The callback counts its calls and answers yes. 123.4 has three integer digits against a
    // limit of two, and after a yes it is written in full, not cut to the limit.
    EXPECT_TRUE(FormatAxisValue(v, s, false, [&] { return ++asked > 0; }, text));
    EXPECT_EQ(text, "123.4");
    EXPECT_FALSE(FormatAxisValue(v, s, false, [] { return false; }, text));
    // The text still held 123.4 from the accepted call, so the empty string shows that a refusal
    // clears it.
    EXPECT_EQ(text, "");
    EXPECT_EQ(asked, 1);
    // Two integer digits meet the limit exactly, which must not raise the question.
    v = 12.3;
    EXPECT_TRUE(FormatAxisValue(v, s, false, kNeverAsked, text));
}

// A letter is changed once per line: X1 Y2 X3 doubled gives X2.0 Y4.0 X3. Changed values take on
// the output format, while the later X3 keeps its own spelling. A letter with no number directly
// after it is passed over, and so is a lower-case one.
TEST(ApplyAxisTransform, FirstNumberAfterEachLetterOfEveryLine) {
    AxisSettings twice;
    twice.AxisFactor = 2;
    AxisSettings shiftX;
    // Blanks in the letter list are not letters; this list means X alone.
    shiftX.AxisLetters = " X ";
    shiftX.AxisOperation = ScaleAdd;
    // For ScaleAdd the factor is the amount added: X-5 becomes 95.0, and Y, which is not listed,
    // keeps even its unusual +.5.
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
        // Comments keep their text, however their words look.
        {"(PLATE 200X100 BURN) X5\r\n", twice, "(PLATE 200X100 BURN) X10.0\r\n"},
        {"G01 X5 ; X7 NOTE\r\n", twice, "G01 X10.0 ; X7 NOTE\r\n"},
        {"(OPEN X4\r\nX4\r\n", twice, "(OPEN X4\r\nX8.0\r\n"},  // a comment ends with its line
        {"", twice, ""},
    };
    for (const auto& c : cases) {
        const AxisResult r = ApplyAxisTransform(c.text, c.settings, kNeverAsked);
        EXPECT_EQ(r.outcome, AxisOutcome::Done) << c.text;
        EXPECT_EQ(r.text, c.expected) << c.text;
    }
}

// Settings with a factor of -1, which reverses an axis under multiplication and division alike.
// With ScaleAdd or ScaleSubtract the same -1 only shifts the values by one, which serves as the
// counterexample.
AxisSettings Mirror(const char* letters, short operation = ScaleMultiply) {
    AxisSettings s;
    s.AxisLetters = letters;
    s.AxisFactor = -1;
    s.AxisOperation = operation;
    return s;
}

// One reversed axis in the arc plane turns clockwise into counterclockwise; two cancel out, so XY
// keeps G02. The plane is modal and starts as G17: mirroring Z swaps the direction only once G18
// is in force, and a plane word counts for its own line too. The G word keeps its digits, G02
// becoming G03 and G3 becoming G2.
TEST(ApplyAxisTransform, AMirrorInOneAxisOfTheArcPlaneSwapsG02AndG03) {
    struct Case {
        const char* text;
        AxisSettings settings;
        const char* expected;
    } cases[] = {
        {"G02 X1 I1\r\nG3X2I1\r\n", Mirror("XI"), "G03 X-1.0 I-1.0\r\nG2X-2.0I-1.0\r\n"},
        {"G02 X1 Y1 I1 J0\r\n", Mirror("XYIJ"), "G02 X-1.0 Y-1.0 I-1.0 J0.0\r\n"},  // a half turn
        {"G02 Y1 J1\r\n", Mirror("YJ", ScaleDivide), "G03 Y-1.0 J-1.0\r\n"},
        {"G02 Z1 K1\r\n", Mirror("ZK"), "G02 Z-1.0 K-1.0\r\n"},  // Z is not in the G17 plane
        {"G18\r\nG02 Z1 K1\r\nG17 G02 X1\r\n", Mirror("ZK"), "G18\r\nG03 Z-1.0 K-1.0\r\nG17 G02 X1\r\n"},
        {"G02 X1 (G02 CW)\r\n", Mirror("X"), "G03 X-1.0 (G02 CW)\r\n"},
        // The offset of a mirrored axis follows it, once, whether listed or not.
        {"G02 X1 Y2 I1 J1\r\n", Mirror("X"), "G03 X-1.0 Y2 I-1.0 J1\r\n"},
        {"G03 X1 Y2 I1 J1\r\n", Mirror("Y", ScaleDivide), "G02 X1 Y-2.0 I1 J-1.0\r\n"},
        {"G18 G02 Z1 X2 K1 I1\r\n", Mirror("ZX"), "G18 G02 Z-1.0 X-2.0 K-1.0 I-1.0\r\n"},
        {"G20 G21 G02.1 X1\r\n", Mirror("X"), "G20 G21 G02.1 X-1.0\r\n"},  // no other G word changes
        {"G02 X1\r\n", Mirror("X", ScaleAdd), "G02 X0.0\r\n"},  // a shift mirrors nothing
    };
    for (const auto& c : cases) {
        const AxisResult r = ApplyAxisTransform(c.text, c.settings, kNeverAsked);
        EXPECT_EQ(r.text, c.expected) << c.text;
    }
    // The offset letters I, J and K in the list are not axes, so XIY mirrors X and Y.
    EXPECT_EQ(MirroredAxes(Mirror("XIY")), "XY");
    EXPECT_EQ(MirroredAxes(Mirror("XI", ScaleSubtract)), "");
    EXPECT_EQ(FollowingOffsets(Mirror("XIY")), "J");
    EXPECT_EQ(FollowingOffsets(Mirror("XYZ", ScaleAdd)), "");
}

// An independent reading of a program's arcs (absolute G17 programs with I and J centres):
// the point halfway along each arc, going the way its G02 or G03 says.
std::vector<std::pair<double, double>> ArcMidpoints(const std::string& program) {
    std::vector<std::pair<double, double>> mids;
    // Position and motion are modal and live outside the line loop: in the second program below,
    // X40 Y0 I0 J-20 has no G word and still turns as the G2 before it.
    double x = 0, y = 0;
    int motion = 0;
    for (size_t pos = 0; pos < program.size();) {
        size_t end = program.find('\n', pos);
        end = end == std::string::npos ? program.size() : end + 1;
        std::string line = program.substr(pos, end - pos);
        pos = end;
        // Comments go before any letter is read, or (PLATE 200X100 BURN) would count as a move to
        // X100. An unclosed bracket takes the rest of its line.
        for (size_t open; (open = line.find('(')) != std::string::npos;)
            line.erase(open, line.find(')', open) == std::string::npos ? std::string::npos : line.find(')', open) - open + 1);
        double nx = x, ny = y, i = 0, j = 0;
        for (size_t k = 0; k < line.size(); ++k) {
            const char letter = line[k];
            if (letter < 'A' || letter > 'Z') continue;
            char* after = nullptr;
            const double v = std::strtod(line.c_str() + k + 1, &after);
            // Other G words, such as G17 or G90, must leave the motion as it was.
            if (letter == 'G' && (v == 0 || v == 1 || v == 2 || v == 3)) motion = static_cast<int>(v);
            if (letter == 'X') nx = v;
            if (letter == 'Y') ny = v;
            if (letter == 'I') i = v;
            if (letter == 'J') j = v;
        }
        // Without a change of position there is no arc to measure. An M30 after a G3 lands here
        // with the motion still 3 and must not add a point.
        if ((motion == 2 || motion == 3) && (nx != x || ny != y)) {
            const double cx = x + i, cy = y + j, r = std::hypot(i, j);
            const double a0 = std::atan2(y - cy, x - cx), a1 = std::atan2(ny - cy, nx - cx);
            // The difference of two atan2 angles may have the wrong sign for the direction, and a
            // full turn then corrects it. G02 from (10,5) to (30,5) with I10 J0 has its centre at
            // (20,5) and runs from pi to 0: the sweep is -pi and the midpoint (20,15). Read as G03
            // the sweep becomes +pi and the midpoint (20,-5), which is how a missed swap shows.
            double sweep = a1 - a0;
            if (motion == 3 && sweep <= 0) sweep += 2 * M_PI;
            if (motion == 2 && sweep >= 0) sweep -= 2 * M_PI;
            mids.emplace_back(cx + r * std::cos(a0 + sweep / 2), cy + r * std::sin(a0 + sweep / 2));
        }
        // The end point becomes the next start only now, since the arc above needed the old
        // position.
        x = nx, y = ny;
    }
    return mids;
}

TEST(ApplyAxisTransform, AMirroredProgramCutsTheMirroredPart) {
    const char* programs[] = {
        "%\r\nO1001 (PLATE 200X100 BURN)\r\nN10 G90 G17\r\nN20 G00 X10. Y5.\r\n/N30 M08\r\n"
        "N40 G02 X30. Y5. I10. J0.\r\nN50 G01 Y20.\r\nN60 G03 X10. Y20. I-10. J0.\r\nN70 G1 Y5.\r\nN80 M30\r\n%\r\n",
        "G0 X0 Y0\nG2 X20 Y20 I20 J0\nX40 Y0 I0 J-20\nG3 X60 Y20 I20 J0 (SECOND ARC)\nM30\n",
    };
    std::vector<std::string> all(std::begin(programs), std::end(programs));
    // The demo part's program as Tolpost writes it: an arc whose X is modal.
    all.push_back(platform::testing::ReadTestData(std::string(TEST_DATA_DIR) + "/demo_plate.nc"));
    for (const std::string& program : all) {
        SCOPED_TRACE(program);
        const auto before = ArcMidpoints(program);
        // With no arcs found, the comparisons below would pass without comparing anything.
        ASSERT_FALSE(before.empty());
        // The letters of the axis alone mirror the part as well as with its offset.
        for (const auto& [letters, sx, sy] : {std::tuple{"XI", -1.0, 1.0}, std::tuple{"YJ", 1.0, -1.0},
                                              std::tuple{"X", -1.0, 1.0}, std::tuple{"Y", 1.0, -1.0},
                                              std::tuple{"XY", -1.0, -1.0}}) {
            const AxisResult r = ApplyAxisTransform(program, Mirror(letters), kNeverAsked);
            ASSERT_EQ(r.outcome, AxisOutcome::Done);
            const auto after = ArcMidpoints(r.text);
            // Must stop the test on a mismatch, as the loop indexes both lists with one counter.
            ASSERT_EQ(after.size(), before.size());
            for (size_t k = 0; k < after.size(); ++k) {
                EXPECT_NEAR(after[k].first, sx * before[k].first, 1e-6) << letters << " arc " << k;
                EXPECT_NEAR(after[k].second, sy * before[k].second, 1e-6) << letters << " arc " << k;
            }
        }
    }
}

TEST(ApplyAxisTransform, BadInputChangesNothing) {
    // The number with two points is on the second line, so the reported line shows that counting
    // starts at 1.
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
    // With Y alone in the list the faulty X value is no longer met. Y4 has one integer digit
    // against a limit of none, so the warning is asked, and its no ends the run.
    s.AxisLetters = "Y";
    s.format.MaxIntDigits = 0;
    EXPECT_EQ(TransformDocument(doc, s, [] { return false; }).outcome, AxisOutcome::Refused);
    // A factor that takes a coordinate beyond any number stops at that coordinate, named.
    AxisSettings huge;
    huge.AxisFactor = 1e300;
    toledit::ByteDocument big("G00 X2 Y3\r\nG01 X5 Y2000000000\r\n");
    const AxisResult tooLarge = TransformDocument(big, huge, [] { return true; });
    EXPECT_EQ(tooLarge.outcome, AxisOutcome::TooLarge);
    EXPECT_EQ(tooLarge.badLine, 2u);
    EXPECT_EQ(tooLarge.badLetter, 'Y');
    EXPECT_EQ(big.Bytes(), "G00 X2 Y3\r\nG01 X5 Y2000000000\r\n");
    // Checked after all the failed runs on this document, so one that wrote anything or left an
    // undo step behind would show here.
    EXPECT_EQ(doc.Bytes(), program);
    EXPECT_FALSE(doc.CanUndo());
}

TEST(ApplyAxisTransform, CancelLeavesTheDocumentAndTheRunIsOneUndoStep) {
    std::string program;
    // The program has to be long enough for the progress callback to be called at least twice, or
    // the cancel below would never happen.
    for (int n = 0; n < 3000; ++n) program += "G01 X" + std::to_string(n) + " Y1\r\n";
    toledit::ByteDocument doc(program);
    AxisSettings s;
    s.AxisFactor = 2;
    int steps = 0;
    EXPECT_EQ(TransformDocument(doc, s, kNeverAsked, [&](int) { return ++steps == 2; }).outcome,
              AxisOutcome::Cancelled);
    EXPECT_EQ(doc.Bytes(), program);
    EXPECT_EQ(TransformDocument(doc, s, kNeverAsked).outcome, AxisOutcome::Done);
    // Two full lines of 15 bytes and the start of the third, enough to show that values and line
    // ends are right.
    EXPECT_EQ(doc.Bytes().substr(0, 32), "G01 X0.0 Y2.0\r\nG01 X2.0 Y2.0\r\nG0");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Bytes(), program);
}

}  // namespace
}  // namespace edit_tools
