#include "draw/paths/offset/clearance_grid.h"

#include "draw/paths/offset/offset_angles.h"
#include "platform/invariant.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace draw {

namespace {

constexpr int64_t NoKey = std::numeric_limits<int64_t>::min();

using offset_angles::Direction;
using offset_angles::Pi;
using offset_angles::Wrap360;

inline double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
inline double Radians(double degrees) { return degrees * (Pi / 180); }
// An element shorter than this share of the distance counts as a point.
constexpr double PointLength = 1e-3;

// What the coordinates of an element add up to at most, an arc's radius counted more than once
// for the angle that tells whether a point lies along it.
double Size(const OriginalElement& e) {
    return e.Arc ? std::fabs(e.A[0]) + std::fabs(e.A[1]) + e.A[2] * (30 + (std::fabs(e.A[3]) + std::fabs(e.A[4])) / 8)
                 : std::fabs(e.A[0]) + std::fabs(e.A[1]) + std::fabs(e.A[2]) + std::fabs(e.A[3]);
}

double ElementLength(const OriginalElement& e) {
    return e.Arc ? std::fabs(Radians(e.A[4])) * e.A[2] : Length(e.A[2] - e.A[0], e.A[3] - e.A[1]);
}

// How near the arc may lie to (x, y), told from its circle alone: no point of the arc is
// nearer than the circle. The margin covers the rounding by which the distance to an end,
// measured the long way, may come out a little under the distance to the circle.
inline double CircleBound(const OriginalElement& e, double x, double y) {
    const double fromCentre = Length(x - e.A[0], y - e.A[1]);
    return std::fabs(fromCentre - e.A[2]) - 1e-9 * (fromCentre + e.A[2]);
}

// Whether the arc lies as far as best from (x, y) or farther.
inline bool FartherThan(const OriginalElement& e, double x, double y, double best) { return CircleBound(e, x, y) >= best; }

}  // namespace

namespace {

// A line's distance, with what does not depend on the point worked out once for the points
// that a question asks about together.
struct LineMeasure {
    explicit LineMeasure(const OriginalElement& e)
        : x0(e.A[0]), y0(e.A[1]), dx(e.A[2] - e.A[0]), dy(e.A[3] - e.A[1]), l2(dx * dx + dy * dy) {}
    double operator()(double x, double y) const {
        double t = l2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return Length(x - x0 - t * dx, y - y0 - t * dy);
    }
    double x0, y0, dx, dy, l2;
};

inline double LineDistance(const OriginalElement& e, double x, double y) { return LineMeasure(e)(x, y); }

// Two lanes of doubles. Each operation on them gives each lane the bits that the same
// operation on one double gives (two-wide SSE2 on the processors the build targets, with
// nothing fused), so two lines measured side by side measure as LineMeasure measures each.
using Pair = double __attribute__((vector_size(16)));

inline Pair Both(double v) { return Pair{v, v}; }

// std::clamp(t, 0, 1) lane by lane, as the library takes it: min(max(t, 0), 1), each of
// which keeps t unless the bound is strictly beyond it (a -0 or a NaN stays).
inline Pair ClampToUnit(Pair t) {
#if defined(__SSE2__)
    return _mm_min_pd(Both(1), _mm_max_pd(Both(0), t));
#else
    t = t < Both(0) ? Both(0) : t;
    return Both(1) < t ? Both(1) : t;
#endif
}

inline Pair Root(Pair v) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(v);
#else
    return Pair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// A comparison of two pairs: all ones in the lanes where it holds.
using Lanes = decltype(Pair{} < Pair{});

// Whether a lane of a is below b.
inline bool EitherBelow(Pair a, Pair b) {
#if defined(__SSE2__)
    return _mm_movemask_pd(_mm_cmplt_pd(a, b)) != 0;
#else
    return a[0] < b[0] || a[1] < b[1];
#endif
}

// Whether both lanes of a are b or above.
inline bool BothAtLeast(Pair a, Pair b) {
#if defined(__SSE2__)
    return _mm_movemask_pd(_mm_cmpge_pd(a, b)) == 3;
#else
    return a[0] >= b[0] && a[1] >= b[1];
#endif
}

// Whether both lanes of a are above b.
inline bool BothAbove(Pair a, Pair b) {
#if defined(__SSE2__)
    return _mm_movemask_pd(_mm_cmpgt_pd(a, b)) == 3;
#else
    return a[0] > b[0] && a[1] > b[1];
#endif
}

// Two lines' distances from a point, worked out side by side: the questions measure lines by
// the million, and the lanes halve the operations of most of them.
struct LinePair {
    LinePair(const OriginalElement& a, const OriginalElement& b)
        : x0{a.A[0], b.A[0]}, y0{a.A[1], b.A[1]}, dx(Pair{a.A[2], b.A[2]} - x0), dy(Pair{a.A[3], b.A[3]} - y0),
          l2(dx * dx + dy * dy), spans(l2 > Both(0)) {}
    // The distances from the point (x, y) given in both lanes.
    Pair operator()(Pair x, Pair y) const {
        const Pair px = x - x0, py = y - y0;
        // A line without length measures from its start, as LineMeasure's t of 0.
        const Pair t = ClampToUnit((Pair)((Lanes)((px * dx + py * dy) / l2) & spans));
        const Pair rx = px - t * dx, ry = py - t * dy;
        return Root(rx * rx + ry * ry);
    }
    Pair x0, y0, dx, dy, l2;
    Lanes spans;
};

// CircleBound of the arc e for the points given in both lanes, each lane the bits CircleBound
// gives for its point.
inline Pair CircleBounds(const OriginalElement& e, Pair x, Pair y) {
    const Pair dx = x - Both(e.A[0]), dy = y - Both(e.A[1]);
    const Pair fromCentre = Root(dx * dx + dy * dy), radius = Both(e.A[2]);
    const Pair off = fromCentre - radius;
    // The sign bit cleared, as fabs clears it.
    const Pair size = (Pair)((Lanes)off & ~(Lanes)Both(-0.0));
    return size - Both(1e-9) * (fromCentre + radius);
}

// How a question measures the elements of its cells as they come: each line against its
// points two(pair) with the line before it, a line left over one(line), and the arcs, kept
// up to Kept at a time, arc(arc) after the lines: an arc's distance takes its angles,
// several times a line's, and the lines have by then settled most points, or brought their
// distance below most arcs' circles. Each call returns whether to go on. The order changes
// no answer: a point is near when any element is, its distance is the least of theirs, and
// an arc whose circle lies no nearer than the least so far is no nearer than the least.
template <typename Two, typename One, typename Arc>
class Measuring {
public:
    Measuring(Two two, One one, Arc arc) : two_(two), one_(one), arc_(arc) {}
    // Measures or keeps e; false to stop.
    bool Take(const OriginalElement& e) {
        if (e.Arc) {
            arcs_[arcCount_++] = &e;
            return arcCount_ < Kept || Finish();
        }
        if (waiting_ == nullptr) {
            waiting_ = &e;
            return true;
        }
        const OriginalElement& first = *waiting_;
        waiting_ = nullptr;
        return two_(LinePair(first, e));
    }
    // Measures what is kept; false to stop.
    bool Finish() {
        const int arcs = arcCount_;
        arcCount_ = 0;
        if (waiting_ != nullptr) {
            const OriginalElement& line = *waiting_;
            waiting_ = nullptr;
            if (!one_(line)) return false;
        }
        for (int k = 0; k < arcs; ++k) {
            if (!arc_(*arcs_[k])) return false;
        }
        return true;
    }

private:
    static constexpr int Kept = 32;
    Two two_;
    One one_;
    Arc arc_;
    const OriginalElement* waiting_ = nullptr;
    const OriginalElement* arcs_[Kept];
    int arcCount_ = 0;
};

double ArcDistance(const OriginalElement& e, double x, double y) {
    const double cx = e.A[0], cy = e.A[1], radius = e.A[2];
    const double along = e.A[4] >= 0 ? Wrap360(Direction(x - cx, y - cy) - e.A[3])
                                     : Wrap360(e.A[3] - Direction(x - cx, y - cy));
    if (along <= std::fabs(e.A[4])) return std::fabs(Length(x - cx, y - cy) - radius);
    const double a1 = Radians(e.A[3]), a2 = Radians(e.A[3] + e.A[4]);
    return std::min(Length(x - cx - radius * std::cos(a1), y - cy - radius * std::sin(a1)),
                    Length(x - cx - radius * std::cos(a2), y - cy - radius * std::sin(a2)));
}

// The walks measure lines by the thousand: their distance is worked out in place.
inline double Measure(const OriginalElement& e, double x, double y) {
    return e.Arc ? ArcDistance(e, x, y) : LineDistance(e, x, y);
}

}  // namespace

double DistanceToOriginal(const OriginalElement& e, double x, double y) { return Measure(e, x, y); }

namespace {

// Tables of grids that are done, for the next grid of the thread.
thread_local std::vector<std::unique_ptr<ClearanceGrid::Storage>> spareStorage;
constexpr size_t SpareStorageKept = 4;

std::unique_ptr<ClearanceGrid::Storage> TakeStorage() {
    if (spareStorage.empty()) return std::make_unique<ClearanceGrid::Storage>();
    std::unique_ptr<ClearanceGrid::Storage> s = std::move(spareStorage.back());
    spareStorage.pop_back();
    return s;
}

}  // namespace

ClearanceGrid::ClearanceGrid()
    : storage_(TakeStorage()), table_(storage_->table), cellStarts_(storage_->cellStarts), entries_(storage_->entries) {}

ClearanceGrid::~ClearanceGrid() {
    storage_->question = std::max(storage_->question, question_);
    if (spareStorage.size() < SpareStorageKept) spareStorage.push_back(std::move(storage_));
}

// The floor by hand: std::floor is a library call on the processors the build targets, and
// the questions ask for four cells each. Shifted by CellOrigin cells, a coordinate of the
// usual range is positive and its floor is the truncation alone; the shift rounds by at most
// a 2^32nd of a cell plus the rounding of the coordinate itself, which Guard covers. Cells
// stay in the order of their coordinates across the two ways, as the filing and the
// questions need.
inline int64_t ClearanceGrid::Cell(double v) const {
    const double scaled = v * perCell_;
    const int64_t shifted = static_cast<int64_t>(scaled + static_cast<double>(CellOrigin));
    if (shifted > 0) [[likely]]
        return shifted;
    // Beyond the range of the numbers (no chain reaches it), they wrap rather than overflow.
    const int64_t whole = static_cast<int64_t>(scaled);
    const int64_t down = scaled < static_cast<double>(whole) ? whole - 1 : whole;
    return static_cast<int64_t>(static_cast<uint64_t>(down) + static_cast<uint64_t>(CellOrigin));
}

inline int32_t ClearanceGrid::FindBlock(int64_t bi, int64_t bj) const {
    const int64_t key = BlockKey(bi, bj);
    Slot& recent = recent_[static_cast<size_t>((bi & (CacheSide - 1)) * CacheSide + (bj & (CacheSide - 1)))];
    if (recent.Key == key) return recent.Block;
    return LookUpBlock(key, recent);
}

int32_t ClearanceGrid::LookUpBlock(int64_t key, Slot& recent) const {
    const std::vector<int64_t>& keys = storage_->keys;
    for (const int32_t d : {1, -1, 2, 0}) {
        const int32_t b = lastFound_ + d;
        if (b >= 0 && b < blocks_ && keys[static_cast<size_t>(b)] == key) {
            lastFound_ = b;
            recent = Slot{key, b};
            return b;
        }
    }
    const size_t mask = table_.size() - 1;
    int32_t found = -1;
    for (size_t h = Hash(key) & mask; table_[h].Key != NoKey; h = (h + 1) & mask) {
        if (table_[h].Key == key) {
            found = table_[h].Block;
            break;
        }
    }
    if (found >= 0) lastFound_ = found;
    recent = Slot{key, found};
    return found;
}

void ClearanceGrid::Rehash(size_t slots) {
    std::vector<Slot> old;
    old.swap(table_);
    table_.assign(slots, Slot{NoKey, -1});
    for (const Slot& s : old) {
        if (s.Key == NoKey) continue;
        size_t h = Hash(s.Key) & (slots - 1);
        while (table_[h].Key != NoKey) h = (h + 1) & (slots - 1);
        table_[h] = s;
    }
}

int32_t ClearanceGrid::AddBlock(int64_t bi, int64_t bj) {
    const int32_t known = FindBlock(bi, bj);
    if (known >= 0) return known;
    if (2 * (static_cast<size_t>(blocks_) + 1) > table_.size()) Rehash(table_.size() * 2);
    const int64_t key = BlockKey(bi, bj);
    const size_t mask = table_.size() - 1;
    size_t h = Hash(key) & mask;
    while (table_[h].Key != NoKey) h = (h + 1) & mask;
    table_[h] = Slot{key, blocks_};
    storage_->keys.push_back(key);
    recent_[static_cast<size_t>((bi & (CacheSide - 1)) * CacheSide + (bj & (CacheSide - 1)))] = Slot{key, blocks_};
    return blocks_++;
}

// A line passes the cells of each column it crosses between its heights at the column's
// sides: those are its cells, with a slack on every side for the rounding of its computed
// points and of the cells' bounds.
template <typename File>
void ClearanceGrid::FileLine(const OriginalElement& e, size_t element, File& file) const {
    const double x0 = e.A[0], y0 = e.A[1], x1 = e.A[2], y1 = e.A[3];
    const double slack = Guard(std::fabs(x0) + std::fabs(y0) + std::fabs(x1) + std::fabs(y1));
    const double xa = std::min(x0, x1) - slack, xb = std::max(x0, x1) + slack;
    const double ya = std::min(y0, y1) - slack, yb = std::max(y0, y1) + slack;
    const int64_t i0 = Cell(xa), i1 = Cell(xb);
    if (i0 == i1 || x0 == x1) {
        file(i0, i1, Cell(ya), Cell(yb), element);
        return;
    }
    const double slope = (y1 - y0) / (x1 - x0);
    for (int64_t i = i0; i <= i1; ++i) {
        const double from = std::max(xa, static_cast<double>(i - CellOrigin) * cell_ - slack);
        const double to = std::min(xb, static_cast<double>(i - CellOrigin + 1) * cell_ + slack);
        const double h0 = y0 + (from - x0) * slope, h1 = y0 + (to - x0) * slope;
        const double low = std::max(std::min(h0, h1) - slack, ya), high = std::min(std::max(h0, h1) + slack, yb);
        file(i, i, Cell(low), Cell(high), element);
    }
}

void ClearanceGrid::Build(const std::vector<OriginalElement>& elements, const char* entered, double reach) {
    elements_ = &elements;
    // Cells no smaller than the distance, and two and a half elements long on average:
    // smaller cells file each element many times over and cost more to build than they save
    // in the questions, on chains whose elements vanish all along (a ring notched all round).
    // A rolled corner is a point, filed in one cell of any size: corners are left out of the
    // average, which on a chain rolled at every other junction they would halve.
    // Read once: the filing writes through pointers the compiler cannot tell from the size.
    // The size of the largest element, for the rounding of the distances, is summed up in
    // the same pass.
    const size_t count = elements.size();
    double total = 0, largest = 0;
    size_t counted = 0, spanning = 0;
    for (size_t k = 0; k < count; ++k) {
        if (!entered[k]) continue;
        const OriginalElement& e = elements[k];
        const double length = ElementLength(e);
        total += length;
        ++counted;
        spanning += length >= PointLength * reach;
        largest = std::max(largest, Size(e));
    }
    magnitude_ = largest;
    cell_ = std::max({reach, 2.5 * total / static_cast<double>(std::max<size_t>(spanning, 1)), 1e-6});
    perCell_ = 1 / cell_;
    blocks_ = 0;
    // Cells are longer than an element on average and blocks 8 cells on a side, so a chain
    // passes less than one block for every eight elements; the table is kept at most half full: sized
    // so from the start, it grows only for a chain that passes more.
    size_t slots = 1024;
    while (slots < counted / 4) slots *= 2;
    table_.assign(slots, Slot{NoKey, -1});
    recent_.fill(Slot{NoKey, -1});
    storage_->keys.clear();
    lastFound_ = 0;
    // Each element is entered in every cell its points may lie in, in element order. The
    // entries are written in place, the room checked for each: the table only grows.
    std::vector<Filed>& filed = storage_->filed;
    if (filed.size() < counted * 2) filed.resize(counted * 2);
    Filed* out = filed.data();
    Filed* room = out + filed.size();
    // The block last filed in: the next cell along the chain most often lies in it too. No
    // block of cells has the key of none.
    int64_t lastBi = std::numeric_limits<int64_t>::min(), lastBj = 0;
    uint32_t base = 0;
    auto file = [&](int64_t i0, int64_t i1, int64_t j0, int64_t j1, size_t element) {
        // Most often one cell: a rolled corner, a column of a line.
        if (i0 == i1 && j0 == j1 && i0 >> BlockBits == lastBi && j0 >> BlockBits == lastBj && out != room) {
            *out++ = Filed{base + static_cast<uint32_t>(Local(i0, j0)), static_cast<uint32_t>(element)};
            return;
        }
        for (int64_t i = i0; i <= i1; ++i) {
            for (int64_t j = j0; j <= j1; ++j) {
                if (i >> BlockBits != lastBi || j >> BlockBits != lastBj) {
                    lastBi = i >> BlockBits, lastBj = j >> BlockBits;
                    base = static_cast<uint32_t>(AddBlock(lastBi, lastBj) * CellsPerBlock);
                }
                if (out == room) {
                    const size_t used = filed.size();
                    filed.resize(2 * used);
                    out = filed.data() + used, room = filed.data() + filed.size();
                }
                *out++ = Filed{base + static_cast<uint32_t>(Local(i, j)), static_cast<uint32_t>(element)};
            }
        }
    };
    for (size_t k = 0; k < count; ++k) {
        if (!entered[k]) continue;
        const OriginalElement& e = elements[k];
        if (!e.Arc) {
            FileLine(e, k, file);
            continue;
        }
        const double slack = Guard(std::fabs(e.A[0]) + std::fabs(e.A[1]) + e.A[2]);
        // An arc whose circle lies in one cell (a rolled corner) has all its points there:
        // every computed point of it lies within the rounded bounds of the circle.
        const int64_t i = Cell(e.A[0] - e.A[2] - slack), j = Cell(e.A[1] - e.A[2] - slack);
        if (Cell(e.A[0] + e.A[2] + slack) == i && Cell(e.A[1] + e.A[2] + slack) == j) {
            file(i, i, j, j, k);
            continue;
        }
        // Samples half a cell apart along the arc: each of its points lies within a quarter
        // of a cell of one, so each sample is filed in the cells that far around it.
        const double around = cell_ / 4 + slack;
        const int steps = std::max(1, static_cast<int>(std::ceil(2 * ElementLength(e) / cell_)));
        int64_t lastI0 = 0, lastI1 = 0, lastJ0 = 0, lastJ1 = 0;
        for (int q = 0; q <= steps; ++q) {
            const double t = static_cast<double>(q) / steps;
            const double a = Radians(e.A[3] + e.A[4] * t);
            const double x = e.A[0] + e.A[2] * std::cos(a), y = e.A[1] + e.A[2] * std::sin(a);
            const int64_t i0 = Cell(x - around), i1 = Cell(x + around), j0 = Cell(y - around), j1 = Cell(y + around);
            if (q > 0 && i0 == lastI0 && i1 == lastI1 && j0 == lastJ0 && j1 == lastJ1) continue;
            lastI0 = i0, lastI1 = i1, lastJ0 = j0, lastJ1 = j1;
            file(i0, i1, j0, j1, k);
        }
    }
    // A counting sort keeps each cell's elements in element order, and the blocks in the
    // order the chain reaches them. The cells' ends are counted first and the elements
    // placed from the last back, which leaves each cell's start where its end was: the
    // table of cells is the largest, and is needed once.
    const size_t cells = static_cast<size_t>(blocks_) * CellsPerBlock;
    cellStarts_.assign(cells + 1, 0);
    uint32_t* counts = cellStarts_.data();
    const Filed* const entries = filed.data();
    const size_t filedCount = static_cast<size_t>(out - entries);
    for (size_t k = 0; k < filedCount; ++k) ++counts[entries[k].Cell];
    uint32_t end = 0;
    // Blocks have a multiple of four cells.
    for (size_t c = 0; c < cells; c += 4) {
        end += counts[c], counts[c] = end;
        end += counts[c + 1], counts[c + 1] = end;
        end += counts[c + 2], counts[c + 2] = end;
        end += counts[c + 3], counts[c + 3] = end;
    }
    cellStarts_[cells] = static_cast<uint32_t>(filedCount);
    entries_.resize(filedCount);
    for (size_t k = filedCount; k-- > 0;) entries_[--counts[entries[k].Cell]] = entries[k].Element;
    if (storage_->seen.size() < elements.size()) storage_->seen.resize(elements.size(), 0);
    question_ = std::max(question_, storage_->question);
    built_ = true;
}

// Every point of an element lies in a cell it is filed in: an element within limit of a
// point lies in the cells of the box limit around it. The slack covers the rounding of the
// box and of the distances, units in the last place of the coordinates (of size up to
// magnitude).
inline double ClearanceGrid::Margin(double limit, double magnitude) const { return limit + Guard(magnitude); }

template <typename Visit>
bool ClearanceGrid::VisitCells(int64_t i0, int64_t i1, int64_t j0, int64_t j1, Visit visit) const {
    if (i0 == i1 && j0 == j1) {
        // Most questions lie within one cell. An element filed there more than once (an arc
        // sampled twice in it) is measured again to the same end, without the bookkeeping
        // of the elements seen.
        const int32_t block = FindBlock(i0 >> BlockBits, j0 >> BlockBits);
        if (block < 0) return true;
        const uint32_t* start = cellStarts_.data() + static_cast<size_t>(block) * CellsPerBlock + Local(i0, j0);
        for (uint32_t k = start[0]; k < start[1]; ++k) {
            if (!visit((*elements_)[entries_[k]])) return false;
        }
        return true;
    }
    std::vector<uint32_t>& seen = storage_->seen;
    // Questions are numbered from 1; once the numbers run out, no element counts as seen.
    if (++question_ == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        question_ = 1;
    }
    const uint32_t question = question_;
    for (int64_t bi = i0 >> BlockBits; bi <= i1 >> BlockBits; ++bi) {
        for (int64_t bj = j0 >> BlockBits; bj <= j1 >> BlockBits; ++bj) {
            const int32_t block = FindBlock(bi, bj);
            if (block < 0) continue;
            // The part of the block inside the range, in the block's own cell numbers.
            const int64_t ia = std::max(i0 - bi * BlockSide, int64_t{0}), ib = std::min(i1 - bi * BlockSide, BlockSide - 1);
            const int64_t ja = std::max(j0 - bj * BlockSide, int64_t{0}), jb = std::min(j1 - bj * BlockSide, BlockSide - 1);
            // The cells ja..jb of a row of the block have their lists one after the other.
            const uint32_t* rowStarts = cellStarts_.data() + static_cast<size_t>(block) * CellsPerBlock;
            for (int64_t li = ia; li <= ib; ++li) {
                const uint32_t end = rowStarts[li * BlockSide + jb + 1];
                for (uint32_t k = rowStarts[li * BlockSide + ja]; k < end; ++k) {
                    const uint32_t element = entries_[k];
                    if (seen[element] == question) continue;
                    seen[element] = question;
                    if (!visit((*elements_)[element])) return false;
                }
            }
        }
    }
    return true;
}

template <typename Room>
bool ClearanceGrid::MeasureCells(int64_t i0, int64_t i1, int64_t j0, int64_t j1, Room& room) const {
    return VisitCells(i0, i1, j0, j1, [&](const OriginalElement& e) { return room.Take(e); }) && room.Finish();
}

double ClearanceGrid::Clearance(double x, double y, double limit) const {
    double best = limit;
    const double margin = Margin(limit, std::fabs(x) + std::fabs(y));
    const Pair px = Both(x), py = Both(y);
    Measuring room(
        [&](const LinePair& lines) {
            const Pair d = lines(px, py);
            best = std::min(best, d[0]);
            best = std::min(best, d[1]);
            return true;
        },
        [&](const OriginalElement& e) {
            best = std::min(best, LineDistance(e, x, y));
            return true;
        },
        [&](const OriginalElement& e) {
            if (!FartherThan(e, x, y, best)) best = std::min(best, ArcDistance(e, x, y));
            return true;
        });
    MeasureCells(Cell(x - margin), Cell(x + margin), Cell(y - margin), Cell(y + margin), room);
    return best;
}

bool ClearanceGrid::Clears(double x, double y, double limit) const {
    const double margin = Margin(limit, std::fabs(x) + std::fabs(y));
    const Pair px = Both(x), py = Both(y);
    Measuring room(
        [&](const LinePair& lines) { return BothAbove(lines(px, py), Both(limit)); },
        [&](const OriginalElement& e) { return LineDistance(e, x, y) > limit; },
        [&](const OriginalElement& e) { return CircleBound(e, x, y) > limit || ArcDistance(e, x, y) > limit; });
    return MeasureCells(Cell(x - margin), Cell(x + margin), Cell(y - margin), Cell(y + margin), room);
}

template <typename Room>
bool ClearanceGrid::VisitNear(const double* x, const double* y, int n, double limit, Room& room) const {
    double xMin = x[0], xMax = x[0], yMin = y[0], yMax = y[0];
    for (int k = 1; k < n; ++k) {
        xMin = std::min(xMin, x[k]), xMax = std::max(xMax, x[k]);
        yMin = std::min(yMin, y[k]), yMax = std::max(yMax, y[k]);
    }
    // Points far apart would sweep the cells between them, and each point would be measured
    // against the elements of the cells of the others: points more than a cell apart, the
    // ends of an element longer than a cell, are asked one by one.
    if (xMax - xMin > cell_ || yMax - yMin > cell_) return false;
    const double margin = Margin(limit, std::fabs(xMin) + std::fabs(xMax) + std::fabs(yMin) + std::fabs(yMax));
    // Every element within limit of a point is in that point's own cells, which lie inside
    // these: looking at more elements than each point's question would changes no answer.
    MeasureCells(Cell(xMin - margin), Cell(xMax + margin), Cell(yMin - margin), Cell(yMax + margin), room);
    return true;
}

void ClearanceGrid::Within(const double* x, const double* y, int n, double limit, bool* near) const {
    // The offset asks about the ends and middle of each element: three points, whose loops
    // the compiler unrolls when it knows their number.
    if (n == 3)
        WithinOf<3>(x, y, n, limit, near);
    else
        WithinOf<0>(x, y, n, limit, near);
}

template <int Points>
void ClearanceGrid::WithinOf(const double* x, const double* y, int asked, double limit, bool* near) const {
    const int n = Points > 0 ? Points : asked;
    for (int k = 0; k < n; ++k) near[k] = false;
    int open = n;
    Measuring room(
        [&](const LinePair& lines) {
            for (int k = 0; k < n; ++k) {
                if (!near[k] && EitherBelow(lines(Both(x[k]), Both(y[k])), Both(limit))) near[k] = true, --open;
            }
            return open > 0;
        },
        [&](const OriginalElement& e) {
            const LineMeasure line(e);
            for (int k = 0; k < n; ++k) {
                if (!near[k] && line(x[k], y[k]) < limit) near[k] = true, --open;
            }
            return open > 0;
        },
        [&](const OriginalElement& e) {
            for (int k = 0; k < n; ++k) {
                if (near[k] || FartherThan(e, x[k], y[k], limit)) continue;
                if (ArcDistance(e, x[k], y[k]) < limit) near[k] = true, --open;
            }
            return open > 0;
        });
    if (!VisitNear(x, y, n, limit, room)) {
        for (int k = 0; k < n; ++k) near[k] = Clearance(x[k], y[k], limit) < limit;
    }
}

void ClearanceGrid::Clearances(const double* x, const double* y, int n, double limit, double* best) const {
    for (int k = 0; k < n; ++k) best[k] = limit;
    Measuring room(
        [&](const LinePair& lines) {
            for (int k = 0; k < n; ++k) {
                const Pair d = lines(Both(x[k]), Both(y[k]));
                best[k] = std::min(best[k], d[0]);
                best[k] = std::min(best[k], d[1]);
            }
            return true;
        },
        [&](const OriginalElement& e) {
            const LineMeasure line(e);
            for (int k = 0; k < n; ++k) best[k] = std::min(best[k], line(x[k], y[k]));
            return true;
        },
        [&](const OriginalElement& e) {
            for (int k = 0; k < n; ++k) {
                if (!FartherThan(e, x[k], y[k], best[k])) best[k] = std::min(best[k], ArcDistance(e, x[k], y[k]));
            }
            return true;
        });
    if (!VisitNear(x, y, n, limit, room)) {
        for (int k = 0; k < n; ++k) best[k] = Clearance(x[k], y[k], limit);
    }
}

// An arc left out has a bound that, plus slack, reaches limit: its distance, no smaller,
// would too, and so would the minimum if it were the nearest. Any element nearer than the
// ones measured is therefore one left out, and then the minimum fails the test as well.
double ClearanceGrid::ClearanceBelow(double x, double y, double limit, double slack) const {
    double best = limit;
    const double margin = Margin(limit, std::fabs(x) + std::fabs(y));
    VisitCells(Cell(x - margin), Cell(x + margin), Cell(y - margin), Cell(y + margin), [&](const OriginalElement& e) {
        if (e.Arc) {
            const double bound = CircleBound(e, x, y);
            if (bound >= best || bound + slack >= limit) return true;
        }
        best = std::min(best, Measure(e, x, y));
        return true;
    });
    return best;
}

bool ClearanceGrid::SecondClearer(double px, double py, double qx, double qy, double limit, double slack) const {
    auto apart = [&] {
        const double enough = ClearanceBelow(px, py, limit, slack) + slack;
        return limit > enough && Clears(qx, qy, enough);
    };
    // The second point's question waits for the first's answer: its arcs are kept until then,
    // as most lie well clear of it; its lines cost less to measure in the same pass.
    constexpr int KeptArcs = 16;
    // Each with its circle's bound from the second point, which the end asks about again.
    const OriginalElement* arcs[KeptArcs];
    double arcBounds[KeptArcs];
    int kept = 0;
    bool overflow = false;
    double best = limit, nearest = std::numeric_limits<double>::infinity();
    const double xs[2] = {px, qx}, ys[2] = {py, qy};
    const Pair bothX{px, qx}, bothY{py, qy};
    Measuring room(
        [&](const LinePair& lines) {
            const Pair p = lines(Both(px), Both(py)), q = lines(Both(qx), Both(qy));
            best = std::min(best, p[0]);
            best = std::min(best, p[1]);
            nearest = std::min(nearest, q[0]);
            nearest = std::min(nearest, q[1]);
            return true;
        },
        [&](const OriginalElement& e) {
            const LineMeasure line(e);
            best = std::min(best, line(px, py));
            nearest = std::min(nearest, line(qx, qy));
            return true;
        },
        [&](const OriginalElement& e) {
            // The bounds from both points side by side.
            const Pair bounds = CircleBounds(e, bothX, bothY);
            const double bound = bounds[0];
            if (!(bound >= best || bound + slack >= limit)) best = std::min(best, ArcDistance(e, px, py));
            // An arc as far as limit from the second point is farther than anything it is
            // asked to clear.
            if (bounds[1] >= limit) return true;
            if (kept < KeptArcs) {
                arcBounds[kept] = bounds[1];
                arcs[kept++] = &e;
            } else {
                overflow = true;
            }
            return !overflow;
        });
    const bool together = VisitNear(xs, ys, 2, limit, room);
    if (!together || overflow) return apart();
    // Elements beyond either point's own cells lie farther than limit from it: they change
    // neither the first's clearance below limit nor whether the second clears less.
    const double enough = best + slack;
    if (!(limit > enough) || !(nearest > enough)) return false;
    for (int k = 0; k < kept; ++k) {
        if (!(arcBounds[k] > enough) && !(Measure(*arcs[k], qx, qy) > enough)) return false;
    }
    return true;
}

bool ClearanceGrid::WithinSure(const double* x, const double* y, double limit, double pointSlack, bool* near) const {
    return WithinSureOf<0>(x, y, limit, pointSlack, near, nullptr);
}

bool ClearanceGrid::WithinSureEach(const double* x, const double* y, double pointSlack, int exact, double limit,
                                   bool* near, bool* sure) const {
    // The offset asks about an arc's three points with one or two of its neighbours' ends:
    // loops the compiler unrolls for each number.
    switch (exact) {
    case 0: return WithinSureOf<0>(x, y, limit, pointSlack, near, sure);
    case 1: return WithinSureOf<1>(x, y, limit, pointSlack, near, sure);
    default:
        TOLMARA_ASSERT(exact == 2, "an arc's neighbours' ends are asked about with it");
        return WithinSureOf<2>(x, y, limit, pointSlack, near, sure);
    }
}

template <int Exact>
bool ClearanceGrid::WithinSureOf(const double* x, const double* y, double limit, double pointSlack, bool* near,
                                 bool* sure) const {
    constexpr int Rough = 3, n = Rough + Exact;
    for (int k = Rough; k < n; ++k) sure[k] = false;
    if (!(pointSlack >= 0)) return false;
    double pointMagnitude = 0;
    for (int k = 0; k < n; ++k) {
        near[k] = false;
        pointMagnitude = std::max(pointMagnitude, std::fabs(x[k]) + std::fabs(y[k]));
    }
    // A distance that clears limit by more than the slack either way settles the point as
    // the exact point's distance would settle it; one within the slack leaves the point open.
    // The points beside the rough ones are exact: their slack is the rounding alone.
    const double rounding = Rounding(pointMagnitude), slack = pointSlack + rounding;
    const double lower = limit - slack, upper = limit + slack;
    const double lowerExact = limit - rounding, upperExact = limit + rounding;
    auto upperOf = [&](int k) { return k < Rough ? upper : upperExact; };
    bool unsure[n] = {};
    int open = n;
    const Pair x01{x[0], x[1]}, y01{y[0], y[1]};
    // Most distances clear upper, and lower lies no higher: lower is asked about only then.
    auto settle = [&](int k, double d) {
        if (d < upperOf(k)) {
            if (d < (k < Rough ? lower : lowerExact)) {
                near[k] = true, --open;
            } else {
                unsure[k] = true;
            }
        }
    };
    Pair xs[n], ys[n];
    for (int k = 0; k < n; ++k) xs[k] = Both(x[k]), ys[k] = Both(y[k]);
    const Pair lowers = Both(lower), uppers = Both(upper);
    const Pair lowersExact = Both(lowerExact), uppersExact = Both(upperExact);
    Measuring room(
        [&](const LinePair& lines) {
            for (int k = 0; k < n; ++k) {
                if (near[k]) continue;
                const Pair d = lines(xs[k], ys[k]);
                if (EitherBelow(d, k < Rough ? uppers : uppersExact)) {
                    if (EitherBelow(d, k < Rough ? lowers : lowersExact)) {
                        near[k] = true, --open;
                    } else {
                        unsure[k] = true;
                    }
                }
            }
            return open > 0;
        },
        [&](const OriginalElement& e) {
            const LineMeasure line(e);
            for (int k = 0; k < n; ++k) {
                if (!near[k]) settle(k, line(x[k], y[k]));
            }
            return open > 0;
        },
        [&](const OriginalElement& e) {
            // Most arcs are the points of rolled corners, clear of every point by their
            // circles: the points are told two by two.
            double bounds[n];
            const Pair first = CircleBounds(e, x01, y01);
            bounds[0] = first[0], bounds[1] = first[1];
            bool clear = BothAtLeast(first, uppers);
            if constexpr (n >= 4) {
                const Pair second = CircleBounds(e, Pair{x[2], x[3]}, Pair{y[2], y[3]});
                bounds[2] = second[0], bounds[3] = second[1];
                clear = clear && BothAtLeast(second, Pair{upper, upperExact});
            } else {
                bounds[2] = CircleBound(e, x[2], y[2]);
                clear = clear && bounds[2] >= upper;
            }
            if constexpr (n == 5) {
                bounds[4] = CircleBound(e, x[4], y[4]);
                clear = clear && bounds[4] >= upperExact;
            }
            if (clear) return true;
            for (int k = 0; k < n; ++k) {
                if (near[k] || bounds[k] >= upperOf(k)) continue;
                settle(k, ArcDistance(e, x[k], y[k]));
            }
            return open > 0;
        });
    // The cells of the points as computed, grown by their slack, hold those of the exact points.
    if (!VisitNear(x, y, n, limit + pointSlack, room)) return false;
    for (int k = Rough; k < n; ++k) sure[k] = near[k] || !unsure[k];
    for (int k = 0; k < Rough; ++k) {
        if (!near[k] && unsure[k]) return false;
    }
    return true;
}

}  // namespace draw
