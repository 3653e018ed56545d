#pragma once
// The offset that never comes nearer the chain than its distance: every element offset on
// its own, the neighbours joined, the raw path cut where it crosses itself, the slices that
// come too near the chain dropped and the rest stitched together. The engine's own path
// is kept wherever it already keeps its distance; this takes over where it does not.
#include "draw/paths/offset/offset_pieces.h"

#include <vector>

namespace draw {

struct TrimSettings {
    double Distance = 0;  // positive to the left of travel
    // How much nearer than the distance a path may come (the chaining tolerance): a slice
    // that keeps the distance but for this is kept, so that the rounding of a crossing
    // never drops a slice that touches the chain's band there.
    double Tolerance = 0.001;
    bool Sharp = false;
    // A corner whose turn exceeds this (radians) is rolled even with sharp corners.
    double SharpTurnLimit = 0;
    bool Closed = true;
};

// What the trimming kept of a contour: one path (closed where the chain is), and how many
// features narrower than the offset it passed over.
struct TrimmedOffset {
    std::vector<OffsetPiece> Path;
    int Bridged = 0;
};

// Whether an offset path runs on without a gap (closed when the chain is), never crosses
// itself and keeps at least the distance less the tolerance from every element of chain.
bool OffsetPathClear(const std::vector<OffsetPiece>& path, const std::vector<OffsetPiece>& chain,
                     const TrimSettings& s);

// Whether a chain crosses or touches itself anywhere but where its neighbours meet (within
// tolerance of their shared end).
bool ChainCrossesItself(const std::vector<OffsetPiece>& chain, bool closed, double tolerance);

// The chain offset by the settings' distance, trimmed as above. chain holds the elements in
// order of travel, each with its z and colour; an empty path when nothing keeps clear.
TrimmedOffset TrimmedOffsetOf(const std::vector<OffsetPiece>& chain, const TrimSettings& s);

}  // namespace draw
