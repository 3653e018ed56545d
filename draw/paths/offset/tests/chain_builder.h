#pragma once
// Chain files written by hand for the tests: a start, then lines and arcs to given ends.
#include "draw/geometry/chains/chain_files.h"
#include "platform/number_format.h"

#include <cmath>
#include <string>
#include <vector>

namespace draw::testing {

class ChainText {
public:
    ChainText(double x, double y, int colour = 7) : x_(x), y_(y) {
        lines_.push_back("9," + N(x) + "," + N(y) + ",0.0," + std::to_string(colour) + ",0");
    }
    ChainText& Line(double x, double y, int colour = 7) {
        lines_.push_back("1," + N(x) + "," + N(y) + ",0.0," + std::to_string(colour) + ",0");
        x_ = x, y_ = y;
        return *this;
    }
    // An arc around (cx, cy) from the current point through sweep degrees (positive
    // counter-clockwise).
    ChainText& Arc(double cx, double cy, double sweep, int colour = 7) {
        const double radius = std::hypot(x_ - cx, y_ - cy);
        double start = std::atan2(y_ - cy, x_ - cx) * 180 / 3.14159265358979323846;
        if (start < 0) start += 360;
        const double end = start + sweep;
        const double e = end * 3.14159265358979323846 / 180;
        x_ = cx + radius * std::cos(e), y_ = cy + radius * std::sin(e);
        lines_.push_back("2," + N(x_) + "," + N(y_) + "," + N(cx) + "," + N(cy) + ",0.0," +
                         N(sweep < 0 ? -radius : radius) + "," + N(start) + "," + N(end) + "," +
                         std::to_string(colour) + ",0");
        return *this;
    }
    // A point record: a chain of points (a spline's fit points) is cut along them.
    ChainText& Point(double x, double y, int colour = 7) {
        lines_.push_back("0," + N(x) + "," + N(y) + ",0.0," + std::to_string(colour) + ",0");
        x_ = x, y_ = y;
        return *this;
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    static std::string N(double v) { return ChainNumber(std::fabs(v) < 1e-12 ? 0.0 : v); }
    double x_, y_;
    std::vector<std::string> lines_;
};

}  // namespace draw::testing
