// Group to Chain: window groups become oriented chains, one file each.
#include "chain_fixture.h"

#include "draw/geometry/chains/group_to_chain.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"

#include <QDir>

#include <cerrno>

namespace draw::testing {
namespace {

class FakeChainHost : public GroupToChainHost {
public:
    void ShowPopupMenu() override { ++popups; }
    bool OffsetChainForNesting(ChainBuffer& buffer, double distance) override {
        offsets.push_back(distance);
        // Moves the chain as a stand-in for the offset; what matters is that it is written.
        for (ChainRecord& r : buffer.Records) {
            r.Value[1] += 100;
            if (r.Kind != 2) r.Value[4] += 100;
            if (r.Kind == 2) r.Value[3] += 100;
        }
        return true;
    }
    int popups = 0;
    std::vector<double> offsets;
};

class GroupToChainTest : public ChainTest {
protected:
    std::vector<int32_t> Square(double x, double y, double side, int16_t layer = 0, bool clockwise = true) {
        const double xs[] = {x, x, x + side, x + side}, ys[] = {y, y + side, y + side, y};
        std::vector<int32_t> made;
        for (int k = 0; k < 4; ++k) {
            const int a = clockwise ? k : 3 - k, b = clockwise ? (k + 1) % 4 : (6 - k) % 4;
            made.push_back(Line(xs[a], ys[a], xs[b], ys[b], layer));
        }
        return made;
    }
    static std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    GroupToChainResult Run() { return GroupToChain(d, s, settings, fake); }
    // An empty drawing and chain table, in the mode asked for.
    void Restart(bool manual) {
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        s.ChainCount = 0;
        s.Cursor.BranchMode = manual;
    }

    // Twice the area enclosed by the record ends (straight chains), positive counter-clockwise.
    double Area(int chain) {
        ChainBuffer b;
        std::string error;
        EXPECT_TRUE(ReadChainFile(work.File(ChainFileName(chain)), b, error)) << error;
        double twice = 0;
        for (int32_t i = 2; i <= b.Count(); ++i) {
            const auto& v = b.Records[i].Value;
            twice += v[1] * v[5] - v[4] * v[2];
        }
        return twice;
    }
    int ChainFiles() const { return static_cast<int>(platform::ListFiles(work.Path(), "*.CB$").size()); }

    GroupToChainSettings settings;
    FakeChainHost fake;
};

TEST_F(GroupToChainTest, NothingHappensWithoutChainsOrGroups) {
    Square(0, 0, 10);
    EXPECT_EQ(Run().ChainsMade, 0);
    EXPECT_EQ(ChainFiles(), 0);
}

TEST_F(GroupToChainTest, OneGroupOfTwoContoursGivesTwoChains) {
    Group(Join(Square(0, 0, 10), Square(20, 0, 5)));
    host.menus["mnuMWindowToFileChain"] = true;
    EXPECT_EQ(Run().ChainsMade, 2);
    EXPECT_EQ(ChainFiles(), 2);
    EXPECT_EQ(Lines(ChainFile(1)).size(), 5u);
    EXPECT_EQ(Lines(ChainFile(2)).size(), 5u);
    EXPECT_EQ(s.GroupCount, 0);
    EXPECT_FALSE(host.menus["mnuMWindowToFileChain"]);
    EXPECT_TRUE(host.menus["mnuMOffsetChain"]);
    for (int32_t j = 11; j <= 18; ++j) EXPECT_EQ(d.Elements[j].Group, j <= 14 ? 1 : 2);
    EXPECT_EQ(s.ChainCount, 2);
}

// The run takes the chain names as spelled only when the folder holds no chain file in
// another spelling; one left by an older run in lower case is replaced, not doubled.
TEST_F(GroupToChainTest, AChainFileInAnotherSpellingIsReplacedNotDoubled) {
    work.Write("00002.cb$", "9,1.0,1.0,0.0,7,0\r\n");
    Group(Join(Square(0, 0, 10), Square(20, 0, 5)));
    EXPECT_EQ(Run().ChainsMade, 2);
    const QStringList names = QDir(QString::fromStdString(work.Path())).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{"00001.CB$", "00002.cb$"}));
    EXPECT_EQ(Lines(work.Read("00002.cb$")).size(), 5u);
}

TEST_F(GroupToChainTest, SeveralGroupsAreOrientedByLayer) {
    Group(Square(0, 0, 10, 0, true));
    Group(Square(2, 2, 5, 1, true));
    Group(Square(30, 0, 10, 2, false));
    Group(Square(32, 2, 5, 3, false));
    const std::vector<int32_t> open = {Line(50, 0, 60, 0), Line(60, 0, 60, 10)};
    Group(open);
    EXPECT_EQ(Run().ChainsMade, 5);
    // Even layers run clockwise (a positive offset, to the left, widens them), odd layers
    // counter-clockwise.
    EXPECT_LT(Area(1), 0);
    EXPECT_GT(Area(2), 0);
    EXPECT_LT(Area(3), 0);
    EXPECT_GT(Area(4), 0);
    const std::vector<std::string> openChain = Lines(ChainFile(5));
    ASSERT_EQ(openChain.size(), 3u);
    EXPECT_EQ(openChain[0], "9,50.0,0.0,0.0,7,0");
    EXPECT_EQ(openChain[2], "1,60.0,10.0,0.0,7,0");
}

TEST_F(GroupToChainTest, ByLayerMakesTheHigherLayersFirst) {
    for (int16_t byLayer : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(byLayer);
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        s.ChainCount = 0;
        const std::vector<int32_t> low = Square(0, 0, 10, 0);
        const std::vector<int32_t> high = Square(20, 0, 10, 1);
        Group(Join(low, high));
        settings.WindowChainByLayer = byLayer;
        Run();
        EXPECT_EQ(d.Elements[low[0]].Group, byLayer ? 2 : 1);
        EXPECT_EQ(d.Elements[high[0]].Group, byLayer ? 1 : 2);
    }
}

TEST_F(GroupToChainTest, StopColourMakesChainsInTableOrder) {
    // With two numbers only, the group converted first takes both of them.
    for (bool tableOrder : {false, true}) {
        SCOPED_TRACE(tableOrder ? "table order" : "group order");
        d.LastElementIndex = CandidateSlotLast;
        s.MaximumChains = 2;
        s.ResetTable();
        s.ChainCount = 0;
        ui.messages.clear();
        const std::vector<int32_t> second = Join(Square(0, 0, 10), Square(20, 0, 10));
        const std::vector<int32_t> first = Square(40, 0, 10);
        Group(first);
        Group(second);
        d.Elements[second[1]].Colour = ColourStop;
        settings.OrderByElement = true;
        if (!tableOrder) d.Elements[second[1]].Colour = 7;
        Run();
        EXPECT_EQ(d.Elements[first[0]].Group < 0, tableOrder);
        EXPECT_EQ(ui.messages.size(), 1u);
    }
}

TEST_F(GroupToChainTest, GapsCloseOnlyWithinTheTolerance) {
    for (double gap : {0.0005, 0.002}) {
        SCOPED_TRACE(gap);
        d.LastElementIndex = CandidateSlotLast;
        s.ResetTable();
        s.ChainCount = 0;
        Group({Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10 + gap, 0, 10), Line(0, 10, 0, 0)});
        // Beyond it the sides make one open chain from one side of the gap to the other.
        EXPECT_EQ(Run().ChainsMade, 1);
        ChainBuffer b;
        std::string error;
        ASSERT_TRUE(ReadChainFile(work.File("00001.CB$"), b, error));
        EXPECT_EQ(b.Count(), 5);
        EXPECT_EQ(ChainIsClosed(b), gap < s.ChainingTolerance);
    }
}

// A curve of short lines is one chain from its free end, wherever its first element in the
// table lies and whichever way the pick point would turn that element.
TEST_F(GroupToChainTest, AnOpenContourIsOneChainFromItsFreeEnd) {
    struct Case {
        const char* name;
        std::vector<int> order;  // the lines' places along the curve, in table order
        std::vector<bool> reversed;
    };
    const Case cases[] = {
        {"drawn from its start", {0, 1, 2, 3, 4, 5}, {}},
        {"drawn from its middle", {3, 4, 5, 0, 1, 2}, {}},
        {"drawn from its end", {5, 4, 3, 2, 1, 0}, {}},
        {"some lines drawn the other way", {2, 0, 1, 5, 3, 4}, {false, true, false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(false);
        std::vector<int32_t> lines;
        for (size_t k = 0; k < c.order.size(); ++k) {
            const double x0 = 10.0 * c.order[k], x1 = x0 + 10;
            const double y0 = x0 * x0 / 100, y1 = x1 * x1 / 100;
            const bool back = !c.reversed.empty() && c.reversed[k];
            lines.push_back(back ? Line(x1, y1, x0, y0) : Line(x0, y0, x1, y1));
        }
        Group(lines);
        // The window was closed at the bottom right: every line's nearer end points inwards.
        d.Pick.HitX = 200, d.Pick.HitY = -100;
        EXPECT_EQ(Run().ChainsMade, 1);
        ChainBuffer b;
        std::string error;
        ASSERT_TRUE(ReadChainFile(work.File("00001.CB$"), b, error));
        ASSERT_EQ(b.Count(), 7);
        const double startX = b.Records[1].Value[1], endX = b.Records[7].Value[4];
        EXPECT_TRUE((startX == 0 && endX == 60) || (startX == 60 && endX == 0)) << startX << " to " << endX;
    }
}

TEST_F(GroupToChainTest, LoneCircleIsOneClosedChain) {
    Group({Arc(5, 5, 2, 0, 360)});
    EXPECT_EQ(Run().ChainsMade, 1);
    ChainBuffer b;
    std::string error;
    ASSERT_TRUE(ReadChainFile(work.File("00001.CB$"), b, error));
    EXPECT_EQ(b.Count(), 2);
    EXPECT_TRUE(ChainIsClosed(b));
}

TEST_F(GroupToChainTest, PointsAreChainedInTableOrderOrNearestFirst) {
    const double xs[] = {0, 40, 10, 30, 20};
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        Restart(manual);
        std::vector<int32_t> points;
        for (double x : xs) points.push_back(Point(x, 0));
        Group(points);
        // Picked at 20: 10 and 30 are equally near, and the later one in the table wins.
        if (manual) pump.Left(20, 0.1);
        Run();
        std::vector<std::string> lines = Lines(ChainFile(1));
        ASSERT_EQ(lines.size(), 5u);
        const std::vector<std::string> expected =
            manual ? std::vector<std::string>{"9,20.0,0.0,0.0,9928,0", "0,30.0,0.0,0.0,7,0", "0,40.0,0.0,0.0,7,0",
                                              "0,10.0,0.0,0.0,7,0", "0,0.0,0.0,0.0,7,0"}
                   : std::vector<std::string>{"9,0.0,0.0,0.0,9928,0", "0,40.0,0.0,0.0,7,0", "0,10.0,0.0,0.0,7,0",
                                              "0,30.0,0.0,0.0,7,0", "0,20.0,0.0,0.0,7,0"};
        EXPECT_EQ(lines, expected);
    }
}

// The Esc (or right press) that ended the previous command leaves its button and abort flag
// behind; a run started afterwards still chains every point of a group, then the contour.
TEST_F(GroupToChainTest, AnEscBeforeTheRunDoesNotEndIt) {
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "automatic");
        Restart(manual);
        Group({Point(0, 20), Point(10, 20), Point(20, 20)});
        Group(Square(0, 0, 10));
        if (manual) pump.Left(0, 20.1), pump.Left(0, 5);
        s.ButtonSignal = 2;
        d.Command.AbortFlag = -1;
        Run();
        EXPECT_EQ(Lines(ChainFile(1)), (std::vector<std::string>{"9,0.0,20.0,0.0,9928,0", "0,10.0,20.0,0.0,7,0",
                                                                  "0,20.0,20.0,0.0,7,0"}));
        EXPECT_EQ(Lines(ChainFile(2)).size(), 5u);
        for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) EXPECT_GT(d.Elements[j].Group, 0) << j;
        EXPECT_EQ(s.GroupCount, 0);
    }
}

TEST_F(GroupToChainTest, ManualModeAsksForEachGroupAndRefusesOthers) {
    s.Cursor.BranchMode = true;
    Group({});
    const std::vector<int32_t> two = Square(0, 0, 10);
    Group(two);
    const int32_t three = Line(50, 0, 60, 0);
    Group({three});
    pump.Left(55, 0);   // group 3's line: refused
    pump.Left(5, 0.1);  // group 2's square
    Run();
    EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(),
                        Msg(ToldrawText::PickStartPositionGroup) + "2" + Msg(ToldrawText::ForChain) + "2]"),
              host.statuses.end());
    EXPECT_GE(host.errorBeeps, 1);
    EXPECT_GT(d.Elements[two[0]].Group, 0);
    // Group 3 was then asked for and the unscripted right press ended the run.
    EXPECT_EQ(d.Elements[three].Group, -3);
    EXPECT_EQ(fake.popups, 1);
    EXPECT_NE(s.GroupCount, 0);
}

TEST_F(GroupToChainTest, NestingKerfOffsetsClosedChainsAndStopsAtAnOpenOne) {
    settings.NestingKerf = 0.5;
    Group(Square(0, 0, 10));
    const GroupToChainResult r = Run();
    EXPECT_EQ(fake.offsets, std::vector<double>{0.5});
    EXPECT_EQ(Lines(ChainFile(1)).size(), 5u);
    EXPECT_NE(ChainFile(1).find("100.0"), std::string::npos);
    EXPECT_TRUE(r.NestDatumSet);
    EXPECT_EQ(r.NestDatumX, 0);
    EXPECT_EQ(r.NestDatumY, 0);

    Group({Line(50, 0, 60, 0)});
    host.menus.clear();
    Run();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, Msg(ToldrawText::ProfilesMustClosedNesting));
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::ChainError));
    EXPECT_EQ(d.Command.AbortFlag, -1);
    EXPECT_TRUE(host.menus.find("mnuMWindowToFileChain") == host.menus.end());
}

TEST_F(GroupToChainTest, AChainFileThatCannotBeWrittenIsReportedOnceAndTheRunStops) {
    const std::vector<int32_t> first = Square(0, 0, 10);
    Group(first);
    const std::vector<int32_t> second = Square(20, 0, 10);
    Group(second);
    // A full disk stops the write of chain 1's file.
    {
        platform::ScopedWriteFailure full(0, ENOSPC);
        EXPECT_EQ(Run().ChainsMade, 1);
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ChainFileNotWrittenText + work.File(ChainFileName(1)) + "]");
    // No file can be cut, so the chain is given up; the group after it stays a group.
    for (int32_t j : first) EXPECT_EQ(d.Elements[j].Group, 0);
    for (int32_t j : second) EXPECT_EQ(d.Elements[j].Group, -2);
    EXPECT_EQ(ChainFiles(), 0);
    EXPECT_FALSE(s.HeldChain.Open);
}

TEST_F(GroupToChainTest, HiddenMemberKeepsGroupToChainEnabled) {
    d.Layers[4].Visible = 0;
    Group(Square(0, 0, 10));
    const int32_t hidden = Line(50, 0, 60, 0, 4);
    Group({hidden});
    host.menus["mnuMWindowToFileChain"] = true;
    EXPECT_EQ(Run().ChainsMade, 1);
    EXPECT_TRUE(host.menus["mnuMWindowToFileChain"]);
    EXPECT_EQ(d.Elements[hidden].Group, -2);
    EXPECT_NE(s.GroupCount, 0);
}

// Layer by layer the holes (layer 1) come before the plate (layer 0): with numbers for the
// holes only, the plate is left unchained, and the box must say so, with the limit and the
// setting that holds it, or a profile run next cuts the holes and no plate unannounced.
TEST_F(GroupToChainTest, RunningOutOfNumbersSaysWhichLimitAndThatTheRestStaysAGroup) {
    s.MaximumChains = 2;
    s.ResetTable();
    settings.WindowChainByLayer = 1;
    const std::vector<int32_t> plate = Square(0, 0, 100, 0);
    Group(Join(Join(plate, Square(20, 20, 10, 1)), Square(60, 20, 10, 1)));
    EXPECT_EQ(Run().ChainsMade, 2);
    EXPECT_EQ(ChainFiles(), 2);
    for (int32_t j : plate) EXPECT_EQ(d.Elements[j].Group, -1) << "the plate stays a window group";
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.rfind(Msg(ToldrawText::MaximumNumberElementsExceeded), 0), 0u) << text;
    EXPECT_NE(text.find(ChainLimitReachedText + std::string(": 2 ")), std::string::npos) << text;
    EXPECT_NE(text.find("MaximumChains"), std::string::npos) << text;
    EXPECT_NE(text.find("stays a window group"), std::string::npos) << text;
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::ChainError));
}

}  // namespace
}  // namespace draw::testing
