/*
 * Deletes and restores elements and checks the table, counters, menus and undo stack after each
 * step. A deleted element stays in its slot under a deleted type, so restoring it means putting
 * type and group back. Each deletion is pushed on a stack that UndeleteLast unwinds from the
 * newest, while UndeleteAllOfKind works on the table and leaves stack entries behind. Tests reach
 * an element either through the mouse position and pick radius or by setting the pick directly.
 */
#include "draw/geometry/deleting.h"
#include "draw/geometry/tests/drawing_fixture.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::DrawingTest;

class DeletingTest : public DrawingTest {
protected:
    void SetUp() override { d.PickRadius = 0.5; }
    // Leaves the drawing as if the slot had just been picked: both pick fields name it and the
    // buffer holds its values. It must run before each delete call that does not pick by mouse.
    void PickSlot(int32_t slot) {
        d.Pick.PickedIndex = d.Pick.PickedElement = slot;
        LoadElem(d, slot);
    }
};

// The mouse is 0.1 from the point, within the pick radius of 0.5. As no point remains, the delete
// menu is disabled, the undelete menu enabled, and pick step and prompt are cleared.
TEST_F(DeletingTest, DeletingTheLastPointEndsTheCommand) {
    const int32_t point = Point(3, 3);
    d.Command.PickStep = 1;
    d.Command.PromptText = "Pick point to delete";
    d.MouseX = 3.1, d.MouseY = 3;
    DeletePoint(d, DeleteByPick);
    EXPECT_EQ(At(point).Type(), DeletedPoint);
    EXPECT_EQ(d.Counters.Points, 0);
    EXPECT_EQ(d.Counters.WeightedTotal, 0);
    EXPECT_FALSE(host.menus["mnuPDelete"]);
    EXPECT_TRUE(host.menus["mnuPUnDelete"]);
    EXPECT_EQ(d.Command.PickStep, 0);
    EXPECT_EQ(d.Command.PromptText, "");
    EXPECT_EQ(d.Oops.LastDeleted, point);
    EXPECT_EQ(d.Deleted.Count, 1);
}

TEST_F(DeletingTest, NothingOrTheWrongKindOnlyBeeps) {
    Line(0, 0, 10, 0);
    d.MouseX = 5, d.MouseY = 0;
    DeletePoint(d, DeleteByPick);  // a line end is no point
    // At x = 50 the mouse is 40 units past the line's end, so nothing is in reach and both calls
    // beep.
    d.MouseX = 50;
    DeleteLine(d, DeleteByPick);
    DeleteArc(d, DeleteByPick);
    EXPECT_EQ(host.errorBeeps, 3);
    EXPECT_EQ(d.Deleted.Count, 0);
    EXPECT_EQ(d.Counters.Lines, 1);
}

// The sign of the group tells the two apart: positive 2 is a chain and blocks deletion, negative
// -2 is a window group and does not.
TEST_F(DeletingTest, ChainMembersStayWindowGroupMembersGo) {
    const int32_t chained = Line(0, 0, 10, 0, 2);
    const int32_t grouped = Line(0, 5, 10, 5, -2);
    PickSlot(chained);
    DeleteLine(d, 2);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can't Delete Element while in Chain"});
    EXPECT_EQ(ui.messages[0].title, "Chain Error");
    EXPECT_EQ(At(chained).Type(), TypeLine);
    PickSlot(grouped);
    DeleteLine(d, 2);
    EXPECT_EQ(At(grouped).Type(), DeletedLine);
}

// The bulk run takes slots 12 and 14. The chain member in 13 is kept with one message, and the
// thick line in 15 is not touched although it counts as a line, which leaves 2.
TEST_F(DeletingTest, DeleteAllSkipsChainsAndOneUndoTakesTheRunBack) {
    const int32_t single = Line(0, 9, 1, 9);
    PickSlot(single);
    DeleteLine(d, 2);
    Line(0, 0, 1, 0);
    Line(0, 1, 1, 1, 3);
    Line(0, 2, 1, 2);
    Put(TypeThickLine, {0, 3, 0, 1, 3, 0.5});
    DeleteAllOfKind(d, KindLines);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can't Delete Element while in Chain"});
    EXPECT_EQ(At(12).Type(), DeletedLine);
    EXPECT_EQ(At(13).Type(), TypeLine);
    EXPECT_EQ(At(14).Type(), DeletedLine);
    EXPECT_EQ(At(15).Type(), TypeThickLine);
    EXPECT_EQ(d.Counters.Lines, 2);

    UndeleteLast(d);  // the bulk run, not the single deletion before it
    EXPECT_EQ(At(12).Type(), TypeLine);
    EXPECT_EQ(At(14).Type(), TypeLine);
    EXPECT_EQ(At(single).Type(), DeletedLine);
    EXPECT_EQ(d.Counters.Lines, 4);
    // The next undo reaches the older single deletion, and the one after it finds the stack empty
    // and says so.
    UndeleteLast(d);
    EXPECT_EQ(At(single).Type(), TypeLine);
    EXPECT_EQ(d.Counters.Lines, 5);
    UndeleteLast(d);
    EXPECT_EQ(ui.messages.back().text, "Nothing to Undelete");
}

TEST_F(DeletingTest, UndeleteOfAKindRestoresAll) {
    for (int i = 0; i < 3; ++i) {
        PickSlot(Point(i, 0));
        DeletePoint(d, 2);
    }
    ASSERT_EQ(d.Counters.Points, 0);
    UndeleteAllOfKind(d, KindPoints);
    for (int32_t i = 11; i <= 13; ++i) EXPECT_EQ(At(i).Type(), TypePoint);
    EXPECT_EQ(d.Counters.Points, 3);
    EXPECT_EQ(d.Counters.WeightedTotal, 3);
    EXPECT_FALSE(host.menus["mnuPUnDelete"]);
    // The stack entries are stale now: undo finds nothing left to restore and changes nothing.
    UndeleteLast(d);
    EXPECT_EQ(d.Counters.Points, 3);
}

// Thick and plain lines share the type DeletedLine, so the thickness is not known on the way back
// and a plain line results.
TEST_F(DeletingTest, ThickLineComesBackAsALine) {
    const int32_t thick = Put(TypeThickLine, {0, 0, 0, 5, 0, 1});
    PickSlot(thick);
    DeleteLine(d, DeleteThickByLayer);
    EXPECT_EQ(At(thick).Type(), DeletedLine);
    EXPECT_EQ(d.Counters.Lines, 0);
    UndeleteAllOfKind(d, KindLines);
    EXPECT_EQ(At(thick).Type(), TypeLine);
    EXPECT_EQ(d.Counters.Lines, 1);
}

// Every deletion keeps its own entry, also beyond 1000, and an equal number of undos must restore
// all points without a message.
TEST_F(DeletingTest, TheStackGrowsPastOneThousandAndUnwindsOneByOne) {
    for (int i = 0; i < 1001; ++i) {
        PickSlot(Point(i, 0));
        DeletePoint(d, 2);
    }
    EXPECT_EQ(d.Deleted.Count, 1001);
    for (int i = 0; i < 1001; ++i) UndeleteLast(d);
    EXPECT_EQ(d.Counters.Points, 1001);
    EXPECT_EQ(d.Deleted.Count, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DeletingTest, GroupMarkOfBulkDeletesComesOffOnlyWhereItWasPut) {
    // With 1000 chains or more a live window group lies below -1000 itself.
    const int32_t byLayer = Line(0, 0, 1, 0, -5);
    const int32_t bigGroup = Line(0, 1, 1, 1, -1200);
    PickSlot(byLayer);
    DeleteLine(d, DeleteByLayerOrColour);
    // The mark shifts the group by 2000: -5 becomes -2005. The deletion of the other line puts no
    // mark on -1200.
    EXPECT_EQ(At(byLayer).Group, -2005);  // the mark the files keep
    PickSlot(bigGroup);
    DeleteLine(d, 2);
    EXPECT_EQ(At(bigGroup).Group, -1200);
    UndeleteLast(d);
    UndeleteLast(d);
    // Undo has to know whether a mark was put on. Going by the value alone, it would turn -1200
    // into 800.
    EXPECT_EQ(At(bigGroup).Group, -1200);
    EXPECT_EQ(At(byLayer).Group, -5);
}

TEST_F(DeletingTest, DimensionsAndTexts) {
    const int32_t dim = Put(TypeLinearDimension, {0, 0, 10, 0, 5, 3});
    PickSlot(dim);
    DeleteDimension(d);
    EXPECT_EQ(At(dim).Type(), -15);
    EXPECT_EQ(d.Counters.Annotations, 0);
    UndeleteLast(d);
    EXPECT_EQ(At(dim).Type(), TypeLinearDimension);
    EXPECT_EQ(At(dim).Group, 0);
    EXPECT_EQ(d.Counters.Annotations, 1);
}

// The second pick is saved first and the first one last, which is why the buffer ends with the
// values of a. V[4] tells them apart: 1 for a and 6 for b. Saving also clears LastDeleted, so that
// Oops refers to the saved pair.
TEST_F(DeletingTest, SaveOopsKeepsBothPicksValues) {
    const int32_t a = Line(0, 0, 1, 0);
    const int32_t b = Line(5, 5, 6, 6);
    d.FirstPick = a;
    d.SecondPick = b;
    d.Oops.LastDeleted = 9;
    SaveOops(d);
    EXPECT_EQ(d.Oops.OopsSecondValues[4], 6);
    EXPECT_EQ(d.Oops.OopsFirstValues[4], 1);
    EXPECT_EQ(d.Oops.LastDeleted, 0);
    EXPECT_EQ(d.CurrentElement.V[4], 1);  // the buffer ends holding the first element
    PickSlot(b);
    DeleteLine(d, 2);
    EXPECT_EQ(d.Oops.OopsFirst, 0);  // Oops now takes the deletion back
}

}  // namespace
}  // namespace draw
