#pragma once
// An NC program read as a burning machine runs it: where the torch goes, and what it cuts
// while the flame is on. Written for the road tests from the ISO word rules alone, so that
// a fault shared by the toolpath code and the post cannot hide in the check.
#include <string>
#include <vector>

namespace road {

struct Point {
    double x = 0, y = 0;
};

// One motion block. Arcs keep their centre and direction; a start equal to the end is a
// full circle.
struct Move {
    enum Kind { Rapid, Line, ArcCw, ArcCcw } kind = Rapid;
    Point from, to, centre;
    bool torchOn = false;
    int line = 0;  // 1-based line of the program
    bool IsArc() const { return kind == ArcCw || kind == ArcCcw; }
    bool FullCircle() const;
    double Radius() const;
    // In degrees; the sweep is signed, positive counter-clockwise, a full circle a whole turn.
    double StartDegrees() const;
    double SweepDegrees() const;
};

// A run of cutting moves between a torch on and the next torch off or rapid.
struct Cut {
    Point pierce;             // where the torch came on
    bool torchOff = false;    // ended by the torch going off, not by a rapid or the end
    std::vector<Move> moves;
};

// The torch codes of a control, as its post writes them.
struct Dialect {
    std::vector<std::string> torchOn{"M07"};
    std::vector<std::string> torchOff{"M08"};
};

struct NcProgram {
    std::vector<Move> moves;
    std::vector<Cut> cuts;
    std::vector<std::string> lines;  // as read, without their line ends
    // What a machine would do wrong or refuse: a feed with the torch off, a rapid with it on,
    // an arc whose radius differs at its two ends, a word that is not understood.
    std::vector<std::string> faults;
};

NcProgram ReadNc(const std::string& program, const Dialect& dialect = {});

// The closed part of a cut: from the first point the cut comes back to, up to its return.
// Empty when the cut never closes.
std::vector<Move> ClosedLoop(const Cut& cut);

// Points along the moves, every arc at most a degree apart, ends included.
std::vector<Point> Trace(const std::vector<Move>& moves);

struct Box {
    double xMin = 1e300, yMin = 1e300, xMax = -1e300, yMax = -1e300;
};
// The exact box of the moves, arcs by their extreme points.
Box Extent(const std::vector<Move>& moves);

// Twice the enclosed area of a loop, positive when it runs counter-clockwise.
double TwiceArea(const std::vector<Move>& loop);

// Whether every arc block turns within one quadrant (its interior never crosses an axis of
// its centre).
bool ArcsWithinQuadrants(const std::vector<Move>& moves, std::string* which = nullptr);

}  // namespace road
