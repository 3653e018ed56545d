#include "draw/paths/offset/chain_nesting.h"

#include "draw/geometry/chains/chain_ends.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_index.h"
#include "draw/paths/offset/chain_records.h"
#include "platform/fnlib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace draw {

namespace {

// An arc of the outline is taken as chords of at most this many degrees, which stray from
// it by a thousandth of its radius.
constexpr double ChordDegrees = 5;

// Whether a ray to the right of the point crosses the chord from a to b; an end on the ray
// counts for the chord above it only, so a ray through a corner crosses once or not at all.
bool RayCrosses(const OutlinePoint& a, const OutlinePoint& b, double x, double y) {
    if ((a.y > y) == (b.y > y)) return false;
    return x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// The run's chain files read once: what the cut order needs, and where each chain starts.
std::vector<NestedContour> ReadContours(const std::string& workFolder, const std::vector<std::string>& chainFiles,
                                        std::vector<ChainPoint>& starts) {
    std::vector<NestedContour> contours(chainFiles.size());
    starts.assign(chainFiles.size(), ChainPoint{});
    for (size_t i = 0; i < chainFiles.size(); ++i) {
        ChainBuffer buffer;
        std::string error;
        NestedContour& c = contours[i];
        c.read = ReadChainFile(workFolder + chainFiles[i], buffer, error) && buffer.Count() >= 2;
        if (!c.read) continue;
        c.closed = ChainIsClosed(buffer);
        c.box = ChainBufferExtents(buffer);
        c.layer = buffer.ChainLayer;
        starts[i] = RecordEnd(buffer.Records[1]);
    }
    return contours;
}

// The depth of each chain among the run's own closed chains. The boxes find the few pairs
// worth a look; only a contour that holds another's box is read again for its outline, so a
// run of separate parts reads each file once.
void CountRunNesting(const std::string& workFolder, const std::vector<std::string>& chainFiles,
                     const std::vector<ChainPoint>& starts, std::vector<NestedContour>& contours) {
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
}

// ---- Closed contours of the drawing ----

bool ContourType(int16_t type) { return type == TypeLine || type == TypeThickLine || type == TypeArc; }

// One closed contour of the drawing: its box (an arc's whole circle, which is enough to pass
// over the contours that cannot hold a point) and its elements.
struct DrawnContour {
    Extents box{-1e300, -1e300, 1e300, 1e300};
    std::vector<int32_t> slots;
};

class DrawnContours {
public:
    DrawnContours(const Drawing& d, double tolerance, const std::array<bool, LayerCount>& layers)
        : d_(d), tolerance_(tolerance > 0 ? tolerance : DefaultChainingTolerance), layers_(layers),
          index_(d, tolerance_), parent_(static_cast<size_t>(std::max(d.LastElementIndex + 1, 0))) {
        std::iota(parent_.begin(), parent_.end(), 0);
        JoinEnds();
    }

    // The contours through any of these points are the run's own: they are not counted.
    std::vector<DrawnContour> ClosedContours(const std::vector<ChainPoint>& ownStarts) {
        std::vector<char> own(parent_.size(), 0);
        for (const ChainPoint& p : ownStarts) {
            for (const int32_t slot : EndsNear(p.x, p.y, -1, -1)) own[Root(slot)] = 1;
        }
        std::vector<int32_t> contourOf(parent_.size(), -1);
        std::vector<DrawnContour> out;
        for (int32_t slot = FirstDrawingSlot; slot <= d_.LastElementIndex; ++slot) {
            if (!Taken(slot)) continue;
            const int32_t root = Root(slot);
            if (own[root] || open_[root]) continue;
            int32_t& k = contourOf[root];
            if (k < 0) {
                k = static_cast<int32_t>(out.size());
                out.emplace_back();
            }
            AddToContour(out[static_cast<size_t>(k)], slot);
        }
        return out;
    }

private:
    bool Taken(int32_t slot) const {
        const ElementRecord& r = d_.Elements[slot];
        return ContourType(r.Type()) && r.Layer() < LayerCount && layers_[static_cast<size_t>(r.Layer())];
    }

    int32_t Root(int32_t i) {
        while (parent_[static_cast<size_t>(i)] != i) {
            parent_[static_cast<size_t>(i)] = parent_[static_cast<size_t>(parent_[static_cast<size_t>(i)])];
            i = parent_[static_cast<size_t>(i)];
        }
        return i;
    }

    // The slots with an end within the tolerance of (x, y), other than the end `endOf` of
    // slot `slot` itself (-1: none left out).
    std::vector<int32_t> EndsNear(double x, double y, int32_t slot, int end) {
        index_.Query(d_, x, y, FirstDrawingSlot, near_);
        std::vector<int32_t> found;
        for (const int32_t other : near_) {
            if (!Taken(other)) continue;
            const ChainEnds e = ElementChainEnds(d_.Elements[other]);
            const bool atStart = (other != slot || end != 0) && Meets(x, y, e.StartX, e.StartY);
            const bool atEnd = (other != slot || end != 1) && Meets(x, y, e.EndX, e.EndY);
            if (atStart || atEnd) found.push_back(other);
        }
        return found;
    }

    bool Meets(double x, double y, double ex, double ey) const {
        return std::fabs(x - ex) < tolerance_ && std::fabs(y - ey) < tolerance_;
    }

    // Every end is joined to the ends that meet it; a contour with an end that meets no other
    // is open, and only closed contours hold anything.
    void JoinEnds() {
        open_.assign(parent_.size(), 0);
        std::vector<char> loose(parent_.size(), 0);
        for (int32_t slot = FirstDrawingSlot; slot <= d_.LastElementIndex; ++slot) {
            if (!Taken(slot)) continue;
            const ChainEnds e = ElementChainEnds(d_.Elements[slot]);
            for (int end = 0; end < 2; ++end) {
                const std::vector<int32_t> others =
                    EndsNear(end == 0 ? e.StartX : e.EndX, end == 0 ? e.StartY : e.EndY, slot, end);
                if (others.empty()) loose[static_cast<size_t>(slot)] = 1;
                for (const int32_t other : others) parent_[static_cast<size_t>(Root(other))] = Root(slot);
            }
        }
        for (int32_t slot = FirstDrawingSlot; slot <= d_.LastElementIndex; ++slot) {
            if (loose[static_cast<size_t>(slot)]) open_[static_cast<size_t>(Root(slot))] = 1;
        }
    }

    void AddToContour(DrawnContour& c, int32_t slot) const {
        const ElementRecord& r = d_.Elements[slot];
        const auto& v = r.V;
        double x0 = v[1], x1 = v[4], y0 = v[2], y1 = v[5];
        if (r.Type() == TypeArc) {
            const double radius = std::fabs(v[4]);
            x0 = v[1] - radius, x1 = v[1] + radius, y0 = v[2] - radius, y1 = v[2] + radius;
        }
        c.box.XMin = std::min({c.box.XMin, x0, x1});
        c.box.XMax = std::max({c.box.XMax, x0, x1});
        c.box.YMin = std::min({c.box.YMin, y0, y1});
        c.box.YMax = std::max({c.box.YMax, y0, y1});
        c.slots.push_back(slot);
    }

    const Drawing& d_;
    double tolerance_;
    std::array<bool, LayerCount> layers_;
    ChainIndex index_;
    std::vector<int32_t> parent_;
    std::vector<char> open_;
    std::vector<int32_t> near_;
};

// An element as the chords the outline test crosses: a line itself, an arc in steps of at
// most ChordDegrees counter-clockwise from its start.
void AddChords(const ElementRecord& r, std::vector<std::pair<OutlinePoint, OutlinePoint>>& chords) {
    const auto& v = r.V;
    if (r.Type() != TypeArc) {
        chords.push_back({{v[1], v[2]}, {v[4], v[5]}});
        return;
    }
    double sweep = std::fmod(v[6] - v[5], 360.0);
    if (!(sweep > 0)) sweep += 360;
    if (!std::isfinite(sweep)) return;
    const double radius = std::fabs(v[4]);
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep / ChordDegrees)));
    auto at = [&](int k) {
        const double a = fnlib::KFDEGTORAD(v[5] + sweep * k / steps);
        return OutlinePoint{v[1] + radius * std::cos(a), v[2] + radius * std::sin(a)};
    };
    OutlinePoint from = at(0);
    for (int k = 1; k <= steps; ++k) {
        const OutlinePoint to = at(k);
        chords.push_back({from, to});
        from = to;
    }
}

// Even-odd crossings of a ray to the right of the point, over chords in any order.
bool ChordsHold(const std::vector<std::pair<OutlinePoint, OutlinePoint>>& chords, double x, double y) {
    bool inside = false;
    for (const auto& [a, b] : chords) inside ^= RayCrosses(a, b, x, y);
    return inside;
}

bool BoxHoldsPoint(const Extents& b, double x, double y) {
    return x > b.XMin && x < b.XMax && y > b.YMin && y < b.YMax;
}

// Adds to each closed chain's depth the drawn contours that hold its start.
void CountDrawnNesting(const Drawing& d, double tolerance, const std::vector<ChainPoint>& starts,
                       std::vector<NestedContour>& contours) {
    std::array<bool, LayerCount> layers{};
    bool any = false;
    for (const NestedContour& c : contours) {
        if (!c.read || c.layer < 0 || c.layer >= LayerCount) continue;
        layers[static_cast<size_t>(c.layer)] = any = true;
    }
    if (!any) return;
    DrawnContours drawn(d, tolerance, layers);
    std::vector<ChainPoint> ownStarts;
    for (size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].read) ownStarts.push_back(starts[i]);
    }
    const std::vector<DrawnContour> closed = drawn.ClosedContours(ownStarts);
    // A contour's chords are made the first time its box holds a start, and kept.
    std::vector<std::vector<std::pair<OutlinePoint, OutlinePoint>>> chords(closed.size());
    for (size_t k = 0; k < closed.size(); ++k) {
        for (size_t j = 0; j < contours.size(); ++j) {
            if (!contours[j].read || !BoxHoldsPoint(closed[k].box, starts[j].x, starts[j].y)) continue;
            if (chords[k].empty()) {
                for (const int32_t slot : closed[k].slots) AddChords(d.Elements[slot], chords[k]);
            }
            if (ChordsHold(chords[k], starts[j].x, starts[j].y)) ++contours[j].depth;
        }
    }
}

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
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) inside ^= RayCrosses(outline[i], outline[j], x, y);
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
    std::vector<ChainPoint> starts;
    std::vector<NestedContour> contours = ReadContours(workFolder, chainFiles, starts);
    if (depths) CountRunNesting(workFolder, chainFiles, starts, contours);
    return contours;
}

std::vector<NestedContour> NestContours(const Drawing& d, double tolerance, const std::string& workFolder,
                                        const std::vector<std::string>& chainFiles) {
    std::vector<ChainPoint> starts;
    std::vector<NestedContour> contours = ReadContours(workFolder, chainFiles, starts);
    CountRunNesting(workFolder, chainFiles, starts, contours);
    CountDrawnNesting(d, tolerance, starts, contours);
    return contours;
}

}  // namespace draw
