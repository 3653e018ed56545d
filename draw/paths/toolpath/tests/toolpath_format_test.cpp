// The two number forms, the line-forming rule, the suppression of repeated moves and the
// split of a toolpath file into records.
#include "toolpath_fixture.h"

namespace draw::testing {
namespace {

// The number form reserves a place for the sign, so 0.5 gets a leading blank where -0.5 has its
// minus. One third shows the two limits: fifteen significant digits in the number form, nine
// decimals in the coordinate form. The coordinate of -1e-12 rounds to zero and loses its minus
// too.
TEST(ToolpathNumbers, BothFormsWriteTheTextsOfTheFile) {
    struct Case {
        double value;
        const char* number;
        const char* coordinate;
    };
    const Case cases[] = {
        {0, " 0", "0.0"},
        {-0.5, "-.5", "-0.5"},
        {0.5, " .5", "0.5"},
        {10, " 10", "10.0"},
        {1000, " 1000", "1000.0"},
        {0.00001, " 1E-05", "0.00001"},
        {-0.00001, "-1E-05", "-0.00001"},
        {1e15, " 1E+15", "1000000000000000.0"},
        {123456.789, " 123456.789", "123456.789"},
        {1.0 / 3, " .333333333333333", "0.333333333"},
        {2.153, " 2.153", "2.153"},
        {-1e-12, "-1E-12", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberForm(c.value), c.number);
        EXPECT_EQ(CoordinateForm(c.value), c.coordinate);
    }
}

// Blanks go first, so numbers padded by the number form can be joined with underscores: " 41_ .5"
// becomes "41 .5". Two underscores in a row leave two blanks, which are not merged.
TEST(ToolpathNumbers, DataLineDropsBlanksThenSeparatesAtUnderscores) {
    EXPECT_EQ(FormRecordData(" 41_ .5_-3.5_ 1E-05_0"), "41 .5 -3.5 1E-05 0");
    EXPECT_EQ(FormRecordData("Comp.Off"), "Comp.Off");
    EXPECT_EQ(FormRecordData(""), "");
    EXPECT_EQ(FormRecordData("a__b"), "a  b");
}

class RecordWriter : public ToolpathTest {};

// A move is dropped by its end point, compared as numbers: 5.0 repeats 5, and the first and last
// values play no part. A feed to the place a rapid reached is dropped, yet a rapid to the place a
// feed reached is written. The LastFeed record in between does not make the writer forget where
// the cutter stands.
TEST_F(RecordWriter, RepeatedMovesAreLeftOut) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> records;
        std::string expected;
    };
    const Case cases[] = {
        {"feed to the point just reached", {{"1", "0_5_5_0_100"}, {"1", "0_5_5_0_0"}}, Records({"1|0 5 5 0 100"})},
        {"rapid to the point after a feed", {{"1", "0_5_5_0_0"}, {"0", "0_5_5_0_0"}},
         Records({"1|0 5 5 0 0", "0|0 5 5 0 0"})},
        {"rapid after a rapid", {{"0", "0_5_5_0_0"}, {"0", "0_5.0_5.0_0_0"}}, Records({"0|0 5 5 0 0"})},
        {"feed after a rapid", {{"0", "0_5_5_0_0"}, {"1", "41_5_5_0_9"}}, Records({"0|0 5 5 0 0"})},
        {"another level", {{"0", "0_5_5_5_0"}, {"0", "0_5_5_0_0"}}, Records({"0|0 5 5 5 0", "0|0 5 5 0 0"})},
        {"a record between", {{"1", "0_5_5_0_0"}, {"99", "LastFeed"}, {"1", "0_5_5_0_0"}},
         Records({"1|0 5 5 0 0", "99|LastFeed"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.LineFile.Open = true;
        m.LineFile.Text.clear();
        ToolpathRecordWriter w(m);
        for (const auto& [code, data] : c.records) w.Write(code, data);
        EXPECT_EQ(m.LineFile.Text, c.expected);
    }
}

// A whole circle ends where the lead arc before it ended; it is cut, not taken for a repeat.
TEST_F(RecordWriter, ArcEndingWhereTheCutterStandsIsWritten) {
    m.LineFile.Open = true;
    ToolpathRecordWriter w(m);
    w.Write("3", "0_0_5.0_0.0_2_0_0_100", PathPoint{5, 0, 0});
    w.Write("3", "0_0_5.0_0.0_0.0_0.0_0_0", PathPoint{5, 0, 0});
    // The end passed with the arcs counts as the cutter's place, so this feed to (5, 0, 0) adds
    // nothing.
    w.Write("1", "0_5_0_0_0");
    EXPECT_EQ(m.LineFile.Text, Records({"3|0 0 5.0 0.0 2 0 0 100", "3|0 0 5.0 0.0 0.0 0.0 0 0"}));
}

TEST_F(RecordWriter, ALineFileThatIsNotOpenStopsTheOperation) {
    ToolpathRecordWriter w(m);
    EXPECT_FALSE(w.Write("5", "2_0_0_0_3"));
    EXPECT_TRUE(w.Stopped());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"MachineError 0", "Error 52"}));
    EXPECT_TRUE(m.LineFile.Text.empty());
}

TEST(ToolpathRecords, SplitGivesTheRecordsOrAReason) {
    std::vector<ToolpathRecord> records;
    std::string error;
    ASSERT_TRUE(SplitToolpathRecords("15\r\nA comment_ x\r\n80\r\n\r\n12\nx y\n", records, error));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Data, "A comment_ x");
    EXPECT_EQ(records[1].Code, "80");
    EXPECT_EQ(records[1].Data, "");
    EXPECT_EQ(records[2].Data, "x y");

    // The last text opens with a good record, so it shows that a bad code further down also
    // discards what came before it.
    const char* bad[] = {"", "15\r\n", "x\r\ny\r\n", "123\r\n0\r\n", "1\r\n0 0 0 0 0\r\n-1\r\n\r\n"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // A leftover record gives the emptiness check below its meaning: the split has to clear it
        // even when it fails.
        records.push_back({"keep", ""});
        EXPECT_FALSE(SplitToolpathRecords(text, records, error));
        EXPECT_TRUE(records.empty());
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace draw::testing
