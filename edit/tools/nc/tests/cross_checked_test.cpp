// The axis transform and the extents over programs that an independent G-code reader has
// checked (tests/data/cross_check.js): the transformed program's moves are the original's
// moves with X + 100 and Y * 2, and the extents are the ones that reader finds.
#include "edit/tools/nc/axis_transform.h"
#include "edit/tools/nc/extents_scan.h"
#include "platform/file_lookup.h"

#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace edit_tools {
namespace {

std::string Fixture(const std::string& name) {
    return platform::testing::ReadTestData(std::string(TEST_DATA_DIR) + "/" + name);
}

// "none" for an axis the reader found no value for.
float Bound(const std::string& word, float none) { return word == "none" ? none : std::stof(word); }

TEST(CrossChecked, ShiftXScaleYAndExtentsAgreeWithAnIndependentReader) {
    for (const char* name : {"demo_plate", "demo_slot"}) {
        SCOPED_TRACE(name);
        const std::string program = Fixture(std::string(name) + ".nc");
        AxisSettings shiftX;
        shiftX.AxisLetters = "X";
        shiftX.AxisOperation = ScaleAdd;
        shiftX.AxisFactor = 100;
        AxisSettings scaleY;
        scaleY.AxisLetters = "Y";
        scaleY.AxisFactor = 2;
        const FormatWarning ok = [] { return true; };
        const AxisResult shifted = ApplyAxisTransform(program, shiftX, ok);
        ASSERT_EQ(shifted.outcome, AxisOutcome::Done);
        const AxisResult scaled = ApplyAxisTransform(shifted.text, scaleY, ok);
        ASSERT_EQ(scaled.outcome, AxisOutcome::Done);
        EXPECT_EQ(scaled.text, Fixture(std::string(name) + "_x100_y2.nc"));

        std::istringstream words(Fixture(std::string(name) + "_extents.txt"));
        std::string w[6];
        for (std::string& s : w) words >> s;
        const AxisExtents e = ScanExtents(program, {}).extents;
        EXPECT_EQ(e.minX, Bound(w[0], kNoMinimum));
        EXPECT_EQ(e.maxX, Bound(w[1], kNoMaximum));
        EXPECT_EQ(e.minY, Bound(w[2], kNoMinimum));
        EXPECT_EQ(e.maxY, Bound(w[3], kNoMaximum));
        EXPECT_EQ(e.minZ, Bound(w[4], kNoMinimum));
        EXPECT_EQ(e.maxZ, Bound(w[5], kNoMaximum));
    }
}

}  // namespace
}  // namespace edit_tools
