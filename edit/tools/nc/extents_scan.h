#pragma once
// The extents of an NC program: the smallest and largest value after X, Y and Z over every
// line, and the isometric drawing of the envelope box with the coordinate axes.
#include "edit/tools/nc/tool_document.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace edit_tools {

// An axis that has no value yet keeps these starting values.
inline constexpr float kNoMinimum = 9999999.0f;
inline constexpr float kNoMaximum = -9999999.0f;

struct AxisExtents {
    float minX = kNoMinimum, maxX = kNoMaximum;
    float minY = kNoMinimum, maxY = kNoMaximum;
    float minZ = kNoMinimum, maxZ = kNoMaximum;
    bool operator==(const AxisExtents&) const = default;
};

struct ExtentsScan {
    AxisExtents extents;
    bool cancelled = false;
};

// Scans every line (the text after the last line feed too) for every X, Y and Z, also
// inside comments and words. draw is called with the running extents every eighth line
// when they changed, and step between those groups with the percentage done.
ExtentsScan ScanExtents(std::string_view text, const std::function<void(const AxisExtents&)>& draw,
                        const ToolStep& step = {});

// The drawing area's own units: 2000 wide, 1600 high, y growing downward.
inline constexpr int kEnvelopeWidth = 2000;
inline constexpr int kEnvelopeHeight = 1600;

struct EnvelopeLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const EnvelopeLine&) const = default;
};

// Front to back: the box in front of the axes, the axes in front of the box, or edges 1 to 9
// in front of the axes and edges 10 to 12 behind them.
enum class EnvelopeStacking { EdgesInFront, AxesInFront, AxesBetween };

struct EnvelopeDrawing {
    // minx, miny, minz, maxx, maxy, maxz and the three travels, as the fields show them.
    std::array<std::string, 6> extentFields;
    std::array<std::string, 3> travelFields;
    float scale = 0;  // EnvelopeScale
    int X0 = 0, Y0 = 0;
    std::array<EnvelopeLine, 6> axes;    // +X, -X, +Y, -Y, +Z, -Z from the origin
    std::array<EnvelopeLine, 12> edges;  // 1 to 9 solid, 10 to 12 dotted
    int edgeCount = 12;                  // fewer when a corner fell outside the drawable range
    EnvelopeStacking stacking = EnvelopeStacking::AxesBetween;
};

EnvelopeDrawing DrawEnvelope(float minX, float maxX, float minY, float maxY, float minZ, float maxZ);

// A field's text: the shortest single-precision form, at most 9 characters, a blank before a
// value that is not negative.
std::string ExtentText(float value);

}  // namespace edit_tools
