#pragma once
// The three solvers every construction rests on (line-line, line-circle, circle-circle), the
// normal form of a line, and the report of a failed construction. The solvers exchange their
// inputs and results through Drawing::Intersect and report through GeometryErrorCode; they
// never show anything themselves.
#include "draw/geometry/element_table.h"

#include <string>

namespace draw {

// GeometryErrorCode values.
inline constexpr int16_t GeometryErrorParallel = 1;
inline constexpr int16_t GeometryErrorLineCircle = 2;
inline constexpr int16_t GeometryErrorCircles = 3;
inline constexpr int16_t GeometryErrorPointsMakeLine = 4;
inline constexpr int16_t GeometryErrorTangency = 5;
inline constexpr int16_t GeometryErrorConcentric = 6;
inline constexpr int16_t GeometryErrorNotPossible = 7;
inline constexpr int16_t GeometryErrorZeroLength = 8;
inline constexpr int16_t GeometryErrorOutsideRange = 9;
inline constexpr int16_t GeometryErrorOffsetTooLarge = 10;
inline constexpr int16_t GeometryErrorRadiusTooLarge = 11;
inline constexpr int16_t GeometryErrorBadExpression = 16;
inline constexpr int16_t GeometryErrorLast = 16;

// Within this distance a line or circle counts as touching (one intersection, t = 0).
inline constexpr double TangentTolerance = 1e-5;

// The text of a geometry error code, from the message table (empty for an unknown code).
std::string GeometryErrorText(int16_t code);

// GeometricEpsilon from the chaining tolerance: tolerance / 5, at least 2e-5, through KFSLIP.
double MakeGeometricEpsilon(double chainingTolerance);

// From the line (V1, V2)-(V4, V5) of CurrentElement.
void LineNormalForm(const Drawing& d, double& p, double& q, double& r, double& x1, double& y1, double& x2,
                    double& y2, double& dx, double& dy, double& lengthSquared);
// The short form: p, q, r only.
void LineNormalForm(const Drawing& d, double& p, double& q, double& r);

void IntersectLines(Drawing& d, double p1, double q1, double r1, double p2, double q2, double r2, double& x,
                    double& y, double& r1Copy, double& r2Copy);
// Line 1 from the line registers, line 2 from the circle registers, into ResultX, ResultY.
void IntersectRegisteredLines(Drawing& d);
void IntersectLineCircle(Drawing& d, double& x, double& y);
void IntersectCircles(Drawing& d, double cx1, double cy1, double r1, double cx2, double cy2, double r2, double& dist,
                      double& x, double& y);

void ReportGeometryError(Drawing& d);

}  // namespace draw
