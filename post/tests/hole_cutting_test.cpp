#include "road/nc_reader.h"
#include "post/tests/post_fixture.h"

#include <cmath>
#include <cstdlib>

namespace post::testing {
namespace {

struct Hole {
    double x = 0, y = 0;
    double diameter = 0, kerf = 0;
    bool counterClockwise = false;
};

std::vector<double> Numbers(const std::string& line) {
    std::vector<double> v{0};  // 1-based, as the records count their values
    const char* p = line.c_str();
    char* end = nullptr;
    for (double d = std::strtod(p, &end); end != p; d = std::strtod(p, &end)) {
        v.push_back(d);
        p = end;
    }
    return v;
}

// The holes a toolpath asks for, read from its records: the cycle record names the first hole
// with the diameter, the kerf and the direction, each rapid up to the hole end record one
// more hole. The backplot draws each hole with the start record's kerf value as its
// diameter, so that value must be the cycle's diameter too.
std::vector<Hole> HolesOf(const std::string& toolpath) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < toolpath.size();) {
        size_t end = toolpath.find("\r\n", at);
        if (end == std::string::npos) end = toolpath.size();
        lines.push_back(toolpath.substr(at, end - at));
        at = end + 2;
    }
    std::vector<Hole> holes;
    Hole cycle;
    bool inCycle = false;
    double drawnDiameter = 0;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string& code = lines[i];
        const std::vector<double> v = Numbers(lines[i + 1]);
        if (code == "11") drawnDiameter = v[2];
        if (code == "81") {
            cycle = {v[2], v[3], v[5], v[12], std::fabs(v[8]) == 3};
            EXPECT_EQ(cycle.diameter, drawnDiameter) << "the backplot would draw another hole";
            holes.push_back(cycle);
            inCycle = true;
        } else if (code == "0" && inCycle) {
            Hole next = cycle;
            next.x = v[2];
            next.y = v[3];
            holes.push_back(next);
        } else if (code == "80") {
            inCycle = false;
        }
    }
    return holes;
}

constexpr double kPlace = 0.0015;  // the post writes three decimals

bool Near(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by) < kPlace; }

// Every hole is one cut: the torch comes on at the hole's centre (inside the slug), a lead-in
// that stays inside the hole reaches the contour, the contour is a whole turn of diameter D
// less the kerf around the centre in the cycle's direction, and the torch goes off. A hole no
// wider than the kerf is only pierced. No rapid runs with the torch on, no cut with it off.
void ExpectEveryHoleCut(const std::string& nc, const std::vector<Hole>& holes) {
    const road::NcProgram program = road::ReadNc(nc);
    for (const road::Move& m : program.moves)
        EXPECT_EQ(m.torchOn, m.kind != road::Move::Rapid) << "line " << m.line << ": " << program.lines[static_cast<size_t>(m.line - 1)];
    for (const road::Cut& cut : program.cuts) EXPECT_TRUE(cut.torchOff) << "the torch stays on at the end";
    for (const Hole& hole : holes) {
        SCOPED_TRACE("hole at " + std::to_string(hole.x) + " " + std::to_string(hole.y));
        const road::Cut* found = nullptr;
        for (const road::Cut& cut : program.cuts) {
            if (!Near(cut.pierce.x, cut.pierce.y, hole.x, hole.y)) continue;
            EXPECT_EQ(found, nullptr) << "cut twice";
            found = &cut;
        }
        ASSERT_NE(found, nullptr) << "never pierced\n" << nc;
        const std::vector<road::Move>& moves = found->moves;
        const double r = (hole.diameter - hole.kerf) / 2;
        if (r <= 0) {
            EXPECT_TRUE(moves.empty()) << nc;
            continue;
        }
        size_t contour = moves.size();
        double turn = 0;
        while (contour > 0) {
            const road::Move& m = moves[contour - 1];
            if (!m.IsArc() || !Near(m.centre.x, m.centre.y, hole.x, hole.y) || std::fabs(m.Radius() - r) > kPlace) break;
            turn += m.SweepDegrees();
            --contour;
        }
        EXPECT_NEAR(turn, hole.counterClockwise ? 360 : -360, 0.05) << nc;
        ASSERT_GT(contour, 0u) << "no lead-in\n" << nc;
        for (size_t i = 0; i < contour; ++i) {
            const road::Move& m = moves[i];
            const double reach = m.IsArc() ? std::hypot(m.centre.x - hole.x, m.centre.y - hole.y) + m.Radius()
                                           : std::hypot(m.to.x - hole.x, m.to.y - hole.y);
            EXPECT_LE(reach, r + kPlace) << "the lead-in leaves the hole at line " << m.line << "\n" << nc;
        }
    }
}

// A profile cut first, then a counter-clockwise cycle of two holes of diameter 20 with a
// kerf of 2 and the same nozzle, as the composition writes them.
const std::string kProfileThenHoles = CrLf({
    "15", "PLATE", "5", "2 0 0 0 0", "11", "0 2 0 1 5 1",
    "10", "1 -1 0 1 0 2 5 1000 500 0 0.0 0.0 0 0 0 0 0 0",
    "0", "0 0.0 0.0 0 0", "1", "0 100.0 0.0 0 500", "1", "0 100.0 100.0 0 0", "1", "0 0.0 100.0 0 0",
    "1", "0 0.0 0.0 0 0",
    "12", "1 -1 0 1 0 2 5 1000 500 0 0.0 0.0 0 0 0 0 0 0 2.153",
    "15", "HOLES", "5", "20 0 0 0 0", "11", "41 20 2 1 4 1",
    "14", "1 9928 0 1 0 0 2 1000 800 0 50.0 50.0 0 0 0 0 0 0",
    "81", "0 50.0 50.0 0 20 800 0 3 0 0 0 2", "0", "0 80.0 50.0 2 0", "80", "",
    "12", "1 9928 0 1 0 0 2 1000 800 0 50.0 50.0 0 0 0 0 0 0 2.153",
});

// Holes no wider than the kerf: nothing to cut around, the torch only pierces.
const std::string kHolesAsWideAsTheKerf = CrLf({
    "15", "PINS", "5", "2 0 0 0 0", "11", "41 2 2 1 4 1",
    "10", "1 9928 0 1 0 0 2 1000 800 0 5.0 5.0 0 0 0 0 2 0",
    "81", "0 5.0 5.0 0 2 800 0 2 0 0 0 2", "0", "0 15.0 5.0 2 0", "80", "",
    "12", "1 9928 0 1 0 0 2 1000 800 0 5.0 5.0 0 0 0 0 2 0 2.153",
});

TEST(HoleCutting, ShippedPostCutsEveryHoleAsTheBackplotDrawsIt) {
    struct Case {
        const char* what;
        std::string toolpath;
        size_t holes;
    } cases[] = {
        {"holes on points as Toldraw writes them", DrawnToolpath("holes_on_points.pst"), 5},
        {"a profile, then a counter-clockwise cycle", kProfileThenHoles, 2},
        {"holes as wide as the kerf", kHolesAsWideAsTheKerf, 2},
    };
    const std::string plain = ShippedPostPlain("ISO Burn.CFG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostBench bench;
        bench.LoadPlainPost(plain);
        RunOutcome outcome = bench.Run(c.toolpath);
        EXPECT_EQ(outcome.status, RunStatus::Completed) << outcome.detail;
        EXPECT_TRUE(bench.ui.messages.empty());
        const std::vector<Hole> holes = HolesOf(c.toolpath);
        ASSERT_EQ(holes.size(), c.holes);
        ExpectEveryHoleCut(bench.Output(), holes);
    }
}

}  // namespace
}  // namespace post::testing
