#pragma once
// Long closed chains for the offset's benchmark and for the tests that hold its result: a
// chain of lines and arcs that zig-zags around a circle, so that convex corners get roll
// arcs, concave ones are trimmed and every arc meets lines at a corner; and a notched ring
// whose notches an outward offset closes.
#include "draw/geometry/chains/chain_state.h"

#include <cmath>

namespace draw::testing {

// Elements alternate: a line, then an arc with a radius of its chord, bulging outwards and
// inwards in turn.
inline ChainBuffer ZigZagChain(int elements) {
    constexpr double Pi = 3.14159265358979323846;
    ChainBuffer b;
    const double ring = elements;  // keeps each element about 6 units long
    auto vertex = [&](int k, double& x, double& y) {
        const double a = 2 * Pi * (k % elements) / elements;
        const double radius = ring + (k % 2 ? 0.5 : 0);
        x = radius * std::cos(a);
        y = radius * std::sin(a);
    };
    double x = 0, y = 0;
    vertex(0, x, y);
    ChainRecord start;
    start.Kind = 9;
    start.Colour = 7;
    start.Value = {0, x, y, 0, x, y, 0, 0, 0};
    b.Records.push_back(start);
    for (int k = 0; k < elements; ++k) {
        double ax, ay, ex, ey;
        vertex(k, ax, ay);
        vertex(k + 1, ex, ey);
        ChainRecord r;
        r.Colour = 7;
        if (k % 2 == 0) {
            r.Kind = 1;
            r.Value = {0, ax, ay, 0, ex, ey, 0, 0, 0};
        } else {
            const double cx0 = (ax + ex) / 2, cy0 = (ay + ey) / 2;
            const double chord = std::hypot(ex - ax, ey - ay);
            const double h = std::sqrt(chord * chord - chord * chord / 4);
            // Centre left of the chord: counter-clockwise, bulging out; else clockwise, in.
            const double side = (k / 2) % 2 ? -1 : 1;
            const double cx = cx0 - side * (ey - ay) / chord * h, cy = cy0 + side * (ex - ax) / chord * h;
            double a1 = std::atan2(ay - cy, ax - cx) * 180 / Pi, a2 = std::atan2(ey - cy, ex - cx) * 180 / Pi;
            if (a1 < 0) a1 += 360;
            if (side > 0) {
                while (a2 <= a1) a2 += 360;
            } else {
                while (a2 >= a1) a2 -= 360;
            }
            r.Kind = 2;
            r.Value = {0, ex, ey, cx, cy, 0, side * chord, a1, a2};
        }
        b.Records.push_back(r);
    }
    return b;
}

// A ring of lines with a notch 0.2 wide and 1 deep every four elements, which an outward
// offset of 0.3 closes: every notch's elements vanish and its neighbours are bridged. A notch
// whose bottom is wider than its mouth has sides that lie too close to the chain in part.
inline ChainBuffer NotchedRing(int elements, double bottomWidth = 0.2) {
    constexpr double Pi = 3.14159265358979323846;
    ChainBuffer b;
    const int notches = elements / 4;
    const double ring = elements;
    const double step = 2 * Pi / notches, width = 0.2 / ring;
    auto at = [&](double a, double radius) {
        ChainRecord r;
        r.Kind = 1;
        r.Colour = 7;
        r.Value[4] = radius * std::cos(a);
        r.Value[5] = radius * std::sin(a);
        return r;
    };
    ChainRecord start = at(0, ring);
    start.Kind = 9;
    start.Value[1] = start.Value[4], start.Value[2] = start.Value[5];
    b.Records.push_back(start);
    for (int k = 0; k < notches; ++k) {
        const double a = k * step + step / 2;
        b.Records.push_back(at(a, ring));
        const double flare = (bottomWidth - 0.2) / 2 / ring;
        b.Records.push_back(at(a - flare, ring - 1));
        b.Records.push_back(at(a + width + flare, ring - 1));
        b.Records.push_back(at(a + width, ring));
    }
    ChainRecord last = at(0, ring);
    b.Records.push_back(last);
    for (size_t i = 2; i < b.Records.size(); ++i) {
        b.Records[i].Value[1] = b.Records[i - 1].Value[4];
        b.Records[i].Value[2] = b.Records[i - 1].Value[5];
    }
    return b;
}

}  // namespace draw::testing
