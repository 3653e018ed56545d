/*
 * Runs one table of small drawings through both duplicate methods, then checks reports, undo,
 * progress and stopping with separate tests. Smart deletes an element that lies within another and
 * shares an end with it, and its deletions go on the undo stack. Exact deletes the later of two
 * equal elements, puts nothing on that stack and marks the group instead. Each case lists the
 * slots expected to go, counted from 11 in the order the elements are stored.
 */
#include "draw/geometry/deleting.h"
#include "draw/geometry/duplicates.h"
#include "draw/geometry/tests/drawing_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace draw {
namespace {

using testing::DrawingTest;

struct Element {
    int16_t type;
    std::array<double, 6> v;
    int16_t layer = 0;
};

constexpr Element L(double x1, double y1, double x2, double y2) { return {TypeLine, {x1, y1, 0, x2, y2, 0}}; }
constexpr Element A(double cx, double cy, double r, double start, double end) {
    return {TypeArc, {cx, cy, 0, r, start, end}};
}
// The layer is given only for points, because Build hides layer 2 and two cases depend on that.
constexpr Element P(double x, double y, int16_t layer = 0) { return {TypePoint, {x, y, 0, 0, 0, 0}, layer}; }

// One drawing with the result for both methods. The two lists often differ: for a plain pair Smart
// removes slot 11 and Exact slot 12. An empty list means that nothing may be deleted.
struct Case {
    const char* name;
    std::vector<Element> elements;  // stored from slot 11 on
    std::vector<int32_t> smartDeletes;
    std::vector<int32_t> exactDeletes;
};

// Two rows need working out. With both ends moved by 0.000001 no end is shared exactly, so Smart
// finds nothing, while Exact sees 0 and 10 after rounding to 5 decimals and deletes slot 12. In
// the row that starts at 370, that angle equals 10, so the arc covers 10 to 90 and holds the one
// from 10 to 45.
const Case Cases[] = {
    {"identical lines", {L(0, 0, 10, 0), L(0, 0, 10, 0)}, {11}, {12}},
    {"reversed copy", {L(0, 0, 10, 0), L(10, 0, 0, 0)}, {11}, {12}},
    // The shorter line lies inside the longer: it goes, wherever it stands in the table.
    {"longer first, shorter from the common start", {L(0, 0, 10, 0), L(0, 0, 4, 0)}, {12}, {}},
    {"shorter first, longer from the common start", {L(0, 0, 4, 0), L(0, 0, 10, 0)}, {11}, {}},
    {"common far end, reversed", {L(0, 0, 10, 0), L(10, 0, 6, 0)}, {12}, {}},
    {"common end, other direction", {L(0, 0, 10, 0), L(0, 0, 0, 10)}, {}, {}},
    {"collinear but no common end", {L(0, 0, 10, 0), L(2, 0, 8, 0)}, {}, {}},
    // Smart wants one end shared exactly; Exact rounds to 5 decimals.
    {"both ends a millionth apart", {L(0, 0, 10, 0), L(0.000001, 0, 10.000001, 0)}, {}, {12}},
    {"one end a millionth longer", {L(0, 0, 10, 0), L(0, 0, 10.000001, 0)}, {11}, {12}},
    {"arc inside a longer arc from a common start", {A(0, 0, 5, 0, 90), A(0, 0, 5, 0, 45)}, {12}, {}},
    {"arc inside a longer arc from a common end", {A(0, 0, 5, 45, 90), A(0, 0, 5, 0, 90)}, {11}, {}},
    {"identical arcs", {A(1, 1, 5, 10, 200), A(1, 1, 5, 10, 200)}, {11}, {12}},
    {"arcs on other circles", {A(0, 0, 5, 0, 90), A(0, 0, 6, 0, 90)}, {}, {}},
    {"start above 360 once", {A(0, 0, 5, 370, 90), A(0, 0, 5, 10, 45)}, {12}, {}},
    {"points at one place", {P(3, 4), P(3, 4), P(3, 4)}, {11, 12}, {12, 13}},
    {"a point and a line end at one place", {P(0, 0), L(0, 0, 10, 0)}, {}, {}},
    {"points on a hidden layer", {P(3, 4, 2), P(3, 4, 2)}, {}, {}},
    {"one of the pair hidden", {P(3, 4), P(3, 4, 2)}, {}, {}},
    {"three copies of a line", {L(0, 0, 5, 5), L(0, 0, 5, 5), L(5, 5, 0, 0)}, {11, 12}, {12, 13}},
};

class DuplicatesTest : public DrawingTest, public ::testing::WithParamInterface<Case> {
protected:
    void Build(const Case& c) {
        // Elements on a hidden layer take no part in the scan, neither as the one deleted nor as
        // the one compared with.
        d.Layers[2].Visible = 0;
        for (const Element& e : c.elements) Put(e.type, e.v, 0, e.layer);
    }
    std::vector<int32_t> DeletedSlots() const {
        std::vector<int32_t> out;
        // Starts at the first drawing slot because the lower ones are kept for candidates. A
        // negative type means deleted, and the slots come out in rising order, as the cases list
        // them.
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
            if (At(i).Type() < 0) out.push_back(i);
        }
        return out;
    }
    DuplicateScanHost scan;
};

TEST_P(DuplicatesTest, SmartDeletesTheContainedOne) {
    Build(GetParam());
    const auto result = DeleteDuplicates(d, DuplicateMethod::Smart, scan);
    EXPECT_EQ(DeletedSlots(), GetParam().smartDeletes);
    EXPECT_EQ(result.Deleted, static_cast<int32_t>(GetParam().smartDeletes.size()));
    // Every Smart deletion can be taken back one by one.
    EXPECT_EQ(d.Deleted.Count, result.Deleted);
}

TEST_P(DuplicatesTest, ExactDeletesTheLaterOne) {
    Build(GetParam());
    const auto result = DeleteDuplicates(d, DuplicateMethod::Exact, scan);
    EXPECT_EQ(DeletedSlots(), GetParam().exactDeletes);
    EXPECT_EQ(result.Deleted, static_cast<int32_t>(GetParam().exactDeletes.size()));
    EXPECT_EQ(d.Deleted.Count, 0);
    // These elements are stored with group 0, so after the deletion the group holds the bare
    // negative mark.
    for (int32_t slot : GetParam().exactDeletes) EXPECT_EQ(At(slot).Group, -DeletedGroupMark);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DuplicatesTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores, so
                             // everything else in the case name becomes an underscore. Names must
                             // still differ after this.
                             for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

class DuplicateScanTest : public DrawingTest {};

// Smart removes the first of each pair: slots 11, 13 and 15. The point at (7, 7) has no partner
// and stays. One line, one arc and two points remain, with weights of 2, 2 and 1 each.
TEST_F(DuplicateScanTest, CountersReportAndUndeleteFollowTheDeletions) {
    Line(0, 0, 10, 0);
    Line(0, 0, 10, 0);
    Arc(0, 0, 5, 0, 90);
    Arc(0, 0, 5, 0, 90);
    Point(1, 1);
    Point(1, 1);
    Point(7, 7);
    DuplicateScanHost scan;
    DeleteDuplicates(d, DuplicateMethod::Smart, scan);
    EXPECT_EQ(d.Command.PromptText, "Deleted 3 Duplicate(s)");
    EXPECT_EQ(host.statuses.front(), "Checking Elements");
    EXPECT_EQ(host.statuses.back(), "Deleted 3 Duplicate(s)");
    EXPECT_EQ(d.Counters.Lines, 1);
    EXPECT_EQ(d.Counters.Arcs, 1);
    EXPECT_EQ(d.Counters.Points, 2);
    EXPECT_EQ(d.Counters.WeightedTotal, 2 + 2 + 2);
    EXPECT_NE(d.DrawingModified, 0);
    EXPECT_EQ(host.highlighted.size(), 3u);
    EXPECT_TRUE(host.menus["mnuLUnDelete"]);
    UndeleteLast(d);
    // Slot 15 was the last deletion, so a single undo brings that point back.
    EXPECT_EQ(At(15).Type(), TypePoint);
}

TEST_F(DuplicateScanTest, ExactDeletionsComeBackWithTheirGroups) {
    Line(0, 0, 10, 0);
    Line(10, 0, 0, 0);
    DuplicateScanHost scan;
    DeleteDuplicates(d, DuplicateMethod::Exact, scan);
    EXPECT_EQ(d.Counters.Lines, 1);
    // Exact leaves nothing for UndeleteLast, so its deletions come back by kind. This must also
    // take the mark off again, which returns the group to 0.
    UndeleteAllOfKind(d, KindLines);
    EXPECT_EQ(At(12).Type(), TypeLine);
    EXPECT_EQ(At(12).Group, 0);
    EXPECT_EQ(d.Counters.Lines, 2);
}

// Progress every fifth slot, and a right press that stops the scan with no report.
class StoppingScan : public DuplicateScanHost {
public:
    void SetProgress(bool visible, int value, int maximum) override { progress.push_back({visible, value, maximum}); }
    void LetEventsRun() override { ++events; }
    // The default of 0 never stops the scan. Any other value stops it once events have been let
    // run that many times.
    bool StopRequested() override { return stopAfterEvents > 0 && events >= stopAfterEvents; }
    struct Step {
        bool visible;
        int value, maximum;
        // Needed so that whole lists of steps can be compared in one expectation.
        bool operator==(const Step&) const = default;
    };
    std::vector<Step> progress;
    int events = 0, stopAfterEvents = 0;
};

TEST_F(DuplicateScanTest, ProgressMovesEveryFifthSlotAndARightPressStops) {
    for (int i = 0; i < 12; ++i) Point(i, 0);
    Point(0, 0);  // slot 23 doubles slot 11
    StoppingScan scan;
    DeleteDuplicates(d, DuplicateMethod::Exact, scan);
    // The 13 points are checked in blocks of five that begin at 1, 6 and 11, and a further block
    // would begin at 16, past the last point. The maximum is the last slot, 23. The final step
    // hides the bar.
    const std::vector<StoppingScan::Step> expected = {
        {true, 0, 23}, {true, 1, 23}, {true, 6, 23}, {true, 11, 23}, {false, 0, 0}};
    EXPECT_EQ(scan.progress, expected);
    ASSERT_GE(host.quietStatuses.size(), 2u);
    EXPECT_EQ(host.quietStatuses[0], "Checking Elements 1 - 5");
    EXPECT_EQ(host.quietStatuses[1], "Checking Elements 6 - 10");

    Drawing& again = d;
    // The first scan deleted the copy in slot 23. It is brought back so that the second scan
    // starts from the same drawing.
    UndeleteAllOfKind(again, KindPoints);
    host.statuses.clear();
    StoppingScan stopping;
    stopping.stopAfterEvents = 1;
    const auto result = DeleteDuplicates(d, DuplicateMethod::Exact, stopping);
    EXPECT_TRUE(result.Stopped);
    // A stopped scan leaves only its opening status and gives no count, but the progress bar still
    // has to be hidden.
    EXPECT_EQ(host.statuses, std::vector<std::string>{"Checking Elements"});
    EXPECT_EQ(stopping.progress.back(), (StoppingScan::Step{false, 0, 0}));
}

}  // namespace
}  // namespace draw
