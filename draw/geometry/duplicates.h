#pragma once
// Duplicate removal: imported drawings often hold the same geometry twice. Two methods scan
// the table in slot order and compare elements of one type on visible layers:
// - Smart: points at the same place, lines that share an end exactly and leave it in the same
//   direction, arcs on the same circle from a common start or end angle. Of such a pair the
//   one lying inside the other goes (the earlier when both are the same length); each
//   deletion can be undone with the undelete commands.
// - Exact: elements whose six values agree to 5 decimals, and lines that are exact reverses
//   of each other; the later of a pair goes, its group marked "less 2000".
// The scan looks only at candidates that share an end point, a circle or the rounded values
// (hash buckets), so a large imported drawing is cleaned in one pass, not pair by pair.
#include "draw/geometry/element_table.h"

#include <cstdint>

namespace draw {

// What the scan asks of the window beyond the drawing's own host.
class DuplicateScanHost {
public:
    virtual ~DuplicateScanHost() = default;
    virtual void SetProgress(bool /*visible*/, int /*value*/, int /*maximum*/) {}
    virtual void LetEventsRun() {}
    // A right press on the drawing window since the scan began stops it.
    virtual bool StopRequested() { return false; }
    virtual void FocusDrawWindow() {}
};

enum class DuplicateMethod { Smart, Exact };

struct DuplicateResult {
    int32_t Deleted = 0;
    bool Stopped = false;  // a right press ended the scan; the deletions made so far stay
};

// Slots are refreshed on the prompt line and the progress bar every this many.
inline constexpr int32_t DuplicateProgressEvery = 5;

DuplicateResult DeleteDuplicates(Drawing& d, DuplicateMethod method, DuplicateScanHost& host);

}  // namespace draw
