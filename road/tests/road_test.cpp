// Drawings taken the whole road to an NC program, each program checked as the machine would
// cut it: every contour there and closed, outsides outside and insides inside by half the
// kerf, holes of the diameter less the kerf at their centres, the torch on only for cuts.
#include "road/tests/road_fixture.h"

#include "draw/paths/ui/layout_window.h"

#include <cmath>

namespace road::testing {
namespace {

constexpr double Pi = 3.14159265358979323846;

class Road : public RoadFixture {};

// The plate of the README: 200 x 100, a slot on the Insides layer, two hole centres.
class ReadmePlate : public RoadFixture {
protected:
    void Draw() {
        Rectangle(0, 0, 200, 100, 0);
        Rectangle(70, 45, 60, 10, 1);
        PointAt(30, 20);
        PointAt(170, 20);
        Fit();
    }
    // The README's road: the holes first, then the plate chained by hand and the slot by
    // Group to Chain, profiled in the same job.
    void WalkTheRoad() {
        Draw();
        GroupToChains(20, 10, 180, 30);
        ASSERT_EQ(ChainFiles(), 1u);
        const std::vector<std::string> holes = Holes("18", "2", true);
        ChainByHand(10, 100);
        GroupToChains(65, 40, 135, 60);
        ASSERT_EQ(ChainFiles(), 2u);
        const std::vector<std::string> profile = Burn({"2", "", false, true});
        for (const std::string& text : holes) EXPECT_EQ(text.find("cut after"), std::string::npos) << text;
        for (const std::string& text : profile) EXPECT_EQ(text.find("cut after"), std::string::npos) << text;
    }
    // Each of the plate's cuts once, at its size.
    void ExpectThePlateCutToSize(const std::vector<std::vector<Move>>& loops) {
        int outside = 0, slot = 0, holes = 0;
        for (const auto& loop : loops) {
            const Box b = Extent(loop);
            if (BoxIs(b, -1, -1, 201, 101)) ++outside;
            if (BoxIs(b, 71, 46, 129, 54)) ++slot;
            if (OnCircle(loop, {30, 20}, 8) || OnCircle(loop, {170, 20}, 8)) ++holes;
        }
        EXPECT_EQ(outside, 1) << program;
        EXPECT_EQ(slot, 1) << program;
        EXPECT_EQ(holes, 2) << program;
        EXPECT_EQ(loops.size(), 4u) << program;
    }
};

TEST_F(ReadmePlate, TheRoadCutsTheSlotAndTheHolesBeforeThePlate) {
    WalkTheRoad();
    const auto loops = PostedLoops();
    ExpectThePlateCutToSize(loops);
    EXPECT_EQ(InsideCutAfterItsOutside(loops), "") << program;
}

// Group to Chain of the whole plate and one profile: the slot and a bore come first.
TEST_F(ReadmePlate, GroupToChainOfThePlateCutsItsInsidesFirst) {
    Rectangle(0, 0, 200, 100, 0);
    Rectangle(70, 45, 60, 10, 1);
    Arc(30, 50, 10, 0, 360, 1);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 3u);
    Profile("2");
    const auto loops = PostedLoops();
    ASSERT_EQ(loops.size(), 3u) << program;
    EXPECT_EQ(InsideCutAfterItsOutside(loops), "") << program;
}

// A job that cuts the plate free and then adds its holes is told so before it is accepted.
TEST_F(ReadmePlate, HolesAddedAfterThePlateAreSaidBeforeTheyAreAccepted) {
    Draw();
    ChainByHand(10, 100);
    GroupToChains(65, 40, 135, 60);
    Profile("2");
    GroupToChains(20, 10, 180, 30);
    ASSERT_EQ(ChainFiles(), 1u);
    const std::vector<std::string> asked = Holes("18", "2");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.front().find("2 inside contours are cut after the outside that holds them"), std::string::npos)
        << asked.front();

    const auto loops = PostedLoops();
    ExpectThePlateCutToSize(loops);
}

// Auto Layout of the README job on 2000 x 1000: 9 x 8 copies, each with its insides cut
// before its outside.
TEST_F(ReadmePlate, AutoLayoutOfTheRoadKeepsEveryCopysInsidesFirst) {
    WalkTheRoad();
    draw::LayoutWindow layout(window->TheMachining(), store.get());
    layout.show();
    layout.SetInput(JobToolpath());
    const std::string output = state.ToolpathFolder + "/Plate72.pst";
    layout.SetOutput(output);
    layout.findChild<QLineEdit*>("txtTool_1")->setText("1000");
    layout.findChild<QLineEdit*>("txtTool_2")->setText("2000");
    layout.findChild<QPushButton*>("cmdProcess")->click();
    EXPECT_EQ(layout.findChild<QLineEdit*>("txtX")->text(), "9");
    EXPECT_EQ(layout.findChild<QLineEdit*>("txtY")->text(), "8");
    ModalScript script({{"QMessageBox", [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); }}});
    layout.findChild<QPushButton*>("cmdOK")->click();

    const auto loops = PostedLoops(PostFile(output));
    EXPECT_EQ(loops.size(), 72u * 4) << program.substr(0, 2000);
    EXPECT_EQ(InsideCutAfterItsOutside(loops), "");
}

// The plate and slot profiled after Group to Chain of both, then the holes added.
TEST_F(ReadmePlate, PlateWithASlotAndTwoHolesIsCutToSize) {
    Rectangle(0, 0, 200, 100, 0);
    Rectangle(70, 45, 60, 10, 1);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 2u);
    Profile("2");
    EXPECT_EQ(ChainFiles(), 0u);

    PointAt(30, 20);
    PointAt(170, 20);
    GroupToChains(20, 10, 180, 30);
    ASSERT_EQ(ChainFiles(), 1u);
    Holes("18", "2");
    ExpectThePlateCutToSize(PostedLoops());
}

// A chain made by hand keeps the direction it was walked in; the cut must still go round an
// outside outside and an inside inside.
struct HandChain {
    const char* name;
    int16_t layer;
    double pickX;  // on the contour's top edge; the end nearer the click starts the walk
};

void PrintTo(const HandChain& c, std::ostream* os) { *os << c.name; }

class HandChainRoad : public RoadFixture, public ::testing::WithParamInterface<HandChain> {};

TEST_P(HandChainRoad, CutsOnTheSideOfItsLayerWhicheverWayItWasWalked) {
    const HandChain& c = GetParam();
    Rectangle(0, 0, 200, 100, 0);
    Rectangle(70, 45, 60, 10, 1);
    Fit();
    const bool plate = c.layer == 0;
    ChainByHand(c.pickX, plate ? 100 : 55);
    ASSERT_EQ(ChainFiles(), 1u);
    Profile("2");

    const auto loops = PostedLoops();
    ASSERT_EQ(loops.size(), 1u) << program;
    const Box b = Extent(loops[0]);
    if (plate) EXPECT_TRUE(BoxIs(b, -1, -1, 201, 101)) << b.xMin << " " << b.yMin << " " << b.xMax << " " << b.yMax;
    else EXPECT_TRUE(BoxIs(b, 71, 46, 129, 54)) << b.xMin << " " << b.yMin << " " << b.xMax << " " << b.yMax;
}

INSTANTIATE_TEST_SUITE_P(BothWays, HandChainRoad,
                         ::testing::Values(HandChain{"PlateFromItsLeft", 0, 10}, HandChain{"PlateFromItsRight", 0, 190},
                                           HandChain{"SlotFromItsLeft", 1, 72}, HandChain{"SlotFromItsRight", 1, 128}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ring of radius 60 with eight notches 1.5 wide and 6 deep, and a bore of 30: a kerf of 2
// cannot enter the notches, so the outside cut bridges them.
TEST_F(Road, NotchesNarrowerThanTheKerfAreBridged) {
    const double halfWidth = 0.75, depth = 6, r = 60;
    const double delta = std::asin(halfWidth / r) * 180 / Pi;
    for (int k = 0; k < 8; ++k) {
        const double a = k * 45.0, next = (k + 1) * 45.0;
        Arc(0, 0, r, a + delta, next - delta);
        const double t = next * Pi / 180;
        const Point u{std::cos(t), std::sin(t)}, v{-std::sin(t), std::cos(t)};
        const double outer = r * std::cos(delta * Pi / 180), inner = outer - depth;
        auto at = [&](double along, double side) { return Point{along * u.x + side * v.x, along * u.y + side * v.y}; };
        const Point o1 = at(outer, -halfWidth), i1 = at(inner, -halfWidth), i2 = at(inner, halfWidth), o2 = at(outer, halfWidth);
        Line(o1.x, o1.y, i1.x, i1.y);
        Line(i1.x, i1.y, i2.x, i2.y);
        Line(i2.x, i2.y, o2.x, o2.y);
    }
    Arc(0, 0, 30, 0, 360, 1);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 2u);
    const std::vector<std::string> asked = Profile("2");
    // Said, as a contour left out is: in the question and on the status line.
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.front().find(": 8 features narrower than the kerf bridged"), std::string::npos) << asked.front();
    EXPECT_NE(StatusText().find(": 8 features narrower than the kerf bridged"), std::string::npos) << StatusText();

    const auto loops = PostedLoops();
    ASSERT_EQ(loops.size(), 2u) << program;
    bool ring = false, bore = false;
    for (const auto& loop : loops) {
        if (OnCircle(loop, {0, 0}, 29)) bore = true;
        const Box b = Extent(loop);
        if (!BoxIs(b, -61, -61, 61, 61)) continue;
        double nearest = 1e9;
        for (const Point& p : Trace(loop)) nearest = std::min(nearest, std::hypot(p.x, p.y));
        EXPECT_GT(nearest, 60.9) << "the cut runs into a notch";
        ring = true;
    }
    EXPECT_TRUE(ring) << program;
    EXPECT_TRUE(bore) << program;
}

// A round part of radius 50 with a gap of 3: the cut stops short of its start by the gap, so
// the part stays held by a tab instead of dropping.
TEST_F(Road, ARoundPartKeepsItsTab) {
    Arc(0, 0, 50, 0, 360);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 1u);
    Burn({"2", "3", true, true});
    const NcProgram nc = Post();
    EXPECT_TRUE(nc.faults.empty()) << program;
    double turned = 0;
    for (const Move& mv : nc.moves) {
        if (mv.IsArc() && mv.torchOn && Near(mv.Radius(), 51) && Near(mv.centre.x, 0) && Near(mv.centre.y, 0))
            turned += std::fabs(mv.SweepDegrees());
    }
    const double gapDegrees = 3.0 / 51 * 180 / Pi;
    EXPECT_NEAR(turned, 360 - gapDegrees, 0.05) << program;
}

// Inside corners rounded smaller than half the kerf, and an outside corner rounded: the
// torch cannot follow the small inside rounds and cuts past them.
TEST_F(Road, RoundsSmallerThanTheKerfLeaveTheContourClosed) {
    // An L: 100 x 60 with a 50 x 30 corner taken out, the inside corner rounded 0.5, the
    // top right corner rounded 0.5 too.
    Line(0, 0, 100, 0);
    Line(100, 0, 100, 29.5);
    Arc(99.5, 29.5, 0.5, 0, 90);
    Line(99.5, 30, 50.5, 30);
    Arc(50.5, 30.5, 0.5, 180, 270);
    Line(50, 30.5, 50, 60);
    Line(50, 60, 0, 60);
    Line(0, 60, 0, 0);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 1u);
    Profile("2");

    const auto loops = PostedLoops();
    ASSERT_EQ(loops.size(), 1u) << program;
    const Box b = Extent(loops[0]);
    EXPECT_TRUE(BoxIs(b, -1, -1, 101, 61)) << b.xMin << " " << b.yMin << " " << b.xMax << " " << b.yMax;
    // No point of the cut lies inside the part's cut-out corner by more than half the kerf.
    for (const Point& p : Trace(loops[0])) EXPECT_FALSE(p.x > 51.002 && p.y > 31.002) << p.x << " " << p.y;
}

// Two parts on one plate: both cut, neither lost.
TEST_F(Road, TwoPartsSideBySideAreBothCut) {
    Rectangle(0, 0, 80, 40, 0);
    Rectangle(100, 0, 80, 40, 0);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 2u);
    Profile("2");

    const auto loops = PostedLoops();
    int found = 0;
    for (const auto& loop : loops) {
        const Box b = Extent(loop);
        if (BoxIs(b, -1, -1, 81, 41) || BoxIs(b, 99, -1, 181, 41)) ++found;
    }
    EXPECT_EQ(found, 2) << program;
}

// A slot narrower than the kerf cannot be cut: the user is told which chain was left out,
// before accepting and on the status line; the rest is cut.
TEST_F(Road, AContourThatCannotBeCutIsNamedNotDropped) {
    Rectangle(0, 0, 200, 100, 0);
    Rectangle(70, 45, 60, 1.6, 1);
    Fit();
    GroupEverythingToChains();
    ASSERT_EQ(ChainFiles(), 2u);
    const std::vector<std::string> asked = Profile("2", false);
    ASSERT_FALSE(asked.empty());
    // The shipped settings chain the Insides layer first: the slot is chain 1.
    EXPECT_NE(asked.front().find("00001"), std::string::npos) << asked.front();
    EXPECT_NE(asked.front().find("left out"), std::string::npos) << asked.front();
    EXPECT_NE(StatusText().find("Chain 00001 left out"), std::string::npos) << StatusText();

    const auto loops = PostedLoops();
    ASSERT_EQ(loops.size(), 1u) << program;
    EXPECT_TRUE(BoxIs(Extent(loops[0]), -1, -1, 201, 101));
}

// The cuts already lie half the kerf out while the post still writes G41/G42: a control that
// offsets again makes every part a kerf too large, so the post says what the control needs.
TEST(ShippedPost, SaysTheControlsKerfRegisterMustBeZero) {
    const std::string plain = post::testing::ShippedPostPlain("ISO Burn.CFG");
    const std::string description = plain.substr(0, plain.find("\r\n%"));
    EXPECT_NE(description.find("kerf register (the offset G41/G42 apply) must be 0"), std::string::npos) << description;
}

}  // namespace
}  // namespace road::testing
