/*
 * Checks how element records are packed, stored, loaded and refused in a drawing's table. Slots 1
 * to 10 are scratch, so the first drawn element lands in slot 11 and LastElementIndex starts at
 * 10. Storing takes three steps in order: NextElementSlot raises LastElementIndex, CurrentElement
 * is filled, and SaveElem copies that buffer into the slot. LoadElem goes the other way, from slot
 * to CurrentElement. Because both directions share the one buffer, values left by an earlier step
 * can reach a later one, and several tests depend on that.
 */
#include "draw/geometry/adding.h"
#include "draw/geometry/tests/drawing_fixture.h"
#include "draw/geometry/element_table.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::DrawingTest;

// The code is type * 512 with the layer added for types of zero or more and subtracted for
// negative ones. So type 1 on layer 3 gives 512 + 3 = 515, while type -11 on layer 4 gives -5632 -
// 4 = -5636. Decoding has to undo the sign before it splits off the layer.
TEST(ElementCode, PacksAndDecodesTypeAndLayer) {
    struct Case {
        int16_t type, layer, code;
    } cases[] = {
        {0, 0, 0}, {0, 7, 7}, {1, 3, 515}, {8, 10, 4106}, {-1, 0, -512}, {-11, 4, -5636}, {-18, 10, -9226},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " layer " << c.layer);
        EXPECT_EQ(PackCode(c.type, c.layer), c.code);
        EXPECT_EQ(CodeType(c.code), c.type);
        EXPECT_EQ(CodeLayer(c.code), c.layer);
    }
}

class ElementTableTest : public DrawingTest {
protected:
    // V is used from index 1, so v[0] goes to V[1] and v[5] to V[6]. Text and Extra are not reset
    // here and carry over from the previous fill.
    void Fill(int16_t type, std::array<double, 6> v) {
        d.CurrentElement.Type = type;
        d.CurrentElement.Layer = 0;
        d.CurrentElement.Group = 0;
        d.CurrentElement.Colour = 0;
        for (int i = 0; i < 6; ++i) d.CurrentElement.V[i + 1] = v[i];
    }
    // NextElementSlot, fill, SaveElem as the adding routines do.
    bool Append(int16_t type, std::array<double, 6> v) {
        // The slot is taken before the save, so a refused append has raised LastElementIndex
        // already and SaveElem must lower it again.
        NextElementSlot(d);
        Fill(type, v);
        return SaveElem(d, d.LastElementIndex);
    }
};

TEST_F(ElementTableTest, NewDrawingHasEmptiedScratchSlotsAndNoElements) {
    EXPECT_EQ(d.LastElementIndex, 10);
    EXPECT_EQ(d.Elements.ElementCapacity(), 8202);
    for (int32_t i = 1; i <= 10; ++i) EXPECT_EQ(At(i).Type(), EmptiedSlotType) << i;
    EXPECT_EQ(d.Layers[InternalLayer].Used, -1);

    // This line fills slot 11, which makes the later check of At(11) prove that Reset empties
    // drawn slots as well as scratch ones.
    Line(0, 0, 5, 5);
    d.Elements[3].Code = PackCode(TypePoint, 0);  // a stale scratch record
    d.Reset();
    EXPECT_EQ(d.LastElementIndex, 10);
    EXPECT_EQ(At(3).Type(), EmptiedSlotType);
    EXPECT_EQ(At(11).Type(), EmptiedSlotType);
    EXPECT_EQ(d.Counters.Lines, 0);
    EXPECT_EQ(d.Layers[0].Used, 0);
    EXPECT_EQ(d.DrawingModified, 0);
}

TEST_F(ElementTableTest, ClearedDrawingIsANewOneThatKeepsItsTableAndHosts) {
    // Growing first makes the capacity differ from that of a new drawing; otherwise the test could
    // not tell a kept table from a rebuilt one.
    d.Elements.Grow();
    const int32_t grown = d.Elements.ElementCapacity();
    Line(0, 0, 5, 5);
    d.CurrentLayer = 3;
    d.CurrentElement.Text = "left over";
    d.TextHeight = 2.5;
    d.Layers[2].Name = "CUT";
    d.Clear();
    EXPECT_EQ(d.Elements.ElementCapacity(), grown);
    EXPECT_EQ(d.LastElementIndex, 10);
    EXPECT_EQ(At(11).Type(), EmptiedSlotType);
    EXPECT_EQ(d.Counters.Lines, 0);
    EXPECT_EQ(d.CurrentLayer, 0);
    EXPECT_TRUE(d.CurrentElement.Text.empty());
    EXPECT_EQ(d.TextHeight, 10);
    EXPECT_TRUE(d.Layers[2].Name.empty());
    EXPECT_EQ(d.Layers[InternalLayer].Used, -1);
    EXPECT_EQ(d.Host, &host);
    EXPECT_EQ(d.Ui, &ui);
}

TEST_F(ElementTableTest, ZeroLengthLineIsRefusedAndItsSlotGivenBack) {
    // The ends differ by only 0.00004 in x and in y, which still counts as zero length, so the
    // comparison is made on rounded values and not on exact ones.
    EXPECT_FALSE(Append(TypeLine, {1, 1, 0, 1.00004, 0.99996, 0}));
    EXPECT_EQ(d.LastElementIndex, 10);
    EXPECT_EQ(At(11).Type(), EmptiedSlotType);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Zero Length not allowed"});
    EXPECT_EQ(ui.messages[0].title, "Geometry Error");
    EXPECT_EQ(host.systemBeeps, 1);

    // While candidates are built (LastElementIndex parked at 1) the same line is stored.
    d.LastElementIndex = 1;
    EXPECT_TRUE(Append(TypeLine, {1, 1, 0, 1, 1, 0}));
    EXPECT_EQ(At(2).Type(), TypeLine);
}

TEST_F(ElementTableTest, ZeroLengthLinesDuringImportAreCountedSilently) {
    // In this mode a refused line raises ZeroLengthCount instead of showing a message. Each
    // refusal still gives its slot back, so three attempts leave the index at 10.
    d.ZeroLengthMode = 3;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Append(TypeLine, {2, 2, 1, 2, 2, 1}));
    EXPECT_EQ(d.ZeroLengthCount, 3);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(d.LastElementIndex, 10);
}

// The target is slot 11 while 12 is the last one. A refusal lowers LastElementIndex only when the
// refused slot is the last; lowering it here would drop the second line from the drawing.
TEST_F(ElementTableTest, RefusedStoreIntoExistingSlotKeepsTableAndIndex) {
    const int32_t first = Line(0, 0, 10, 0);
    Line(0, 0, 0, 10);
    Fill(TypeLine, {3, 3, 0, 3, 3, 0});
    EXPECT_FALSE(SaveElem(d, first));
    EXPECT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(At(first).V[4], 10);
}

TEST_F(ElementTableTest, ThickAndPlainLinesWithEqualEnds) {
    // A thick line with equal x and y is refused whatever its width, and nothing is written.
    const int32_t slot = Line(0, 0, 1, 1);
    // For a thick line the sixth value is the width, 2.5 here, and not a second z. It must
    // therefore not be taken as a difference between the ends.
    Fill(TypeThickLine, {4, 4, 0, 4, 4, 2.5});
    EXPECT_FALSE(SaveElem(d, slot));
    EXPECT_EQ(At(slot).Type(), TypeLine);
    EXPECT_EQ(At(slot).V[1], 0);
    EXPECT_EQ(d.LastElementIndex, slot - 1);  // the last slot was given back
    EXPECT_EQ(d.ZeroLengthCount, 0);
    // A plain line with equal x and y but different z is a real line.
    EXPECT_TRUE(Append(TypeLine, {4, 4, 0, 4, 4, 3}));
}

TEST_F(ElementTableTest, TableGrowsByOneStepAndStopsAtTheLimit) {
    const int32_t capacity = d.Elements.ElementCapacity();
    Fill(TypePoint, {1, 2, 0, 0, 0, 0});
    // SaveElem makes room by itself when the slot lies just past the table: storing into 8203
    // raises the capacity from 8202 to 8302. It does not need LastElementIndex to point there.
    EXPECT_TRUE(SaveElem(d, capacity + 1));
    EXPECT_EQ(d.Elements.ElementCapacity(), capacity + 100);
    EXPECT_EQ(At(capacity + 1).V[2], 2);
    EXPECT_EQ(At(5).Type(), EmptiedSlotType);  // contents kept

    // Appending one after another keeps growing in steps up to slot 65426.
    d.LastElementIndex = capacity + 1;
    while (d.LastElementIndex < MaximumElementIndex) ASSERT_TRUE(Append(TypePoint, {1, 1, 0, 0, 0, 0}));
    EXPECT_GE(d.Elements.ElementCapacity(), MaximumElementIndex);
    // The last growth step may end beyond the maximum index, so the index is moved to the real end
    // of the table. The next append then has to ask for growth, which is refused with a message
    // and the abort flag.
    d.LastElementIndex = d.Elements.ElementCapacity();
    EXPECT_FALSE(Append(TypePoint, {1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(ui.messages.back().text, "Maximum Geometry Items Exceeded");
    EXPECT_EQ(ui.messages.back().title, "Create Error");
    EXPECT_EQ(ui.messages.back().icon, platform::MsgIcon::Critical);
    EXPECT_EQ(d.Command.AbortFlag, -1);
}

TEST_F(ElementTableTest, GrowingPastBlocksGivesEmptiedSlotsAndLeavesRecordsInPlace) {
    d.ElementLimit = 30000;
    d.CurrentElement.Text = "kept";
    Fill(TypeText, {1, 2, 0, 0, 0, 0});
    ASSERT_TRUE(SaveElem(d, 11));
    // The address is kept to show that growing never moves a record. A table that reallocated its
    // storage would leave references such as this one dangling.
    const ElementRecord* text = &At(11);
    int32_t checked = d.Elements.ElementCapacity();
    // Grows across several blocks of records, one step at a time as appending does.
    while (d.Elements.ElementCapacity() < 25000) {
        d.Elements.Grow();
        // Only the slots added by the latest step are examined; checked holds the last index
        // already verified.
        for (int32_t i = checked + 1; i <= d.Elements.ElementCapacity(); ++i) {
            const ElementRecord& r = At(i);
            ASSERT_EQ(r.Type(), EmptiedSlotType) << i;
            ASSERT_EQ(r.Group, 0) << i;
            ASSERT_EQ(r.Colour, 0) << i;
            for (double v : r.V) ASSERT_EQ(v, 0) << i;
            // std::get<double> throws if Extra holds another alternative, so this also proves that
            // a fresh slot holds a number and not text.
            ASSERT_EQ(std::get<double>(r.Extra), 0.0) << i;
        }
        checked = d.Elements.ElementCapacity();
    }
    EXPECT_EQ(&At(11), text);
    EXPECT_EQ(ExtraText(At(11).Extra), "kept");
    Fill(TypePoint, {3, 4, 0, 0, 0, 0});
    ASSERT_TRUE(SaveElem(d, checked));
    EXPECT_EQ(At(checked).V[2], 4);
}

TEST_F(ElementTableTest, ValuesBeyondTheLimit) {
    struct Case {
        int16_t type;
        int16_t stored;
    } cases[] = {{TypeLine, -1}, {TypeArc, -2}, {TypeText, TypeText}, {TypePoint, TypePoint}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The second value, 1e9, is over the limit. In a new slot the save still succeeds, but a
        // line is stored as type -1 and an arc as -2, whereas text and points keep their type.
        ASSERT_TRUE(Append(c.type, {1, 1e9, 0, 5, 5, 5}));
        EXPECT_EQ(At(d.LastElementIndex).Type(), c.stored);
    }
    // The valid point keeps only the values before the offending one.
    EXPECT_EQ(At(d.LastElementIndex).V[1], 1);
    EXPECT_EQ(At(d.LastElementIndex).V[2], 0);
}

// Overwriting differs from appending: the same kind of bad value makes SaveElem return false and
// keep the old record, so an edit cannot turn a good line into an invalid one.
TEST_F(ElementTableTest, ValueBeyondLimitNeverInvalidatesAnElementInTheTable) {
    const int32_t slot = Line(0, 0, 10, 10);
    Line(1, 1, 2, 2);
    Fill(TypeLine, {0, 0, 0, 2e9, 10, 0});
    EXPECT_FALSE(SaveElem(d, slot));
    EXPECT_EQ(At(slot).Type(), TypeLine);
    EXPECT_EQ(At(slot).V[4], 10);
}

TEST_F(ElementTableTest, ArcOfRadiusZeroBecomesInvalid) {
    EXPECT_TRUE(Append(TypeArc, {0, 0, 0, 0, 0, 90}));
    EXPECT_EQ(At(11).Type(), -2);
}

TEST_F(ElementTableTest, ValuesAreStoredRoundedTo14Places) {
    // The second value rounds up at the fourteenth place to 1.00000000000001. Near 12345
    // neighbouring doubles are about 1.8e-12 apart, coarser than fourteen places, so rounding must
    // leave the fourth value exactly as it was.
    ASSERT_TRUE(Append(TypeLine, {0.123456789012345678, 1.00000000000000666, 0, 12345.678901234567, 5, 0}));
    EXPECT_DOUBLE_EQ(At(11).V[1], 0.12345678901235);
    EXPECT_EQ(At(11).V[2], 1.00000000000001);
    EXPECT_EQ(At(11).V[4], 12345.678901234567);  // already within 14 places as a double
}

TEST_F(ElementTableTest, LoadElemOfDeletedElements) {
    const int32_t slot = Line(1, 2, 3, 4);
    d.Elements[slot].Code = PackCode(DeletedLine, 0);
    // The deleted record is copied to scratch slot 2 so that the same content can be loaded from
    // both ranges.
    d.Elements[2] = d.Elements[slot];
    Point(9, 9);
    // Loading the point first puts 9 in V[1]. If loading the deleted line then wrote its values,
    // V[1] would become 1.
    LoadElem(d, d.LastElementIndex);
    LoadElem(d, slot);
    EXPECT_EQ(d.CurrentElement.Type, DeletedLine);
    EXPECT_EQ(d.CurrentElement.V[1], 9);  // only the type changed
    LoadElem(d, 2);
    EXPECT_EQ(d.CurrentElement.V[1], 1);  // scratch slots load in full
    // With UndeleteMode set, a deleted element loads in full, so V[4] becomes 3.
    d.UndeleteMode = -1;
    LoadElem(d, slot);
    EXPECT_EQ(d.CurrentElement.V[4], 3);
}

TEST_F(ElementTableTest, LoadOutsideTheTableReportsAndAborts) {
    LoadElem(d, 1000000);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "LoadElem Error");
    EXPECT_EQ(d.Command.AbortFlag, -1);
}

TEST_F(ElementTableTest, TextAndAttributeExtras) {
    NextElementSlot(d);
    Fill(TypeText, {5, 5, 2, 0, 0, 0});
    d.CurrentElement.Text = "HOLE";
    ASSERT_TRUE(SaveElem(d, d.LastElementIndex));
    // The buffer is filled before the slot is taken here, which works because NextElementSlot
    // leaves CurrentElement alone.
    Fill(TypeLine, {0, 0, 0, 1, 1, 0});
    d.CurrentElement.Colour = ColourTaper;
    d.CurrentElement.Extra = 2.5;
    NextElementSlot(d);
    ASSERT_TRUE(SaveElem(d, d.LastElementIndex));
    Fill(TypeLine, {0, 0, 0, 2, 2, 0});
    d.CurrentElement.Extra = 7.0;  // not a style marker and not colour 23: dropped
    NextElementSlot(d);
    ASSERT_TRUE(SaveElem(d, d.LastElementIndex));

    LoadElem(d, 11);
    EXPECT_EQ(d.CurrentElement.Text, "HOLE");
    LoadElem(d, 12);
    EXPECT_EQ(d.CurrentElement.NumericAttribute, 2.5);
    LoadElem(d, 13);
    EXPECT_EQ(ExtraNumber(d.CurrentElement.Extra), 0);
}

TEST_F(ElementTableTest, FirstElementZoomsToFitWhenAutoFitIsOn) {
    host.autoFit = true;
    ASSERT_TRUE(Append(TypeThickLine, {0, 0, 0, 5, 5, 1}));
    EXPECT_EQ(host.zoomFits, 0);
    // Clearing DrawingModified makes the next append count as the first change again. Slot 11 is
    // already in use by then, so it is this flag and not the slot number that triggers the zoom.
    d.DrawingModified = 0;
    ASSERT_TRUE(Append(TypeLine, {0, 0, 0, 5, 5, 0}));
    EXPECT_EQ(host.zoomFits, 1);
    EXPECT_EQ(d.Counters.WeightedTotal, 0);  // raised only for the Zoom Fit
    ASSERT_TRUE(Append(TypeLine, {0, 0, 0, 6, 5, 0}));
    EXPECT_EQ(host.zoomFits, 1);
}

TEST_F(ElementTableTest, LayerMarkedUsedOnlyByDrawingSlots) {
    // Parking the index at 1 sends the next element to scratch slot 2, as when candidates are
    // built. Such a temporary element must not mark its layer as used.
    d.LastElementIndex = 1;
    NextElementSlot(d);
    Fill(TypeLine, {0, 0, 0, 1, 1, 0});
    d.CurrentElement.Layer = 7;
    ASSERT_TRUE(SaveElem(d, 2));
    EXPECT_EQ(d.Layers[7].Used, 0);
    d.LastElementIndex = 10;
    NextElementSlot(d);
    // The buffer still holds the layer 7 line from the first save, so the slot number is the only
    // thing that differs between the two.
    ASSERT_TRUE(SaveElem(d, 11));
    EXPECT_EQ(d.Layers[7].Used, -1);
}

TEST(ElementHelpers, RestoreCountAndGeneralRoutines) {
    Drawing d;
    d.ParkedLastIndex = 40;
    d.LastElementIndex = 3;
    RestoreElementCount(d);
    EXPECT_EQ(d.LastElementIndex, 40);
    // A parked value of 10 means that nothing is parked. The second restore therefore leaves the
    // index at 5 instead of setting it to 10.
    EXPECT_EQ(d.ParkedLastIndex, 10);
    d.LastElementIndex = 5;
    RestoreElementCount(d);
    EXPECT_EQ(d.LastElementIndex, 5);

    int16_t a = 3;
    AddTo(a, 4.0);
    EXPECT_EQ(a, 7);
    SubtractFrom(a, 2);
    EXPECT_EQ(a, 5);
    double x = 1, y = 2;
    ExchangeValues(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

}  // namespace
}  // namespace draw
