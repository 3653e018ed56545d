/*
 * Checks renumbering of NC blocks one line at a time through RenumberLine, then over a whole file
 * through RenumberNcFile. The file test repeats its call on the same file, so the later calls show
 * what an unfinished run leaves behind.
 */
#include "platform/file_lookup.h"
#include "post/renumber.h"
#include "post/tests/post_fixture.h"

namespace post::testing {
namespace {

// width is a minimum count of digits: 100 becomes 0100 at width 4 but stays 100 at width 2.
struct LineCase {
    const char* line;
    const char* expected;
    int width = 0;
    bool skipSlash = false;
};

TEST(Renumber, LinesTakeNewNumbersAndKeepTheRest) {
    const LineCase cases[] = {
        {"N10 G01 X5", "N100 G01 X5"},
        {"N10G01", "N100G01"},
        {"10 G01", "100 G01"},
        {"N5 X1", "N0100 X1", 4},
        {"N5 X1", "N100 X1", 2},
        {"  \\N10 G01", "  \\N100 G01"},
        {"  \\N10 G01", "  \\N10 G01", 0, true},
        {"\\G01 X5", "\\G01 X5"},
        // A "/" block-delete line takes its number too, or stays as it is when asked.
        {"/N10 M08", "/N100 M08"},
        {"/N10 M08", "/N10 M08", 0, true},
        {"(N10 IS A COMMENT)", "(N10 IS A COMMENT)"},
        {"N100", "N100"},
        {"N10(TEXT)", "N100(TEXT)"},
        {"G01 X5", "G01 X5"},
        {"", ""},
    };
    for (const auto& c : cases) {
        RenumberSettings s{100, 10, c.width, c.skipSlash};
        // Set back to the start number for each case, so no expected value depends on the order of
        // the table.
        long long number = 100;
        bool renumbered;
        EXPECT_EQ(RenumberLine(c.line, s, number, renumbered), c.expected) << c.line;
    }
    // With start and step both 0 the number is taken out together with the blank after it, while a
    // leading backslash stays.
    RenumberSettings none{0, 0, 0, false};
    long long number = 0;
    bool renumbered;
    EXPECT_EQ(RenumberLine("N10 G01", none, number, renumbered), "G01");
    EXPECT_EQ(RenumberLine("\\N10 G01", none, number, renumbered), "\\G01");
}

TEST(Renumber, ReplacesTheFileOnlyWhenDone) {
    PostBench bench;
    bench.folder.Write("prog.nc", "N1 G00\r\nN2 G01\r\n(X)\r\n");
    // The comment line takes no number and uses none up: 10, then 10 + 5 = 15.
    ASSERT_TRUE(RenumberNcFile(bench.state, bench.folder.File("prog.nc"), {10, 5, 0, false}, bench.host));
    EXPECT_EQ(bench.folder.Read("prog.nc"), "N10 G00\r\nN15 G01\r\n(X)\r\n");
    EXPECT_EQ(bench.state.LastOutputPath, bench.folder.File("prog.nc"));
    EXPECT_EQ(bench.host.shown.size(), 3u);

    // A cancelled run returns false, keeps the numbers of the first run and leaves no work file in
    // the folder.
    bench.state.CancelRequest = 1;
    ASSERT_FALSE(RenumberNcFile(bench.state, bench.folder.File("prog.nc"), {1, 1, 0, false}, bench.host));
    EXPECT_EQ(bench.folder.Read("prog.nc"), "N10 G00\r\nN15 G01\r\n(X)\r\n");
    EXPECT_EQ(platform::ListFiles(bench.folder.Path(), "*.R$~*").size(), 0u);
    EXPECT_FALSE(RenumberNcFile(bench.state, bench.folder.File("none.nc"), {1, 1, 0, false}, bench.host));
}

}  // namespace
}  // namespace post::testing
