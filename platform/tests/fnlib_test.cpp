#include "platform/fnlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace fnlib;

namespace {

TEST(Fnlib, AnglesLengthsAndRounding) {
    EXPECT_DOUBLE_EQ(KFANG(1, 0), 0);
    EXPECT_DOUBLE_EQ(KFANG(0, 1), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(KFANG(0, -1), 3 * std::numbers::pi / 2);
    EXPECT_LT(KFANG(1, -1e-300), 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(KFRAD(3, 4), 5);
    EXPECT_DOUBLE_EQ(KFFR(16), 4);
    EXPECT_DOUBLE_EQ(KFFR(-1), 0);
    EXPECT_DOUBLE_EQ(KFMOD(370, 360), 10);
    EXPECT_DOUBLE_EQ(KFROUND(2.345, 2), 2.35);
    EXPECT_DOUBLE_EQ(KFROUND(-2.5, 0), -3);
    EXPECT_EQ(KFROUND(0.1 + 0.2, 5), KFROUND(0.3, 5));
    EXPECT_EQ(KFROUND(1.0000049, 5), KFROUND(1.0, 5));
    EXPECT_FALSE(std::signbit(KFROUND(-0.000001, 3)));
    EXPECT_EQ(KFREMOVE("&File &Open", '&'), "File Open");
    EXPECT_EQ(KFBINARY(5), "00000101");
    EXPECT_FLOAT_EQ(static_cast<float>(KFROUND(KFABOUT(0), 2)), 1.2f);
}

TEST(Fnlib, RotateLeavesPointForZeroAngles) {
    double x = 3, y = 4;
    KFDOROTATE(x, y, 7, 0, 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    KFDOROTATE(x, y, 0, std::numbers::pi / 2, 0);
    EXPECT_NEAR(x, -4, 1e-12);
    EXPECT_NEAR(y, 3, 1e-12);
}

TEST(Fnlib, ExpressionEvaluator) {
    ValueTable t{};
    t[0] = std::numbers::pi;
    t[1] = 10;  // A
    t[11] = 2;  // K
    struct { const char* text; double value; int status; } cases[] = {
        {"1+2*3", 7, 0}, {"(1+2)*3", 9, 0}, {"2^3^2", 512, 0}, {"-2^2", -4, 0}, {"--3", 3, 0},
        {"1.5e2", 150, 0}, {".5", 0.5, 0}, {" 7 / 2 ", 3.5, 0}, {"PI", std::numbers::pi, 0},
        {"a*k", 20, 0}, {"sqr(16)+cos(60)", 4.5, 0}, {"10-4-3", 3, 0},
        {"", 0, 1}, {"   ", 0, 1}, {"1+", 0, 2}, {"2x", 0, 2}, {"(1+2", 0, 3}, {"1+2)", 0, 3},
        {"1/0", 0, 4}, {"1/(2-2)", 0, 4}, {"sqr(-1)", 0, 6}, {"1e400", 0, 5}, {"q", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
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
    std::string text(100000, '-');
    text += "1";
    KFRVAL(text, t, status);
    EXPECT_GT(status, 0);
}

TEST(Fnlib, TextHelpers) {
    EXPECT_EQ(REPLACEALL("a.b.c", ".", ".."), "a..b..c");
    EXPECT_EQ(REPLACEALL("aaa", "", "x"), "aaa");
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(FromEasyView(ToEasyView(all)), all);
    EXPECT_EQ(ToEasyView("G1\r\n"), "G1<13><10>");
    EXPECT_EQ(FromEasyView("<999>x<"), "<999>x<");
    EXPECT_EQ(TOISO(TOEIA("G01 X-1.5\r\n")), "G01 X-1.5\r\n");
}

}  // namespace
