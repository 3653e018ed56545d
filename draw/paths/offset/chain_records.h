#pragma once
// Small views of a chain buffer record the reader, the offset engine and the offset command
// share: its end points, the sweep of an arc, and the drawing element it stands for.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"

#include <cmath>

namespace draw {

inline constexpr int16_t RecordStart = 9;
inline constexpr int16_t RecordPoint = 0;
inline constexpr int16_t RecordLine = 1;
inline constexpr int16_t RecordArc = 2;

struct ChainPoint {
    double x = 0, y = 0, z = 0;
};

// The point of an arc record (centre V3, V4, radius V6, z V5) at an angle in degrees.
ChainPoint ArcPointAt(const ChainRecord& r, double degrees);
// Where the record ends (an arc at its stored end point).
// Inline: the offset asks for it at each element of a long chain.
inline ChainPoint RecordEnd(const ChainRecord& r) {
    if (r.Kind == RecordArc) return {r.Value[1], r.Value[2], r.Value[5]};
    return {r.Value[4], r.Value[5], r.Value[6]};
}
// Where an arc record starts (at its start angle); where a line or point record starts.
ChainPoint RecordStartPoint(const ChainRecord& r);
// The signed sweep of an arc record in degrees: positive counter-clockwise, within
// (0, 360] either way; equal angles make a full turn.
// Inline: the offset asks for it several times for each arc of a long chain.
inline double ArcSweep(const ChainRecord& r) {
    double span = r.Value[8] - r.Value[7];
    if (!std::isfinite(span)) return 0;
    // fmod gives a span under a turn back unchanged: the library call is spared for the
    // spans of most arcs.
    if (std::fabs(span) >= 360) span = std::fmod(span, 360.0);
    if (r.Value[6] >= 0) {
        if (span <= 0) span += 360;
        return span;
    }
    if (span >= 0) span -= 360;
    return span;
}

// The drawing element a record stands for: arcs counter-clockwise with a positive radius
// (a clockwise record has its angles exchanged), angles normalised.
ElementBuffer RecordElement(const ChainRecord& r, int16_t layer);

}  // namespace draw
