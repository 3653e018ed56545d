#include "edit/tools/nc/extents_scan.h"

#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace edit_tools {
namespace {
// The drawing is brought up to date once every this many lines.
constexpr int kLinesPerDrawing = 8;

void Take(float v, float& lo, float& hi) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
}

// The whole number nearest to v, halves to the even one.
long Nearest(float v) { return std::lrint(v); }

// A screen coordinate of a line shape is a 16-bit whole number.
std::optional<int> Coordinate(float v) {
    if (!(v > INT16_MIN - 0.5f && v < INT16_MAX + 0.5f)) return std::nullopt;
    return static_cast<int>(Nearest(v));
}
}  // namespace

std::string ExtentText(float value) { return platform::StrNumber(value, 7).substr(0, 9); }

ExtentsScan ScanExtents(std::string_view text, const std::function<void(const AxisExtents&)>& draw,
                        const ToolStep& step) {
    ExtentsScan scan;
    AxisExtents& e = scan.extents;
    AxisExtents lastDrawn{0, 0, 0, 0, 0, 0};
    int counter = 0;
    size_t pos = 0;
    bool more = true;
    while (more) {
        // Lines end in LF, CR LF or a lone CR: a program from a control that writes CR alone
        // still grows its box line by line.
        const size_t end = LineEndAfter(text, pos);
        more = end > pos && (text[end - 1] == '\n' || text[end - 1] == '\r');
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        for (char letter : {'X', 'Y', 'Z'}) {
            float& lo = letter == 'X' ? e.minX : letter == 'Y' ? e.minY : e.minZ;
            float& hi = letter == 'X' ? e.maxX : letter == 'Y' ? e.maxY : e.maxZ;
            for (size_t at = line.find(letter); at != std::string_view::npos; at = line.find(letter, at + 1))
                Take(static_cast<float>(ValueAt(line, at + 1)), lo, hi);
        }
        if (++counter < kLinesPerDrawing && more) continue;
        counter = 0;
        if (!(e == lastDrawn)) {
            if (draw) draw(e);
            lastDrawn = e;
        }
        if (step && step(Percent(pos, text.size()))) {
            scan.cancelled = true;
            return scan;
        }
    }
    return scan;
}

EnvelopeDrawing DrawEnvelope(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) {
    const float c = 0.866f, h = 0.5f;
    EnvelopeDrawing d;
    for (float* v : {&minX, &minY, &minZ})
        if (*v == kNoMinimum) *v = 0;
    for (float* v : {&maxX, &maxY, &maxZ})
        if (*v == kNoMaximum) *v = 0;
    d.extentFields = {ExtentText(minX), ExtentText(minY), ExtentText(minZ),
                      ExtentText(maxX), ExtentText(maxY), ExtentText(maxZ)};
    d.travelFields = {ExtentText(maxX - minX), ExtentText(maxY - minY), ExtentText(maxZ - minZ)};

    // The box always takes in the origin, so the axes stay on the drawing.
    const float dX = std::max(maxX, 0.0f) - std::min(minX, 0.0f);
    const float dY = std::max(maxY, 0.0f) - std::min(minY, 0.0f);
    const float dZ = std::max(maxZ, 0.0f) - std::min(minZ, 0.0f);
    const float W = std::max((dX + dY) * c, 1.0f);
    const float H = std::max((dX + dY) * h + dZ, 1.0f);
    const float s = 0.9f * std::min(kEnvelopeWidth / W, kEnvelopeHeight / H);
    d.scale = s;
    const float cx = kEnvelopeWidth / 2.0f, cy = kEnvelopeHeight / 2.0f;
    const long x0 = Nearest(cx - s * h * W - s * c * minX - s * c * minY);
    const long y0 = Nearest(cy + s * h * H + s * minZ + s * h * minY - s * h * maxX);
    // The origin stays 30 units inside the drawing's border.
    d.X0 = static_cast<int>(std::clamp<long>(x0, 30, kEnvelopeWidth - 30));
    d.Y0 = static_cast<int>(std::clamp<long>(y0, 30, kEnvelopeHeight - 30));

    if (minX > 0 || maxY < 0) d.stacking = EnvelopeStacking::EdgesInFront;
    else if (maxX < 0 || minY > 0) d.stacking = EnvelopeStacking::AxesInFront;
    else d.stacking = EnvelopeStacking::AxesBetween;

    // 250 units along each projected axis direction, whatever the scale.
    const int ax = 216, ay = 125, az = 250;
    const int X0 = d.X0, Y0 = d.Y0;
    d.axes = {EnvelopeLine{X0, Y0, X0 + ax, Y0 + ay}, EnvelopeLine{X0, Y0, X0 - ax, Y0 - ay},
              EnvelopeLine{X0, Y0, X0 + ax, Y0 - ay}, EnvelopeLine{X0, Y0, X0 - ax, Y0 + ay},
              EnvelopeLine{X0, Y0, X0, Y0 - az},      EnvelopeLine{X0, Y0, X0, Y0 + az}};

    // ProjectIsometric: +X to the lower right, +Y to the upper right, +Z straight up.
    struct Corner { float x, y; bool top; };
    auto project = [&](Corner k, int& sx, int& sy) {
        const float z = k.top ? maxZ : minZ;
        const auto px = Coordinate(X0 + s * c * (k.x + k.y));
        const auto py = Coordinate(Y0 - s * (z - h * k.x + h * k.y));
        if (!px || !py) return false;
        sx = *px;
        sy = *py;
        return true;
    };
    const Corner T00{minX, minY, true}, T01{minX, maxY, true}, T10{maxX, minY, true}, T11{maxX, maxY, true};
    const Corner B00{minX, minY, false}, B01{minX, maxY, false}, B10{maxX, minY, false}, B11{maxX, maxY, false};
    const std::array<std::pair<Corner, Corner>, 12> edges = {{{T00, T01}, {T00, B00}, {T00, T10}, {T10, T11},
                                                              {T10, B10}, {T01, T11}, {T11, B11}, {B00, B10},
                                                              {B10, B11}, {B00, B01}, {B01, B11}, {B01, T01}}};
    for (size_t i = 0; i < edges.size(); ++i) {
        EnvelopeLine& line = d.edges[i];
        if (!project(edges[i].first, line.x1, line.y1) || !project(edges[i].second, line.x2, line.y2)) {
            d.edgeCount = static_cast<int>(i);
            break;
        }
    }
    return d;
}

}  // namespace edit_tools
