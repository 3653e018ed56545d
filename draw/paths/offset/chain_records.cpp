/*
 * Turns chain records into points and drawing elements, undoing the record's packing, where an
 * arc's direction is the sign of its radius and its end point is stored but its start is not.
 */
#include "draw/paths/offset/chain_records.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/geometry_support.h"

#include <cmath>

namespace draw {

ChainPoint ArcPointAt(const ChainRecord& r, double degrees) {
    const double a = degrees * (Pi / 180);
    // A negative radius marks a clockwise arc; used signed, it would put the point on the opposite
    // side of the centre.
    const double radius = std::fabs(r.Value[6]);
    return {r.Value[3] + radius * std::cos(a), r.Value[4] + radius * std::sin(a), r.Value[5]};
}

ChainPoint RecordStartPoint(const ChainRecord& r) {
    if (r.Kind == RecordArc) return ArcPointAt(r, r.Value[7]);
    return {r.Value[1], r.Value[2], r.Value[3]};
}

ElementBuffer RecordElement(const ChainRecord& r, int16_t layer) {
    ElementBuffer e;
    e.Layer = layer;
    e.Colour = r.Colour;
    if (r.Kind == RecordArc) {
        e.Type = TypeArc;
        e.V[1] = r.Value[3];
        e.V[2] = r.Value[4];
        e.V[3] = r.Value[5];
        e.V[4] = r.Value[6];
        e.V[5] = r.Value[7];
        e.V[6] = r.Value[8];
        // Radius -5 from 90 to 0 becomes radius 5 from 0 to 90, the same quarter.
        if (e.V[4] < 0) {
            e.V[4] = -e.V[4];
            std::swap(e.V[5], e.V[6]);
        }
        NormaliseArcAngles(e.V[5], e.V[6]);
        return e;
    }
    // A start record also becomes a line.
    e.Type = r.Kind == RecordPoint ? TypePoint : TypeLine;
    for (int k = 1; k <= 6; ++k) e.V[k] = r.Value[k];
    if (e.Type == TypePoint) {
        // A point element holds its position in 1 to 3.
        e.V[1] = r.Value[4], e.V[2] = r.Value[5], e.V[3] = r.Value[6];
        e.V[4] = e.V[5] = e.V[6] = 0;
    }
    return e;
}

}  // namespace draw
