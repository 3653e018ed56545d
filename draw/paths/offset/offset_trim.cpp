#include "draw/paths/offset/offset_trim.h"

#include "platform/pi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace draw {

namespace {

constexpr double Pi = platform::Pi;
// Points this share of the drawing's size apart are one point: crossings are worked out to
// some units in the last place of the coordinates.
constexpr double SlackShare = 1e-9;
// The most of the chaining tolerance the slack may take.
constexpr double SlackOfTolerance = 0.125;
// A turn within this of a half turn (radians) runs straight back: the offset goes round
// the tip on its own side.
constexpr double HalfTurnSlack = 1e-9;
// A corner whose tangents turn by more than a half turn less this (radians) is told by its
// elements, not by its tangents alone.
constexpr double NearlyReversed = 0.05;
// A join that turns less than this (radians) is spanned by a straight link.
constexpr double MinimumLinkTurn = 1e-6;
inline double Hypot(double x, double y) { return std::sqrt(x * x + y * y); }
inline double Distance(double ax, double ay, double bx, double by) { return Hypot(ax - bx, ay - by); }

// What the rounding of the coordinates may leave: ends that lie within it meet. An arc all
// but straight has its centre far off, and its share of that could reach past the
// tolerance: two offsets' ends a corner apart were then taken as met, and the arc after
// the corner started off its own circle. It stays well within the tolerance.
double SlackOf(const std::vector<OffsetPiece>& pieces, double distance, double tolerance) {
    double largest = std::fabs(distance);
    for (const OffsetPiece& p : pieces) {
        largest = std::max({largest, std::fabs(p.X0), std::fabs(p.Y0), std::fabs(p.X1), std::fabs(p.Y1)});
        if (p.Arc) largest = std::max(largest, std::fabs(p.Cx) + std::fabs(p.Cy) + p.R);
    }
    const double slack = SlackShare * std::max(1.0, largest);
    return tolerance > 0 ? std::min(slack, tolerance * SlackOfTolerance) : slack;
}

PieceBox Grown(PieceBox b, double margin) {
    b.XMin -= margin, b.YMin -= margin, b.XMax += margin, b.YMax += margin;
    return b;
}

// Pieces filed in square cells by their boxes grown by a margin, for the questions "which
// pieces come near this box". Only the cells that hold pieces are kept, in a hash table: a
// ring's pieces lie along its rim, and a table of every cell of its box would either be
// mostly empty or have cells that hold hundreds of pieces.
class PieceGrid {
public:
    void Build(const std::vector<OffsetPiece>& pieces, double margin) {
        const size_t n = pieces.size();
        boxes_.resize(n);
        large_.clear();
        double sizes = 0, extent = 0;
        for (size_t i = 0; i < n; ++i) {
            const PieceBox b = Grown(BoxOf(pieces[i]), margin);
            boxes_[i] = b;
            sizes += std::max(b.XMax - b.XMin, b.YMax - b.YMin);
            extent = std::max({extent, std::fabs(b.XMin), std::fabs(b.XMax), std::fabs(b.YMin), std::fabs(b.YMax)});
        }
        seen_.assign(n, 0);
        stamp_ = 0;
        slots_.clear();
        entries_.clear();
        if (n == 0) return;
        // Cells about as large as the pieces, and few enough along a side that a cell's
        // number fits its half of the key.
        cell_ = std::max({CellToPieces * sizes / static_cast<double>(n), extent / 1e9, 1e-300});
        perCell_ = 1 / cell_;
        size_t filed = 0;
        for (size_t i = 0; i < n; ++i) {
            const int64_t cells = CellsOf(boxes_[i]);
            if (cells > LargestFiling) {
                large_.push_back(static_cast<uint32_t>(i));
            } else {
                filed += static_cast<size_t>(cells);
            }
        }
        size_t capacity = 16;
        while (capacity < 2 * filed) capacity *= 2;
        slots_.assign(capacity, Slot{EmptyKey, 0, 0});
        mask_ = capacity - 1;
        // Count each cell's pieces, then give each cell its stretch of the entries.
        ForEachFiled([&](int64_t key, uint32_t) { ++Insert(key).Count; });
        uint32_t at = 0;
        for (Slot& slot : slots_) {
            if (slot.Key == EmptyKey) continue;
            slot.Start = at;
            at += slot.Count;
            slot.Count = 0;
        }
        entries_.resize(at);
        ForEachFiled([&](int64_t key, uint32_t k) {
            Slot& slot = Insert(key);
            entries_[slot.Start + slot.Count++] = k;
        });
    }

    // Calls visit(k) once for each piece whose grown box meets the box; stops when visit
    // returns false, and then returns false.
    template <typename Visit>
    bool Near(const PieceBox& box, Visit visit) const {
        if (boxes_.empty()) return true;
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        auto take = [&](uint32_t k) {
            if (seen_[k] == stamp_) return true;
            seen_[k] = stamp_;
            const PieceBox& b = boxes_[k];
            if (b.XMin > box.XMax || b.XMax < box.XMin || b.YMin > box.YMax || b.YMax < box.YMin) return true;
            return visit(k);
        };
        for (const uint32_t k : large_) {
            if (!take(k)) return false;
        }
        const int64_t i0 = Cell(box.XMin), i1 = Cell(box.XMax), j0 = Cell(box.YMin), j1 = Cell(box.YMax);
        if ((i1 - i0 + 1) * (j1 - j0 + 1) > static_cast<int64_t>(slots_.size())) {
            // A box larger than all the cells there are: every piece is asked about.
            for (uint32_t k = 0; k < boxes_.size(); ++k) {
                if (!take(k)) return false;
            }
            return true;
        }
        for (int64_t j = j0; j <= j1; ++j) {
            for (int64_t i = i0; i <= i1; ++i) {
                const Slot* slot = Find(Key(i, j));
                if (slot == nullptr) continue;
                for (uint32_t e = slot->Start; e < slot->Start + slot->Count; ++e) {
                    if (!take(entries_[e])) return false;
                }
            }
        }
        return true;
    }

    // The box a piece is filed by, grown by the margin.
    const PieceBox& Box(uint32_t k) const { return boxes_[k]; }

private:
    // Cells this many times a piece's mean size: fewer cells to file each piece in and look
    // up, for a few more pieces in each.
    static constexpr double CellToPieces = 3;
    // A piece whose box covers more cells than this is asked about by every question: a
    // few long lines across a drawing of short ones.
    static constexpr int64_t LargestFiling = 256;
    static constexpr int64_t EmptyKey = std::numeric_limits<int64_t>::min();
    struct Slot {
        int64_t Key;
        uint32_t Start, Count;
    };

    // The floor by hand: the library's is a call, and each piece asks for four.
    int64_t Cell(double v) const {
        const double c = v * perCell_;
        const int64_t t = static_cast<int64_t>(c);
        return t - (c < static_cast<double>(t) ? 1 : 0);
    }
    static int64_t Key(int64_t i, int64_t j) { return (i << 32) ^ (j & 0xffffffff); }
    int64_t CellsOf(const PieceBox& b) const {
        return (Cell(b.XMax) - Cell(b.XMin) + 1) * (Cell(b.YMax) - Cell(b.YMin) + 1);
    }
    size_t Hash(int64_t key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
    }
    Slot& Insert(int64_t key) {
        size_t h = Hash(key);
        while (slots_[h].Key != EmptyKey && slots_[h].Key != key) h = (h + 1) & mask_;
        slots_[h].Key = key;
        return slots_[h];
    }
    const Slot* Find(int64_t key) const {
        for (size_t h = Hash(key);; h = (h + 1) & mask_) {
            if (slots_[h].Key == key) return &slots_[h];
            if (slots_[h].Key == EmptyKey) return nullptr;
        }
    }
    template <typename File>
    void ForEachFiled(File file) {
        size_t next = 0;
        for (uint32_t k = 0; k < boxes_.size(); ++k) {
            if (next < large_.size() && large_[next] == k) {
                ++next;
                continue;
            }
            const PieceBox& b = boxes_[k];
            const int64_t i0 = Cell(b.XMin), i1 = Cell(b.XMax), j0 = Cell(b.YMin), j1 = Cell(b.YMax);
            for (int64_t j = j0; j <= j1; ++j)
                for (int64_t i = i0; i <= i1; ++i) file(Key(i, j), k);
        }
    }

    double cell_ = 1, perCell_ = 1;
    std::vector<PieceBox> boxes_;
    std::vector<uint32_t> large_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    std::vector<uint32_t> entries_;
    mutable std::vector<uint32_t> seen_;
    mutable uint32_t stamp_ = 0;
};

// Boxes of runs of pieces in a row, a binary tree over their order. A path or a chain runs
// on from piece to piece, so a run's pieces lie together and its box is small: the pairs of
// pieces whose boxes meet are found by walking two trees at once, or one against itself,
// without filing pieces in cells, and each pair is met once.
class RunTree {
public:
    void Build(const std::vector<OffsetPiece>& pieces, double margin) {
        levels_.clear();
        const size_t n = pieces.size();
        if (n == 0) return;
        std::vector<PieceBox> boxes(n);
        for (size_t i = 0; i < n; ++i) boxes[i] = Grown(BoxOf(pieces[i]), margin);
        levels_.push_back(std::move(boxes));
        size_t width = Bucket;
        do {
            const std::vector<PieceBox>& below = levels_.back();
            std::vector<PieceBox> level((below.size() + width - 1) / width);
            for (size_t k = 0; k < level.size(); ++k) {
                PieceBox b = below[k * width];
                for (size_t q = k * width + 1; q < std::min(below.size(), (k + 1) * width); ++q) b = Joined(b, below[q]);
                level[k] = b;
            }
            levels_.push_back(std::move(level));
            width = 2;
        } while (levels_.back().size() > 1);
    }

    // Calls visit(i, j) for each piece i of a and j of b whose boxes meet; stops when visit
    // returns false, and then returns false.
    template <typename Visit>
    static bool Pairs(const RunTree& a, const RunTree& b, Visit visit) {
        if (a.levels_.empty() || b.levels_.empty()) return true;
        return Across(a, a.Top(), 0, b, b.Top(), 0, visit);
    }
    // The box of every piece, grown by the margin; built from at least one piece.
    const PieceBox& Box() const { return levels_.back().front(); }

    // Pairs of the tree with itself, each pair once, with i < j.
    template <typename Visit>
    bool Pairs(Visit visit) const {
        if (levels_.empty()) return true;
        return Within(Top(), 0, visit);
    }

private:
    // The runs at the lowest level of nodes: pieces in a node are asked one by one.
    static constexpr size_t Bucket = 8;
    static bool Meet(const PieceBox& a, const PieceBox& b) {
        return !(a.XMin > b.XMax || a.XMax < b.XMin || a.YMin > b.YMax || a.YMax < b.YMin);
    }
    static PieceBox Joined(const PieceBox& a, const PieceBox& b) {
        return {std::min(a.XMin, b.XMin), std::min(a.YMin, b.YMin), std::max(a.XMax, b.XMax), std::max(a.YMax, b.YMax)};
    }
    size_t Top() const { return levels_.size() - 1; }
    // The pieces or nodes one level down that the node k at level holds.
    size_t First(size_t level, size_t k) const { return k * (level == 1 ? Bucket : 2); }
    size_t End(size_t level, size_t k) const {
        return std::min(levels_[level - 1].size(), (k + 1) * (level == 1 ? Bucket : 2));
    }

    template <typename Visit>
    static bool Across(const RunTree& a, size_t la, size_t ka, const RunTree& b, size_t lb, size_t kb, Visit& visit) {
        if (!Meet(a.levels_[la][ka], b.levels_[lb][kb])) return true;
        if (la == 1 && lb == 1) {
            // Of each run, the pieces that meet the other run's box: a run beside the next
            // along a path meets it at one end only.
            const PieceBox &ab = a.levels_[1][ka], &bb = b.levels_[1][kb];
            const PieceBox* const aBoxes = a.levels_[0].data();
            const PieceBox* const bBoxes = b.levels_[0].data();
            uint32_t near[Bucket];
            size_t nearCount = 0;
            for (size_t j = b.First(1, kb), j1 = b.End(1, kb); j < j1; ++j) {
                if (Meet(ab, bBoxes[j])) near[nearCount++] = static_cast<uint32_t>(j);
            }
            for (size_t i = a.First(1, ka), i1 = a.End(1, ka); i < i1; ++i) {
                const PieceBox& ai = aBoxes[i];
                if (!Meet(ai, bb)) continue;
                for (size_t q = 0; q < nearCount; ++q) {
                    if (Meet(ai, bBoxes[near[q]]) && !visit(static_cast<uint32_t>(i), near[q])) return false;
                }
            }
            return true;
        }
        // The higher node is split, both when they stand level.
        if (la >= lb) {
            for (size_t i = a.First(la, ka), i1 = a.End(la, ka); i < i1; ++i) {
                if (la == lb) {
                    for (size_t j = b.First(lb, kb), j1 = b.End(lb, kb); j < j1; ++j) {
                        if (!Across(a, la - 1, i, b, lb - 1, j, visit)) return false;
                    }
                } else if (!Across(a, la - 1, i, b, lb, kb, visit)) {
                    return false;
                }
            }
            return true;
        }
        for (size_t j = b.First(lb, kb), j1 = b.End(lb, kb); j < j1; ++j) {
            if (!Across(a, la, ka, b, lb - 1, j, visit)) return false;
        }
        return true;
    }

    template <typename Visit>
    bool Within(size_t level, size_t k, Visit& visit) const {
        const size_t c0 = First(level, k), c1 = End(level, k);
        if (level == 1) {
            for (size_t i = c0; i < c1; ++i) {
                for (size_t j = i + 1; j < c1; ++j) {
                    if (Meet(levels_[0][i], levels_[0][j]) && !visit(static_cast<uint32_t>(i), static_cast<uint32_t>(j)))
                        return false;
                }
            }
            return true;
        }
        // A node's earlier child holds the earlier pieces.
        for (size_t i = c0; i < c1; ++i) {
            if (!Within(level - 1, i, visit)) return false;
            for (size_t j = i + 1; j < c1; ++j) {
                if (!Across(*this, level - 1, i, *this, level - 1, j, visit)) return false;
            }
        }
        return true;
    }

    // levels_[0]: each piece's box; levels_[1]: the boxes of runs of Bucket pieces; each
    // level above: the boxes of two of the level below.
    std::vector<std::vector<PieceBox>> levels_;
};

// Whether the piece keeps at least limit from every element of the chain.
// The strip along a line piece: a box that lies wholly to one side of the line, or before
// its start or past its end, by more than a margin keeps that margin from the whole piece.
// A long line's box holds many elements that lie nowhere near the line itself.
class LineStrip {
public:
    explicit LineStrip(const OffsetPiece& p) : x0_(p.X0), y0_(p.Y0) {
        const double dx = p.X1 - p.X0, dy = p.Y1 - p.Y0;
        length_ = Hypot(dx, dy);
        if (length_ > 0) ux_ = dx / length_, uy_ = dy / length_;
    }
    // Whether the box (already grown by the margin) lies apart from the line.
    bool Apart(const PieceBox& b) const {
        if (length_ == 0) return false;
        const double xs[2] = {b.XMin - x0_, b.XMax - x0_}, ys[2] = {b.YMin - y0_, b.YMax - y0_};
        double alongLo = 1e300, alongHi = -1e300, acrossLo = 1e300, acrossHi = -1e300;
        for (const double x : xs) {
            for (const double y : ys) {
                const double along = x * ux_ + y * uy_, across = y * ux_ - x * uy_;
                alongLo = std::min(alongLo, along), alongHi = std::max(alongHi, along);
                acrossLo = std::min(acrossLo, across), acrossHi = std::max(acrossHi, across);
            }
        }
        return acrossLo > 0 || acrossHi < 0 || alongHi < 0 || alongLo > length_;
    }

private:
    double x0_, y0_, ux_ = 1, uy_ = 0, length_ = 0;
};

// The chain's elements with their shapes, and filed by their boxes grown by the limit.
struct IndexedChain {
    IndexedChain(const std::vector<OffsetPiece>& chain, double limit) {
        shapes.reserve(chain.size());
        for (const OffsetPiece& e : chain) shapes.emplace_back(e);
        grid.Build(chain, limit);
    }
    std::vector<PieceShape> shapes;
    PieceGrid grid;
};

// box: the piece's box, or one that holds it.
bool PieceClear(const OffsetPiece& p, const PieceBox& box, const IndexedChain& chain, double limit) {
    const PieceShape shape(p);
    if (!p.Arc) {
        const LineStrip strip(p);
        return chain.grid.Near(box, [&](uint32_t e) {
            return strip.Apart(chain.grid.Box(e)) || !PiecesNearer(shape, chain.shapes[e], limit);
        });
    }
    return chain.grid.Near(box, [&](uint32_t e) { return !PiecesNearer(shape, chain.shapes[e], limit); });
}

// The direction of travel at the start or the end of an element.
void Tangent(const OffsetPiece& p, bool atEnd, double& tx, double& ty) {
    if (!p.Arc) {
        const double length = Hypot(p.X1 - p.X0, p.Y1 - p.Y0);
        tx = (p.X1 - p.X0) / length, ty = (p.Y1 - p.Y0) / length;
        return;
    }
    const double x = atEnd ? p.X1 : p.X0, y = atEnd ? p.Y1 : p.Y0;
    const double s = p.Sweep >= 0 ? 1 : -1;
    tx = -s * (y - p.Cy) / p.R, ty = s * (x - p.Cx) / p.R;
}

// One element offset on its own, with where its trimmed ends lie: T0 and T1 along it, at
// the points given.
struct RawPiece {
    OffsetPiece Whole;
    double T0 = 0, T1 = 1;
    double Sx = 0, Sy = 0, Ex = 0, Ey = 0;
    // An arc the offset turned inside out: the straight line between its ends' offsets,
    // which stands for nothing of the contour and is always joined by arcs.
    bool Collapsed = false;
};

std::vector<RawPiece> UntrimmedOffsetPieces(const std::vector<OffsetPiece>& chain, double d, double slack) {
    std::vector<RawPiece> raw;
    raw.reserve(chain.size());
    for (size_t k = 0; k < chain.size(); ++k) {
        const OffsetPiece& e = chain[k];
        RawPiece r;
        OffsetPiece& o = r.Whole;
        o = e;
        o.Source = static_cast<int32_t>(k);
        if (!e.Arc) {
            const double length = Hypot(e.X1 - e.X0, e.Y1 - e.Y0);
            if (length <= slack) continue;
            // Left of travel is the direction turned a quarter counter-clockwise.
            const double nx = -(e.Y1 - e.Y0) / length * d, ny = (e.X1 - e.X0) / length * d;
            o.X0 += nx, o.Y0 += ny, o.X1 += nx, o.Y1 += ny;
        } else {
            const double radius = e.R - d * (e.Sweep >= 0 ? 1 : -1);
            const double scale = radius / e.R;
            o.X0 = e.Cx + scale * (e.X0 - e.Cx), o.Y0 = e.Cy + scale * (e.Y0 - e.Cy);
            o.X1 = e.Cx + scale * (e.X1 - e.Cx), o.Y1 = e.Cy + scale * (e.Y1 - e.Cy);
            if (radius > slack) {
                o.R = radius;
            } else {
                o.Arc = false;
                r.Collapsed = true;
            }
        }
        r.Sx = o.X0, r.Sy = o.Y0, r.Ex = o.X1, r.Ey = o.Y1;
        raw.push_back(r);
    }
    return raw;
}

// The arc around a corner of the chain from one offset's end to the next one's start,
// turning as the chain turns there.
OffsetPiece JoinArc(double vx, double vy, double px, double py, double qx, double qy, double turn, double z,
                    int16_t colour) {
    OffsetPiece a;
    a.Arc = true;
    a.X0 = px, a.Y0 = py, a.X1 = qx, a.Y1 = qy;
    a.Cx = vx, a.Cy = vy;
    a.R = (Distance(px, py, vx, vy) + Distance(qx, qy, vx, vy)) / 2;
    a.Sweep = turn;
    a.Z0 = a.Z1 = z;
    a.Colour = colour;
    return a;
}

// Where the tangents at a corner all but reverse, which way the chain turns there is told
// by the elements a little way from it. Two sides that meet at a tip with their tangents a
// hair past reversed, and curve apart, cross within the tolerance of the tip: they are a
// tip for all that, which the offset goes round, where the tangents alone took it for a
// slit. The turn then runs past the half turn. False when not told so.
bool CuspTurn(const OffsetPiece& ea, const OffsetPiece& eb, double reach, double& turn) {
    if (!(std::fabs(turn) > Pi - NearlyReversed)) return false;
    const double la = PieceLength(ea), lb = PieceLength(eb);
    if (!(la > 0 && lb > 0)) return false;
    double px, py, qx, qy;
    PointOn(ea, 1 - std::min(0.5, reach / la), px, py);
    PointOn(eb, std::min(0.5, reach / lb), qx, qy);
    const double vx = ea.X1, vy = ea.Y1;
    const double chord = (vx - px) * (qy - vy) - (vy - py) * (qx - vx);
    if (chord == 0) return false;
    if (chord * turn < 0) turn += turn < 0 ? 2 * Pi : -2 * Pi;
    return true;
}

// Joins the offsets of elements k and j (the next one) at the corner between them: they meet
// where they cross, or are extended to meet (sharp corners between lines, not the line an
// arc turned inside out stands in for), or an arc around the corner links them. Whatever
// the join, every point of it lies at the distance from the corner or farther, so that the
// raw path never leaves the band the chain casts without crossing itself.
void JoinPair(RawPiece& a, RawPiece& b, const OffsetPiece& ea, const OffsetPiece& eb, const TrimSettings& s,
              double slack, std::vector<OffsetPiece>& links) {
    if (Distance(a.Ex, a.Ey, b.Sx, b.Sy) <= slack) {
        b.Sx = a.Ex, b.Sy = a.Ey;
        return;
    }
    double ox, oy, ix, iy;
    Tangent(ea, true, ox, oy);
    Tangent(eb, false, ix, iy);
    const double side = s.Distance > 0 ? 1 : -1;
    double turn = std::atan2(ox * iy - oy * ix, ox * ix + oy * iy);
    if (!CuspTurn(ea, eb, s.Tolerance, turn) && std::fabs(turn) >= Pi - HalfTurnSlack) turn = -side * Pi;
    const double vx = ea.X1, vy = ea.Y1;
    const bool parting = turn * side < 0;
    if (!parting && !a.Collapsed && !b.Collapsed) {
        PieceCrossing c[2];
        const int n = CrossPieces(a.Whole, b.Whole, slack, c);
        int best = -1;
        for (int k = 0; k < n; ++k) {
            if (best < 0 || Distance(c[k].X, c[k].Y, vx, vy) < Distance(c[best].X, c[best].Y, vx, vy)) best = k;
        }
        if (best >= 0) {
            a.Ex = c[best].X, a.Ey = c[best].Y, a.T1 = c[best].Ta;
            b.Sx = c[best].X, b.Sy = c[best].Y, b.T0 = c[best].Tb;
            return;
        }
    }
    if (parting && s.Sharp && !a.Whole.Arc && !b.Whole.Arc && !a.Collapsed && !b.Collapsed &&
        std::fabs(turn) <= s.SharpTurnLimit) {
        // The lines run on until they meet.
        const double rx = a.Ex - a.Sx, ry = a.Ey - a.Sy, qx = b.Ex - b.Sx, qy = b.Ey - b.Sy;
        const double denom = rx * qy - ry * qx;
        if (denom != 0) {
            const double t = ((b.Sx - a.Ex) * qy - (b.Sy - a.Ey) * qx) / denom;
            const double mx = a.Ex + t * rx, my = a.Ey + t * ry;
            a.Ex = mx, a.Ey = my, a.T1 = std::numeric_limits<double>::quiet_NaN();
            b.Sx = mx, b.Sy = my;
            return;
        }
    }
    // The ends lie at the distance from the corner; where the chain has a gap there (up to
    // the chaining tolerance) or hardly turns, a straight link spans it.
    const double from = std::atan2(a.Ey - vy, a.Ex - vx), to = std::atan2(b.Sy - vy, b.Sx - vx);
    double sweep = to - from;
    while (sweep > Pi) sweep -= 2 * Pi;
    while (sweep <= -Pi) sweep += 2 * Pi;
    if (std::fabs(turn) >= Pi - HalfTurnSlack) sweep = turn;
    const double radius = std::fabs(s.Distance);
    const bool round = std::fabs(sweep) > MinimumLinkTurn && sweep * turn > 0 &&
                       std::fabs(Distance(a.Ex, a.Ey, vx, vy) - radius) <= s.Tolerance &&
                       std::fabs(Distance(b.Sx, b.Sy, vx, vy) - radius) <= s.Tolerance;
    if (round) {
        links.push_back(JoinArc(vx, vy, a.Ex, a.Ey, b.Sx, b.Sy, sweep, ea.Z1, eb.Colour));
        return;
    }
    OffsetPiece line = LinePiece(a.Ex, a.Ey, b.Sx, b.Sy);
    line.Z0 = line.Z1 = ea.Z1;
    line.Colour = eb.Colour;
    links.push_back(line);
}

// The raw offset: each element's offset trimmed at its joins, with the joins' own arcs, in
// order of travel, each piece starting where the one before ends.
std::vector<OffsetPiece> JoinedRawOffset(std::vector<RawPiece>& raw, const std::vector<OffsetPiece>& chain,
                                         const TrimSettings& s, double slack) {
    const size_t n = raw.size();
    std::vector<std::vector<OffsetPiece>> after(n);
    const size_t joins = s.Closed ? n : (n == 0 ? 0 : n - 1);
    for (size_t k = 0; k < joins; ++k) {
        const size_t j = (k + 1) % n;
        JoinPair(raw[k], raw[j], chain[static_cast<size_t>(raw[k].Whole.Source)],
                 chain[static_cast<size_t>(raw[j].Whole.Source)], s, slack, after[k]);
    }
    std::vector<OffsetPiece> path;
    path.reserve(n + n / 2);
    for (size_t k = 0; k < n; ++k) {
        const RawPiece& r = raw[k];
        OffsetPiece p = r.Whole;
        p.X0 = r.Sx, p.Y0 = r.Sy, p.X1 = r.Ex, p.Y1 = r.Ey;
        if (p.Arc) p.Sweep = (r.T1 - r.T0) * r.Whole.Sweep;
        p.Z0 = r.Whole.Z0 + r.T0 * (r.Whole.Z1 - r.Whole.Z0);
        if (std::isfinite(r.T1)) p.Z1 = r.Whole.Z0 + r.T1 * (r.Whole.Z1 - r.Whole.Z0);
        if (PieceLength(p) > slack) path.push_back(p);
        for (const OffsetPiece& link : after[k]) {
            if (PieceLength(link) > slack) path.push_back(link);
        }
    }
    return path;
}

struct SplitAt {
    int32_t Piece;
    double T;
    double X, Y;
};

// Where the raw path crosses or touches itself or one of the cutters, as places along it, in
// order of travel.
std::vector<SplitAt> SelfCrossings(const std::vector<OffsetPiece>& path, bool closed, double slack,
                                   const std::vector<OffsetPiece>& cutters) {
    const int32_t n = static_cast<int32_t>(path.size());
    PieceGrid grid;
    grid.Build(path, slack);
    std::vector<SplitAt> splits;
    auto add = [&](int32_t piece, double t, double x, double y) {
        const OffsetPiece& p = path[static_cast<size_t>(piece)];
        // A crossing at a piece's end lies at the start of the next one.
        if (Distance(x, y, p.X0, p.Y0) <= slack) {
            t = 0;
        } else if (Distance(x, y, p.X1, p.Y1) <= slack) {
            if (piece + 1 < n) {
                ++piece, t = 0;
            } else if (closed) {
                piece = 0, t = 0;
            } else {
                t = 1;
            }
        }
        splits.push_back({piece, t, x, y});
    };
    for (int32_t i = 0; i < n; ++i) {
        const OffsetPiece& a = path[static_cast<size_t>(i)];
        PieceBox box = BoxOf(a);
        grid.Near(box, [&](uint32_t k) {
            const int32_t j = static_cast<int32_t>(k);
            if (j <= i) return true;
            const OffsetPiece& b = path[k];
            PieceCrossing c[2];
            const int found = CrossPieces(a, b, slack, c);
            for (int q = 0; q < found; ++q) {
                // Neighbours meet at their shared end: that is no crossing.
                if (j == i + 1 && Distance(c[q].X, c[q].Y, a.X1, a.Y1) <= 4 * slack) continue;
                if (closed && i == 0 && j == n - 1 && Distance(c[q].X, c[q].Y, a.X0, a.Y0) <= 4 * slack) continue;
                add(i, c[q].Ta, c[q].X, c[q].Y);
                add(j, c[q].Tb, c[q].X, c[q].Y);
            }
            return true;
        });
    }
    if (!cutters.empty()) {
        PieceGrid cut;
        cut.Build(cutters, slack);
        for (int32_t i = 0; i < n; ++i) {
            const OffsetPiece& a = path[static_cast<size_t>(i)];
            cut.Near(BoxOf(a), [&](uint32_t k) {
                PieceCrossing c[2];
                const int found = CrossPieces(a, cutters[k], slack, c);
                for (int q = 0; q < found; ++q) add(i, c[q].Ta, c[q].X, c[q].Y);
                return true;
            });
        }
    }
    std::sort(splits.begin(), splits.end(),
              [](const SplitAt& l, const SplitAt& r) { return l.Piece != r.Piece ? l.Piece < r.Piece : l.T < r.T; });
    std::vector<SplitAt> kept;
    kept.reserve(splits.size());
    for (const SplitAt& sp : splits) {
        if (!kept.empty() && kept.back().Piece == sp.Piece && Distance(kept.back().X, kept.back().Y, sp.X, sp.Y) <= slack)
            continue;
        kept.push_back(sp);
    }
    return kept;
}

// An open chain's offset has free ends: a stretch of it that comes too near the chain need
// not cross the offset on its way in, but it crosses the circle of the distance about one of
// the chain's ends, or the offset on the chain's other side. The path is cut there too.
std::vector<OffsetPiece> OpenChainCutters(const std::vector<OffsetPiece>& chain, const TrimSettings& s, double slack) {
    const double r = std::fabs(s.Distance);
    std::vector<OffsetPiece> cutters = {ArcPiece(chain.front().X0, chain.front().Y0, r, 0, 2 * Pi),
                                        ArcPiece(chain.back().X1, chain.back().Y1, r, 0, 2 * Pi)};
    TrimSettings other = s;
    other.Distance = -s.Distance;
    std::vector<RawPiece> raw = UntrimmedOffsetPieces(chain, other.Distance, slack);
    if (!raw.empty()) {
        const std::vector<OffsetPiece> dual = JoinedRawOffset(raw, chain, other, slack);
        cutters.insert(cutters.end(), dual.begin(), dual.end());
    }
    return cutters;
}

struct Slice {
    std::vector<OffsetPiece> Pieces;
    double Sx = 0, Sy = 0, Ex = 0, Ey = 0;
    int32_t FirstPiece = 0, LastPiece = 0;
    bool Valid = false;
};

void AddPart(Slice& s, const OffsetPiece& p, double t0, double t1, double x0, double y0, double x1, double y1,
             double slack) {
    if (t1 - t0 <= 0 && Distance(x0, y0, x1, y1) <= slack) return;
    const OffsetPiece part = SubPiece(p, t0, t1, x0, y0, x1, y1);
    if (PieceLength(part) > slack) s.Pieces.push_back(part);
}

// The path cut at every place it crosses itself: slices from one place to the next.
std::vector<Slice> SlicesFromRawOffset(const std::vector<OffsetPiece>& path, std::vector<SplitAt> splits, bool closed,
                                       double slack) {
    const int32_t n = static_cast<int32_t>(path.size());
    if (!closed) {
        if (splits.empty() || splits.front().Piece != 0 || splits.front().T != 0)
            splits.insert(splits.begin(), {0, 0, path.front().X0, path.front().Y0});
        if (splits.back().Piece != n - 1 || splits.back().T != 1)
            splits.push_back({n - 1, 1, path.back().X1, path.back().Y1});
    } else if (splits.empty()) {
        splits.push_back({0, 0, path.front().X0, path.front().Y0});
    }
    const size_t m = splits.size();
    const size_t count = closed ? m : m - 1;
    std::vector<Slice> slices(count);
    for (size_t k = 0; k < count; ++k) {
        const SplitAt& from = splits[k];
        const SplitAt& to = splits[(k + 1) % m];
        Slice& s = slices[k];
        s.Sx = from.X, s.Sy = from.Y, s.Ex = to.X, s.Ey = to.Y;
        s.FirstPiece = from.Piece, s.LastPiece = to.Piece;
        const OffsetPiece& first = path[static_cast<size_t>(from.Piece)];
        if (from.Piece == to.Piece && from.T < to.T) {
            AddPart(s, first, from.T, to.T, from.X, from.Y, to.X, to.Y, slack);
            continue;
        }
        // Only a closed path's last slice runs on past the path's end to its start; two places
        // told apart at one place along a piece have nothing between them.
        if (from.Piece >= to.Piece && !(closed && k + 1 == count)) continue;
        AddPart(s, first, from.T, 1, from.X, from.Y, first.X1, first.Y1, slack);
        for (int32_t p = (from.Piece + 1) % n; p != to.Piece; p = (p + 1) % n) s.Pieces.push_back(path[static_cast<size_t>(p)]);
        const OffsetPiece& last = path[static_cast<size_t>(to.Piece)];
        AddPart(s, last, 0, to.T, last.X0, last.Y0, to.X, to.Y, slack);
    }
    return slices;
}

// Whether every piece of the slice keeps the limit from the chain.
bool SliceClear(const Slice& s, const IndexedChain& chain, double limit) {
    if (s.Pieces.empty()) return false;
    for (const OffsetPiece& p : s.Pieces) {
        if (!PieceClear(p, BoxOf(p), chain, limit)) return false;
    }
    return true;
}

struct Stitched {
    std::vector<size_t> Slices;
    bool Closed = false;
};

// How many elements of the chain (not the corners a roll puts in) a jump at a crossing
// passes over: those of the pieces between the two slices.
int ElementsPassed(const std::vector<OffsetPiece>& path, const std::vector<OffsetPiece>& chain, int32_t from,
                   int32_t to, double corner) {
    const int32_t n = static_cast<int32_t>(path.size());
    int32_t last = -1;
    int count = 0;
    for (int32_t p = (from + 1) % n; p != to && count < 2; p = (p + 1) % n) {
        const int32_t source = path[static_cast<size_t>(p)].Source;
        if (source < 0 || source == last) continue;
        const OffsetPiece& e = chain[static_cast<size_t>(source)];
        if (e.Arc && e.R < corner) continue;
        last = source;
        ++count;
    }
    return count;
}

// Calls visit(k) for each slice of byK (sorted by the x that x0 gives) whose point at x0, y0
// lies within near of (x, y).
template <typename X0, typename Y0, typename Visit>
void SlicesAt(const std::vector<size_t>& byK, X0 x0, Y0 y0, double x, double y, double near, Visit visit) {
    auto lo = std::lower_bound(byK.begin(), byK.end(), x - near, [&](size_t k, double v) { return x0(k) < v; });
    for (auto it = lo; it != byK.end() && x0(*it) <= x + near; ++it) {
        if (std::fabs(y0(*it) - y) <= near) visit(*it);
    }
}

struct SliceWays {
    std::vector<char> Live;     // on a loop
    std::vector<char> OwnLoop;  // ends where it starts
};

// Of the kept slices of a closed contour (byX: sorted by their start's x), those a loop can
// run through. A slice that keeps the distance may end where no kept slice goes on, or start
// where none arrives (a sharp corner's spike passes over the band and crosses back into
// it), and so may one whose every way on or every way there leads to such: a run that took
// one would stop short of the loop it was on, or start before it and never close. A slice
// that ends where it starts is a loop of its own, and no way on for the others.
SliceWays SlicesOnLoops(const std::vector<Slice>& slices, const std::vector<size_t>& byX, double near) {
    SliceWays ways{std::vector<char>(slices.size(), 0), std::vector<char>(slices.size(), 0)};
    std::vector<char>&live = ways.Live, &ownLoop = ways.OwnLoop;
    for (const size_t k : byX) {
        live[k] = 1;
        ownLoop[k] = std::fabs(slices[k].Ex - slices[k].Sx) <= near && std::fabs(slices[k].Ey - slices[k].Sy) <= near;
    }
    std::vector<size_t> byEnd = byX;
    std::sort(byEnd.begin(), byEnd.end(), [&](size_t a, size_t b) { return slices[a].Ex < slices[b].Ex; });
    auto sx = [&](size_t k) { return slices[k].Sx; };
    auto sy = [&](size_t k) { return slices[k].Sy; };
    auto ex = [&](size_t k) { return slices[k].Ex; };
    auto ey = [&](size_t k) { return slices[k].Ey; };
    // How many live slices start where each one ends, and end where it starts.
    std::vector<uint32_t> on(slices.size(), 0), there(slices.size(), 0);
    std::vector<size_t> dropped;
    for (const size_t k : byX) {
        if (ownLoop[k]) continue;
        SlicesAt(byX, sx, sy, slices[k].Ex, slices[k].Ey, near, [&](size_t j) { on[k] += !ownLoop[j]; });
        SlicesAt(byEnd, ex, ey, slices[k].Sx, slices[k].Sy, near, [&](size_t j) { there[k] += !ownLoop[j]; });
        if (on[k] == 0 || there[k] == 0) {
            live[k] = 0;
            dropped.push_back(k);
        }
    }
    while (!dropped.empty()) {
        const size_t k = dropped.back();
        dropped.pop_back();
        auto drop = [&](size_t i, std::vector<uint32_t>& ways) {
            if (live[i] && !ownLoop[i] && --ways[i] == 0) {
                live[i] = 0;
                dropped.push_back(i);
            }
        };
        SlicesAt(byEnd, ex, ey, slices[k].Sx, slices[k].Sy, near, [&](size_t i) { drop(i, on); });
        SlicesAt(byX, sx, sy, slices[k].Ex, slices[k].Ey, near, [&](size_t i) { drop(i, there); });
    }
    return ways;
}

// A run that comes back to a point it passed (a crossing where both ways on keep the
// distance) crosses or touches itself there: the stretch between is a loop of its own. Each
// loop goes to loops, and what is left of the run last.
void SplitAtItsCrossings(const Stitched& run, const std::vector<Slice>& slices, double near,
                         std::vector<Stitched>& loops) {
    const double cell = 2 * near > 0 ? 2 * near : 1;
    auto key = [&](int64_t i, int64_t j) { return (i << 32) ^ (j & 0xffffffff); };
    auto cellOf = [&](double v) { return static_cast<int64_t>(std::floor(v / cell)); };
    // Where the slices on the stack start, by cell: a place on the stack for each.
    std::unordered_multimap<int64_t, size_t> starts;
    std::vector<size_t> stack;
    // The first place on the stack whose slice starts at (x, y); the stack's size if none.
    auto placeOf = [&](double x, double y) {
        const int64_t ci = cellOf(x), cj = cellOf(y);
        size_t back = stack.size();
        for (int64_t i = ci - 1; i <= ci + 1; ++i) {
            for (int64_t j = cj - 1; j <= cj + 1; ++j) {
                const auto range = starts.equal_range(key(i, j));
                for (auto it = range.first; it != range.second; ++it) {
                    const Slice& at = slices[stack[it->second]];
                    if (std::fabs(at.Sx - x) <= near && std::fabs(at.Sy - y) <= near) back = std::min(back, it->second);
                }
            }
        }
        return back;
    };
    // The slices from back on make a loop of their own.
    auto splitOff = [&](size_t back) {
        Stitched loop;
        loop.Closed = true;
        loop.Slices.assign(stack.begin() + static_cast<std::ptrdiff_t>(back), stack.end());
        for (size_t q = back; q < stack.size(); ++q) {
            const Slice& gone = slices[stack[q]];
            const auto range = starts.equal_range(key(cellOf(gone.Sx), cellOf(gone.Sy)));
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == q) {
                    starts.erase(it);
                    break;
                }
            }
        }
        stack.resize(back);
        loops.push_back(std::move(loop));
    };
    for (const size_t k : run.Slices) {
        const size_t back = placeOf(slices[k].Sx, slices[k].Sy);
        if (back < stack.size()) splitOff(back);
        starts.emplace(key(cellOf(slices[k].Sx), cellOf(slices[k].Sy)), stack.size());
        stack.push_back(k);
    }
    // A run that stopped where it had passed before ends in a loop: what led to it is no loop.
    if (!run.Closed && !stack.empty()) {
        const size_t back = placeOf(slices[stack.back()].Ex, slices[stack.back()].Ey);
        if (back < stack.size()) splitOff(back);
    }
    Stitched rest;
    rest.Closed = run.Closed;
    rest.Slices = std::move(stack);
    if (!rest.Slices.empty()) loops.push_back(std::move(rest));
}

// The kept slices joined into runs: each run goes on with the slice that starts where it
// ends, its own next slice when that is kept, else the one of the other branch crossing
// there. A slice that ends where it starts is a run of its own: a run that took it would
// come back to the point it left and touch itself there.
std::vector<Stitched> StitchSlices(const std::vector<Slice>& slices, double slack, bool closed) {
    const size_t m = slices.size();
    std::vector<size_t> byX;
    for (size_t k = 0; k < m; ++k) {
        if (slices[k].Valid) byX.push_back(k);
    }
    std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return slices[a].Sx < slices[b].Sx; });
    // An open contour's run ends where the path does: only a closed one's slices must go on.
    SliceWays ways = closed ? SlicesOnLoops(slices, byX, 4 * slack)
                            : SliceWays{std::vector<char>(m, 1), std::vector<char>(m, 0)};
    const std::vector<char>&live = ways.Live, &ownLoop = ways.OwnLoop;
    std::vector<char> used(m, 0);
    std::vector<Stitched> runs;
    for (size_t first = 0; first < m; ++first) {
        if (!slices[first].Valid || !live[first] || used[first]) continue;
        Stitched run;
        run.Slices.push_back(first);
        used[first] = 1;
        size_t cur = first;
        for (;;) {
            const Slice& c = slices[cur];
            if (closed && Distance(c.Ex, c.Ey, slices[first].Sx, slices[first].Sy) <= 4 * slack) {
                run.Closed = true;
                break;
            }
            size_t best = m;
            size_t bestGap = m;
            auto lo = std::lower_bound(byX.begin(), byX.end(), c.Ex - 4 * slack,
                                       [&](size_t k, double x) { return slices[k].Sx < x; });
            for (auto it = lo; it != byX.end() && slices[*it].Sx <= c.Ex + 4 * slack; ++it) {
                const size_t k = *it;
                if (used[k] || !live[k] || ownLoop[k] || std::fabs(slices[k].Sy - c.Ey) > 4 * slack) continue;
                const size_t gap = (k + m - cur) % m;
                if (gap < bestGap) best = k, bestGap = gap;
            }
            if (best == m) break;
            run.Slices.push_back(best);
            used[best] = 1;
            cur = best;
        }
        SplitAtItsCrossings(run, slices, 4 * slack, runs);
    }
    return runs;
}

// Where a run goes on with another slice than the next one along the path (a loop closing
// on itself at a crossing among them), it passes over what lies between: a feature when
// that is two elements or more.
int FeaturesPassed(const Stitched& run, const std::vector<Slice>& slices, const std::vector<OffsetPiece>& path,
                   const std::vector<OffsetPiece>& chain, double corner) {
    const size_t m = slices.size(), n = run.Slices.size();
    int features = 0;
    const size_t junctions = run.Closed ? n : n - 1;
    for (size_t k = 0; k < junctions; ++k) {
        const size_t from = run.Slices[k], to = run.Slices[(k + 1) % n];
        if (to == (from + 1) % m) continue;
        if (ElementsPassed(path, chain, slices[from].LastPiece, slices[to].FirstPiece, corner) >= 2) ++features;
    }
    return features;
}

// About the first point, so that an open chain's is that of the chain closed by the line
// from its end back to its start.
double TwiceArea(const std::vector<OffsetPiece>& pieces) {
    double area = 0;
    for (const OffsetPiece& p : pieces) area += TwiceAreaShare(p, pieces.front().X0, pieces.front().Y0);
    return area;
}

// A loop of slices closes within the slack: about its first point, the gap adds nothing,
// where about the origin far out it would outweigh a small loop's own area.
double TwiceAreaOf(const Stitched& run, const std::vector<Slice>& slices) {
    const Slice& first = slices[run.Slices.front()];
    double area = 0;
    for (const size_t k : run.Slices)
        for (const OffsetPiece& p : slices[k].Pieces) area += TwiceAreaShare(p, first.Sx, first.Sy);
    return area;
}

double LengthOf(const Stitched& run, const std::vector<Slice>& slices) {
    double length = 0;
    for (const size_t k : run.Slices)
        for (const OffsetPiece& p : slices[k].Pieces) length += PieceLength(p);
    return length;
}

// An arc whose end was moved, within the tolerance, to meet the next piece turns from its
// start to its end: a turn kept from before would carry its end past the next piece's start,
// and the post cuts an arc from where the torch stands to its end, an end already passed as
// nearly its whole circle. One whose start came to its end or past it has nothing left to
// turn, and one of a radius within the tolerance turns anywhere: the line between its ends
// lies within the tolerance of it.
void TurnBetweenEnds(OffsetPiece& p) {
    if (!p.Arc) return;
    double turn = std::atan2(p.Y1 - p.Cy, p.X1 - p.Cx) - std::atan2(p.Y0 - p.Cy, p.X0 - p.Cx);
    turn -= 2 * Pi * std::round((turn - p.Sweep) / (2 * Pi));
    constexpr double FarthestMove = Pi / 2;
    if (turn * p.Sweep > 0 && std::fabs(turn - p.Sweep) <= FarthestMove) {
        p.Sweep = turn;
        return;
    }
    p.Arc = false;
    p.Cx = p.Cy = p.R = p.Sweep = 0;
}

// The run the contour keeps: of a closed contour the largest loop that runs the chain's
// way round, of an open one the longest run. The other loops the chain's way round are
// parts of the contour the offset cannot reach from it: each is said as a feature passed over.
// Of an open chain whose ends lie closer together than twice the distance, the offset of
// its first elements crosses that of its last, and what keeps the distance is the loop from
// that crossing round to it: a loop the chain's way round is a run of an open chain too.
TrimmedOffset KeptRun(const std::vector<Stitched>& runs, const std::vector<Slice>& slices,
                      const std::vector<OffsetPiece>& path, const std::vector<OffsetPiece>& chain, double corner,
                      bool closed, double distance) {
    TrimmedOffset out;
    // An open chain's way round is that of the chain closed by the line from its end back to
    // its start.
    const double chainArea = TwiceArea(chain);
    const double way = chainArea >= 0 ? 1 : -1;
    const double smallest = corner * corner;
    size_t best = runs.size();
    double bestSize = 0;
    int others = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        // A loop that bounds less than the square of the tolerance is what the rounding of
        // crossings close together leaves, not a feature.
        double size = 0;
        if (closed) {
            if (!runs[k].Closed) continue;
            size = TwiceAreaOf(runs[k], slices) * way;
            if (!(size > smallest)) continue;
            ++others;
        } else {
            if (runs[k].Closed && !(TwiceAreaOf(runs[k], slices) * way > smallest)) continue;
            size = LengthOf(runs[k], slices);
        }
        if (best == runs.size() || size > bestSize) best = k, bestSize = size;
    }
    if (best == runs.size()) return out;
    // Outside a closed contour the loop goes round the whole of it, and so bounds more than
    // the chain: a smaller one is a loop the stitching left over where the one round the
    // contour fell apart, and the contour is left out rather than cut there.
    if (closed && distance * way < 0 && bestSize < chainArea * way) return out;
    const Stitched& run = runs[best];
    out.Bridged = (closed ? others - 1 : 0) + FeaturesPassed(run, slices, path, chain, corner);
    // A loop starts at the slice that comes first along the path.
    size_t start = 0;
    if (run.Closed) {
        for (size_t k = 1; k < run.Slices.size(); ++k) {
            if (run.Slices[k] < run.Slices[start]) start = k;
        }
    }
    for (size_t q = 0; q < run.Slices.size(); ++q) {
        const Slice& s = slices[run.Slices[(start + q) % run.Slices.size()]];
        out.Path.insert(out.Path.end(), s.Pieces.begin(), s.Pieces.end());
    }
    // The cut starts where the chain does when the loop passes there.
    if (run.Closed) {
        for (size_t k = 0; k < out.Path.size(); ++k) {
            if (out.Path[k].X0 == path.front().X0 && out.Path[k].Y0 == path.front().Y0) {
                std::rotate(out.Path.begin(), out.Path.begin() + static_cast<std::ptrdiff_t>(k), out.Path.end());
                break;
            }
        }
    }
    // A piece shorter than half the tolerance is what the rounding of crossings close
    // together leaves, not a part of the cut: an arc of it, posted from a point to the
    // same point, would be cut as its whole circle. It goes while the gap it leaves stays
    // within the tolerance.
    const double shortest = corner / 2;
    size_t kept = 0;
    for (size_t k = 0; k < out.Path.size(); ++k) {
        const OffsetPiece& p = out.Path[k];
        if (kept > 0 && PieceLength(p) < shortest &&
            Distance(out.Path[kept - 1].X1, out.Path[kept - 1].Y1, p.X1, p.Y1) < corner) {
            continue;
        }
        out.Path[kept++] = p;
    }
    out.Path.resize(kept);
    // Pieces meet exactly: each starts where the one before ends.
    for (size_t k = 1; k < out.Path.size(); ++k) {
        out.Path[k].X0 = out.Path[k - 1].X1, out.Path[k].Y0 = out.Path[k - 1].Y1;
        TurnBetweenEnds(out.Path[k]);
    }
    if (run.Closed && out.Path.size() > 1) {
        out.Path.back().X1 = out.Path.front().X0, out.Path.back().Y1 = out.Path.front().Y0;
        TurnBetweenEnds(out.Path.back());
    }
    return out;
}

// Whether a point lies on the arc's circle but for the rounding of its coordinates. The
// join of two pieces in a row may leave a gap within the tolerance: a circle that touches
// a line or another circle beside the join, not at it, crosses it twice near the join.
bool OnCircle(const OffsetPiece& arc, double x, double y) {
    const double size = std::fabs(x) + std::fabs(y) + std::fabs(arc.Cx) + std::fabs(arc.Cy) + arc.R;
    return std::fabs(Distance(x, y, arc.Cx, arc.Cy) - arc.R) <= 1e-12 * size;
}

// Whether two pieces in a row, the second starting where the first ends, can meet nowhere
// else: a line and an arc or line that goes on along it (a tangent join, a rolled corner)
// lie to one side of it. Two that turn there may meet again and are asked.
bool MeetOnlyAtTheirEnd(const OffsetPiece& a, const OffsetPiece& b) {
    if (!a.Arc && !b.Arc && a.X1 == b.X0 && a.Y1 == b.Y0) {
        // Two lines through one point meet nowhere else unless they lie along one line; then
        // only where the second runs back over the first.
        const double ax = a.X1 - a.X0, ay = a.Y1 - a.Y0, bx = b.X1 - b.X0, by = b.Y1 - b.Y0;
        const double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
        if (dot > 0 || cross * cross > 1e-18 * (ax * ax + ay * ay) * (bx * bx + by * by)) return true;
    }
    if (a.Arc && b.Arc) {
        // Two circles that touch where the arcs meet, their centres in line with that point
        // (a rolled corner between two arcs), meet nowhere else unless they are one circle.
        if (std::fabs(a.Sweep) > Pi || std::fabs(b.Sweep) > Pi) return false;
        const double ax = a.X1 - a.Cx, ay = a.Y1 - a.Cy, bx = a.X1 - b.Cx, by = a.Y1 - b.Cy;
        if (!OnCircle(a, a.X1, a.Y1) || !OnCircle(b, a.X1, a.Y1)) return false;
        return std::fabs(ax * by - ay * bx) <= 1e-9 * a.R * b.R &&
               Distance(a.Cx, a.Cy, b.Cx, b.Cy) > 1e-6 * (a.R + b.R);
    }
    if (!a.Arc && !b.Arc) return (a.X1 - a.X0) * (b.X1 - b.X0) + (a.Y1 - a.Y0) * (b.Y1 - b.Y0) > 0 &&
                                 std::fabs((a.X1 - a.X0) * (b.Y1 - b.Y0) - (a.Y1 - a.Y0) * (b.X1 - b.X0)) <=
                                     1e-12 * PieceLength(a) * PieceLength(b);
    const OffsetPiece& arc = a.Arc ? a : b;
    const OffsetPiece& line = a.Arc ? b : a;
    if (std::fabs(arc.Sweep) > Pi) return false;
    // The line's direction is square to the radius at the shared end.
    const double jx = a.X1, jy = a.Y1;
    if (!OnCircle(arc, jx, jy)) return false;
    const double rx = jx - arc.Cx, ry = jy - arc.Cy;
    const double lx = line.X1 - line.X0, ly = line.Y1 - line.Y0;
    return std::fabs(rx * lx + ry * ly) <= 1e-9 * arc.R * PieceLength(line);
}

// Whether two pieces in a row that cross where they meet, the second starting where the
// first ends, meet nowhere else, told without a root: a line has two points at most on a
// circle, and two circles two in common; one is the shared end, so the sum of the line's
// two or the mirror of the end across the centres' line gives the other. The end lies on
// the circles but for a rounding, which moves the other point by as much over the sine of
// the angle they cross at: where that point lies off one of the pieces by more than the
// slack and that, they meet only at their end. False when not told so (a crossing too
// flat to tell, or the other point on both).
bool CrossOnlyAtTheirEnd(const PieceShape& sa, const PieceShape& sb, double slack) {
    const OffsetPiece &a = sa.Piece(), &b = sb.Piece();
    constexpr double Steepest = 1e-3;  // the sine of the flattest crossing told
    if (a.Arc != b.Arc) {
        const bool lineFirst = !a.Arc;
        const OffsetPiece& line = lineFirst ? a : b;
        const PieceShape& sarc = lineFirst ? sb : sa;
        const OffsetPiece& arc = sarc.Piece();
        const double jx = lineFirst ? line.X1 : line.X0, jy = lineFirst ? line.Y1 : line.Y0;
        const double ux = line.X1 - line.X0, uy = line.Y1 - line.Y0, uu = ux * ux + uy * uy;
        const double rx = jx - arc.Cx, ry = jy - arc.Cy, rr = Hypot(rx, ry), length = std::sqrt(uu);
        if (!(uu > 0 && rr > 0)) return false;
        const double steep = std::fabs(ux * rx + uy * ry) / (length * rr);
        if (!(steep > Steepest)) return false;
        const double off = slack + 2 * std::fabs(rr - arc.R) / steep;
        const double other = -2 * (ux * (line.X0 - arc.Cx) + uy * (line.Y0 - arc.Cy)) / uu - (lineFirst ? 1 : 0);
        if (other * length < -off || other * length > length + off) return true;
        return !sarc.InSweep(line.X0 + other * ux - arc.Cx, line.Y0 + other * uy - arc.Cy, off / arc.R);
    }
    if (!a.Arc) return false;
    const double jx = a.X1, jy = a.Y1;
    const double ax = jx - a.Cx, ay = jy - a.Cy, bx = jx - b.Cx, by = jy - b.Cy;
    const double ra = Hypot(ax, ay), rb = Hypot(bx, by);
    if (!(ra > 0 && rb > 0)) return false;
    const double steep = std::fabs(ax * by - ay * bx) / (ra * rb);
    if (!(steep > Steepest)) return false;
    const double off = slack + 2 * (std::fabs(ra - a.R) + std::fabs(rb - b.R)) / steep;
    // The end mirrored across the line through the centres.
    const double cx = b.Cx - a.Cx, cy = b.Cy - a.Cy, cc = cx * cx + cy * cy;
    const double along = (ax * cx + ay * cy) / cc;
    const double mx = 2 * (a.Cx + along * cx) - jx, my = 2 * (a.Cy + along * cy) - jy;
    return !sa.InSweep(mx - a.Cx, my - a.Cy, off / a.R) || !sb.InSweep(mx - b.Cx, my - b.Cy, off / b.R);
}

// Whether the pieces cross or touch anywhere but where neighbours meet (within joinSlack of
// their shared end).
bool CrossesItself(const std::vector<OffsetPiece>& path, const std::vector<PieceShape>& shapes, const RunTree& tree,
                   bool closed, double slack, double joinSlack) {
    const uint32_t n = static_cast<uint32_t>(path.size());
    return !tree.Pairs([&](uint32_t i, uint32_t j) {
        const OffsetPiece& a = path[i];
        const OffsetPiece& b = path[j];
        if (j == i + 1 && (MeetOnlyAtTheirEnd(a, b) || CrossOnlyAtTheirEnd(shapes[i], shapes[j], slack))) return true;
        PieceCrossing c[2];
        const int found = CrossPoints(shapes[i], shapes[j], slack, c);
        for (int q = 0; q < found; ++q) {
            if (j == i + 1 && Distance(c[q].X, c[q].Y, a.X1, a.Y1) <= joinSlack) continue;
            if (closed && i == 0 && j == n - 1 && Distance(c[q].X, c[q].Y, a.X0, a.Y0) <= joinSlack) continue;
            return false;
        }
        return true;
    });
}

std::vector<PieceShape> ShapesOf(const std::vector<OffsetPiece>& pieces) {
    std::vector<PieceShape> shapes;
    shapes.reserve(pieces.size());
    for (const OffsetPiece& p : pieces) shapes.emplace_back(p);
    return shapes;
}

// Whether a closed path that keeps the distance from a closed chain lies on one side of it,
// told from their boxes: a path round the chain reaches past its box by the distance each
// way, and one inside it keeps that far within. A small loop beside the part that keeps the
// distance does neither, and is no cut round it or inside it.
bool OnOneSide(const PieceBox& path, const PieceBox& chain, double limit) {
    const PieceBox out = Grown(chain, limit), in = Grown(chain, -limit);
    const bool round = path.XMin <= out.XMin && path.YMin <= out.YMin && path.XMax >= out.XMax && path.YMax >= out.YMax;
    const bool inside = path.XMin >= in.XMin && path.YMin >= in.YMin && path.XMax <= in.XMax && path.YMax <= in.YMax;
    return round || inside;
}

}  // namespace

// Every offset is asked this, clean or not, so the path's pieces are filed once for both
// questions: each element of the chain asks which pieces come near it, and each piece which
// pieces cross it.
bool OffsetPathClear(const std::vector<OffsetPiece>& path, const std::vector<OffsetPiece>& chain,
                     const TrimSettings& s) {
    if (path.empty() || chain.empty()) return false;
    const double slack = SlackOf(chain, s.Distance, s.Tolerance);
    const double gapAllowed = s.Tolerance;
    const double gapSquared = gapAllowed * gapAllowed;
    for (size_t k = 1; k < path.size(); ++k) {
        const double dx = path[k].X0 - path[k - 1].X1, dy = path[k].Y0 - path[k - 1].Y1;
        if (!(dx * dx + dy * dy <= gapSquared)) return false;
    }
    if (s.Closed && Distance(path.back().X1, path.back().Y1, path.front().X0, path.front().Y0) > gapAllowed)
        return false;
    const double limit = std::fabs(s.Distance) - s.Tolerance;
    RunTree pathTree, chainTree;
    pathTree.Build(path, slack);
    chainTree.Build(chain, limit);
    if (s.Closed && !OnOneSide(Grown(pathTree.Box(), -slack), Grown(chainTree.Box(), -limit), limit - slack)) return false;
    const std::vector<PieceShape> shapes = ShapesOf(path), chainShapes = ShapesOf(chain);
    const bool clear = RunTree::Pairs(pathTree, chainTree, [&](uint32_t k, uint32_t e) {
        return !PiecesNearer(shapes[k], chainShapes[e], limit);
    });
    return clear && !CrossesItself(path, shapes, pathTree, s.Closed, slack, std::max(4 * slack, gapAllowed));
}

bool ChainCrossesItself(const std::vector<OffsetPiece>& chain, bool closed, double tolerance) {
    const double slack = SlackOf(chain, 0, tolerance);
    RunTree tree;
    tree.Build(chain, slack);
    return CrossesItself(chain, ShapesOf(chain), tree, closed, slack, std::max(4 * slack, tolerance));
}

TrimmedOffset TrimmedOffsetOf(const std::vector<OffsetPiece>& chain, const TrimSettings& s) {
    TrimmedOffset none;
    if (chain.empty()) return none;
    const double slack = SlackOf(chain, s.Distance, s.Tolerance);
    std::vector<RawPiece> raw = UntrimmedOffsetPieces(chain, s.Distance, slack);
    if (raw.empty()) return none;
    const std::vector<OffsetPiece> path = JoinedRawOffset(raw, chain, s, slack);
    if (path.empty()) return none;
    const std::vector<OffsetPiece> cutters = s.Closed ? std::vector<OffsetPiece>() : OpenChainCutters(chain, s, slack);
    std::vector<Slice> slices =
        SlicesFromRawOffset(path, SelfCrossings(path, s.Closed, slack, cutters), s.Closed, slack);
    const double limit = std::fabs(s.Distance) - s.Tolerance;
    const IndexedChain indexed(chain, limit);
    for (Slice& slice : slices) slice.Valid = SliceClear(slice, indexed, limit);
    const std::vector<Stitched> runs = StitchSlices(slices, slack, s.Closed);
    return KeptRun(runs, slices, path, chain, s.Tolerance, s.Closed, s.Distance);
}

}  // namespace draw
