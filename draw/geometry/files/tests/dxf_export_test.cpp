/*
 * Checks the DXF export from two sides: the exact text it writes, and the geometry that comes back
 * when ImportDxf reads that text into a fresh drawing. The fixture's BuildDrawing fills one mixed
 * drawing, which both the comparison with a stored file and the round trip use, so a change to it
 * affects both. Other tests put in a single element and look at one trait, such as the header, the
 * colour black or a refused overwrite.
 */
#include "draw/geometry/files/dxf_export.h"

#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::Put;
using testing::ReadData;

struct DxfExportTest : testing::FileTest {
    // Every kind once; only points, lines, arcs and circles of visible layers are exported.
    void BuildDrawing() {
        d.ViewScale = 2;
        Put(d, TypePoint, 0, 7, 0, {10, -0.5, 0});
        // A third has no finite decimal form, so the round trip shows that enough digits are
        // written to come back within 1e-9.
        Put(d, TypeLine, 1, 1, 0, {0, 0, 0, 1.0 / 3, 2, 0});
        Put(d, TypeText, 0, 7, 0, {1, 1, 0, 0, 0, 0}, "not exported");
        Put(d, TypeArc, 0, 12, 0, {5, 5, 0, 2.5, 0, 360});
        Put(d, TypeThickLine, 0, 7, 0, {0, 0, 0, 5, 5, 1});
        Put(d, TypeHatchLine, 0, 7, 1, {0, 0, 0, 5, 5, 0});
        Put(d, TypeLinearDimension, 0, 7, 0, {0, 0, 5, 5, 2, 2});
        // Just short of a full turn: written as a circle it would come back ending at 360 and fail
        // the round trip.
        Put(d, TypeArc, 0, 3, 0, {0, 0, -1.25, 1, 0, 359.9});
        Put(d, TypeLine, 2, 7, 0, {0, 0, 0, 9, 9, 0});
        Put(d, TypeLine, 0, 7, 0, {0, 0, 0, 8, 8, 0});
        // Only the code changes; the record keeps its slot and values, so the export has to leave
        // it out by its type.
        d.Elements[d.LastElementIndex].Code = PackCode(DeletedLine, 0);
        d.Layers[2].Visible = 0;
    }
};

TEST_F(DxfExportTest, HeaderAndEntitiesByteForByte) {
    BuildDrawing();
    ASSERT_TRUE(ExportDxf(d, f, tmp.File("out.dxf")));
    EXPECT_EQ(tmp.Read("out.dxf"), ReadData("export.dxf"));
    // The hidden layer's line was left out, and said so.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Invisible Layers NOT Saved!");
    EXPECT_EQ(d.Command.PromptText, "Save of [" + tmp.File("out.dxf") + "] completed");
}

TEST_F(DxfExportTest, SuppressedHeaderStartsWithTheEntities) {
    f.SuppressHeader = true;
    Put(d, TypePoint, 0, 7, 0, {1, 1, 0});
    ASSERT_TRUE(ExportDxf(d, f, tmp.File("bare.dxf")));
    const std::string start = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n";
    EXPECT_EQ(tmp.Read("bare.dxf").substr(0, start.size()), start);
}

TEST_F(DxfExportTest, DashLengthsFollowTheZoom) {
    // The length is divided by the zoom: entry 29 falls from 12.7 to 6.35 as the zoom goes from 1
    // to 2.
    EXPECT_EQ(LoadDxfHeader(1)[29], "  12.7");
    EXPECT_EQ(LoadDxfHeader(2)[29], "  6.35");
    EXPECT_EQ(LoadDxfHeader(4)[47], "  12.7");
}

TEST_F(DxfExportTest, ReplaceQuestionAndFailuresLeaveTheOldFile) {
    Put(d, TypePoint, 0, 7, 0, {1, 1, 0});
    tmp.Write("old.dxf", "old");
    ui.answers = {platform::MsgAnswer::No};
    EXPECT_FALSE(ExportDxf(d, f, tmp.File("old.dxf")));
    EXPECT_EQ(tmp.Read("old.dxf"), "old");
    EXPECT_EQ(ui.messages[0].text, "Replace File?");
    // Emptied so that any text found after the next export was put there by the failing call.
    d.Command.PromptText.clear();
    EXPECT_FALSE(ExportDxf(d, f, tmp.File("no/folder/x.dxf")));
    EXPECT_EQ(d.Command.PromptText, "");  // never "completed" after a failure
    EXPECT_EQ(ui.messages.back().title, "Error 76");
}

TEST_F(DxfExportTest, BlackIsNotWrittenAsByBlockAndComesBackBlack) {
    f.SuppressHeader = true;
    Put(d, TypeLine, 0, 0, 0, {0, 0, 0, 1, 1, 0});
    ASSERT_TRUE(ExportDxf(d, f, tmp.File("black.dxf")));
    // Colour number 0 means ByBlock in DXF, so black goes out as 7 with the true colour 0 in group
    // 420.
    EXPECT_NE(tmp.Read("black.dxf").find("  8\r\n0\r\n 62\r\n    7\r\n420\r\n0\r\n 10\r\n"), std::string::npos);
    Drawing back;
    // A layer colour other than black proves that the 0 below comes from the file, not from the
    // layer.
    back.Layers[0].Colour = 5;
    DrawingFiles files;
    std::string path = tmp.File("black.dxf");
    ImportDxf(back, files, path);
    ASSERT_EQ(back.LastElementIndex, 11);
    EXPECT_EQ(back.Elements[11].Colour, 0);
}

TEST_F(DxfExportTest, ExportThenImportGivesTheSameGeometry) {
    BuildDrawing();
    ASSERT_TRUE(ExportDxf(d, f, tmp.File("round.dxf")));
    Drawing back;
    DrawingFiles files;
    std::string path = tmp.File("round.dxf");
    ImportDxf(back, files, path);
    ASSERT_EQ(back.LastElementIndex, 14);
    // Slots in BuildDrawing's order, counted from 11: the point, the line, the full circle and the
    // arc. The import packs them into 11 to 14.
    const int32_t from[] = {11, 12, 14, 18};
    for (int32_t i = 0; i < 4; ++i) {
        const ElementRecord& a = d.Elements[from[i]];
        const ElementRecord& b = back.Elements[11 + i];
        EXPECT_EQ(a.Type(), b.Type()) << i;
        EXPECT_EQ(a.Layer(), b.Layer()) << i;
        EXPECT_EQ(a.Colour, b.Colour) << i;
        for (size_t k = 1; k <= 6; ++k) EXPECT_NEAR(a.V[k], b.V[k], 1e-9) << i << " V" << k;
    }
}

}  // namespace
}  // namespace draw
