#include "draw/paths/backplot/operation_thumbnail.h"

#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/ui_host.h"

#include <algorithm>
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
    std::vector<double> f(1, 0.0);
    size_t start = 0;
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
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

void ThumbnailExtents::Grow(double x, double y) {
    MaxX = std::max(MaxX, x);
    MaxY = std::max(MaxY, y);
    MinX = std::min(MinX, x);
    MinY = std::min(MinY, y);
}

ThumbnailResult ThumbnailPlot(const std::string& path, ThumbnailCanvas* canvas, ThumbnailExtents& extents,
                              platform::UiHost& ui) {
    const std::string resolved = platform::ResolvePath(path);
    if (!platform::FileExists(resolved)) return ThumbnailResult::Drawn;
    std::ifstream in(resolved, std::ios::binary);
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    double lastX = 0, lastY = 0, homeX = 0, homeY = 0;
    std::string code, data;
    int records = 0;
    while (records < MostThumbnailRecords && GetLine(in, code)) {
        if (records == 0 && !code.empty() && code[0] == 'L') {
            ui.MessageBox(Msg(587), Msg(464) + name + "]", platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
            return ThumbnailResult::Stop;
        }
        ++records;
        const int c = static_cast<int>(std::nearbyint(platform::Val(code)));
        if (!GetLine(in, data)) break;
        const std::vector<double> f = Fields(data);
        auto field = [&](size_t k) { return k < f.size() ? f[k] : 0.0; };
        switch (c) {
        case 0:
        case 1: {
            const double x = field(2), y = field(3);
            if (canvas) canvas->Line(lastX, lastY, x, y, c == 0 ? ThumbnailRapidColour : ThumbnailCutColour, c == 0);
            extents.Grow(x, y);
            lastX = x;
            lastY = y;
            break;
        }
        case 2:
        case 3: {
            const double ex = field(3), ey = field(4), cx = field(5), cy = field(6);
            const double radius = fnlib::KFRAD(ex - cx, ey - cy);
            const double toEnd = Direction(ex - cx, ey - cy), toLast = Direction(lastX - cx, lastY - cy);
            // Counter-clockwise arcs run from the last point to the end, clockwise ones back.
            if (canvas) {
                if (c == 3) canvas->Arc(cx, cy, radius, toLast, toEnd, ThumbnailCutColour);
                else canvas->Arc(cx, cy, radius, toEnd, toLast, ThumbnailCutColour);
            }
            extents.Grow(ex, ey);
            lastX = ex;
            lastY = ey;
            break;
        }
        case 10:
        case 14:
            homeX = lastX = field(14);
            homeY = lastY = field(15);
            extents.Grow(homeX, homeY);
            break;
        case 12:
            if (canvas) canvas->Line(lastX, lastY, homeX, homeY, ThumbnailRapidColour, true);
            lastX = homeX;
            lastY = homeY;
            break;
        case 81:
            // A hole: the rapid that reaches it, so that the picture shows where it lies.
            if (canvas) canvas->Line(lastX, lastY, field(2), field(3), ThumbnailRapidColour, true);
            lastX = field(2);
            lastY = field(3);
            extents.Grow(lastX, lastY);
            break;
        default:
            break;
        }
    }
    if (records >= MostThumbnailRecords)
        ui.MessageBox(Msg(599), Msg(616), platform::MsgButtons::Ok, platform::MsgIcon::Information);
    return ThumbnailResult::Drawn;
}

ThumbnailView PlotZoom(double maxX, double minX, double maxY, double minY, double width, double height) {
    double dx = maxX - minX, dy = maxY - minY;
    if (dx == 0) dx = 0.00001;
    if (dy == 0) dy = 0.00001;
    ThumbnailView v;
    v.Scale = static_cast<float>(0.95 * std::min(std::fabs(width / dx), std::fabs(height / dy)));
    v.OffsetX = width - (width - dx * v.Scale) / 2 - maxX * v.Scale;
    v.OffsetY = height - (height - dy * v.Scale) / 2 + minY * v.Scale;
    return v;
}

}  // namespace draw
