// By Mouse's gathering: the chains and window groups into one buffer, every refusal before
// anything changes.
#include "command_fixture.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/window/commands/move_gather.h"
#include "platform/testing/temp_folder.h"

#include <filesystem>

namespace draw::testing {
namespace {

// Five records: a start record of kind 9 at (0, 0), then four of kind 1 to (10, 0), (10, 10), (0,
// 10) and back to (0, 0). They follow the same path as the four lines the fixture puts in chain 1.
constexpr const char* SquareChain = "9,0.0,0.0,0.0,7,0\r\n1,10.0,0.0,0.0,7,0\r\n1,10.0,10.0,0.0,7,0\r\n"
                                    "1,0.0,10.0,0.0,7,0\r\n1,0.0,0.0,0.0,7,0\r\n";

// The fixture holds both sorts of group: elements 11 to 14 carry chain number 1, which has a file,
// and element 15 carries -1, which has none.
class GatherTest : public CommandTest {
protected:
    GatherTest() {
        // The gathering looks for 00001.CB$ in this folder, so the folder has to be set before a
        // test calls it.
        chains.WorkFolder = work.Path();
        // Chain 1: a square, its elements carrying the chain number.
        for (auto [x1, y1, x2, y2] : {std::array<double, 4>{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}})
            d.Elements[Line(x1, y1, x2, y2)].Group = 1;
        work.Write("00001.CB$", SquareChain);
        // A window group: one arc.
        d.Elements[Arc(30, 30, 5, 0, 90)].Group = -1;
    }
    bool ChainFileThere() const { return std::filesystem::exists(work.File("00001.CB$")); }
    // The group number of each slot in order, deleted ones included, so that one comparison covers
    // the whole drawing.
    std::vector<int16_t> Groups() const {
        std::vector<int16_t> g;
        for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) g.push_back(At(i).Group);
        return g;
    }

    platform::testing::TempFolder work;
    ChainState chains;
    MoveGather gather;
};

TEST_F(GatherTest, ChainsAndGroupsAreGatheredTogether) {
    EXPECT_EQ(GatherForMove(d, chains, 2000, gather), GatherOutcome::Gathered);
    // The chain file's five records, then the arc (no second start record).
    ASSERT_EQ(gather.Buffer.Count(), 6);
    // Records count from 1 and slot 0 is a filler, so with a count of 6 the arc is Records[6].
    EXPECT_EQ(gather.Buffer.Records[1].Kind, 9);
    const ChainRecord& arc = gather.Buffer.Records[6];
    EXPECT_EQ(arc.Kind, TypeArc);
    EXPECT_DOUBLE_EQ(arc.Value[3], 30);  // centre
    EXPECT_DOUBLE_EQ(arc.Value[6], 5);   // radius
    // Centre (30, 30) and radius 5 at 90 degrees give (30, 35). The cosine of 90 degrees is not
    // exactly zero in floating point, hence the tolerance.
    EXPECT_NEAR(arc.Value[1], 30, 1e-9);  // the end point at 90 degrees
    EXPECT_NEAR(arc.Value[2], 35, 1e-9);
    // One layer for each record and one for the filler slot: 6 + 1.
    EXPECT_EQ(gather.Layers.size(), 7u);
    EXPECT_FALSE(ChainFileThere());
    // The chain has become a window group: its file is gone and its four lines now carry -1 like
    // the arc.
    EXPECT_EQ(Groups(), (std::vector<int16_t>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(chains.GroupCount, 1);
}

TEST_F(GatherTest, AGroupAloneStartsWithAStartRecordAtItsFirstElement) {
    // Without the chain file and the chain numbers, the arc is all there is to gather.
    std::filesystem::remove(work.File("00001.CB$"));
    for (int32_t i = 11; i <= 14; ++i) d.Elements[i].Group = 0;
    EXPECT_EQ(GatherForMove(d, chains, 2000, gather), GatherOutcome::Gathered);
    ASSERT_EQ(gather.Buffer.Count(), 2);
    EXPECT_EQ(gather.Buffer.Records[1].Kind, 9);
    EXPECT_DOUBLE_EQ(gather.Buffer.Records[1].Value[4], 30);
}

// Each refusal leaves the chain file and the chain numbers as they were.
TEST_F(GatherTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        GatherOutcome outcome;
        // Null where the message text is not compared; one message is still expected.
        const char* box;
    };
    const Case cases[] = {
        {"an unreadable chain file", [this] { work.Write("00002.CB$", "garbage"); }, GatherOutcome::ReadFailed,
         nullptr},
        {"more records than the buffer holds",
         [this] {
             for (int i = 0; i < 8000; ++i) d.Elements[Point(i, 50)].Group = -1;
         },
         GatherOutcome::TooMany, MoveTooManyElementsText},
        {"dimensions kept",
         [this] {
             d.Elements[Line(50, 50, 60, 50)].Code = PackCode(TypeLinearDimension, 0);
             // The element just added is the last one, and group -1 puts it in the window group.
             d.Elements[d.LastElementIndex].Group = -1;
             ui.answers.push_back(platform::MsgAnswer::No);
         },
         GatherOutcome::DimensionsKept, "DELETE Dimensions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Taken after the arrangement, so the comparison shows what the gathering did and not what
        // the case set up.
        const std::vector<int16_t> before = Groups();
        ui.messages.clear();
        EXPECT_EQ(GatherForMove(d, chains, 2000, gather), c.outcome);
        EXPECT_TRUE(ChainFileThere());
        EXPECT_EQ(Groups(), before);
        ASSERT_EQ(ui.messages.size(), 1u);
        if (c.box != nullptr) EXPECT_EQ(ui.messages[0].text, c.box);
        // Undo the arrangement for the next case.
        std::filesystem::remove(work.File("00002.CB$"));
        // The fixture ends at element 15, so the slots from 16 on belong to the cases. Only their
        // code changes; the group number stays.
        for (int32_t i = 16; i <= d.LastElementIndex; ++i) d.Elements[i].Code = PackCode(DeletedPoint, 0);
    }
}

TEST_F(GatherTest, DimensionsDeletedOnYesAndTheRestGathered) {
    const int32_t dim = Line(50, 50, 60, 50);
    d.Elements[dim].Code = PackCode(TypeLinearDimension, 0);
    d.Elements[dim].Group = -1;
    ui.answers.push_back(platform::MsgAnswer::Yes);
    EXPECT_EQ(GatherForMove(d, chains, 2000, gather), GatherOutcome::Gathered);
    // A deleted element has a negative type.
    EXPECT_LT(At(dim).Type(), 0);
    EXPECT_EQ(At(dim).Group, 0);
    // The same six records as without the dimension.
    EXPECT_EQ(gather.Buffer.Count(), 6);
}

}  // namespace
}  // namespace draw::testing
