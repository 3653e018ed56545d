#pragma once
// A smooth curve through points, drawn as short lines: the points are split into runs in
// which one coordinate moves one way only, and each run is a natural cubic spline of that
// coordinate.
#include "draw/geometry/element_table.h"

#include <vector>

namespace draw {

struct CurvePoint {
    double x = 0, y = 0;
};
using CurvePoints = std::vector<CurvePoint>;

// Steps used when none is set or a value of 0 or less is given.
inline constexpr double DefaultCurveStep = 10;
// The progress prompt is refreshed every this many points of a walk with y free.
inline constexpr int CurveProgressEvery = 17;

// Adds the lines of the curve; the list is cleared when done.
void FitCurve(Drawing& d, CurvePoints& points);
// x as a function of y, and y as a function of x, over a run; direction +1 when the free
// coordinate increases along the run, -1 when it decreases.
double SplineYX(const CurvePoints& run, double y, int direction);
double SplineXY(const CurvePoints& run, double x, int direction);

}  // namespace draw
