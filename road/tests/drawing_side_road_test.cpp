// The shop's drawings taken the whole road: a part exported on one layer, holes smaller than
// the lead, and a chain of points that turns back on itself. Each NC program is checked as
// the machine would cut it.
#include "road/tests/road_fixture.h"

#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace road::testing {
namespace {

class DrawingRoad : public RoadFixture {
protected:
    // Profile with the entry asked for: style 1 Radius, 2 Line; the entry and exit radius
    // (or length) in the dialog's fields. Returns the texts of the message boxes.
    std::vector<std::string> ProfileWithEntry(int style, const std::string& entry) {
        std::vector<std::string> asked;
        std::vector<std::pair<std::string, std::function<void(QWidget*)>>> steps;
        steps.push_back(NameTheJob());
        steps.push_back({"frmBurn", [style, entry](QWidget* w) {
                             w->findChild<QLineEdit*>("txtData_0")->setText("2");
                             w->findChild<QLineEdit*>("txtData_1")->setText("1200");
                             w->findChild<QRadioButton*>("optEntry_" + QString::number(style))->click();
                             w->findChild<QLineEdit*>("txtData_8")->setText(QString::fromStdString(entry));
                             w->findChild<QLineEdit*>("txtData_2")->setText(QString::fromStdString(entry));
                             Click(w, "cmdGO");
                         }});
        steps.push_back({"QMessageBox", Answer(asked, true)});
        steps.push_back({"QMessageBox", Answer(asked, true)});
        ModalScript script(std::move(steps));
        MachiningButton("tbButton_2");
        return asked;
    }
    void Circle(double cx, double cy, double r, int16_t layer) { Arc(cx, cy, r, 0, 360, layer); }
};

// A plate exported on one layer, as most CAD programs write it: a bore, two holes, a slot, a
// square window with a square part standing in it, and a hole too small for the kerf. The
// nesting, not the layer, says what is a hole.
TEST_F(DrawingRoad, APlateOnOneLayerCutsItsHolesInsideAndItsInsidesFirst) {
    Rectangle(0, 0, 200, 100, 0);
    Circle(30, 50, 20, 0);
    Circle(80, 25, 10, 0);
    Circle(80, 75, 10, 0);
    Rectangle(100, 45, 30, 10, 0);
    Rectangle(140, 25, 50, 50, 0);
    Rectangle(155, 40, 20, 20, 0);
    Circle(60, 90, 0.75, 0);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 8u);
    const std::vector<std::string> asked = Profile("2");
    ASSERT_FALSE(asked.empty());
    // Said which chains the nesting turned, before accepting and on the status line.
    EXPECT_NE(asked.front().find("cut inside by the nesting, not by the layer"), std::string::npos) << asked.front();
    EXPECT_NE(asked.front().find("left out: no path is left at half the kerf"), std::string::npos) << asked.front();
    EXPECT_NE(StatusText().find("cut inside by the nesting, not by the layer"), std::string::npos) << StatusText();

    const auto loops = PostedLoops();
    int plate = 0, bore = 0, holes = 0, slot = 0, window = 0, island = 0;
    for (const auto& loop : loops) {
        const Box b = Extent(loop);
        if (BoxIs(b, -1, -1, 201, 101)) ++plate;
        if (OnCircle(loop, {30, 50}, 19)) ++bore;
        if (OnCircle(loop, {80, 25}, 9) || OnCircle(loop, {80, 75}, 9)) ++holes;
        if (BoxIs(b, 101, 46, 129, 54)) ++slot;
        if (BoxIs(b, 141, 26, 189, 74)) ++window;
        // The part standing in the window is an outside again.
        if (BoxIs(b, 154, 39, 176, 61)) ++island;
        EXPECT_FALSE(b.xMin < 61 && b.xMax > 59 && b.yMin < 91 && b.yMax > 89 && b.xMax - b.xMin < 10)
            << "the hole too small for the kerf is cut: " << b.xMin << " " << b.yMin << " " << b.xMax << " " << b.yMax;
    }
    EXPECT_EQ(plate, 1) << program;
    EXPECT_EQ(bore, 1) << program;
    EXPECT_EQ(holes, 2) << program;
    EXPECT_EQ(slot, 1) << program;
    EXPECT_EQ(window, 1) << program;
    EXPECT_EQ(island, 1) << program;
    EXPECT_EQ(loops.size(), 7u) << program;
    EXPECT_EQ(InsideCutAfterItsOutside(loops), "") << program;
}

// The holes of a plate exported on one layer, profiled in a run of their own (a window round
// the holes only, as when the holes go first at their own feed): the plate drawn round them is
// in no run, yet it makes them holes. Each is cut at its diameter less the kerf, with its
// pierce and its lead in the scrap.
TEST_F(DrawingRoad, HolesInARunOfTheirOwnAreCutInsideThePlateDrawnRoundThem) {
    struct Hole {
        Point centre;
        double radius;
    };
    const Hole holes[] = {{{30, 50}, 4}, {{70, 50}, 5}, {{120, 50}, 15}, {{170, 50}, 5}};
    state.PendingImport = std::string(TEST_DATA_DIR) + "/plate_holes_one_layer.dxf";
    window->OpenPendingDrawing();
    ASSERT_EQ(D().Counters.Lines, 4);
    Fit();
    GroupToChains(20, 30, 185, 70);
    ASSERT_EQ(ChainFiles(), 4u);
    const std::vector<std::string> asked = ProfileWithEntry(1, "1");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.front().find("cut inside by the nesting, not by the layer"), std::string::npos) << asked.front();

    const NcProgram nc = Post();
    EXPECT_TRUE(nc.faults.empty()) << program;
    int found[4] = {0, 0, 0, 0};
    for (const Cut& cut : nc.cuts) {
        if (cut.moves.empty()) continue;
        size_t k = 0;
        while (k < 4 && std::hypot(cut.pierce.x - holes[k].centre.x, cut.pierce.y - holes[k].centre.y) > holes[k].radius + 10)
            ++k;
        ASSERT_LT(k, 4u) << "a cut pierced at " << cut.pierce.x << ", " << cut.pierce.y << "\n" << program;
        const Hole& h = holes[k];
        ++found[k];
        auto from = [&](Point p) { return std::hypot(p.x - h.centre.x, p.y - h.centre.y); };
        EXPECT_LT(from(cut.pierce), h.radius - 1) << program;
        // The cut reaches out to half the kerf inside the drawn hole and never past it.
        double reach = 0;
        for (const Point& p : Trace(cut.moves)) reach = std::max(reach, from(p));
        EXPECT_NEAR(reach, h.radius - 1, CutSlack) << "the hole of " << 2 * h.radius << " is cut at " << 2 * reach << "\n"
                                                   << program;
    }
    for (int n : found) EXPECT_EQ(n, 1) << program;
}

// Holes of 8, 10 and 30 with a lead of 5 and a kerf of 2: the lead of the two small ones
// does not fit and is shortened, never turned out into the part. Every pierce and every
// lead lies in the scrap of its hole.
struct LeadCase {
    const char* name;
    int style;  // 1 Radius, 2 Line
};

void PrintTo(const LeadCase& c, std::ostream* os) { *os << c.name; }

class HoleLeadRoad : public DrawingRoad, public ::testing::WithParamInterface<LeadCase> {};

TEST_P(HoleLeadRoad, EveryPierceAndLeadLiesInsideItsHole) {
    struct Hole {
        Point centre;
        double radius;
    };
    const Hole holes[] = {{{40, 50}, 4}, {{100, 50}, 5}, {{160, 50}, 15}};
    Rectangle(0, 0, 200, 100, 0);
    for (const Hole& h : holes) Circle(h.centre.x, h.centre.y, h.radius, 1);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 4u);
    const std::vector<std::string> asked = ProfileWithEntry(GetParam().style, "5");
    ASSERT_FALSE(asked.empty());

    const NcProgram nc = Post();
    EXPECT_TRUE(nc.faults.empty()) << program;
    int found[3] = {0, 0, 0};
    for (const Cut& cut : nc.cuts) {
        if (cut.moves.empty()) continue;
        for (size_t k = 0; k < 3; ++k) {
            const Hole& h = holes[k];
            const double cutRadius = h.radius - 1;
            auto from = [&](Point p) { return std::hypot(p.x - h.centre.x, p.y - h.centre.y); };
            if (from(cut.pierce) > h.radius + 10) continue;  // another cut
            ++found[k];
            EXPECT_LT(from(cut.pierce), cutRadius) << "the pierce of the hole of " << 2 * h.radius << " lies outside it\n"
                                                   << program;
            for (const Point& p : Trace(cut.moves))
                EXPECT_LE(from(p), cutRadius + CutSlack)
                    << "the cut of the hole of " << 2 * h.radius << " reaches " << p.x << ", " << p.y << "\n" << program;
        }
    }
    EXPECT_EQ(found[0], 1) << program;
    EXPECT_EQ(found[1], 1) << program;
    EXPECT_EQ(found[2], 1) << program;
    // What did not fit is said: an arc of 5 does not fit a cut of radius 3 or 4; a line of 5
    // reaches across the centre and fits.
    const bool arc = GetParam().style == 1;
    EXPECT_EQ(asked.front().find("Chains 00001, 00002: lead shortened to 2.5 to fit into the hole") != std::string::npos,
              arc)
        << asked.front();
    EXPECT_EQ(asked.front().find("Chain 00003:"), std::string::npos) << asked.front();
}

INSTANTIATE_TEST_SUITE_P(EntryStyles, HoleLeadRoad,
                         ::testing::Values(LeadCase{"Radius", 1}, LeadCase{"Line", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A spline's fit points chained as points: the same point twice in a row, and spikes out of
// the part that turn back by two degrees and less. Every point the torch passes lies within
// the kerf of the drawing, where the sharp corners' offset lines would meet far outside it.
TEST_F(DrawingRoad, AChainOfPointsThatTurnsBackStaysWithinTheKerf) {
    const std::vector<Point> drawn = {{0, 0},   {10, 0},  {10, 0},   {20, 0},  {20, -5},   {20.2, -0.1},
                                      {30, 0},  {30, 0},  {30, 20},  {16, 20}, {15.9, 28}, {15, 20},
                                      {15, 20}, {0, 20},  {0, 0}};
    for (const Point& p : drawn) PointAt(p.x, p.y);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 1u);
    Profile("2");
    const NcProgram nc = Post();
    EXPECT_TRUE(nc.faults.empty()) << program;
    auto distance = [&](Point p) {
        double nearest = 1e300;
        for (size_t i = 0; i + 1 < drawn.size(); ++i) {
            const Point a = drawn[i], b = drawn[i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
            nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
        }
        return nearest;
    };
    ASSERT_FALSE(nc.cuts.empty()) << program;
    for (const Cut& cut : nc.cuts) {
        for (const Point& p : Trace(cut.moves)) EXPECT_LE(distance(p), 2 + CutSlack) << p.x << ", " << p.y << "\n" << program;
    }
}

}  // namespace
}  // namespace road::testing
