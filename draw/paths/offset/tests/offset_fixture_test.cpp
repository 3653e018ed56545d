// The offset engine against outlines worked out independently (data/offset_cases.txt, made
// by data/make_offset_fixtures.py): for each chain the offset must enclose the same area,
// have the same elements, lie as far from the chain and follow the expected outline.
#include "offset_fixture.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/paths/offset/chain_records.h"
#include "draw/paths/offset/offset_engine.h"
#include "platform/file_lookup.h"
#include "platform/text_lines.h"

#include <cmath>
#include <sstream>

namespace draw::testing {
namespace {

// Runs the offset engine over a list of cases read from a text file and compares each result with
// an outline stored beside it. LoadCases turns the keyed lines into cases. For each one the test
// writes the records as a chain file, reads it, traces it to points, offsets it in the same buffer
// and traces it again. The comparison uses the area, the element count and the Hausdorff distance,
// both to the original chain and to the stored outline.
struct Point {
    double x, y;
};
using Polyline = std::vector<Point>;

struct OffsetCase {
    std::string name;
    std::vector<std::string> records;
    double distance = 0;
    bool roll = false;
    double area = 0;
    // Stays -1 when the case gives no count, and the test then skips that check.
    int elements = -1;
    double hausdorff = 0;
    Polyline outline;
};

std::vector<OffsetCase> LoadCases() {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(std::string(TEST_DATA_DIR) + "/offset_cases.txt", bytes));
    std::vector<OffsetCase> cases;
    OffsetCase c;
    for (const std::string& line : platform::SplitLines(bytes)) {
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        // A line without a blank, such as "end", has no value. Without this test npos + 1 would
        // wrap to 0 and the whole line would be taken as its own value.
        const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "case") {
            // Starts from a fresh case, so records, outline points and optional values of the one
            // before do not carry over.
            c = OffsetCase{};
            c.name = rest;
        } else if (key == "record") {
            c.records.push_back(rest);
        } else if (key == "distance") {
            c.distance = std::stod(rest);
        } else if (key == "corner") {
            c.roll = rest == "roll";
        } else if (key == "area") {
            c.area = std::stod(rest);
        } else if (key == "elements") {
            c.elements = std::stoi(rest);
        } else if (key == "hausdorff") {
            c.hausdorff = std::stod(rest);
        } else if (key == "outline") {
            std::istringstream in(rest);
            std::string pair;
            while (in >> pair) {
                const size_t comma = pair.find(',');
                c.outline.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
            }
        } else if (key == "end") {
            // A case is kept only at its "end" line; one that breaks off before it is not run.
            cases.push_back(c);
        }
    }
    return cases;
}

// The chain as points, arcs in steps of at most a quarter degree.
Polyline Trace(const ChainBuffer& b) {
    Polyline out;
    for (int32_t i = 1; i <= b.Count(); ++i) {
        const ChainRecord& r = b.Records[static_cast<size_t>(i)];
        if (r.Kind == 2) {
            const double sweep = ArcSweep(r);
            // The sweep is in degrees: 90 gives 360 steps and 361 points. At least one step is
            // kept so that a zero sweep does not divide by zero below.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 0.25)));
            for (int k = 0; k <= steps; ++k) {
                const ChainPoint p = ArcPointAt(r, r.Value[7] + sweep * k / steps);
                out.push_back({p.x, p.y});
            }
        } else if (r.Kind == 9) {
            out.push_back({r.Value[1], r.Value[2]});
        } else {
            // Both ends are added, so a point shared with the record before appears twice.
            // DistanceToPolyline copes with the segment of no length this makes.
            out.push_back({r.Value[1], r.Value[2]});
            out.push_back({r.Value[4], r.Value[5]});
        }
    }
    return out;
}

double DistanceToPolyline(const Point& p, const Polyline& line) {
    double best = HUGE_VAL;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Point a = line[i], b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
        // Keeps the foot of the perpendicular on the segment. For the point (12, 0) and a segment
        // from (0, 0) to (10, 0), t is 1.2 and becomes 1, so the distance is 2, measured to the
        // end.
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    // A single point makes no segment, so the loop leaves the distance infinite and it is measured
    // here.
    if (line.size() == 1) best = std::hypot(p.x - line[0].x, p.y - line[0].y);
    return best;
}

// Both ways, each point of one against the segments of the other.
double Hausdorff(const Polyline& a, const Polyline& b) {
    // One direction is not enough: an outline that covers only part of the other would be at
    // distance 0 from it, and the missing part shows only from the other side.
    double worst = 0;
    for (const Point& p : a) worst = std::max(worst, DistanceToPolyline(p, b));
    for (const Point& p : b) worst = std::max(worst, DistanceToPolyline(p, a));
    return worst;
}

// The elements of the outline, a line that runs straight on from a line counting as part of
// it (the outline has no corner there).
int Elements(const ChainBuffer& b) {
    int count = 0;
    // The first record only serves for comparison with the second and is not itself counted.
    for (int32_t i = 2; i <= b.Count(); ++i) {
        const ChainRecord& r = b.Records[static_cast<size_t>(i)];
        const ChainRecord& p = b.Records[static_cast<size_t>(i - 1)];
        if (r.Kind == 1 && p.Kind == 1) {
            const double cross = (p.Value[4] - p.Value[1]) * (r.Value[5] - r.Value[2]) -
                                 (p.Value[5] - p.Value[2]) * (r.Value[4] - r.Value[1]);
            const double dot = (p.Value[4] - p.Value[1]) * (r.Value[4] - r.Value[1]) +
                               (p.Value[5] - p.Value[2]) * (r.Value[5] - r.Value[2]);
            // The cross product over the dot product is the tangent of the turn, so this joins
            // lines that turn by less than about 1e-9 radians. The dot product must be positive
            // because a line running straight back also has a cross product of zero.
            if (dot > 0 && std::fabs(cross) < 1e-9 * dot) continue;
        }
        ++count;
    }
    return count;
}

class OffsetFixtures : public MachiningTest {};

TEST_F(OffsetFixtures, OffsetsFollowTheIndependentOutlines) {
    const std::vector<OffsetCase> cases = LoadCases();
    ASSERT_FALSE(cases.empty());
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteChain("00001.CB$", c.records);
        ASSERT_TRUE(Read("00001.CB$"));
        // Traced before the offset, because OffsetChain puts its result in the same buffer.
        const Polyline original = Trace(m.Buffer);
        m.Parameter(18) = c.roll ? RollCorner : SharpCorner;
        double distance = c.distance + OffsetBias;
        OffsetChain(m, distance);
        // A case without outline points is one where the chain dissolves, so the buffer must come
        // back empty.
        if (c.outline.empty()) {
            EXPECT_EQ(m.Buffer.Count(), 0);
            continue;
        }
        ASSERT_GT(m.Buffer.Count(), 1);
        if (c.elements >= 0) EXPECT_EQ(Elements(m.Buffer), c.elements);
        if (m.Driver.ChainIsOpen == 0) {
            // The tolerance grows with the area, 0.2 for an area of 100, and does not fall below
            // 2e-3 for small ones.
            EXPECT_NEAR(ChainTwiceArea(m.Buffer) / 2, c.area, 2e-3 * std::max(1.0, std::fabs(c.area)));
        }
        const Polyline got = Trace(m.Buffer);
        EXPECT_NEAR(Hausdorff(got, original), c.hausdorff, 2e-3);
        // Tracing in quarter degrees cuts an arc short by about 2.4e-6 of its radius, or 0.00024
        // at radius 100, well inside this tolerance.
        EXPECT_LT(Hausdorff(got, c.outline), 2e-3);
    }
}

}  // namespace
}  // namespace draw::testing
