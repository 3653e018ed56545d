#pragma once
// A small G-code reader of the tests' own, apart from the post's motion code: it follows the
// modal motion word, absolute X and Y, incremental I and J (from the block's start), F, and
// the torch words M07 (on) and M08 (off) of the burning posts, and lists every move.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace post::testing {

struct NcMove {
    int g = 0;  // 0 rapid, 1 feed, 2 clockwise arc, 3 counter-clockwise arc
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double cx = 0, cy = 0;  // arcs only
    bool torchOn = false;
    int line = 0;           // 1-based line of the program

    bool IsArc() const { return g == 2 || g == 3; }
    double Radius() const { return std::hypot(x0 - cx, y0 - cy); }
    bool FullCircle() const { return IsArc() && std::hypot(x1 - x0, y1 - y0) < 1e-9; }
    // Signed turn in degrees: positive counter-clockwise; a block back to its start is a
    // whole turn.
    double SweepDegrees() const {
        const double pi = std::acos(-1.0);
        double a0 = std::atan2(y0 - cy, x0 - cx), a1 = std::atan2(y1 - cy, x1 - cx);
        double sweep = a1 - a0;
        if (g == 3) {
            while (sweep <= 1e-9) sweep += 2 * pi;
        } else {
            while (sweep >= -1e-9) sweep -= 2 * pi;
        }
        return sweep * 180 / pi;
    }
    double StartDegrees() const { return std::atan2(y0 - cy, x0 - cx) * 180 / std::acos(-1.0); }
};

// The moves from one M07 to the next M08, and where the torch came on.
struct NcCut {
    double x = 0, y = 0;
    std::vector<NcMove> moves;
    bool closed = false;  // an M08 ended it
};

struct NcProgram {
    std::vector<NcMove> moves;
    std::vector<NcCut> cuts;
    std::vector<std::string> lines;
};

inline NcProgram ReadNc(const std::string& text) {
    NcProgram p;
    int g = 0;
    double x = 0, y = 0;
    bool torch = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        p.lines.push_back(line);
        const int lineNo = static_cast<int>(p.lines.size());
        if (!line.empty() && line[0] == '(') continue;
        bool moved = false, hasI = false, hasJ = false;
        double nx = x, ny = y, i = 0, j = 0;
        size_t k = 0;
        while (k < line.size()) {
            char letter = line[k++];
            const char* begin = line.c_str() + k;
            char* stop = nullptr;
            double value = std::strtod(begin, &stop);
            k += static_cast<size_t>(stop - begin);
            switch (letter) {
            case 'G':
                if (value >= 0 && value <= 3) g = static_cast<int>(value);
                break;
            case 'X': nx = value; moved = true; break;
            case 'Y': ny = value; moved = true; break;
            case 'I': i = value; hasI = true; break;
            case 'J': j = value; hasJ = true; break;
            case 'M':
                if (value == 7 && !torch) {
                    torch = true;
                    p.cuts.push_back({x, y, {}, false});
                } else if (value == 8 && torch) {
                    torch = false;
                    p.cuts.back().closed = true;
                }
                break;
            default: break;
            }
        }
        const bool arc = (g == 2 || g == 3) && (hasI || hasJ);
        if (!moved && !arc) continue;
        NcMove m;
        m.g = g;
        m.x0 = x;
        m.y0 = y;
        m.x1 = nx;
        m.y1 = ny;
        m.cx = x + i;
        m.cy = y + j;
        m.torchOn = torch;
        m.line = lineNo;
        p.moves.push_back(m);
        if (torch) p.cuts.back().moves.push_back(m);
        x = nx;
        y = ny;
    }
    return p;
}

}  // namespace post::testing
