#pragma once
// The distance from a point to a chain as it was before the offset, for the tests that find
// where an offset element lies closer to the chain than the distance. The elements are filed
// in square cells; cells go in blocks of 8 by 8, and blocks are numbered in the order the
// chain first reaches them, so that the questions of a walk along the chain read memory in
// the order it lies in rather than at random. Each cell keeps its own list of elements, and
// the cells of a row of a block follow each other, so a question reads only the lists of
// the cells it covers.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace draw {

// An element of the chain as it was before the offset: a line's ends (A[0..3]: start x, y,
// end x, y), or an arc's centre, radius, start angle and signed sweep in degrees (A[0..4]).
struct OriginalElement {
    bool Arc = false;
    double A[5] = {};
};

// The distance from (x, y) to the element.
double DistanceToOriginal(const OriginalElement& e, double x, double y);

class ClearanceGrid {
public:
    ClearanceGrid();
    ~ClearanceGrid();
    ClearanceGrid(const ClearanceGrid&) = delete;
    ClearanceGrid& operator=(const ClearanceGrid&) = delete;

    // Files the elements k with entered[k] set, in cells no smaller than reach.
    void Build(const std::vector<OriginalElement>& elements, const char* entered, double reach);
    bool Built() const { return built_; }
    // The distance from (x, y) to the nearest filed element, or limit when none is nearer.
    double Clearance(double x, double y, double limit) const;
    // Whether no filed element lies at limit from (x, y) or nearer: Clearance(x, y, reach) >
    // limit for any reach above limit, found without measuring the rest once one is that near.
    bool Clears(double x, double y, double limit) const;
    // For each of the n points, whether Clearance(x, y, limit) < limit. Points that lie
    // close together (the ends and middle of a short element) are answered in one pass over
    // their cells rather than one each.
    void Within(const double* x, const double* y, int n, double limit, bool* near) const;
    // For each of the n points, Clearance(x, y, limit), with points that lie close together
    // answered in one pass as Within does.
    void Clearances(const double* x, const double* y, int n, double limit, double* best) const;
    // Clearance(x, y, limit) where that plus slack comes out under limit; otherwise a value
    // that plus slack does not. A tie-break that only asks whether a point is that much
    // closer than limit then spares the measurement of arcs that cannot make it so (rolled
    // corners lie about the distance from the points that meet at them).
    double ClearanceBelow(double x, double y, double limit, double slack) const;
    // Of two points, whether the first lies closer than limit less slack and the second
    // clears that clearance plus slack, in one pass over the cells of both when they lie
    // close together: enough = ClearanceBelow(first, limit, slack) + slack, then
    // limit > enough && Clears(second, enough).
    bool SecondClearer(double px, double py, double qx, double qy, double limit, double slack) const;
    // Within for three points known only to pointSlack each way: the answer Within gives
    // for the points themselves, or false, with near unset, where a point lies too near
    // limit from an element to tell.
    bool WithinSure(const double* x, const double* y, double limit, double pointSlack, bool* near) const;
    // WithinSure for three points known only to pointSlack each way with exact more points
    // after them (up to MaxExact), in one pass: whether the three are told, and for each more
    // point k whether near[k] is the answer Within gives for it (sure[k]).
    static constexpr int MaxExact = 2;
    bool WithinSureEach(const double* x, const double* y, double pointSlack, int exact, double limit, bool* near,
                        bool* sure) const;
    // How far a distance Clearance or Within measures from a point whose coordinates add up
    // to pointMagnitude at most may lie from the same distance measured from a point computed
    // another way, beyond how far the two points lie apart: by the rounding of a line's
    // projection and an arc's distances from its centre and its ends, units in the last place
    // of the coordinates, and of the angle that tells whether a point lies along an arc or
    // past its end, its radius times units in the last place of its angles. A few hundred
    // such units of the largest filed element cover all of it.
    double Rounding(double pointMagnitude) const {
        return 256 * std::numeric_limits<double>::epsilon() * (magnitude_ + pointMagnitude);
    }
    // Whether Within asks about a line's ends and middle one by one: the ends lie more than
    // a cell apart.
    bool SegmentApart(double x0, double y0, double x1, double y1) const {
        return std::fabs(x1 - x0) > cell_ || std::fabs(y1 - y0) > cell_;
    }

private:
    static constexpr int BlockBits = 3;
    static constexpr int64_t BlockSide = int64_t{1} << BlockBits;
    static constexpr int64_t CellsPerBlock = BlockSide * BlockSide;
    struct Slot {
        int64_t Key;
        int32_t Block;
    };
    struct Filed {
        uint32_t Cell;  // block * CellsPerBlock + local cell
        uint32_t Element;
    };
public:
    // The grid's tables. A chain of 100,000 elements fills megabytes of them, and fresh
    // memory costs a fault on its first touch for every page, more than the filing itself:
    // the tables of a grid that is done serve the next one in the same thread.
    struct Storage {
        std::vector<Slot> table;              // block key to block number, open addressing
        // Where the list of each cell begins in entries, by block * CellsPerBlock + local cell.
        std::vector<uint32_t> cellStarts;
        std::vector<uint32_t> entries;  // each cell's elements in element order
        std::vector<Filed> filed;  // in filing order, in as much of it as the filing used
        // By element, the question that last looked at it: an element passes several cells
        // of a question and is measured once.
        std::vector<uint32_t> seen;
        // The number of the last question of the grid that had the tables last: no element
        // was seen by a later one, so seen serves the next grid without being cleared.
        uint32_t question = 0;
        std::vector<int64_t> keys;  // by block number, its key
    };

private:
    // Cells are numbered from CellOrigin cells below 0, a multiple of the block's side.
    static constexpr int64_t CellOrigin = int64_t{1} << 20;
    int64_t Cell(double v) const;
    // How far around a point the cells that may hold an element within limit of it reach.
    double Margin(double limit, double magnitude) const;
    // What covers the rounding of the points and distances of coordinates up to magnitude.
    double Guard(double magnitude) const { return 1e-9 * cell_ + 1e-12 * magnitude; }
    // Calls file(i0, i1, j0, j1, element) for the cells the line e passes.
    template <typename File>
    void FileLine(const OriginalElement& e, size_t element, File& file) const;
    // Calls visit(element) once for each element entered in the cells within
    // [i0, i1] x [j0, j1]; stops when visit returns false.
    template <typename Visit>
    bool VisitCells(int64_t i0, int64_t i1, int64_t j0, int64_t j1, Visit visit) const;
    // VisitCells for a room that measures the elements: room.Take(element) for each, then
    // room.Finish() for what it kept; false when either stopped.
    template <typename Room>
    bool MeasureCells(int64_t i0, int64_t i1, int64_t j0, int64_t j1, Room& room) const;
    // WithinSureEach for Exact more points (WithinSure when there are none; sure is then
    // not written).
    template <int Exact>
    bool WithinSureOf(const double* x, const double* y, double limit, double pointSlack, bool* near,
                      bool* sure) const;
    // Within, for Points points, or for asked points when Points is 0.
    template <int Points>
    void WithinOf(const double* x, const double* y, int asked, double limit, bool* near) const;
    // MeasureCells for the cells of all n points at once, when the points lie close
    // together; false, having measured nothing, when they lie far apart.
    template <typename Room>
    bool VisitNear(const double* x, const double* y, int n, double limit, Room& room) const;
    // Blocks are keyed in a square of 2^31 on a side; a chain never spans that many blocks.
    static int64_t BlockKey(int64_t bi, int64_t bj) { return (bi & 0x7fffffff) << 31 | (bj & 0x7fffffff); }
    static size_t Hash(int64_t key) {
        return static_cast<size_t>(static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull >> 17);
    }
    static int64_t Local(int64_t i, int64_t j) {
        return (i & (BlockSide - 1)) << BlockBits | (j & (BlockSide - 1));
    }
    int32_t FindBlock(int64_t bi, int64_t bj) const;
    int32_t LookUpBlock(int64_t key, Slot& recent) const;
    int32_t AddBlock(int64_t bi, int64_t bj);
    void Rehash(size_t slots);

    const std::vector<OriginalElement>* elements_ = nullptr;
    double cell_ = 1, perCell_ = 1;
    bool built_ = false;
    int32_t blocks_ = 0;
    std::unique_ptr<Storage> storage_;
    std::vector<Slot>& table_;
    std::vector<uint32_t>& cellStarts_;
    std::vector<uint32_t>& entries_;
    // The blocks last asked for, by their place in a square of CacheSide blocks: the next
    // questions are most often about the blocks around the last ones.
    static constexpr int64_t CacheSide = 16;
    mutable std::array<Slot, CacheSide * CacheSide> recent_{};
    // The block last found. Blocks are numbered in chain order and questions come along the
    // chain, so the next block asked for is most often one of its neighbours in number: those
    // lie together in memory, where the table on a long chain costs a cache miss a look.
    mutable int32_t lastFound_ = 0;
    mutable uint32_t question_ = 0;
    // What the coordinates of the filed elements add up to at most (an arc's radius more than
    // once, for the angle that tells whether a point lies along it).
    double magnitude_ = 0;
};

}  // namespace draw
