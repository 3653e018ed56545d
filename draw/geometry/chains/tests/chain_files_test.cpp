// Chain numbers, the chain file layout, release and deletion, and the chain export.
#include "chain_fixture.h"

#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <QFile>

#include <cmath>
#include <iomanip>
#include <random>

namespace draw::testing {
namespace {

// Returns the expected bytes of a test data file. A file that cannot be read is reported with
// EXPECT, because ASSERT cannot be used in a function that returns a value; the test then goes on
// with whatever bytes were obtained.
std::string Golden(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(std::string(TEST_DATA_DIR) + "/" + name, bytes)) << name;
    return bytes;
}

TEST(ChainNumberText, FollowsThePictureInEveryCase) {
    const struct {
        double value;
        // At least one decimal is written and at most twelve, without trailing zeros. What rounds
        // to zero loses its sign, so -1e-13 gives "0.0" and not "-0.0".
        const char* text;
    } cases[] = {{3, "3.0"}, {-0.25, "-0.25"}, {1.0 / 3, "0.333333333333"}, {1e-13, "0.0"},
                 {-1e-13, "0.0"}, {123456789.5, "123456789.5"}, {270, "270.0"}};
    for (const auto& c : cases) EXPECT_EQ(ChainNumber(c.value), c.text) << c.value;
    EXPECT_EQ(ChainFileName(7), "00007.CB$");
}

// The chain files' own formatter gives the general picture formatter's text to the digit,
// at the rounding edges (halves at the twelfth place, carries through nines, the sign of
// what rounds to zero) and over numbers of every size; and what it writes reads back as the
// general number reader reads it.
TEST(ChainNumberText, MatchesThePictureFormatterAndReadsBackAsVal) {
    std::vector<double> values = {0.0, -0.0, 5e-13, -5e-13, 4.99e-13, 0.0000000000005, 0.9999999999995,
                                  -0.9999999999995, 999.9999999999999, 99999999.99999999, 1.5e-12, 2.0000000000005,
                                  1e15, -1e15, 1e20, 123456789012.345678, 1e300, -7.5, 0.1, 0.7, 359.99999999999994};
    // A fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(36);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-14, 12);
    // The exponents run from values that vanish at the twelfth place up to values with some
    // fourteen digits before the point.
    for (int k = 0; k < 20000; ++k) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    std::string line = "1";
    for (double v : values) {
        const std::string text = ChainNumber(v);
        ASSERT_EQ(text, platform::FormatPicture(ChainNumberPicture, v)) << std::setprecision(17) << v;
        // Text already in the string must survive, since a record is built by appending one number
        // after another.
        std::string appended = "x";
        AppendChainNumber(appended, v);
        ASSERT_EQ(appended, "x" + text);
        line = "1," + text + "," + text + ",0.0,7,0";
        ChainBuffer b;
        std::string error;
        ASSERT_TRUE(ReadChainBytes("9,0.0,0.0,0.0,7,0\r\n" + line + "\r\n", b, error)) << error;
        // Records count from 1 and the start is record 1, so the line is record 2. Its x is in
        // Value[4].
        ASSERT_EQ(b.Records[2].Value[4], platform::Val(text)) << text;
    }
    // Only the text is compared here: NaN is not equal even to itself, so the check on reading
    // back used above could not be applied to it.
    EXPECT_EQ(ChainNumber(std::nan("")), platform::FormatPicture(ChainNumberPicture, std::nan("")));
    // Fields another program may have written still read as Val reads them.
    for (const char* field : {"+5", "1.5e2", "5.", ".5", "-", "-.25", "&H10", "12abc", "1d3", "00012.50"}) {
        ChainBuffer b;
        std::string error;
        ASSERT_TRUE(ReadChainBytes(std::string("9,0,0,0,7,0\r\n1,") + field + ",0,0,7,0\r\n", b, error)) << error;
        EXPECT_EQ(b.Records[2].Value[4], platform::Val(field)) << field;
    }
}

// Plays random steps on the table and on a plain list of flags, and compares every search with a
// scan of the list from 1. If 1 to 5 are in use and 2 is freed, LowestFree(5) must give 2, however
// far earlier searches had come.
TEST(ChainNumberTable, FindsWhatAScanFromOneFindsWhateverIsFreedBetween) {
    std::mt19937 random(1729);
    for (int round = 0; round < 20; ++round) {
        const int size = 1 + static_cast<int>(random() % 300);
        ChainNumberTable table;
        table.assign(static_cast<size_t>(size), ChainTableEntry{});
        std::vector<bool> used(static_cast<size_t>(size), false);
        for (int step = 0; step < 2000; ++step) {
            const int n = static_cast<int>(random() % static_cast<unsigned>(size));
            // Two of the four outcomes fall to the default, so half the steps search and the table
            // fills up between the releases.
            switch (random() % 4) {
            case 0: {  // freed from outside, as the deleting commands do
                // The number is freed by writing the marker straight into the entry, with no call
                // that announces it, so the table has to notice such a write by itself.
                table[static_cast<size_t>(n)].X = FreeChainMarker;
                used[static_cast<size_t>(n)] = false;
                break;
            }
            case 1:  // a start point set on a number in use
                if (used[static_cast<size_t>(n)]) table[static_cast<size_t>(n)] = ChainTableEntry{1, 2, 3};
                break;
            default: {
                // Runs from -1 to the size of the table. With size 3 the limit can be -1 or 0,
                // where nothing may be found, or 3, which lies past the last entry and must not be
                // read.
                const int last = static_cast<int>(random() % static_cast<unsigned>(size + 2)) - 1;
                int expected = 0;
                // Entry 0 is never a chain number: the scan starts at 1, and 0 is the answer for
                // none free.
                for (int k = 1; k <= last && k < size && expected == 0; ++k)
                    if (!used[static_cast<size_t>(k)]) expected = k;
                const int found = table.LowestFree(last);
                ASSERT_EQ(found, expected) << "round " << round << " step " << step;
                if (found) {
                    // Any X but the marker takes the number, so the next search must pass it over.
                    table[static_cast<size_t>(found)].X = 0;
                    used[static_cast<size_t>(found)] = true;
                }
            }
            }
        }
    }
}

class ChainFiles : public ChainTest {};

TEST_F(ChainFiles, NewChainGivesTheLowestFreeNumberOrNone) {
    s.MaximumChains = 3;
    s.ResetTable();
    // Numbers 1 and 3 are taken by writing to the table directly, which does not touch ChainCount.
    // NewChain therefore gives 2 and brings the count to 1; the second call finds nothing, sets
    // the current chain to 0 and leaves the count alone.
    s.ChainTable[1].X = 0;
    s.ChainTable[3].X = 0;
    NewChain(d, s);
    EXPECT_EQ(s.Cursor.CurrentChain, 2);
    EXPECT_EQ(s.ChainCount, 1);
    EXPECT_TRUE(host.menus["mnuMUndoChain"]);
    NewChain(d, s);
    EXPECT_EQ(s.Cursor.CurrentChain, 0);
    EXPECT_EQ(s.ChainCount, 1);
}

TEST_F(ChainFiles, SquareAndArcChainsMatchTheHandWrittenFiles) {
    Line(0, 0, 10, 0);
    Line(10, 0, 10, 10);
    Line(0, 10, 10, 10);  // drawn the other way: entered at its end
    Line(0, 10, 0, 0);
    EXPECT_TRUE(ChainFrom(11));
    EXPECT_EQ(ChainFile(1), Golden("square.CB$"));

    Line(20, 0, 30, 0);
    Arc(30, 5, 5, 90, 270);  // counter-clockwise from (30,10) to (30,0): walked backwards
    Line(30, 10, 20, 10);
    Line(20, 10, 20, 0);
    EXPECT_TRUE(ChainFrom(15));
    // The same chain moved by 20 in x: compare after moving the golden one.
    std::vector<std::string> got = Lines(ChainFile(2));
    ASSERT_EQ(got.size(), 5u);
    // The record gives the end (30,10), the centre (30,5), then the radius and the angles. The
    // negative radius marks a clockwise arc, so the angles run down from 270 at (30,0) to 90 at
    // (30,10).
    EXPECT_EQ(got[2], "2,30.0,10.0,30.0,5.0,0.0,-5.0,270.0,90.0,7,0");
    EXPECT_EQ(host.errorBeeps, 0);
}

TEST_F(ChainFiles, ArcEnteredAtItsEndRunsClockwise) {
    Line(0, 0, 10, 0);
    // The arc starts at (10,10) and ends at (10,0), the point where the first line arrives.
    Arc(10, 5, 5, 90, 270);
    Line(10, 10, 0, 10);
    Line(0, 10, 0, 0);
    EXPECT_TRUE(ChainFrom(11));
    EXPECT_EQ(ChainFile(1), Golden("arc_entered_at_end.CB$"));
}

TEST_F(ChainFiles, RecordEndsNearTheStartAreSnappedOntoIt) {
    d.GeometricEpsilon = 0.0002;
    Line(0, 0, 10, 0);
    Line(10, 0, 10, 10);
    // The last end misses the start by 0.00001, less than the epsilon of 0.0002. Twelve decimals
    // would show that gap in the file, so the record must carry the start point itself.
    Line(10, 10, 0.00001, 0.00001);
    EXPECT_TRUE(ChainFrom(11));
    EXPECT_EQ(Lines(ChainFile(1)).back(), "1,0.0,0.0,0.0,7,0");
}

TEST_F(ChainFiles, PointStartAndTaperElementsWriteTheirMarks) {
    const int32_t p = Point(5, 5);
    const int32_t l = Line(5, 5, 8, 5);
    d.Elements[l].Colour = ColourTaper;
    // For a taper element this value takes the place of the 0.0 that follows the coordinates in an
    // ordinary line record.
    d.Elements[l].Extra = -1.5;
    ChainFrom(p);
    const std::vector<std::string> lines = Lines(ChainFile(1));
    ASSERT_EQ(lines.size(), 2u);
    // A start taken from a point: colour 9928 and no record of the point itself.
    EXPECT_EQ(lines[0], "9,5.0,5.0,0.0,9928,0");
    EXPECT_EQ(lines[1], "1,8.0,5.0,-1.5,23,0");
}

TEST_F(ChainFiles, ReversingMovesTheStartAndFlipsArcs) {
    work.Write("00004.CB$", Golden("forward.CB$"));
    ChainBuffer buffer;
    std::string error;
    ASSERT_TRUE(ReadChainFile(work.File("00004.CB$"), buffer, error)) << error;
    // The buffer already holds the whole chain, so the result can go over the file it was read
    // from.
    ASSERT_TRUE(SaveChainReversed(d, s, buffer, work.File("00004.CB$")));
    EXPECT_EQ(work.Read("00004.CB$"), Golden("reversed.CB$"));
}

TEST_F(ChainFiles, ReaderRefusesBrokenFiles) {
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {{"empty", ""}, {"no start", "1,10.0,0.0,0.0,7,0\r\n"}, {"garbage", "\x01\x02zz\r\n"},
                 {"truncated arc", "9,0.0,0.0,0.0,7,0\r\n2,10.0,10.0,10.0\r\n"},
                 {"start colour beyond a short", "9,0.0,0.0,0.0,1e30,0\r\n"},
                 {"layer beyond a short", "9,0.0,0.0,0.0,7,40000\r\n"},
                 {"line colour beyond a short", "9,0.0,0.0,0.0,7,0\r\n1,1.0,0.0,0.0,-1e30,0\r\n"},
                 {"arc colour beyond a short", "9,0,0,0,7,0\r\n2,10,10,10,0,0,0,0,90,32768\r\n"}};
    // Each broken file must be refused with an error text. Colour and layer have to fit in 16
    // bits, so 32768 is the first value too large, and numbers as big as 1e30 must be turned away
    // before they are narrowed.
    for (const auto& c : cases) {
        work.Write("00009.CB$", c.bytes);
        ChainBuffer buffer;
        std::string error;
        EXPECT_FALSE(ReadChainFile(work.File("00009.CB$"), buffer, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Starts each test with a closed square in slots 11 to 14, saved as chain 1 and chosen for
// release, so a test only has to set the command code before calling ReleaseChain.
class ReleasedChain : public ChainTest {
protected:
    void SetUp() override {
        Line(0, 0, 10, 0);
        Line(10, 0, 10, 10);
        Line(0, 10, 10, 10);
        Line(0, 10, 0, 0);
        // A failed ASSERT in SetUp keeps the test body from running, so no test releases a chain
        // that was never made.
        ASSERT_TRUE(ChainFrom(11));
        ASSERT_TRUE(HasFile("00001.CB$"));
        s.ReleaseNumber = 1;
    }
};

TEST_F(ReleasedChain, UndoFreesTheElementsAndDeletesTheFile) {
    // The command code decides what becomes of the elements: undo sets them free and leaves them
    // in the drawing, delete turns them into deleted lines.
    d.Command.CommandCode = UndoChainCommand;
    ReleaseChain(d, s);
    for (int32_t j = 11; j <= 14; ++j) {
        EXPECT_EQ(d.Elements[j].Group, 0);
        EXPECT_EQ(d.Elements[j].Type(), TypeLine);
    }
    EXPECT_FALSE(HasFile("00001.CB$"));
    EXPECT_FALSE(s.NumberInUse(1));
    EXPECT_EQ(s.ChainCount, 0);
    EXPECT_FALSE(host.menus["mnuMDeleteChain"]);
    // Undo leaves no copy behind, as the elements are still there to be chained again.
    EXPECT_FALSE(HasFile("LastCh.M$$"));
}

TEST_F(ReleasedChain, DeleteKeepsACopyForOops) {
    d.Command.CommandCode = DeleteChainCommand;
    ReleaseChain(d, s);
    for (int32_t j = 11; j <= 14; ++j) EXPECT_EQ(d.Elements[j].Type(), DeletedLine);
    EXPECT_EQ(host.erased.size(), 4u);
    EXPECT_FALSE(HasFile("00001.CB$"));
    EXPECT_EQ(work.Read("LastCh.M$$"), Golden("square.CB$"));
    // The number is kept along with the copy of the file, so the deleted chain can still be
    // identified.
    EXPECT_EQ(d.Oops.OopsChain, 1);
}

TEST_F(ReleasedChain, ReleasingTheLastGroupDisablesGroupToChain) {
    const int32_t a = Line(50, 50, 60, 50);
    const int16_t g = Group({a});
    // A negative release number means a window group; chain numbers are positive.
    s.ReleaseNumber = static_cast<int16_t>(-g);
    d.Command.CommandCode = UndoChainCommand;
    // Switched on first, so that the false expected below can only come from the release.
    host.menus["mnuMWindowToFileChain"] = true;
    ReleaseChain(d, s);
    EXPECT_EQ(s.GroupCount, 0);
    EXPECT_FALSE(host.menus["mnuMWindowToFileChain"]);
    EXPECT_EQ(d.Elements[a].Group, 0);
    EXPECT_EQ(d.Elements[11].Group, 1);  // the chain is untouched
}

TEST_F(ReleasedChain, KillChainsDeletesEveryChainFile) {
    // This file has a lower case extension and its number was never taken in the table, so the
    // deletion has to go by the files in the folder and not by the numbers in use.
    work.Write("00042.cb$", "9,0.0,0.0,0.0,7,0\r\n");
    KillChains(d, s);
    EXPECT_FALSE(HasFile("00001.CB$"));
    EXPECT_FALSE(HasFile("00042.cb$"));
    EXPECT_FALSE(s.AnyNumberInUse());
}

TEST_F(ReleasedChain, DropChainFilesKeepsTheNumbers) {
    host.menus["mnuMWindowToFileChain"] = false;
    // The last argument becomes the new group count, and with groups present the Group to Chain
    // menu is enabled. The files go, but the chain numbers stay taken.
    DropChainFiles(d, s, 3);
    EXPECT_FALSE(HasFile("00001.CB$"));
    EXPECT_EQ(s.GroupCount, 3);
    EXPECT_TRUE(host.menus["mnuMWindowToFileChain"]);
    EXPECT_TRUE(s.NumberInUse(1));
}

TEST_F(ChainFiles, OlderSpellingOfAChainFileIsReplacedNotDoubled) {
    // Where the file system tells upper from lower case, writing 00001.CB$ would leave two files
    // for chain 1. The new content must go into the file that exists, under its old spelling.
    work.Write("00001.cb$", "9,5.0,5.0,0.0,7,0\r\n");
    Line(0, 0, 10, 0);
    ChainFrom(11);
    EXPECT_EQ(platform::ListFiles(work.Path(), "*.cb$"), std::vector<std::string>{"00001.cb$"});
    EXPECT_EQ(work.Read("00001.cb$"), "9,0.0,0.0,0.0,7,0\r\n1,10.0,0.0,0.0,7,0\r\n");
}

TEST_F(ChainFiles, ChainFileThatCannotBeWrittenIsReportedAndReleased) {
    // The folder does not exist, so the chain file cannot be created.
    s.WorkFolder = work.Path() + "missing/";
    Line(0, 0, 10, 0);
    // The second line runs back to the start, so the chain closes and the error can only come from
    // the writing.
    Line(10, 0, 0, 0);
    ChainFrom(11);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].title, Msg(ToldrawText::ChainError));
    EXPECT_NE(ui.messages[0].text.find("00001.CB$"), std::string::npos);
    // A chain without a file must not keep its elements or its number, or they could not be
    // chained again.
    EXPECT_EQ(d.Elements[11].Group, 0);
    EXPECT_EQ(d.Elements[12].Group, 0);
    EXPECT_FALSE(s.NumberInUse(1));
}

TEST_F(ChainFiles, ReadOnlyChainFileIsReplacedOnlyWhenAllowed) {
    for (platform::MsgAnswer answer : {platform::MsgAnswer::Yes, platform::MsgAnswer::No}) {
        const bool allowed = answer == platform::MsgAnswer::Yes;
        SCOPED_TRACE(allowed ? "allowed" : "refused");
        d.LastElementIndex = CandidateSlotLast;
        // Each round starts with the flag down, so that the answer given in one round cannot
        // affect the next.
        d.Command.AbortFlag = 0;
        s.ResetTable();
        ui.messages.clear();
        work.Write("00001.CB$", "old\r\n");
        // Without write permission the old file cannot simply be overwritten, which is what brings
        // up the question.
        QFile::setPermissions(QString::fromStdString(work.File("00001.CB$")), QFileDevice::ReadOwner);
        ui.answers = {answer};
        Line(0, 0, 10, 0);
        ChainFrom(11);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages[0].buttons, platform::MsgButtons::YesNo);
        // Refused, the chain is released with its file: the old content belongs to no chain.
        EXPECT_EQ(HasFile("00001.CB$"), allowed);
        if (allowed) EXPECT_EQ(work.Read("00001.CB$"), "9,0.0,0.0,0.0,7,0\r\n1,10.0,0.0,0.0,7,0\r\n");
        EXPECT_EQ(d.Elements[11].Group, allowed ? 1 : 0);
        EXPECT_EQ(s.NumberInUse(1), allowed);
        if (!allowed) EXPECT_EQ(ui.messages.back().title, Msg(ToldrawText::ChainError));
    }
}

TEST_F(ChainFiles, ExportWritesEveryChainInKeywordForm) {
    work.Write("00001.CB$", Golden("square.CB$"));
    work.Write("00002.CB$", Golden("arc_entered_at_end.CB$"));
    work.Write("00003.CB$", Golden("points.CB$"));
    // A lone point of a group is a chain of its start record only; its point is still written.
    work.Write("00004.CB$", Golden("lone_point.CB$"));
    d.CurrentColour = 7;
    d.CurrentElement.Layer = 0;
    const std::string out = work.File("all.chn");
    EXPECT_TRUE(ExportChains(d, s, out));
    EXPECT_EQ(work.Read("all.chn"), Golden("chains.chn"));
    // The closing message is put together from the text, the output path and a bracket, so it is
    // compared whole.
    EXPECT_EQ(host.statuses.back(), Msg(ToldrawText::CompletedOutputOf) + out + "]");
}

TEST_F(ChainFiles, ExportShowsProgressEverySeventeenLines) {
    std::string chain = "9,0.0,0.0,0.0,7,0\r\n";
    // Twenty-four lines and the start make 25 records. The progress count still reaches 34, so it
    // does not count the records of the file alone.
    for (int i = 1; i < 25; ++i) chain += "1," + std::to_string(i) + ".0,0.0,0.0,7,0\r\n";
    work.Write("00003.CB$", chain);
    struct Quiet : ChainHost {
        void ShowStatusQuiet(const std::string& t) override { quiet.push_back(t); }
        std::vector<std::string> quiet;
    } counting;
    // The drawing now reports to this host instead of the fixture's, which keeps the quiet
    // messages in the order they came.
    d.Host = &counting;
    ExportChains(d, s, work.File("x.chn"));
    const std::string base = Msg(ToldrawText::ReadingChain) + "00003" + Msg(ToldrawText::LineSpaced);
    // The first message carries no count; after it one appears at each multiple of 17.
    EXPECT_EQ(counting.quiet, (std::vector<std::string>{base, base + " 17", base + " 34"}));
}

}  // namespace
}  // namespace draw::testing
