#include "draw/paths/toolpath/cut_order.h"

#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/number_format.h"
#include "platform/pi.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace draw {

namespace {

// Ends of moves closer than this are one point (the toolpath holds many more decimals; a
// contour's cut comes back to where it began within the chaining tolerance).
constexpr double SamePoint = 0.001;
// An arc's box is taken from this many points along it, ends included.
constexpr int ArcSamples = 16;

struct Box {
    double xMin = 1e300, yMin = 1e300, xMax = -1e300, yMax = -1e300;
    void Add(double x, double y) {
        xMin = std::min(xMin, x), xMax = std::max(xMax, x);
        yMin = std::min(yMin, y), yMax = std::max(yMax, y);
    }
    bool Empty() const { return xMin > xMax; }
};

struct CutSeen {
    Box box;
    bool closed = false;
};

std::vector<double> Values(const std::string& data) {
    std::istringstream in(data);
    std::vector<double> v;
    std::string word;
    while (in >> word) v.push_back(platform::Val(word));
    return v;
}

// A cut that passes one of its points twice closes a loop (a lead-in and lead-out lie
// outside it).
class Tracer {
public:
    void Start() {
        cut_ = CutSeen{};
        seen_.clear();
        open_ = true;
        any_ = false;
    }
    void Point(double x, double y) {
        if (!open_) Start();
        // Each move begins where the one before it ended: that point is not passed twice.
        if (any_ && std::fabs(x - lastX_) < SamePoint && std::fabs(y - lastY_) < SamePoint) return;
        any_ = true, lastX_ = x, lastY_ = y;
        cut_.box.Add(x, y);
        const long long kx = std::llround(x / SamePoint), ky = std::llround(y / SamePoint);
        for (long long dx = -1; dx <= 1 && !cut_.closed; ++dx) {
            for (long long dy = -1; dy <= 1 && !cut_.closed; ++dy) {
                if (seen_.count(Key(kx + dx, ky + dy))) cut_.closed = true;
            }
        }
        seen_.insert(Key(kx, ky));
    }
    // The cut so far, ended (nothing when no feed was seen).
    bool Take(CutSeen& out) {
        const bool any = open_ && !cut_.box.Empty();
        if (any) out = cut_;
        open_ = false;
        seen_.clear();
        return any;
    }

private:
    static unsigned long long Key(long long x, long long y) {
        return static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<unsigned long long>(y);
    }
    CutSeen cut_;
    bool open_ = false;
    bool any_ = false;
    double lastX_ = 0, lastY_ = 0;
    std::unordered_set<unsigned long long> seen_;
};

}  // namespace

int InsidesCutAfterTheirOutside(const std::string& toolpathBytes) {
    std::vector<ToolpathRecord> records;
    std::string error;
    if (!SplitToolpathRecords(toolpathBytes, records, error)) return 0;
    std::vector<CutSeen> cuts;
    Tracer tracer;
    double x = 0, y = 0;
    bool inHoleCycle = false;
    double holeRadius = 0;
    auto endCut = [&] {
        CutSeen c;
        if (tracer.Take(c)) cuts.push_back(c);
    };
    auto hole = [&](double hx, double hy) {
        endCut();
        CutSeen c;
        c.box.Add(hx - holeRadius, hy - holeRadius);
        c.box.Add(hx + holeRadius, hy + holeRadius);
        cuts.push_back(c);
    };
    for (const ToolpathRecord& r : records) {
        const int code = static_cast<int>(platform::Val(r.Code));
        const std::vector<double> v = Values(r.Data);
        switch (code) {
        case 0:  // rapid: in a hole cycle, the next hole
            if (v.size() < 3) break;
            endCut();
            x = v[1], y = v[2];
            if (inHoleCycle) hole(x, y);
            break;
        case 1:
            if (v.size() < 3) break;
            if (!inHoleCycle) {
                tracer.Point(x, y);
                tracer.Point(v[1], v[2]);
            }
            x = v[1], y = v[2];
            break;
        case 2:
        case 3: {
            if (v.size() < 6) break;
            const double ex = v[2], ey = v[3], cx = v[4], cy = v[5];
            const double radius = std::hypot(ex - cx, ey - cy);
            const double a0 = std::atan2(y - cy, x - cx);
            double sweep = std::atan2(ey - cy, ex - cx) - a0;
            if (code == 3) {
                while (sweep <= 1e-12) sweep += 2 * platform::Pi;
            } else {
                while (sweep >= -1e-12) sweep -= 2 * platform::Pi;
            }
            tracer.Point(x, y);
            for (int k = 1; k <= ArcSamples; ++k) {
                const double a = a0 + sweep * k / ArcSamples;
                if (k == ArcSamples) tracer.Point(ex, ey);
                else tracer.Point(cx + radius * std::cos(a), cy + radius * std::sin(a));
            }
            x = ex, y = ey;
            break;
        }
        case 81:  // a hole cycle: its first hole; the rapids up to record 80 are the others
            if (v.size() < 5) break;
            inHoleCycle = true;
            holeRadius = std::fabs(v[4]) / 2;
            x = v[1], y = v[2];
            hole(x, y);
            break;
        case 80:
            inHoleCycle = false;
            break;
        default:
            break;
        }
    }
    endCut();

    int late = 0;
    for (size_t j = 1; j < cuts.size(); ++j) {
        const Box& b = cuts[j].box;
        for (size_t i = 0; i < j; ++i) {
            if (!cuts[i].closed) continue;
            const Box& a = cuts[i].box;
            if (b.xMin > a.xMin && b.xMax < a.xMax && b.yMin > a.yMin && b.yMax < a.yMax) {
                ++late;
                break;
            }
        }
    }
    return late;
}

std::string InsidesAfterOutsideText(int count) {
    if (count <= 0) return "";
    if (count == 1) return "1 inside contour is cut after the outside that holds it: the part is cut free first";
    return std::to_string(count) + " inside contours are cut after the outside that holds them: the part is cut free first";
}

}  // namespace draw
