// The offset never comes nearer the chain than its distance: every point along every
// element of the path (not only its ends) is measured against every element of the chain
// by the test's own geometry, on seeded random contours that are simple by construction
// and hard for an offset (narrow notches, dovetail necks, slivers and spikes).
#include "long_chains.h"
#include "offset_fixture.h"

#include "draw/paths/offset/offset_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace draw::testing {
namespace {

constexpr double Pi = 3.14159265358979323846;
// How much nearer than the distance a point of the path may lie: the rounding of a
// corner's arcs and the chaining tolerance, well within what a torch can tell.
constexpr double ClearanceAllowance = 0.01;
// How far apart the ends of two elements in a row may lie.
constexpr double GapAllowance = 0.002;

struct Vertex {
    double x, y;
    double bulge = 0;  // of the edge from here to the next vertex: tan(sweep / 4), 0 straight
};

// The geometry of a record, as the test sees it: a segment, or an arc by centre, radius,
// start angle and signed sweep in radians.
struct Element {
    bool arc = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double cx = 0, cy = 0, r = 0, a0 = 0, sweep = 0;
};

double SegmentDistance(const Element& e, double x, double y) {
    const double dx = e.x1 - e.x0, dy = e.y1 - e.y0, ll = dx * dx + dy * dy;
    double t = ll > 0 ? ((x - e.x0) * dx + (y - e.y0) * dy) / ll : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(e.x0 + t * dx - x, e.y0 + t * dy - y);
}

double ArcDistance(const Element& e, double x, double y) {
    double rel = std::atan2(y - e.cy, x - e.cx) - e.a0;
    // The point's angle taken in the arc's own sense from its start.
    if (e.sweep >= 0) {
        rel = std::fmod(rel, 2 * Pi);
        if (rel < 0) rel += 2 * Pi;
        if (rel <= e.sweep) return std::fabs(std::hypot(x - e.cx, y - e.cy) - e.r);
    } else {
        rel = std::fmod(rel, 2 * Pi);
        if (rel > 0) rel -= 2 * Pi;
        if (rel >= e.sweep) return std::fabs(std::hypot(x - e.cx, y - e.cy) - e.r);
    }
    const double ex = e.cx + e.r * std::cos(e.a0 + e.sweep), ey = e.cy + e.r * std::sin(e.a0 + e.sweep);
    const double sx = e.cx + e.r * std::cos(e.a0), sy = e.cy + e.r * std::sin(e.a0);
    return std::min(std::hypot(x - sx, y - sy), std::hypot(x - ex, y - ey));
}

double DistanceTo(const Element& e, double x, double y) { return e.arc ? ArcDistance(e, x, y) : SegmentDistance(e, x, y); }

void PointAlong(const Element& e, double t, double& x, double& y) {
    if (e.arc) {
        x = e.cx + e.r * std::cos(e.a0 + t * e.sweep);
        y = e.cy + e.r * std::sin(e.a0 + t * e.sweep);
    } else {
        x = e.x0 + t * (e.x1 - e.x0);
        y = e.y0 + t * (e.y1 - e.y0);
    }
}

std::vector<Element> ElementsOf(const ChainBuffer& b) {
    std::vector<Element> out;
    for (int i = 2; i <= b.Count(); ++i) {
        const ChainRecord& r = b.Records[static_cast<size_t>(i)];
        Element e;
        if (r.Kind == 2) {
            e.arc = true;
            e.cx = r.Value[3], e.cy = r.Value[4], e.r = std::fabs(r.Value[6]);
            e.a0 = r.Value[7] * Pi / 180;
            double span = r.Value[8] - r.Value[7];
            if (r.Value[6] >= 0) {
                while (span <= 0) span += 360;
            } else {
                while (span >= 0) span -= 360;
            }
            e.sweep = span * Pi / 180;
            PointAlong(e, 0, e.x0, e.y0);
            PointAlong(e, 1, e.x1, e.y1);
        } else {
            e.x0 = r.Value[1], e.y0 = r.Value[2], e.x1 = r.Value[4], e.y1 = r.Value[5];
        }
        out.push_back(e);
    }
    return out;
}

// The contour as chain records: each edge a line, or an arc where it bulges.
ChainBuffer BufferOf(const std::vector<Vertex>& vs) {
    ChainBuffer b;
    ChainRecord start;
    start.Kind = 9;
    start.Colour = 7;
    start.Value = {0, vs[0].x, vs[0].y, 0, vs[0].x, vs[0].y, 0, 0, 0};
    b.Records.push_back(start);
    for (size_t k = 0; k < vs.size(); ++k) {
        const Vertex& a = vs[k];
        const Vertex& e = vs[(k + 1) % vs.size()];
        ChainRecord r;
        r.Colour = 7;
        if (a.bulge == 0) {
            r.Kind = 1;
            r.Value = {0, a.x, a.y, 0, e.x, e.y, 0, 0, 0};
        } else {
            const double sweep = 4 * std::atan(a.bulge);
            const double chord = std::hypot(e.x - a.x, e.y - a.y);
            const double radius = chord / (2 * std::sin(std::fabs(sweep) / 2));
            const double mx = (a.x + e.x) / 2, my = (a.y + e.y) / 2;
            const double h = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
            // The centre lies left of the chord for a counter-clockwise arc under a half turn.
            const double s = sweep > 0 ? 1 : -1;
            const double ux = -(e.y - a.y) / chord, uy = (e.x - a.x) / chord;
            const double cx = mx + s * h * ux, cy = my + s * h * uy;
            double start = std::atan2(a.y - cy, a.x - cx) * 180 / Pi;
            if (start < 0) start += 360;
            const double end = start + sweep * 180 / Pi;
            r.Kind = 2;
            r.Value = {0, e.x, e.y, cx, cy, 0, sweep > 0 ? radius : -radius, start, end};
        }
        b.Records.push_back(r);
    }
    return b;
}

// Segments of the contour sampled finely enough to tell whether it crosses itself.
std::vector<std::array<double, 4>> Polyline(const std::vector<Element>& es, int perArc) {
    std::vector<std::array<double, 4>> segs;
    for (const Element& e : es) {
        const int n = e.arc ? perArc : 1;
        double px, py;
        PointAlong(e, 0, px, py);
        if (!e.arc) px = e.x0, py = e.y0;
        for (int k = 1; k <= n; ++k) {
            double x, y;
            if (e.arc) {
                PointAlong(e, static_cast<double>(k) / n, x, y);
            } else {
                x = e.x1, y = e.y1;
            }
            segs.push_back({px, py, x, y});
            px = x, py = y;
        }
    }
    return segs;
}

bool ProperCross(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    const double rx = a[2] - a[0], ry = a[3] - a[1], sx = b[2] - b[0], sy = b[3] - b[1];
    const double d = rx * sy - ry * sx;
    if (std::fabs(d) < 1e-14) return false;
    const double qx = b[0] - a[0], qy = b[1] - a[1];
    const double t = (qx * sy - qy * sx) / d, u = (qx * ry - qy * rx) / d;
    constexpr double Inside = 1e-6;
    return t > Inside && t < 1 - Inside && u > Inside && u < 1 - Inside;
}

bool CrossesItself(const std::vector<Element>& es, int perArc) {
    const auto segs = Polyline(es, perArc);
    const size_t n = segs.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (ProperCross(segs[i], segs[j])) return true;
        }
    }
    return false;
}

// Twice the area the closed polyline bounds, positive counter-clockwise.
double TwiceAreaOf(const std::vector<std::array<double, 4>>& segs) {
    double area = 0;
    for (const auto& g : segs) area += g[0] * g[3] - g[2] * g[1];
    return area;
}

// How many times the closed polyline winds round the point, counter-clockwise positive.
int WindingAbout(const std::vector<std::array<double, 4>>& segs, double x, double y) {
    int winding = 0;
    auto cross = [&](double x0, double y0, double x1, double y1) {
        const double side = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
        if (y0 <= y && y1 > y && side > 0) ++winding;
        if (y0 > y && y1 <= y && side < 0) --winding;
    };
    for (size_t k = 0; k < segs.size(); ++k) {
        const auto& g = segs[k];
        const auto& next = segs[(k + 1) % segs.size()];
        cross(g[0], g[1], g[2], g[3]);
        // The gap within the tolerance between an element's end and the next one's start
        // is a stretch of the loop as well: a ray through it would pass the loop uncounted.
        cross(g[2], g[3], next[0], next[1]);
    }
    return winding;
}

enum class Contours {
    // Narrow notches, dovetail necks and spikes cut into the edges.
    Featured,
    // Plain edges only, 3 to 40 corners, arcs from nearly flat to half circles: corners that
    // turn back on the edge before them, arcs of huge radius.
    Plain,
};

// A star: vertices at increasing angles round a centre, some edges bulging, and for
// Featured, features cut into it; simple by construction, and checked.
std::vector<Vertex> RandomContour(std::mt19937& rng, Contours kind) {
    std::uniform_real_distribution<double> unit(0, 1);
    const bool plain = kind == Contours::Plain;
    for (;;) {
        const int corners = plain ? 3 + static_cast<int>(unit(rng) * 38) : 5 + static_cast<int>(unit(rng) * 10);
        std::vector<double> angles;
        for (int k = 0; k < corners; ++k) angles.push_back(unit(rng) * 2 * Pi);
        std::sort(angles.begin(), angles.end());
        std::vector<Vertex> vs;
        for (int k = 0; k < corners; ++k) {
            const double radius = plain ? 2 + unit(rng) * 14 : 8 + unit(rng) * 8;
            const double a0 = angles[static_cast<size_t>(k)];
            const double a1 = k + 1 < corners ? angles[static_cast<size_t>(k + 1)] : angles[0] + 2 * Pi;
            Vertex v{radius * std::cos(a0), radius * std::sin(a0)};
            const double feature = unit(rng);
            if (plain || a1 - a0 < 0.3 || feature < 0.3) {
                // A plain edge, now and then an arc.
                if (unit(rng) < 0.4) v.bulge = (unit(rng) - 0.5) * (plain ? 2.0 : 0.5);
                vs.push_back(v);
                continue;
            }
            vs.push_back(v);
            // A feature in the middle of the edge to the next corner, cut towards the centre.
            const double radius1 = 8 + unit(rng) * 8;
            const double ex = radius1 * std::cos(a1), ey = radius1 * std::sin(a1);
            const double mx = (v.x + ex) / 2, my = (v.y + ey) / 2;
            const double length = std::hypot(ex - v.x, ey - v.y);
            const double ux = (ex - v.x) / length, uy = (ey - v.y) / length;  // along the edge
            const double ix = -mx / std::hypot(mx, my), iy = -my / std::hypot(mx, my);  // inwards
            const double width = 0.1 + unit(rng) * 1.6;
            const double depth = 1 + unit(rng) * 3;
            auto at = [&](double along, double in) { return Vertex{mx + along * ux + in * ix, my + along * uy + in * iy}; };
            if (feature < 0.55) {
                // A notch or a slot.
                vs.push_back(at(-width / 2, 0));
                vs.push_back(at(-width / 2, depth));
                vs.push_back(at(width / 2, depth));
                vs.push_back(at(width / 2, 0));
            } else if (feature < 0.8) {
                // A dovetail: a narrow neck into a wider cavity.
                const double cavity = width + 1 + unit(rng) * 3, neck = depth / 2;
                vs.push_back(at(-width / 2, 0));
                vs.push_back(at(-width / 2, neck));
                vs.push_back(at(-cavity / 2, neck));
                vs.push_back(at(-cavity / 2, depth + 1));
                vs.push_back(at(cavity / 2, depth + 1));
                vs.push_back(at(cavity / 2, neck));
                vs.push_back(at(width / 2, neck));
                vs.push_back(at(width / 2, 0));
            } else {
                // A spike or a sliver standing out of the edge.
                vs.push_back(at(-width / 4, 0));
                vs.push_back(at(0, -depth));
                vs.push_back(at(width / 4, 0));
            }
        }
        std::vector<Element> es = ElementsOf(BufferOf(vs));
        if (!CrossesItself(es, 128)) return vs;
    }
}

// The contour as another CAD program may trace it, far from the origin: each arc a run of
// 4 to 63 short lines, a straight edge now and then split in two, and at a quarter of the
// corners an edge 0.0005 to 0.05 long at up to a radian from the edge it leads into.
std::vector<Vertex> TracedFarOut(const std::vector<Vertex>& vs, std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Vertex> traced;
    const size_t n = vs.size();
    for (size_t k = 0; k < n; ++k) {
        const Vertex a = vs[k], e = vs[(k + 1) % n];
        if (a.bulge == 0) {
            traced.push_back({a.x, a.y});
            if (unit(rng) < 0.3) traced.push_back({(a.x + e.x) / 2, (a.y + e.y) / 2});
            continue;
        }
        const Element arc = ElementsOf(BufferOf({a, e})).front();
        const int lines = 4 + static_cast<int>(unit(rng) * 60);
        for (int q = 0; q < lines; ++q) {
            Vertex v;
            PointAlong(arc, static_cast<double>(q) / lines, v.x, v.y);
            traced.push_back(v);
        }
    }
    std::vector<Vertex> out;
    for (size_t k = 0; k < traced.size(); ++k) {
        const Vertex a = traced[k], e = traced[(k + 1) % traced.size()];
        out.push_back(a);
        if (unit(rng) < 0.25) {
            const double share = (0.0005 + unit(rng) * 0.05) / std::hypot(e.x - a.x, e.y - a.y);
            const double turn = (unit(rng) - 0.5) * 2, dx = (e.x - a.x) * share, dy = (e.y - a.y) * share;
            out.push_back({a.x + std::cos(turn) * dx - std::sin(turn) * dy, a.y + std::sin(turn) * dx + std::cos(turn) * dy});
        }
    }
    for (Vertex& v : out) v.x += 12345.678, v.y -= 98765.4321;
    return out;
}

struct Variation {
    // Traced as another CAD program may, far from the origin (TracedFarOut).
    bool Traced = false;
    // The contour's closing edge left out, and then no offset may come out empty: an
    // open chain's offset keeps some stretch on either side.
    bool Open = false;
    // Moved far from the origin, and then scaled about it.
    bool FarOut = false;
    double Scale = 1;
    // Kerfs of 2.5, 4 and 7, which leave many a contour nothing inside: only the paths
    // given are asked to be clean.
    bool Wide = false;
    // Contours too small for the kerfs to leave anything inside: as with wide kerfs, only
    // the paths given are asked to be clean.
    bool Small = false;
};

class OffsetClearance : public MachiningTest {
protected:
    // What is wrong with the path in the buffer as an offset of chain by distance: empty when
    // every sampled point keeps the distance (less the allowance), each element starts where
    // the one before ends, the path closes and does not cross itself.
    std::string Faults(const std::vector<Element>& chain, double distance, bool open = false) const {
        std::ostringstream why;
        const std::vector<Element> path = ElementsOf(m.Buffer);
        if (path.empty()) return "empty";
        double worst = 1e300, wx = 0, wy = 0;
        for (const Element& e : path) {
            const double length = e.arc ? std::fabs(e.sweep) * e.r : std::hypot(e.x1 - e.x0, e.y1 - e.y0);
            const int samples = 2 + static_cast<int>(std::min(200.0, length / 0.02));
            for (int k = 0; k <= samples; ++k) {
                double x, y;
                PointAlong(e, static_cast<double>(k) / samples, x, y);
                for (const Element& c : chain) {
                    const double d = DistanceTo(c, x, y);
                    if (d < worst) worst = d, wx = x, wy = y;
                }
            }
        }
        if (worst < std::fabs(distance) - ClearanceAllowance)
            why << "point (" << wx << ", " << wy << ") lies " << worst << " from the chain; ";
        for (size_t k = 0; k + (open ? 1 : 0) < path.size(); ++k) {
            const Element& a = path[k];
            const Element& b = path[(k + 1) % path.size()];
            double ax, ay, bx, by;
            PointAlong(a, 1, ax, ay);
            PointAlong(b, 0, bx, by);
            if (std::hypot(ax - bx, ay - by) > GapAllowance)
                why << "gap of " << std::hypot(ax - bx, ay - by) << " after element " << k << "; ";
        }
        // The post cuts an arc from where the torch stands, the end of the element before,
        // round to its own end: one whose end the torch has passed is cut as its whole circle.
        for (size_t k = 1; k < path.size(); ++k) {
            const Element& e = path[k];
            if (!e.arc) continue;
            const double from = std::atan2(path[k - 1].y1 - e.cy, path[k - 1].x1 - e.cx);
            const double to = std::atan2(e.y1 - e.cy, e.x1 - e.cx);
            double cut = e.sweep > 0 ? to - from : from - to;
            while (cut <= 0) cut += 2 * Pi;
            while (cut > 2 * Pi) cut -= 2 * Pi;
            if (cut - std::fabs(e.sweep) > 1)
                why << "arc " << k << " of " << std::fabs(e.sweep) << " is cut round " << cut << "; ";
        }
        // A coarse polyline crosses where two arcs pass a hair apart: a crossing is confirmed
        // on a fine one.
        if (CrossesItself(path, 8) && CrossesItself(path, 256)) why << "crosses itself; ";
        // Outside a closed contour, the cut goes round the whole part.
        const std::vector<std::array<double, 4>> round = Polyline(chain, 64);
        if (!open && distance * TwiceAreaOf(round) < 0 && WindingAbout(Polyline(path, 64), chain[0].x0, chain[0].y0) == 0)
            why << "does not go round the part; ";
        return why.str();
    }

    // Offsets of a named contour at each distance with both corner styles: each is clean,
    // not said as a fault, and not empty.
    void ExpectCleanEitherCorner(const std::vector<Vertex>& contour, std::initializer_list<double> distances) {
        const ChainBuffer chain = BufferOf(contour);
        const std::vector<Element> elements = ElementsOf(chain);
        for (const double corner : {RollCorner, SharpCorner}) {
            for (const double distance : distances) {
                const std::string what = (corner == RollCorner ? "rolled " : "sharp ") + std::to_string(distance);
                OffsetClosedChain(chain, distance, corner);
                EXPECT_EQ(m.Offset.OffsetIntersectionFault, 0) << what;
                ASSERT_GE(m.Buffer.Count(), 2) << what;
                EXPECT_EQ(Faults(elements, distance), "") << what;
            }
        }
    }

    // Offsets of seeded random contours, three distances each way with both corner styles:
    // every one comes out clean, or is said (a fault) or empty, and those together are at
    // most one in twenty.
    void ExpectRandomContoursClean(Contours kind, unsigned seed, int contours, Variation v = {}) {
        std::mt19937 rng(seed);
        int offsets = 0, failed = 0, faulted = 0, emptied = 0;
        std::string firstFailure;
        for (int c = 0; c < contours; ++c) {
            std::vector<Vertex> contour = RandomContour(rng, kind);
            if (v.Traced) contour = TracedFarOut(contour, rng);
            if (v.FarOut) {
                for (Vertex& p : contour) p.x = (p.x + 12345.678) * v.Scale, p.y = (p.y - 98765.4321) * v.Scale;
            }
            if ((v.Traced || v.FarOut) && CrossesItself(ElementsOf(BufferOf(contour)), 1)) continue;
            ChainBuffer chain = BufferOf(contour);
            if (v.Open) chain.Records.pop_back();
            const std::vector<Element> elements = ElementsOf(chain);
            const std::vector<double> magnitudes = v.Wide ? std::vector<double>{2.5, 4, 7} : std::vector<double>{0.15, 0.4, 1};
            for (const double corner : {RollCorner, SharpCorner}) {
                for (const double magnitude : magnitudes) {
                    for (const double side : {1.0, -1.0}) {
                        const double distance = side * magnitude;
                        if (v.Open) {
                            OffsetOpenChain(chain, distance, corner);
                        } else {
                            OffsetClosedChain(chain, distance, corner);
                        }
                        ++offsets;
                        if (m.Offset.OffsetIntersectionFault != 0) {
                            ++faulted;
                            continue;
                        }
                        if (m.Buffer.Count() < 2) {
                            ++emptied;
                            continue;
                        }
                        const std::string why = Faults(elements, distance, v.Open);
                        if (why.empty()) continue;
                        ++failed;
                        if (firstFailure.empty()) {
                            firstFailure = "contour " + std::to_string(c) +
                                           (corner == RollCorner ? " rolled" : " sharp") + " at " +
                                           std::to_string(distance) + ": " + why;
                        }
                    }
                }
            }
        }
        EXPECT_EQ(failed, 0) << firstFailure;
        if (v.Wide || v.Small) return;
        EXPECT_LE(faulted + emptied, offsets / 20) << faulted << " faults and " << emptied << " empty of " << offsets;
        if (v.Open) EXPECT_EQ(emptied, 0);
    }
};

TEST_F(OffsetClearance, RandomHardContoursKeepTheirDistance) {
    ExpectRandomContoursClean(Contours::Featured, 20261217, 100);
}

// Where the offset of short lines and tiny edges crosses itself again and again, the
// pieces that keep the distance are joined into the loop round the contour: none of them
// leads the loop astray into a spike that goes nowhere or round a loop of its own.
TEST_F(OffsetClearance, RandomTracedContoursFarFromTheOriginKeepTheirDistance) {
    ExpectRandomContoursClean(Contours::Plain, 20261219, 50, {.Traced = true});
}

// An open chain whose end comes back near its start: the stretch of the offset that comes
// too near the start crosses the circle of the distance about it, or the offset on the
// other side, and is cut there, rather than the whole offset given up for touching it.
TEST_F(OffsetClearance, RandomOpenContoursKeepTheirDistance) {
    ExpectRandomContoursClean(Contours::Plain, 20261220, 200, {.Open = true});
}

// An open chain traced in short lines, whose ends lie closer together than the kerf: the
// offset of its first lines crosses that of its last, and the cut is the loop from that
// crossing round to it, the chain's way round, not a stretch a hair long or nothing. Far
// from the origin, the way round is told with the line that closes the chain.
TEST_F(OffsetClearance, RandomTracedOpenContoursKeepTheirDistance) {
    ExpectRandomContoursClean(Contours::Plain, 20261222, 60, {.Traced = true, .Open = true});
}

// Far from the origin, crossings are worked out to some units in the last place of the
// coordinates. A wide kerf leaves two arcs about a corner a hair apart on nearly one
// circle: their circles touch where they come nearest, not at a point far off that the
// division of a hair puts there, and the piece a hair long left between two crossings
// close together is not taken into the path, across which it ran back; posted as an arc
// from a point to the same point, it would be cut as its whole circle.
TEST_F(OffsetClearance, WideOffsetsFarFromTheOriginKeepTheirDistance) {
    ExpectRandomContoursClean(Contours::Plain, 4242060, 60, {.FarOut = true, .Wide = true});
    ExpectRandomContoursClean(Contours::Featured, 4242186, 60,
                              {.Open = true, .FarOut = true, .Scale = 0.05, .Wide = true});
}

// Traced in short lines far from the origin, a wide kerf's outward offset crosses itself
// again and again, and where the loop round the contour falls apart what is left is a
// small loop the contour's way round, that keeps the distance but goes round nothing of
// the part: the contour is then left out, not cut there.
TEST_F(OffsetClearance, WideOffsetsOfTracedContoursGoRoundThePart) {
    ExpectRandomContoursClean(Contours::Plain, 7004, 60, {.Traced = true, .Wide = true});
}

// Contours a hundredth of their size, a few tenths across with features of hundredths:
// with sharp corners the junctions' own answer outside one could be a small loop beside the
// part that kept the distance, not a cut round it.
TEST_F(OffsetClearance, OffsetsOfSmallContoursGoRoundThem) {
    ExpectRandomContoursClean(Contours::Featured, 780, 130, {.FarOut = true, .Scale = 0.01, .Small = true});
}

// Far from the origin, the trimming puts each piece's start at the end of the one before,
// a few ten-thousandths from where its crossing was: an arc turns from there to its own end,
// and does not run on past the next piece's start. Cut from where the torch stands, it would
// turn round its whole circle, through the part.
TEST_F(OffsetClearance, AnArcIsCutOnlyAsFarAsItTurns) {
    ExpectRandomContoursClean(Contours::Featured, 900016, 40, {.FarOut = true, .Scale = 20});
    ExpectRandomContoursClean(Contours::Featured, 900008, 10, {.FarOut = true, .Wide = true});
}

// Moved far from the origin, a contour is cut and said as near it: the loops the trimming
// leaves are weighed about a point of their own, where about the origin the gap a loop
// closes within the slack outweighed a small loop's area, and loops of rounding a hair
// across were said as features bridged.
TEST_F(OffsetClearance, AContourFarFromTheOriginIsSaidAsNearIt) {
    std::mt19937 rng(5150);
    int offsets = 0, differ = 0;
    std::string firstDifference;
    for (int c = 0; c < 100; ++c) {
        const std::vector<Vertex> near = RandomContour(rng, Contours::Featured);
        std::vector<Vertex> far = near;
        for (Vertex& p : far) p.x += 12345.678, p.y -= 98765.4321;
        for (const double corner : {RollCorner, SharpCorner}) {
            for (const double distance : {0.15, 0.4, 1.0, 2.5, -0.15, -0.4, -1.0, -2.5, -7.0}) {
                OffsetClosedChain(BufferOf(near), distance, corner);
                const int bridged = m.Offset.BridgedFeatures, records = m.Buffer.Count();
                const bool faulted = m.Offset.OffsetIntersectionFault != 0;
                OffsetClosedChain(BufferOf(far), distance, corner);
                ++offsets;
                // Where the two paths differ in their elements, they may differ in what they pass.
                if ((m.Offset.OffsetIntersectionFault != 0) == faulted && (m.Buffer.Count() < 2) == (records < 2) &&
                    (m.Buffer.Count() != records || m.Offset.BridgedFeatures == bridged)) {
                    continue;
                }
                if (differ++ == 0) {
                    std::ostringstream what;
                    what << "contour " << c << (corner == RollCorner ? " rolled" : " sharp") << " at " << distance
                         << ": near " << records << " records, " << bridged << " bridged, fault " << faulted
                         << "; far " << m.Buffer.Count() << ", " << m.Offset.BridgedFeatures << ", "
                         << m.Offset.OffsetIntersectionFault;
                    firstDifference = what.str();
                }
            }
        }
    }
    EXPECT_EQ(differ, 0) << "of " << offsets << "; " << firstDifference;
}

// Kerfs wider than the contours' features, outwards: the loop round the contour is found
// however the pieces that keep the distance branch and join again, and a run that comes back
// to a place it passed before is a loop from there, not a contour left out.
TEST_F(OffsetClearance, WideOutwardOffsetsOfFeaturedContoursAreNeverEmpty) {
    std::mt19937 rng(20261221);
    int offsets = 0, emptied = 0, failed = 0;
    std::string firstFailure;
    for (int c = 0; c < 150; ++c) {
        const ChainBuffer chain = BufferOf(RandomContour(rng, Contours::Featured));
        const std::vector<Element> elements = ElementsOf(chain);
        for (const double corner : {RollCorner, SharpCorner}) {
            for (const double distance : {-2.5, -4.0, -7.0}) {
                OffsetClosedChain(chain, distance, corner);
                ++offsets;
                if (m.Offset.OffsetIntersectionFault != 0) continue;
                const std::string why = m.Buffer.Count() < 2 ? "empty" : Faults(elements, distance);
                if (why.empty()) continue;
                ++(why == "empty" ? emptied : failed);
                if (firstFailure.empty()) {
                    firstFailure = "contour " + std::to_string(c) + (corner == RollCorner ? " rolled" : " sharp") +
                                   " at " + std::to_string(distance) + ": " + why;
                }
            }
        }
    }
    EXPECT_EQ(emptied + failed, 0) << emptied << " empty and " << failed << " faulty of " << offsets << "; "
                                   << firstFailure;
}

// An arc that starts back along the element before it can cross that element a hair from
// the corner: such a chain has no side to offset to, and its offset is said, not given as
// clean. An arc of huge radius is offset as any other.
TEST_F(OffsetClearance, RandomPlainContoursKeepTheirDistanceOrSaySo) {
    ExpectRandomContoursClean(Contours::Plain, 20261218, 200);
}

// The shapes that once took the torch into the part, each offset both ways with both
// corner styles.
TEST_F(OffsetClearance, NamedHardShapesKeepTheirDistance) {
    struct Case {
        const char* name;
        std::vector<Vertex> contour;
        double distance;
        // The offset that runs on the side where the feature is too narrow bridges it.
        double bridgedSide;
    };
    const Case cases[] = {
        // A plate whose top edge opens through a neck 0.4 wide into a wider cavity.
        {"dovetail",
         {{0, 0}, {100, 0}, {100, 60}, {50.2, 60}, {50.2, 50}, {55, 50}, {55, 40}, {45, 40}, {45, 50}, {49.8, 50},
          {49.8, 60}, {0, 60}},
         0.3, -1},
        // A thin spike hanging into the mouth of a C, its tip 0.5 above the lower arm.
        {"spike behind a line",
         {{0, 0}, {20, 0}, {20, 2}, {4, 2}, {4, 8}, {9.9, 8}, {10, 2.5}, {10.1, 8}, {20, 8}, {20, 10}, {0, 10}},
         0.4, -1},
        // A sliver narrower than the kerf standing out of a square.
        {"sliver", {{0, 0}, {10, 0}, {10, 10}, {5.15, 10}, {5, 16}, {4.85, 10}, {0, 10}}, 0.4, 0},
        // A notch between two arcs, the second tighter than the kerf: its offset turns inside
        // out, and with sharp corners the line that stands in for it was run on to meet the
        // next line far out, so that nothing of the outside kept the distance.
        {"notch between arcs",
         {{6.5404, 0.5256}, {2.7664, 3.3180, -0.9428}, {2.1627, 6.8873, -0.0091}, {-2.4112, 10.1530},
          {-1.1458, 3.0498}, {-2.7188, 5.8048}, {-6.2798, 11.2775}, {-9.3949, 7.0190}, {-6.6417, 2.9515},
          {-2.3039, 0.4469, 0.4447}, {-9.3108, -2.5318}, {-12.2441, -5.0335}, {-1.2474, -1.9184},
          {-1.2562, -4.8305, -0.2023}, {-0.1248, -6.0189, 0.4809}, {0.3259, -3.1875, -0.6571}, {1.0400, -4.7628},
          {8.3974, -13.0920, 0.8209}, {10.3583, -12.1168}, {7.9299, -6.1502}},
         1.0, 0},
    };
    for (const Case& c : cases) {
        const ChainBuffer chain = BufferOf(c.contour);
        const std::vector<Element> elements = ElementsOf(chain);
        for (const double corner : {RollCorner, SharpCorner}) {
            for (const double side : {1.0, -1.0}) {
                const std::string what = std::string(c.name) + (corner == RollCorner ? " rolled " : " sharp ") +
                                         std::to_string(side * c.distance);
                OffsetClosedChain(chain, side * c.distance, corner);
                EXPECT_EQ(m.Offset.OffsetIntersectionFault, 0) << what;
                ASSERT_GE(m.Buffer.Count(), 2) << what;
                EXPECT_EQ(Faults(elements, side * c.distance), "") << what;
                if (side == c.bridgedSide) EXPECT_GE(m.Offset.BridgedFeatures, 1) << what;
            }
        }
    }
}

// A small part whose two hollow arcs meet at a tip, their tangents there a hair past
// reversed (the arcs cross 0.0002 from it, well within the tolerance): outside it, the
// cut goes round the tip as round any other, and does not take the tip for a slit and
// leave the part out.
TEST_F(OffsetClearance, ATipWhoseTangentsPassReversedIsGoneRound) {
    const std::vector<Vertex> part = {{0.0514089119, 0.20520157, 0.729826679},
                                      {-0.148843142, 0.0239722584, 0},
                                      {-0.188494342, -0.0417726392, 0},
                                      {-0.230153024, -0.0815544333, -0.597324137},
                                      {-0.0445230086, -0.277873116, -0.342106622},
                                      {0.00343110536, -0.245419254, -0.668015275},
                                      {0.0706241315, -0.0383811938, 0}};
    ExpectCleanEitherCorner(part, {-0.3, -1.0, -2.0});
}

// A plate whose lower edge is an arc all but straight (its centre 17,500 km off) and turns
// by under 3 degrees into the next arc; a neck in the top edge, narrower than the kerf,
// has the offset trimmed. The offsets' ends at that corner lie 0.02 apart: they are a
// corner, joined as one, not taken as met for the rounding the far centre could carry,
// which started the next arc off its own circle.
TEST_F(OffsetClearance, AnArcAllButStraightKeepsItsCornerWithTheNextArc) {
    const std::vector<Vertex> plate = {{0, 0, 1e-5},   {700, 0, 0.02},  {1400, 60},  {1400, 800}, {700.2, 800},
                                       {700.2, 790},   {705, 790},      {705, 780},  {695, 780},  {695, 790},
                                       {699.8, 790},   {699.8, 800},    {0, 800}};
    ExpectCleanEitherCorner(plate, {0.4, -0.4, 1.0, -1.0});
}

// Inside a sliver of two arcs and a line, rolled: the offset of the first arc meets the
// roll about the next corner with a gap within the tolerance, off the roll's own circle.
// Their circles all but touch there and so cross twice, a hundredth from the join: the
// path crossed itself round a small loop, and the check took the join for a rolled corner
// that meets nowhere else.
TEST_F(OffsetClearance, ARollBesideTheJoinIsAskedWhereItCrossesTheArcBefore) {
    const std::vector<Vertex> sliver = {{8.1877401736903135, 5.7489712702761571, -0.11248926789267144},
                                        {7.0438177430746398, -10.572528733675661, 0},
                                        {7.7398115431731496, -6.4103782976724526, -0.035957137010804163}};
    ExpectCleanEitherCorner(sliver, {-0.15, -0.4});
}

// A ring whose notches are narrower at the mouth than the kerf and wider below: the path
// runs across each mouth and never down into the notch, and says so.
TEST_F(OffsetClearance, FlaredNotchesAreBridgedNotEntered) {
    const ChainBuffer ring = NotchedRing(400, 1.0);
    for (const double corner : {RollCorner, SharpCorner}) {
        OffsetClosedChain(ring, -0.3, corner);
        EXPECT_EQ(m.Offset.OffsetIntersectionFault, 0);
        EXPECT_EQ(Faults(ElementsOf(ring), -0.3), "");
        EXPECT_EQ(m.Offset.BridgedFeatures, 100);
    }
}

}  // namespace
}  // namespace draw::testing
