// Whether two pieces come nearer than a distance, against the distance of points sampled
// densely along both: the check of every offset asks it of each piece and the elements
// around it, and a wrong "not nearer" lets the torch into the part.
#include "draw/paths/offset/offset_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace draw {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int Samples = 400;

struct Sampled {
    std::vector<double> x, y;
    double step = 0;  // the length between two samples
};

// Points along the piece by the test's own geometry.
Sampled Sample(const OffsetPiece& p) {
    Sampled s;
    const double a0 = std::atan2(p.Y0 - p.Cy, p.X0 - p.Cx);
    for (int k = 0; k <= Samples; ++k) {
        const double t = static_cast<double>(k) / Samples;
        if (p.Arc) {
            s.x.push_back(p.Cx + p.R * std::cos(a0 + t * p.Sweep));
            s.y.push_back(p.Cy + p.R * std::sin(a0 + t * p.Sweep));
        } else {
            s.x.push_back(p.X0 + t * (p.X1 - p.X0));
            s.y.push_back(p.Y0 + t * (p.Y1 - p.Y0));
        }
    }
    s.step = (p.Arc ? std::fabs(p.Sweep) * p.R : std::hypot(p.X1 - p.X0, p.Y1 - p.Y0)) / Samples;
    return s;
}

double SampledDistance(const Sampled& a, const Sampled& b) {
    double best = 1e300;
    for (size_t i = 0; i < a.x.size(); ++i)
        for (size_t j = 0; j < b.x.size(); ++j) best = std::min(best, std::hypot(a.x[i] - b.x[j], a.y[i] - b.y[j]));
    return best;
}

// The pairs an offset's check meets most: a line or an arc and the arc rolled round one of
// its ends,
// a line and its parallel offset, an arc and its concentric offset, an arc whose ends lie
// past a line's end but whose middle bows back across it, an arc beside a line bowing
// towards it or away; and pieces thrown anywhere near each other.
OffsetPiece RandomPiece(std::mt19937& rng, const OffsetPiece& other, int kind) {
    std::uniform_real_distribution<double> u(-1, 1);
    auto arcAround = [&](double cx, double cy, double r) {
        const double start = Pi * u(rng), sweep = (kind % 2 ? 1.2 : 0.6) * Pi * u(rng);
        return ArcPiece(cx, cy, r, start, sweep == 0 ? 0.1 : sweep);
    };
    switch (kind) {
        case 0:  // rolled round the other's end (or near it)
            return arcAround(other.X1 + 0.01 * u(rng), other.Y1 + 0.01 * u(rng), 0.1 + std::fabs(u(rng)));
        case 1: {  // parallel, or about it
            const double dx = other.X1 - other.X0, dy = other.Y1 - other.Y0, l = std::hypot(dx, dy);
            const double d = 0.5 * u(rng), along = 0.5 * u(rng);
            return LinePiece(other.X0 - dy / l * d + along * dx, other.Y0 + dx / l * d + along * dy,
                             other.X1 - dy / l * d + 0.01 * u(rng), other.Y1 + dx / l * d + 0.01 * u(rng));
        }
        case 6: {  // centred just past a line's end, bowing back across it
            const double dx = other.X1 - other.X0, dy = other.Y1 - other.Y0, l = std::hypot(dx, dy);
            const double r = 0.1 + std::fabs(u(rng)), along = r * std::fabs(u(rng)), half = Pi / 2 * (0.05 + 0.95 * std::fabs(u(rng)));
            const double back = std::atan2(-dy, -dx);
            return ArcPiece(other.X1 + along * dx / l, other.Y1 + along * dy / l, r, back - half, 2 * half);
        }
        case 7: {  // rolled round either end exactly: anyhow, or across the half turn past it
            const bool atEnd = u(rng) > 0;
            // An arc's start comes from its angle: a corner's point may lie a rounding off it.
            const double jiggle = other.Arc ? 1e-12 * u(rng) : 0;
            const double px = (atEnd ? other.X1 : other.X0) + jiggle, py = (atEnd ? other.Y1 : other.Y0) - jiggle;
            const double r = 0.05 + 0.6 * std::fabs(u(rng));
            if (u(rng) > 0) return arcAround(px, py, r);
            // The way out past the end: along the line, or along the arc's tangent there.
            double out = atEnd ? std::atan2(other.Y1 - other.Y0, other.X1 - other.X0)
                               : std::atan2(other.Y0 - other.Y1, other.X0 - other.X1);
            if (other.Arc) {
                const double radial = std::atan2(py - other.Cy, px - other.Cx);
                out = radial + ((other.Sweep >= 0) == atEnd ? Pi / 2 : -Pi / 2);
            }
            // About as large as the piece itself, so that its other end may come near.
            const double chord = std::hypot(other.X1 - other.X0, other.Y1 - other.Y0);
            const double from = std::fabs(u(rng)), to = std::fabs(u(rng));
            return ArcPiece(px, py, std::max(0.05, chord * (0.3 + std::fabs(u(rng)))), out - Pi / 2 * from,
                            Pi / 2 * (from + to) + 1e-3);
        }
        case 3:  // beside a line, its ends about as far from it as asked, bowing either way
            if (!other.Arc) {
                const double dx = other.X1 - other.X0, dy = other.Y1 - other.Y0, l = std::hypot(dx, dy);
                const double tx = dx / l, ty = dy / l, nx = -ty, ny = tx;
                const double h = (u(rng) > 0 ? 1 : -1) * (0.05 + 0.55 * std::fabs(u(rng)));
                const double a0 = l * (0.5 + 0.8 * u(rng)), a1 = a0 + l * (0.1 + std::fabs(u(rng)));
                const double c = (a1 - a0) / 2, sag = c * (0.01 + 0.9 * std::fabs(u(rng)));
                const double r = (c * c + sag * sag) / (2 * sag);
                // Bowing towards the line or away from it: the centre on the far side of the bow.
                const double bow = (u(rng) > 0 ? 1 : -1) * (h > 0 ? -1 : 1), off = -(r - sag) * bow;
                const double mx = other.X0 + (a0 + c) * tx + h * nx, my = other.Y0 + (a0 + c) * ty + h * ny;
                const double cx = mx + off * nx, cy = my + off * ny;
                const double from = std::atan2(other.Y0 + a0 * ty + h * ny - cy, other.X0 + a0 * tx + h * nx - cx);
                double sweep = std::atan2(other.Y0 + a1 * ty + h * ny - cy, other.X0 + a1 * tx + h * nx - cx) - from;
                if (sweep > Pi) sweep -= 2 * Pi;
                if (sweep < -Pi) sweep += 2 * Pi;
                return ArcPiece(cx, cy, r, from, sweep);
            }
            [[fallthrough]];
        case 2:  // about concentric with an arc
            if (other.Arc) return arcAround(other.Cx + 0.05 * u(rng), other.Cy + 0.05 * u(rng), std::max(0.02, other.R + 0.6 * u(rng)));
            [[fallthrough]];
        default:
            if (kind % 2) return LinePiece(u(rng), u(rng), u(rng), u(rng));
            return arcAround(u(rng), u(rng), 0.05 + std::fabs(u(rng)));
    }
}

TEST(PiecesNearer, AgreesWithTheDistanceOfDenseSamples) {
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> kinds(0, 7);
    int told = 0;
    for (int c = 0; c < 3000; ++c) {
        const bool arcFirst = c % 3 == 0;
        const OffsetPiece a = arcFirst ? ArcPiece(u(rng), u(rng), 0.2 + std::fabs(u(rng)), Pi * u(rng), 1.5 * Pi * u(rng))
                                       : LinePiece(u(rng), u(rng), u(rng), u(rng));
        const OffsetPiece b = RandomPiece(rng, a, kinds(rng));
        const Sampled sa = Sample(a), sb = Sample(b);
        const double sampled = SampledDistance(sa, sb);
        // The nearest samples lie no farther from the true nearest points than half a step
        // along each piece.
        const double lowest = sampled - (sa.step + sb.step) / 2;
        const double limit = 0.05 + 0.5 * std::fabs(u(rng));
        for (const bool swapped : {false, true}) {
            const bool nearer = swapped ? PiecesNearer(b, a, limit) : PiecesNearer(a, b, limit);
            if (sampled < limit - 1e-9) {
                ++told;
                EXPECT_TRUE(nearer) << "case " << c << ": sampled " << sampled << " limit " << limit;
            } else if (lowest > limit + 1e-9) {
                ++told;
                EXPECT_FALSE(nearer) << "case " << c << ": sampled " << sampled << " limit " << limit;
            }
        }
    }
    EXPECT_GT(told, 5000);
}

// An arc rolled round an arc's end, wider than the arc, reaches round behind the centre to
// the arc's other end: nearer than its radius there.
TEST(PiecesNearer, ARolledArcWiderThanTheArcComesNearItsOtherEnd) {
    const OffsetPiece arc = ArcPiece(0, 0, 1, 0, Pi - 0.2);
    const OffsetPiece rolled = ArcPiece(arc.X1, arc.Y1, 2, -Pi / 2 - 0.2, Pi / 2);
    EXPECT_TRUE(PiecesNearer(rolled, arc, 0.5));
    EXPECT_TRUE(PiecesNearer(arc, rolled, 0.5));
    // Narrower, it keeps its radius.
    const OffsetPiece narrow = ArcPiece(arc.X1, arc.Y1, 0.6, -Pi / 2 - 0.2, Pi / 2);
    EXPECT_FALSE(PiecesNearer(narrow, arc, 0.5));
}

// Two arcs about nearly one centre, a hair apart, touch within the slack where their
// circles come nearest: whatever point is given lies on both, none far off where the
// division by the centres' distance would put it.
TEST(CrossPieces, ArcsAboutNearlyOneCentreMeetOnBothOrNowhere) {
    const double slack = 5e-6;
    for (const double off : {1e-7, 1e-6, 3e-6}) {
        for (const double dr : {-4e-6, -1e-6, 2e-6, 4e-6}) {
            const OffsetPiece a = ArcPiece(617, -4939, 2.5, -1.0, 2.4);
            const OffsetPiece b = ArcPiece(617 + off * std::cos(0.3), -4939 + off * std::sin(0.3), 2.5 + dr, -0.9, 2.2);
            PieceCrossing c[2];
            const int found = CrossPieces(a, b, slack, c);
            for (int q = 0; q < found; ++q) {
                EXPECT_LE(PointToPiece(a, c[q].X, c[q].Y), 2 * slack) << off << " " << dr;
                EXPECT_LE(PointToPiece(b, c[q].X, c[q].Y), 2 * slack) << off << " " << dr;
            }
        }
    }
}

// An arc all but straight, its centre some ten thousand kilometres off, crossing an arc
// of a part's size: the meeting points lie on the smaller arc to the digits of its own
// coordinates, not off it by what the squares of the large radius and of the way to its
// centre lose in their difference.
TEST(CrossPieces, AnArcAllButStraightMeetsASmallOneOnIt) {
    std::mt19937 rng(4807);
    std::uniform_real_distribution<double> u(-1, 1);
    int crossings = 0;
    for (int c = 0; c < 300; ++c) {
        const double big = 1e7 * (1 + 9 * std::fabs(u(rng))), heading = Pi * u(rng);
        // The large arc runs through (px, py), a point of the drawing, across a hair of a turn.
        const double px = 2000 * u(rng), py = 2000 * u(rng);
        const OffsetPiece huge =
            ArcPiece(px - big * std::cos(heading), py - big * std::sin(heading), big, heading - 1e-4, 2e-4);
        const double small = 5 + 995 * std::fabs(u(rng)), at = small * 0.9 * u(rng);
        const OffsetPiece part = ArcPiece(px + at * std::cos(heading + 0.7), py + at * std::sin(heading + 0.7), small,
                                          Pi * u(rng), 2 * Pi * (c % 2 ? 1 : -1));
        PieceCrossing found[2];
        const int n = CrossPieces(huge, part, 1e-6, found);
        for (int q = 0; q < n; ++q, ++crossings) {
            EXPECT_LE(PointToPiece(part, found[q].X, found[q].Y), 1e-9) << "case " << c;
            EXPECT_LE(PointToPiece(huge, found[q].X, found[q].Y), 1e-6) << "case " << c;
        }
    }
    EXPECT_GT(crossings, 300);
}

// A piece's box holds every point of it and reaches no farther than its points do: the
// pairs the check asks about are those whose boxes meet. Arcs of every sweep, some ending
// on an axis of their centre, where an extreme point is the end itself.
TEST(BoxOf, HoldsTheSampledArcAndNoMore) {
    std::mt19937 rng(1217);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int c = 0; c < 2000; ++c) {
        const double start = c % 5 == 0 ? Pi / 2 * (c % 4) : Pi * u(rng);
        const double sweep = c % 7 == 0 ? (c % 2 ? 2 : -2) * Pi : 2 * Pi * u(rng);
        const double r = 0.01 + 10 * std::fabs(u(rng));
        const OffsetPiece arc = ArcPiece(100 * u(rng), 100 * u(rng), r, start, sweep);
        const PieceBox box = BoxOf(arc);
        const Sampled s = Sample(arc);
        const double eps = 1e-9 * (100 + r);
        double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
        for (size_t k = 0; k < s.x.size(); ++k) {
            ASSERT_TRUE(s.x[k] >= box.XMin - eps && s.x[k] <= box.XMax + eps && s.y[k] >= box.YMin - eps &&
                        s.y[k] <= box.YMax + eps)
                << "case " << c << ": sample " << k << " outside the box";
            xmin = std::min(xmin, s.x[k]), xmax = std::max(xmax, s.x[k]);
            ymin = std::min(ymin, s.y[k]), ymax = std::max(ymax, s.y[k]);
        }
        // Between two samples an arc bows out by its sagitta at most.
        const double bow = r * (1 - std::cos(std::fabs(sweep) / Samples / 2)) + eps;
        EXPECT_LE(xmin - box.XMin, bow) << "case " << c;
        EXPECT_LE(box.XMax - xmax, bow) << "case " << c;
        EXPECT_LE(ymin - box.YMin, bow) << "case " << c;
        EXPECT_LE(box.YMax - ymax, bow) << "case " << c;
    }
}

// Whether a direction lies within an arc's sweep, give or take a slack, against its angle
// from the start: arcs of every sweep, most about a half turn or a whole one, where a
// sine or a cosine of the angle is flat, and directions just inside and just past either end.
TEST(PieceShape, TellsADirectionWithinTheSweepAndTheSlackAndNoFarther) {
    std::mt19937 rng(1218);
    std::uniform_real_distribution<double> u(-1, 1);
    const double slacks[] = {0, 1e-6, 2.5e-4, 1e-3};
    const double nearSweeps[] = {Pi, 2 * Pi, Pi / 2};
    for (int c = 0; c < 4000; ++c) {
        const double size = c % 4 < 3 ? nearSweeps[c % 4 % 3] - 0.05 * std::fabs(u(rng)) : 2 * Pi * std::fabs(u(rng));
        const double sweep = (c % 2 ? 1 : -1) * std::max(size, 1e-3);
        const double start = Pi * u(rng), slack = slacks[c % 4];
        const OffsetPiece arc = ArcPiece(50 * u(rng), 50 * u(rng), 0.1 + 10 * std::fabs(u(rng)), start, sweep);
        const PieceShape shape(arc);
        for (int k = 0; k < 8; ++k) {
            // Along the arc's own sense from its start: about either end, or anywhere.
            const double margin = 3 * slack + 1e-3;
            double along = k < 4 ? std::fabs(sweep) + margin * u(rng) : margin * u(rng);
            if (k >= 6) along = 2 * Pi * std::fabs(u(rng));
            const double rel = std::fmod(along + 2 * Pi, 2 * Pi);
            const double end = std::fabs(sweep) + slack, before = 2 * Pi - slack;
            if (std::fabs(rel - end) < 1e-9 || std::fabs(rel - before) < 1e-9) continue;  // rounding decides
            const double a = start + (sweep > 0 ? along : -along);
            const bool within = rel <= end || rel >= before;
            EXPECT_EQ(shape.InSweep(std::cos(a), std::sin(a), slack), within)
                << "case " << c << ": sweep " << sweep << ", " << along << " from the start, slack " << slack;
        }
    }
}

}  // namespace
}  // namespace draw
