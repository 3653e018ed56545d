/*
 * Replays one operation file as a flat picture. Lines are taken in pairs, a code and its data, and
 * most handled codes move a current point from which the next line or arc starts. Points pass
 * through the view rotation before they widen the extents. The extents belong to the caller and
 * are not reset here, so several files can be measured into one box, which PlotZoom turns into a
 * scale and offsets. With a null canvas only the box is built.
 */
#include "draw/paths/backplot/operation_thumbnail.h"

#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <fstream>
#include <vector>

namespace draw {

namespace {

// The degrees of a direction as the thumbnails take them (radians / (pi / 180)).
constexpr double RadiansPerDegree = 0.017453292519943278;

double Direction(double dx, double dy) { return fnlib::KFANG(dx, dy) / RadiansPerDegree; }

// Field k (1 upward) is the k-th part of the line split at every blank.
std::vector<double> Fields(const std::string& line) {
    // Slot 0 is a filler so that indexes count from 1: "0 10 0 0 700" gives 10 at index 2 and 700
    // at index 5. Two blanks in a row make an empty part that takes an index of its own.
    std::vector<double> f(1, 0.0);
    size_t start = 0;
    // The added blank closes the last part, which the loop would otherwise not store.
    const std::string s = line + " ";
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ' ') continue;
        double v = platform::Val(s.substr(start, i - start));
        if (!std::isfinite(v)) v = 0;  // an overflowing value counts as 0
        f.push_back(v);
        start = i + 1;
    }
    return f;
}

bool GetLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // The stream is opened in binary, so the carriage return of a CRLF line end is still there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

// The limits start reversed (max -9999999, min 9999999), so the first point has to set both sides;
// that is why no test excludes another.
void ThumbnailExtents::Grow(double x, double y) {
    MaxX = std::max(MaxX, x);
    MaxY = std::max(MaxY, y);
    MinX = std::min(MinX, x);
    MinY = std::min(MinY, y);
}

ThumbnailResult ThumbnailPlot(const std::string& path, ThumbnailCanvas* canvas, ThumbnailExtents& extents,
                              platform::UiHost& ui, const ThumbnailAngles& angles) {
    const std::string resolved = platform::ResolvePath(path);
    // A file that does not exist counts as drawn and leaves the extents untouched.
    if (!platform::FileExists(resolved)) return ThumbnailResult::Drawn;
    std::ifstream in(resolved, std::ios::binary);
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    double lastX = 0, lastY = 0, lastZ = 0, homeX = 0, homeY = 0;
    const bool rotated = angles.First != 0 || angles.Second != 0;
    // Every point as the drawing's view shows it: in plan, or turned by its view angles.
    auto project = [&](double x, double y, double z) {
        // x, y and z are copies, so turning them in place does not change the caller's point.
        fnlib::KFDOROTATE(x, y, z, angles.First, angles.Second);
        return std::pair<double, double>{x, y};
    };
    auto line = [&](double x1, double y1, double z1, double x2, double y2, double z2, int colour, bool dotted,
                    bool grow = true) {
        const auto [a, b] = project(x1, y1, z1);
        const auto [c, d] = project(x2, y2, z2);
        if (canvas) canvas->Line(a, b, c, d, colour, dotted);
        // Only the end widens the box: the start is either an earlier end or the initial 0,0,
        // which is no point of the path.
        if (grow) extents.Grow(c, d);
    };
    std::string code, data;
    int records = 0;
    while (records < MostThumbnailRecords && GetLine(in, code)) {
        // Code lines are numbers, while a Windows shortcut begins with the byte 0x4C, the letter
        // L. Only the first line is tested.
        if (records == 0 && !code.empty() && code[0] == 'L') {
            ui.MessageBox(Msg(ToldrawText::LooksLikeWindowsShortcut),
                          Msg(ToldrawText::FileBracket) + platform::PathInText(name) + "]", platform::MsgButtons::Ok,
                          platform::MsgIcon::Exclamation);
            return ThumbnailResult::Stop;
        }
        ++records;
        const int c = static_cast<int>(std::nearbyint(platform::Val(code)));
        // A code without its data line ends the replay; what was drawn before it stays.
        if (!GetLine(in, data)) break;
        const std::vector<double> f = Fields(data);
        // A short data line reads as 0 in its absent fields.
        auto field = [&](size_t k) { return k < f.size() ? f[k] : 0.0; };
        switch (c) {
        case 0:
        case 1: {
            const double x = field(2), y = field(3), z = field(4);
            line(lastX, lastY, lastZ, x, y, z, c == 0 ? ThumbnailRapidColour : ThumbnailCutColour, c == 0);
            lastX = x;
            lastY = y;
            lastZ = z;
            break;
        }
        case 2:
        case 3: {
            const double ex = field(3), ey = field(4), cx = field(5), cy = field(6);
            // The radius comes from the end point and the centre; the data line's other fields are
            // not used.
            const double radius = fnlib::KFRAD(ex - cx, ey - cy);
            const double toEnd = Direction(ex - cx, ey - cy), toLast = Direction(lastX - cx, lastY - cy);
            // Counter-clockwise arcs run from the last point to the end, clockwise ones back.
            const double from = c == 3 ? toLast : toEnd;
            // The canvas draws counter-clockwise only, so a clockwise arc swaps its ends. Code 3
            // from 40,0 to 40,60 about 40,30 gives 270 to 90; code 2 would give 90 to 270.
            double to = c == 3 ? toEnd : toLast;
            // An arc that ends where it began is a whole circle (a hole, a round part), not
            // one of no length.
            const bool whole = fnlib::KFROUND(from - to, 3) == 0;
            if (whole) to = from + 360;
            if (!rotated) {
                if (canvas) canvas->Arc(cx, cy, radius, from, to, ThumbnailCutColour);
                extents.Grow(ex, ey);
                // The end alone would leave a whole circle a box of no size, so two opposite
                // corners of its square are added.
                if (whole) {
                    extents.Grow(cx - radius, cy - radius);
                    extents.Grow(cx + radius, cy + radius);
                }
            } else {
                // A turned view shows the arc as an ellipse: drawn in short chords.
                double sweep = std::fmod(to - from, 360.0);
                // Brings the sweep into the range above 0 up to 360: 270 to 90 gives -180, then
                // 180; a whole circle gives 0, then 360, and so 36 chords of 10 degrees.
                if (sweep <= 0) sweep += 360;
                const int steps = std::max(1, static_cast<int>(std::ceil(sweep / 10)));
                double px = cx + radius * std::cos(from * RadiansPerDegree), py = cy + radius * std::sin(from * RadiansPerDegree);
                for (int k = 1; k <= steps; ++k) {
                    const double a = (from + sweep * k / steps) * RadiansPerDegree;
                    const double qx = cx + radius * std::cos(a), qy = cy + radius * std::sin(a);
                    // Only the end grows the extents, as in plan.
                    line(px, py, lastZ, qx, qy, lastZ, ThumbnailCutColour, false, false);
                    px = qx;
                    py = qy;
                }
                const auto [x, y] = project(ex, ey, lastZ);
                extents.Grow(x, y);
            }
            // The path goes on from the arc's end, even when a clockwise arc was drawn backwards.
            // Z stays as it was.
            lastX = ex;
            lastY = ey;
            break;
        }
        case 10:
        case 14:
        {
            // Home is also the current point from here on. Nothing is drawn, but the point counts
            // in the box.
            homeX = lastX = field(14);
            homeY = lastY = field(15);
            const auto [x, y] = project(homeX, homeY, lastZ);
            extents.Grow(x, y);
            break;
        }
        case 12:
            // The closing move returns to the home set by the last code 10 or 14, or to 0,0 if
            // there was none, at Z 0.
            line(lastX, lastY, lastZ, homeX, homeY, 0, ThumbnailRapidColour, true);
            lastX = homeX;
            lastY = homeY;
            lastZ = 0;
            break;
        case 81:
            // A hole: the rapid that reaches it, so that the picture shows where it lies.
            line(lastX, lastY, lastZ, field(2), field(3), field(4), ThumbnailRapidColour, true);
            lastX = field(2);
            lastY = field(3);
            lastZ = field(4);
            break;
        default:
            break;
        }
    }
    // The records up to the limit are already drawn when the message appears, and the result is
    // still Drawn.
    if (records >= MostThumbnailRecords)
        ui.MessageBox(Msg(ToldrawText::MaximumNumberElementsExceeded), Msg(ToldrawText::ModifyArrangeToolpath),
                      platform::MsgButtons::Ok, platform::MsgIcon::Information);
    return ThumbnailResult::Drawn;
}

// Centres the box in the picture. For 40 x 60 in 90 x 66 the ratios are 2.25 and 1.1, so the scale
// is 0.95 * 1.1 = 1.045, and OffsetX is 90 - 24.1 - 41.8 = 24.1 when maxX is 40.
ThumbnailView PlotZoom(double maxX, double minX, double maxY, double minY, double width, double height) {
    double dx = maxX - minX, dy = maxY - minY;
    // A box without width or height must not divide by zero; the tiny size makes its ratio huge,
    // so the other side decides the scale.
    if (dx == 0) dx = 0.00001;
    if (dy == 0) dy = 0.00001;
    ThumbnailView v;
    // The absolute values let reversed extents give the same scale. The offsets use the scale
    // after its rounding to float, so both agree.
    v.Scale = static_cast<float>(0.95 * std::min(std::fabs(width / dx), std::fabs(height / dy)));
    v.OffsetX = width - (width - dx * v.Scale) / 2 - maxX * v.Scale;
    v.OffsetY = height - (height - dy * v.Scale) / 2 + minY * v.Scale;
    return v;
}

}  // namespace draw
