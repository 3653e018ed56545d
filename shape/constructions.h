#pragma once
// The construction commands: numbered points, lines and circles built from one another by
// intersections, tangents and radii, the way a draughtsman builds a shape with compass and
// ruler. Nothing here is output; the path commands walk the elements afterwards.
#include "shape/shape_state.h"

#include <functional>
#include <string>
#include <vector>

namespace shape {

// The numbered errors of the constructions (the message table's entries 1 to 20).
namespace err {
inline constexpr int ParallelLines = 1;
inline constexpr int LineCircleApart = 2;
inline constexpr int CirclesApart = 3;
inline constexpr int PointsMakeALine = 4;
inline constexpr int NoTangency = 5;
inline constexpr int Concentric = 6;
inline constexpr int NoFit = 7;
inline constexpr int UndefinedPoint = 8;
inline constexpr int OutsideRange = 9;
inline constexpr int BadInput = 10;
inline constexpr int UndefinedCircle = 11;
inline constexpr int UndefinedLine = 12;
inline constexpr int PointUsed = 13;
inline constexpr int LineUsed = 14;
inline constexpr int CircleUsed = 15;
inline constexpr int NeedQuotes = 16;
inline constexpr int PointLimit = 18;
inline constexpr int LineLimit = 19;
inline constexpr int CircleLimit = 20;
}  // namespace err

struct Point2 {
    double x = 0, y = 0;
};
struct Line2 {
    double sinA = 0, cosA = 1, c = 0;  // x sin A - y cos A = c
};
struct Circle2 {
    double x = 0, y = 0, r = 0;
};

// The square root the constructions use: 0 for a negative argument, so that a tangent that
// misses by rounding still meets.
double SafeRoot(double x);
// The line's direction in degrees, 0 <= a < 360.
double LineDirection(const Line2& line);
// Each returns 0 or the number of the error.
int IntersectLines(const Line2& a, const Line2& b, double offset, Point2& out);
int IntersectLineCircle(const Line2& line, const Circle2& circle, double side, Point2& out);
int IntersectCircles(const Circle2& a, const Circle2& b, double side, Point2& out);
// The line touching both circles (a point is a circle of radius 0), sides by the radii' signs.
int TangentLine(const Circle2& a, const Circle2& b, Line2& out);
// A circle of radius r touching line and circle; side as the N item chose it.
int CircleLineCircle(const Line2& line, const Circle2& circle, double r, double side, Point2& centre);
// A circle of radius r touching both circles.
int CircleTwoCircles(const Circle2& a, const Circle2& b, double r, Point2& centre);

struct ConstructionOutcome {
    int error = 0;              // a numbered error
    bool unrecognised = false;  // not a construction word
    bool stored = false;        // a new element was defined (and goes to the transcript)
    std::string label;          // the element's label for the message line
};

// Element numbers as items carry them: the whole value of the magnitude; -1 when it is not
// a number any table could hold.
int ElementNumber(double value);

// Runs one construction command (items as the interpreter split them; the first is the new
// element). askAbort is the question for three points in a line: true for Yes. In a point
// load, letters outside the construction alphabet are passed over.
ConstructionOutcome Construct(ShapeState& s, const std::vector<Item>& items, bool pointLoad,
                              const std::function<bool()>& askAbort);

// The label of an element as REDR and DELE show it.
std::string PointLabel(const ShapeState& s, int n);
std::string LineLabel(const ShapeState& s, int n);
std::string CircleLabel(const ShapeState& s, int n);

}  // namespace shape
