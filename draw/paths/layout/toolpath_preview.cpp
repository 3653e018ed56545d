#include "draw/paths/layout/toolpath_preview.h"

#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace draw {

void PreviewExtents::Grow(double x, double y) {
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
}

void PreviewExtents::Line(double x1, double y1, double x2, double y2, int) {
    Grow(x1, y1);
    Grow(x2, y2);
}

void PreviewExtents::Arc(double cx, double cy, double a1, double a2, double r, int) {
    if (r == 0) return;
    const double R = std::abs(r);
    double from = a1, to = a2;
    if (r > 0) {
        while (to <= from) to += 360;
    } else {
        while (from <= to) from += 360;
    }
    const double lo = std::min(from, to), hi = std::max(from, to);
    Grow(cx + R * std::cos(fnlib::KFDEGTORAD(a1)), cy + R * std::sin(fnlib::KFDEGTORAD(a1)));
    Grow(cx + R * std::cos(fnlib::KFDEGTORAD(a2)), cy + R * std::sin(fnlib::KFDEGTORAD(a2)));
    for (double a = std::ceil(lo / 90) * 90; a <= hi; a += 90)
        Grow(cx + R * std::cos(fnlib::KFDEGTORAD(a)), cy + R * std::sin(fnlib::KFDEGTORAD(a)));
}

void PreviewExtents::Marker(double x, double y, int) { Grow(x, y); }

int PreviewToolpathFile(const std::string& path, LayoutPreview& preview, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "File [" + platform::PathInText(path) + "] not found";
        return -1;
    }
    std::vector<ToolpathRecord> records;
    if (!SplitToolpathRecords(file.readAll().toStdString(), records, error)) {
        error = "File [" + platform::PathInText(path) + "]: " + error;
        return -1;
    }
    int colour = 0, alternate = 0;
    double x = 0, y = 0;
    for (const ToolpathRecord& r : records) {
        std::vector<double> v;
        std::string data = r.Data + " ";
        for (size_t start = 0, blank; (blank = data.find(' ', start)) != std::string::npos; start = blank + 1)
            v.push_back(platform::Val(data.substr(start, blank - start)));
        v.resize(std::max<size_t>(v.size(), 8), 0);
        switch (std::atoi(r.Code.c_str())) {
        case 10:
        case 14:
            colour = 1, alternate = 4;
            break;
        case 15:
            std::swap(colour, alternate);
            break;
        case 0:
        case 81:
            preview.Marker(v[1], v[2], colour);
            x = v[1], y = v[2];
            break;
        case 1:
            preview.Line(x, y, v[1], v[2], colour);
            x = v[1], y = v[2];
            break;
        case 2:
        case 3: {
            const double ex = v[2], ey = v[3], cx = v[4], cy = v[5];
            double radius = fnlib::KFRAD(ex - cx, ey - cy);
            if (r.Code == "3") radius = -radius;
            const double start = fnlib::KFROUND(fnlib::KFRADTODEG(fnlib::KFANG(x - cx, y - cy)), 9);
            const double end = fnlib::KFROUND(fnlib::KFRADTODEG(fnlib::KFANG(ex - cx, ey - cy)), 9);
            preview.Arc(cx, cy, end, start, radius, colour);
            x = ex, y = ey;
            break;
        }
        default:
            break;
        }
    }
    return static_cast<int>(records.size());
}

}  // namespace draw
