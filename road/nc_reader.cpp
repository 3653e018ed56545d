/*
 * Turns the text of an NC program into moves and cuts, then measures those moves. ReadNc goes
 * block by block, carrying position, motion mode, absolute or incremental mode and torch state
 * from one block to the next, and reports what it objects to as faults instead of stopping.
 * ClosedLoop takes the contour out of a cut, leaving lead-in and lead-out behind, and its result
 * can go to Trace, Extent, TwiceArea or ArcsWithinQuadrants. The arc geometry rests on Angle and
 * Sweep, so direction and full circles are treated alike throughout.
 */
#include "road/nc_reader.h"

#include "platform/pi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace road {

namespace {

constexpr double Pi = platform::Pi;
// Coordinates in the program carry three or four decimals: ends closer than this meet.
constexpr double SamePlace = 0.002;
// An arc's radius at its end may differ from its start by the rounding of its words.
constexpr double RadiusSlack = 0.005;

// Each axis is compared on its own, so the tolerance is a square round the point, not a circle.
bool Same(Point a, Point b) { return std::fabs(a.x - b.x) < SamePlace && std::fabs(a.y - b.y) < SamePlace; }

double Angle(Point c, Point p) { return std::atan2(p.y - c.y, p.x - c.x); }

// The angle an arc turns through, in radians, always positive; a full circle turns 2 pi.
double Sweep(const Move& m) {
    const double a = Angle(m.centre, m.from), b = Angle(m.centre, m.to);
    // atan2 jumps at 180 degrees, so the plain difference can be negative: counter-clockwise from
    // 170 to -170 gives -340, and one added turn makes it the true 20.
    double s = m.kind == Move::ArcCcw ? b - a : a - b;
    while (s <= 1e-9) s += 2 * Pi;
    // Ends that meet only within the tolerance would otherwise give a sweep close to zero, or just
    // short of a turn, depending on which side the rounding fell.
    if (Same(m.from, m.to)) s = 2 * Pi;
    return s;
}

struct Word {
    char letter;
    std::string text;
};

// The words of one block, comments and block numbers left out.
std::vector<Word> Words(const std::string& block, std::string& bad) {
    // On a character that cannot start a word, reading stops and the rest of the block goes into
    // bad; the words found before it are still returned and ReadNc acts on them.
    std::vector<Word> words;
    size_t i = 0;
    while (i < block.size()) {
        const char c = block[i];
        if (c == '(') {
            // A comment that is never closed swallows the rest of its block.
            const size_t close = block.find(')', i);
            i = close == std::string::npos ? block.size() : close + 1;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '%' || c == '/') {
            ++i;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            bad = block.substr(i);
            return words;
        }
        size_t j = i + 1;
        // The number must follow its letter directly: in "X 10" the X gets an empty text and the 1
        // is then reported as unreadable.
        while (j < block.size() && (std::isdigit(static_cast<unsigned char>(block[j])) || block[j] == '.' ||
                                    block[j] == '-' || block[j] == '+'))
            ++j;
        words.push_back({static_cast<char>(std::toupper(static_cast<unsigned char>(c))), block.substr(i + 1, j - i - 1)});
        i = j;
    }
    return words;
}

bool IsOneOf(const std::string& code, const std::vector<std::string>& codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// "M7" and "M07" are one code.
std::string Code(char letter, const std::string& number) {
    const int n = std::atoi(number.c_str());
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d", letter, n);
    return text;
}

}  // namespace

bool Move::FullCircle() const { return IsArc() && Same(from, to); }
double Move::Radius() const { return std::hypot(from.x - centre.x, from.y - centre.y); }
double Move::StartDegrees() const { return Angle(centre, from) * 180 / Pi; }
double Move::SweepDegrees() const {
    if (!IsArc()) return 0;
    return (kind == ArcCcw ? 1 : -1) * Sweep(*this) * 180 / Pi;
}

NcProgram ReadNc(const std::string& program, const Dialect& dialect) {
    NcProgram out;
    // The dialect's codes get the same two-digit form as the program's, so either may write M7 or
    // M07. A code must not be empty, as substr(1) would throw.
    std::vector<std::string> torchOn, torchOff;
    for (const std::string& c : dialect.torchOn) torchOn.push_back(Code(c[0], c.substr(1)));
    for (const std::string& c : dialect.torchOff) torchOff.push_back(Code(c[0], c.substr(1)));

    Point at;
    Move::Kind modal = Move::Rapid;
    bool absolute = true, torch = false;
    Cut cut;
    bool pierced = false;
    // Stores the cut in hand and starts a fresh one. A pierce without moves is still kept as a
    // cut, while with neither pierce nor moves nothing is stored, so calling it with no cut open
    // does no harm.
    auto endCut = [&](bool torchOff) {
        if (pierced || !cut.moves.empty()) {
            cut.torchOff = torchOff;
            out.cuts.push_back(cut);
        }
        cut = Cut{};
        pierced = false;
    };

    std::string block;
    std::istringstream in(program);
    int lineNo = 0;
    while (std::getline(in, block)) {
        ++lineNo;
        if (!block.empty() && block.back() == '\r') block.pop_back();
        out.lines.push_back(block);
        std::string bad;
        const std::vector<Word> words = Words(block, bad);
        if (!bad.empty()) out.faults.push_back("line " + std::to_string(lineNo) + ": cannot read \"" + bad + "\"");
        bool moved = false, hasI = false, hasJ = false;
        // Starting from the present position lets an axis the block does not name stay where it
        // is.
        Point target = at;
        double i = 0, j = 0;
        std::vector<std::string> mCodes;
        for (const Word& w : words) {
            const double v = std::atof(w.text.c_str());
            switch (w.letter) {
            case 'G': {
                const int g = std::atoi(w.text.c_str());
                if (g == 0) modal = Move::Rapid;
                if (g == 1) modal = Move::Line;
                if (g == 2) modal = Move::ArcCw;
                if (g == 3) modal = Move::ArcCcw;
                if (g == 90) absolute = true;
                if (g == 91) absolute = false;
                if (g <= 3) moved = true;
                break;
            }
            case 'X':
                target.x = absolute ? v : target.x + v;
                moved = true;
                break;
            case 'Y':
                target.y = absolute ? v : target.y + v;
                moved = true;
                break;
            case 'I':
                i = v, hasI = true;
                break;
            case 'J':
                j = v, hasJ = true;
                break;
            case 'M':
                mCodes.push_back(Code('M', w.text));
                break;
            default:
                break;
            }
        }
        // A torch code in the block acts before the block's move, as the posts write them
        // on blocks of their own.
        for (const std::string& m : mCodes) {
            // Only a change of state counts: a repeated torch-on code neither splits the cut nor
            // moves its pierce point.
            if (IsOneOf(m, torchOn) && !torch) {
                torch = true;
                if (!cut.moves.empty()) endCut(false);
                cut.pierce = at;
                pierced = true;
            }
            if (IsOneOf(m, torchOff) && torch) {
                torch = false;
                endCut(true);
            }
        }
        const bool arc = modal == Move::ArcCw || modal == Move::ArcCcw;
        // A straight block that goes nowhere is dropped, but an arc ending at its start is a full
        // circle and must stay.
        if (!moved || (!arc && Same(target, at) && !(hasI || hasJ))) continue;
        Move m;
        m.kind = modal;
        m.from = at;
        m.to = target;
        m.torchOn = torch;
        m.line = lineNo;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (arc) {
            if (!hasI && !hasJ) out.faults.push_back(where + "arc without a centre");
            m.centre = {at.x + i, at.y + j};
            const double r0 = std::hypot(m.from.x - m.centre.x, m.from.y - m.centre.y);
            const double r1 = std::hypot(m.to.x - m.centre.x, m.to.y - m.centre.y);
            if (std::fabs(r0 - r1) > RadiusSlack) out.faults.push_back(where + "arc radius " + std::to_string(r0) + " at its start, " + std::to_string(r1) + " at its end");
        }
        if (m.kind == Move::Rapid && torch) out.faults.push_back(where + "rapid with the torch on");
        if (m.kind != Move::Rapid && !torch) out.faults.push_back(where + "feed with the torch off");
        out.moves.push_back(m);
        if (m.kind == Move::Rapid) {
            if (pierced || !cut.moves.empty()) endCut(false);
        } else if (torch) {
            // After a rapid with the torch still on there is no new torch-on code, so the next cut
            // takes its pierce from where its first feed starts.
            if (!pierced && cut.moves.empty()) cut.pierce = at;
            cut.moves.push_back(m);
        }
        at = target;
    }
    // A program that ends with the torch burning still yields its last cut, with torchOff false.
    endCut(false);
    return out;
}

std::vector<Move> ClosedLoop(const Cut& cut) {
    const std::vector<Move>& mv = cut.moves;
    // The earliest start that is met again wins, with its first return. With a lead-in as move 0,
    // a square as moves 1 to 4 and a lead-out as move 5, nothing returns to the start of 0, while
    // move 4 ends where 1 began, so 1 to 4 are returned.
    for (size_t a = 0; a < mv.size(); ++a) {
        if (mv[a].IsArc() && Same(mv[a].from, mv[a].to)) return {mv[a]};
        for (size_t b = a + 1; b < mv.size(); ++b)
            if (Same(mv[a].from, mv[b].to)) return std::vector<Move>(mv.begin() + static_cast<long>(a), mv.begin() + static_cast<long>(b) + 1);
    }
    return {};
}

std::vector<Point> Trace(const std::vector<Move>& moves) {
    std::vector<Point> pts;
    for (const Move& m : moves) {
        // Only the first move adds its start; the others are taken to begin where the one before
        // ended.
        if (pts.empty()) pts.push_back(m.from);
        if (!m.IsArc()) {
            pts.push_back(m.to);
            continue;
        }
        const double r = std::hypot(m.from.x - m.centre.x, m.from.y - m.centre.y);
        const double a0 = Angle(m.centre, m.from), sweep = Sweep(m);
        // Rounding up keeps each step at a degree or less: a sweep of 45.5 degrees is split into
        // 46 steps.
        const int steps = std::max(1, static_cast<int>(std::ceil(sweep / (Pi / 180))));
        const double dir = m.kind == Move::ArcCcw ? 1 : -1;
        for (int k = 1; k < steps; ++k) {
            const double a = a0 + dir * sweep * k / steps;
            pts.push_back({m.centre.x + r * std::cos(a), m.centre.y + r * std::sin(a)});
        }
        // The programmed end is used rather than a computed one, so a small radius difference is
        // not carried into the next move.
        pts.push_back(m.to);
    }
    return pts;
}

Box Extent(const std::vector<Move>& moves) {
    // Without moves the box stays inside out, its minimum above its maximum.
    Box b;
    auto take = [&b](Point p) {
        b.xMin = std::min(b.xMin, p.x), b.xMax = std::max(b.xMax, p.x);
        b.yMin = std::min(b.yMin, p.y), b.yMax = std::max(b.yMax, p.y);
    };
    for (const Move& m : moves) {
        take(m.from);
        take(m.to);
        if (!m.IsArc()) continue;
        const double r = std::hypot(m.from.x - m.centre.x, m.from.y - m.centre.y);
        const double a0 = Angle(m.centre, m.from), sweep = Sweep(m);
        for (int q = 0; q < 4; ++q) {
            // How far round from the start, in the arc's direction, the axis point lies.
            double d = m.kind == Move::ArcCcw ? q * Pi / 2 - a0 : a0 - q * Pi / 2;
            // Brought into 0 to 2 pi, d can be compared with the sweep. Counter-clockwise from -10
            // degrees through 20, the axis at 0 lies 10 on and is taken; the one at 90 lies 100 on
            // and is not.
            d = std::fmod(d, 2 * Pi);
            if (d < 0) d += 2 * Pi;
            if (d <= sweep) take({m.centre.x + r * std::cos(q * Pi / 2), m.centre.y + r * std::sin(q * Pi / 2)});
        }
    }
    return b;
}

double TwiceArea(const std::vector<Move>& loop) {
    // Arcs count as their chords of a degree at most, so a circle comes out very slightly smaller
    // than its true area.
    const std::vector<Point> p = Trace(loop);
    double a = 0;
    for (size_t k = 0; k + 1 < p.size(); ++k) a += p[k].x * p[k + 1].y - p[k + 1].x * p[k].y;
    // Joins the last point to the first, so a chain left open is measured as if closed by a
    // straight line.
    if (!p.empty()) a += p.back().x * p.front().y - p.front().x * p.back().y;
    return a;
}

bool ArcsWithinQuadrants(const std::vector<Move>& moves, std::string* which) {
    for (const Move& m : moves) {
        if (!m.IsArc()) continue;
        const double a0 = Angle(m.centre, m.from), sweep = Sweep(m);
        // An axis strictly inside the sweep, not at one of its ends.
        constexpr double AtAxis = 1e-6;
        for (int q = 0; q < 4; ++q) {
            double d = m.kind == Move::ArcCcw ? q * Pi / 2 - a0 : a0 - q * Pi / 2;
            d = std::fmod(d, 2 * Pi);
            if (d < 0) d += 2 * Pi;
            // A quarter from 0 to 90 degrees passes, since both axes lie at its ends; a full
            // circle always fails. Only the first offending arc is named, and which is left
            // untouched when all pass.
            if (d > AtAxis && d < sweep - AtAxis) {
                if (which) *which = "line " + std::to_string(m.line) + " crosses " + std::to_string(q * 90) + " degrees";
                return false;
            }
        }
    }
    return true;
}

}  // namespace road
