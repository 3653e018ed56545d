// Which cuts of a toolpath come after a closed cut whose outline holds them.
#include "draw/paths/toolpath/cut_order.h"

#include <gtest/gtest.h>

#include <string>

namespace draw {
namespace {

std::string Rapid(double x, double y) { return "0\r\n41 " + std::to_string(x) + " " + std::to_string(y) + " 0 0\r\n"; }
std::string Feed(double x, double y) { return "1\r\n0 " + std::to_string(x) + " " + std::to_string(y) + " 0.0 0\r\n"; }

// A cut along the corners given, from a rapid to the first.
std::string Cut(std::initializer_list<std::pair<double, double>> corners) {
    std::string out;
    bool first = true;
    for (const auto& [x, y] : corners) {
        out += first ? Rapid(x, y) : Feed(x, y);
        first = false;
    }
    return out;
}

std::string Square(double x, double y, double side) {
    return Cut({{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}});
}

TEST(CutOrder, OnlyAClosedCutHoldsWhatComesAfterIt) {
    struct Case {
        const char* name;
        std::string toolpath;
        int late;
    };
    const Case cases[] = {
        {"a square, then a square inside it", Square(0, 0, 100) + Square(40, 40, 10), 1},
        {"the inside first", Square(40, 40, 10) + Square(0, 0, 100), 0},
        // An open line through the same corners, each move starting where the last ended.
        {"an open zig-zag, then a square within its box",
         Cut({{0, 0}, {0, 100}, {100, 100}, {100, 0}}) + Square(40, 40, 10), 0},
        {"an open cut of many short moves, then a square within its box",
         Cut({{0, 0}, {10, 60}, {20, 100}, {50, 95}, {80, 40}, {100, 0}}) + Square(40, 40, 10), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InsidesCutAfterTheirOutside(c.toolpath), c.late);
    }
}

}  // namespace
}  // namespace draw
