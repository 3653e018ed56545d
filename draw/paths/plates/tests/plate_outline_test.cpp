// A plate drawn into the drawing: the outline with its cut-out, the dimensions and the cast
// number where a shop expects them, and removal of only what Load added.
#include "draw/paths/plates/plate_outline.h"

#include "draw/geometry/adding.h"

#include <gtest/gtest.h>

#include <set>

namespace draw {
namespace {

std::vector<int32_t> LiveSlots(const Drawing& d, int16_t type) {
    std::vector<int32_t> slots;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i)
        if (d.Elements[i].Type() == type) slots.push_back(i);
    return slots;
}

PlateOutline TopRightCutOut() {
    PlateOutline p;
    p.Width = 2000, p.Length = 4000, p.Corner = 3, p.CutLength = 500, p.CutWidth = 800, p.CastNumber = "C-77";
    return p;
}

TEST(PlateOutline, CutOutAtEachCornerLeavesAClosedOutlineInsideThePlate) {
    for (int corner = 0; corner <= 4; ++corner) {
        PlateOutline p = TopRightCutOut();
        p.Corner = corner;
        const auto lines = PlateOutlineLines(p);
        ASSERT_EQ(lines.size(), corner == 0 ? 4u : 6u) << corner;
        // Each line starts where the one before it ended, and the last closes the outline.
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& prev = lines[(i + lines.size() - 1) % lines.size()];
            EXPECT_EQ(prev[2], lines[i][0]) << corner << " line " << i;
            EXPECT_EQ(prev[3], lines[i][1]) << corner << " line " << i;
        }
    }
    // A corner type without a cut-out size draws the plain rectangle.
    Drawing d;
    LoadedPlate loaded;
    PlateOutline noSize = TopRightCutOut();
    noSize.CutWidth = 0;
    LoadPlateOutline(d, noSize, loaded);
    EXPECT_EQ(LiveSlots(d, TypeLine).size(), 4u);
    // The top right cut-out runs from X 1200 to 2000 and Y 3500 to 4000.
    const auto lines = PlateOutlineLines(TopRightCutOut());
    const std::array<double, 4> step{2000, 3500, 1200, 3500}, rise{1200, 3500, 1200, 4000};
    EXPECT_EQ(lines[2], step);
    EXPECT_EQ(lines[3], rise);
}

TEST(PlateOutline, LoadDrawsOutlineDimensionsAndCastNumberInThePlateColour) {
    Drawing d;
    d.CurrentColour = 3;
    LoadedPlate loaded;
    LoadPlateOutline(d, TopRightCutOut(), loaded);
    EXPECT_EQ(LiveSlots(d, TypeLine).size(), 6u);
    const auto dims = LiveSlots(d, TypeLinearDimension), texts = LiveSlots(d, TypeText);
    ASSERT_EQ(dims.size(), 2u);
    ASSERT_EQ(texts.size(), 1u);
    const auto& width = d.Elements[dims[0]].V, &length = d.Elements[dims[1]].V;
    EXPECT_EQ((std::array<double, 6>{width[1], width[2], width[3], width[4], width[5], width[6]}),
              (std::array<double, 6>{0, 4000, 2000, 4000, 1000, 4150}));
    EXPECT_EQ((std::array<double, 6>{length[1], length[2], length[3], length[4], length[5], length[6]}),
              (std::array<double, 6>{2000, 4000, 2000, 0, 2150, 2000}));
    const ElementRecord& cast = d.Elements[texts[0]];
    EXPECT_EQ(cast.V[1], 75);
    EXPECT_EQ(cast.V[2], -150);
    EXPECT_EQ(ExtraText(cast.Extra), "C-77");
    for (const auto& [slot, record] : loaded) EXPECT_EQ(d.Elements[slot].Colour, ColourPlate);
    EXPECT_EQ(loaded.size(), 9u);
    EXPECT_EQ(d.Counters.Lines, 6);
    EXPECT_EQ(d.Counters.Annotations, 3);
    EXPECT_EQ(d.CurrentColour, 3) << "the drawing colour comes back after Load";
}

TEST(PlateOutline, ReloadAndUnloadRemoveOnlyWhatLoadAdded) {
    Drawing d;
    // The user's own line in the plate colour, drawn before the plate.
    d.CurrentColour = ColourPlate;
    double z = 0;
    AddLine(d, -50, -50, z, -10, -10, 0);
    const int32_t users = d.LastElementIndex;
    d.CurrentColour = 0;

    LoadedPlate loaded;
    LoadPlateOutline(d, TopRightCutOut(), loaded);
    PlateOutline second;
    second.Width = 1000, second.Length = 500, second.CastNumber = "B-2";
    LoadPlateOutline(d, second, loaded);
    EXPECT_EQ(LiveSlots(d, TypeLine).size(), 1u + 4u) << "the first plate's six lines are gone";
    EXPECT_EQ(LiveSlots(d, TypeText).size(), 1u);
    EXPECT_EQ(d.Counters.Lines, 5);
    EXPECT_EQ(d.Counters.Annotations, 3);

    // A slot of the plate the user has since changed is no longer the plate's.
    const int32_t changed = loaded.front().first;
    d.Elements[changed].V[1] = 12;
    UnloadPlateOutline(d, loaded);
    EXPECT_TRUE(loaded.empty());
    const auto lines = LiveSlots(d, TypeLine);
    EXPECT_EQ(std::set<int32_t>(lines.begin(), lines.end()), (std::set<int32_t>{users, changed}));
    EXPECT_TRUE(LiveSlots(d, TypeLinearDimension).empty());
    EXPECT_TRUE(LiveSlots(d, TypeText).empty());
    EXPECT_EQ(d.Counters.Lines, 2);
    EXPECT_EQ(d.Counters.Annotations, 0);
}

}  // namespace
}  // namespace draw
