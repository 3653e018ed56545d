#include "draw/paths/offset/chain_nesting.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/paths/offset/chain_records.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

// An arc of the outline is taken as chords of at most this many degrees, which stray from
// it by a thousandth of its radius.
constexpr double ChordDegrees = 5;

}  // namespace

std::vector<OutlinePoint> ChainOutline(const ChainBuffer& b) {
    std::vector<OutlinePoint> out;
    out.reserve(static_cast<size_t>(b.Count()) + 1);
    for (int32_t i = 1; i <= b.Count(); ++i) {
        const ChainRecord& r = b.Records[static_cast<size_t>(i)];
        if (r.Kind == RecordArc) {
            const double sweep = ArcSweep(r);
            const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / ChordDegrees)));
            const double from = r.Value[7];  // the start angle, in the order of travel
            for (int k = 0; k < steps; ++k) {
                const ChainPoint p = ArcPointAt(r, from + sweep * k / steps);
                out.push_back({p.x, p.y});
            }
        }
        const ChainPoint e = RecordEnd(r);
        out.push_back({e.x, e.y});
    }
    return out;
}

// Even-odd crossings of a ray to the right of the point.
bool InsideOutline(const std::vector<OutlinePoint>& outline, double x, double y) {
    if (outline.size() < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const OutlinePoint &a = outline[i], &b = outline[j];
        if ((a.y > y) == (b.y > y)) continue;
        const double cross = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < cross) inside = !inside;
    }
    return inside;
}

bool BoxHolds(const NestedContour& o, const NestedContour& n) {
    if (!o.read || !n.read || !o.closed) return false;
    const Extents &a = o.box, &b = n.box;
    const bool within = b.XMin >= a.XMin && b.XMax <= a.XMax && b.YMin >= a.YMin && b.YMax <= a.YMax;
    const bool smaller = b.XMax - b.XMin < a.XMax - a.XMin || b.YMax - b.YMin < a.YMax - a.YMin;
    return within && smaller;
}

std::vector<NestedContour> NestContours(const std::string& workFolder, const std::vector<std::string>& chainFiles,
                                        bool depths) {
    std::vector<NestedContour> contours(chainFiles.size());
    std::vector<ChainPoint> starts(chainFiles.size());
    for (size_t i = 0; i < chainFiles.size(); ++i) {
        ChainBuffer buffer;
        std::string error;
        NestedContour& c = contours[i];
        c.read = ReadChainFile(workFolder + chainFiles[i], buffer, error) && buffer.Count() >= 2;
        if (!c.read) continue;
        c.closed = ChainIsClosed(buffer);
        c.box = ChainBufferExtents(buffer);
        starts[i] = RecordEnd(buffer.Records[1]);
    }
    if (!depths) return contours;
    // The boxes find the few pairs worth a look; only a contour that holds another's box is
    // read again for its outline, so a run of separate parts reads each file once.
    for (size_t i = 0; i < contours.size(); ++i) {
        std::vector<size_t> held;
        for (size_t j = 0; j < contours.size(); ++j) {
            if (j != i && BoxHolds(contours[i], contours[j])) held.push_back(j);
        }
        if (held.empty()) continue;
        ChainBuffer buffer;
        std::string error;
        if (!ReadChainFile(workFolder + chainFiles[i], buffer, error)) continue;
        const std::vector<OutlinePoint> outline = ChainOutline(buffer);
        if (outline.size() < 3) continue;
        for (const size_t j : held) {
            if (InsideOutline(outline, starts[j].x, starts[j].y)) ++contours[j].depth;
        }
    }
    return contours;
}

}  // namespace draw
