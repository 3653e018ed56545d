// Start-up decisions: the command line, the output folder, the pen colour, the messages and
// the macro list.
#include "shape/shape_startup.h"

#include "platform/testing/temp_folder.h"
#include "shape/shape_messages.h"

#include <gtest/gtest.h>

namespace shape {
namespace {

// Checks the start-up helpers with fixed inputs and opens no window. The first three cases pass
// plain strings and compare what comes back. The message and macro list cases write real files
// into a TempFolder, and the macro list case adds to one folder step by step, so its order
// matters.
TEST(ShapeStartup, CommandLines) {
    const ShapeCommandLine list = ParseShapeCommandLine("burn");
    EXPECT_EQ(list.TechnologyMode, "burn");
    EXPECT_FALSE(list.RunAtOnce);
    EXPECT_FALSE(list.UseFormAnswers);
    const ShapeCommandLine run = ParseShapeCommandLine("burn;BOX.SHP");
    EXPECT_EQ(run.TechnologyMode, "burn");
    EXPECT_EQ(run.CommandText, "BOX.SHP");
    EXPECT_EQ(run.CommandLineMacro, "BOX.SHP");
    EXPECT_TRUE(run.RunAtOnce);
    EXPECT_TRUE(run.UseFormAnswers);
    EXPECT_EQ(ParseShapeCommandLine("").TechnologyMode, "");
}

TEST(ShapeStartup, PenColour) {
    EXPECT_EQ(PenColourApplication("burn"), "Geometry TLM-V3");
    EXPECT_EQ(PenColourApplication("mill"), "Tolmara 2000");
    EXPECT_EQ(PenColourApplication("draf"), "Tolmara 2000");
    // The whole text is compared, so "mill" with a macro behind it no longer counts as "mill".
    EXPECT_EQ(PenColourApplication("mill;BOX.SHP"), "Geometry TLM-V3");
    // Whole numbers from 0 to 15 are kept, others such as 16 give 12, and text that is no whole
    // number gives 0.
    const struct {
        const char* stored;
        int colour;
    } cases[] = {{"15", 15}, {"0", 0}, {"16", 12}, {"-1", 12}, {"", 0}, {"red", 0}, {"2.5", 0}};
    for (const auto& c : cases) EXPECT_EQ(PenColourFrom(c.stored), c.colour) << c.stored;
}

TEST(ShapeStartup, ShapeFolder) {
    EXPECT_EQ(ShapeFolderFrom("C:\\TEMP", "/p/"), "C:\\TEMP\\");
    EXPECT_EQ(ShapeFolderFrom("C:\\TEMP\\", "/p/"), "C:\\TEMP\\");
    EXPECT_EQ(ShapeFolderFrom("", "/p/"), "/p/");
}

TEST(ShapeStartup, LanguageFileReplacesUpTo3055) {
    platform::testing::TempFolder folder;
    // File numbers are the message index plus 3000, so 3023 sets Messages[23]. Reading ends at
    // 3056, which leaves the later 3001 unread and Messages[1] at its default.
    folder.Write("Tolmara 2000.RC", "3023 \"] Chosen\"\r\n3056 \"stop\"\r\n3001 \"late\"\r\n");
    ShapeState s;
    LoadShapeMessages(s, folder.File("Tolmara 2000.RC"));
    EXPECT_EQ(s.Messages[23], "] Chosen");
    EXPECT_EQ(s.Messages[1], "Parallel Lines");
    EXPECT_EQ(s.Messages[57], "Load GEO File");
}

TEST(ShapeStartup, MacroList) {
    platform::testing::TempFolder folder;
    bool found = false;
    EXPECT_TRUE(ListMacros(folder.Path(), found).empty());
    EXPECT_FALSE(found);
    // splash.shp sets found but is never listed.
    folder.Write("splash.shp", "");
    EXPECT_TRUE(ListMacros(folder.Path(), found).empty());
    EXPECT_TRUE(found);  // the list is shown, empty
    folder.Write("FLANGE.SHP", "");
    // The extension matches in any case, and the name is cut at its first dot.
    folder.Write("box.v2.Shp", "");
    const auto names = ListMacros(folder.Path(), found);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "FLANGE");
    EXPECT_EQ(names[1], "box");
}

}  // namespace
}  // namespace shape
