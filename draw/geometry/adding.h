#pragma once
// Appending points, lines, arcs, thick lines and texts; candidate arcs; arc angle ranges.
// Each adding routine fills CurrentElement, so the caller's buffer is overwritten.
#include "draw/geometry/element_table.h"

#include <string>

namespace draw {

// Command codes the adding routines read.
inline constexpr int32_t CommandBreakAtPoint = 5402;   // mnuMBreakAtPoint
inline constexpr int32_t CommandBreakAtMiddle = 5403;  // mnuMBreakAtMiddle
inline constexpr int32_t CommandCircleTwoPoints = 5303;    // mnuCTwoPoints
inline constexpr int32_t CommandCircleThreePoints = 5304;  // mnuCThreePoints

// The third argument is not used: a new point lies at CurrentZ.
void AddPoint(Drawing& d, double x, double y, double z);
// Under the break at point command z1 is first set to z2, the caller's variable too.
void AddLine(Drawing& d, double x1, double y1, double& z1, double x2, double y2, double z2);
void AddArc(Drawing& d, double cx, double cy, double z, double r, double startAngle, double endAngle);
void AddThickLine(Drawing& d, double x1, double y1, double z, double x2, double y2, double halfWidth);
void AddText(Drawing& d, double x, double y, const std::string& text);
void AddCandidateArc(Drawing& d, double cx, double cy, double r);
void NormaliseArcAngles(Drawing& d);
void NormaliseArcAngles(double& start, double& end);
void ClearCandidates(Drawing& d);

// Widens DrawingExtents for the element in CurrentElement while the view is the fitted view.
void GrowFittedView(Drawing& d);

// Lowers the counters for an element of that type that left the table (deletion, chain
// delete): the mirror of CountElement.
void UncountElement(Drawing& d, int16_t type);

}  // namespace draw
