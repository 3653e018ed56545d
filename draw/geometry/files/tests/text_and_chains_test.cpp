#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/machining_text.h"
#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

#include "platform/file_lookup.h"
#include "platform/testing/temp_folder.h"
#include "platform/testing/write_fault.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace draw {
namespace {

using testing::DataFile;
using testing::ReadData;

struct MachiningTextTest : testing::FileTest {
    MachiningTextTest() {
        f.ProgramFolder = tmp.Path();
        f.MachiningTextHeight = 10;
        f.MachiningTextSpacing = 2;
        QDir().mkpath(QString::fromStdString(tmp.File("Mini")));
        tmp.Write("Mini/A.tlm", "LINE 0,0,0,1,1,0,7,0,1,0\r\n");
        tmp.Write("Mini/B.tlm", "LINE 0,0,0,2,0,0,7,0,1,0\r\n");
        tmp.Write("Mini/C.tlm", "LINE .5,0,0,.5,1,0,7,0,1,0\r\n");
        tmp.Write("Mini/LA.tlm", "LINE 0,0,0,3,0,0,7,0,1,0\r\n");
    }
    void Text(const std::string& font, const std::string& text, double x = 100, double y = 50) {
        d.CurrentElement.V[1] = x;
        d.CurrentElement.V[2] = y;
        std::string path = "FONT:" + font + "\\" + text;
        LoadGeometryFile(d, f, path);
    }
};

TEST_F(MachiningTextTest, GlyphsAdvanceByWidthAndSpacing) {
    Text("mini", "AB C");
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_EQ(d.Elements[11].V[1], 100);
    EXPECT_EQ(d.Elements[11].V[5], 60);  // scaled by the height, moved by the pen
    EXPECT_EQ(d.Elements[12].V[1], 112);
    // The blank advances by the previous glyph's width and one spacing.
    EXPECT_EQ(d.Elements[13].V[1], 156 + 5);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MachiningTextTest, LowerCaseFallsBackAndMissingGlyphsAreReported) {
    Text("Mini", "ab?");
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(d.Elements[11].V[4], 130);  // "a" from LA: three units wide
    EXPECT_EQ(d.Elements[12].V[4], 152);  // "b" from B
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "File [question] not found");
}

TEST_F(MachiningTextTest, GlyphFilesAreFoundCaseBlindAndReadAgainForEachText) {
    tmp.Write("Mini/d.TLM", "LINE 0,0,0,4,0,0,7,0,1,0\r\n");
    Text("Mini", "DAD");
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_EQ(d.Elements[11].V[4], 140);  // "D" from d.TLM: four units wide
    EXPECT_EQ(d.Elements[13].V[1], 154);  // the same glyph again, after A
    EXPECT_TRUE(ui.messages.empty());
    // A glyph changed between two texts: the second text has the new one.
    tmp.Write("Mini/A.tlm", "LINE 0,0,0,5,0,0,7,0,1,0\r\n");
    Text("Mini", "A");
    ASSERT_EQ(d.LastElementIndex, 14);
    EXPECT_EQ(d.Elements[14].V[4], 150);
}

TEST_F(MachiningTextTest, BadFontRequestsLoadNothing) {
    Text("Nope", "AB");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Chain Not found! [", 0), 0u);
    std::string noSlash = "FONT:MiniAB";
    LoadGeometryFile(d, f, noSlash);
    EXPECT_EQ(ui.messages.back().text, "Bad Filename");
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
}

TEST_F(MachiningTextTest, ShippedFontCoversPlateCharacters) {
    f.ProgramFolder = TOLMARA_DIST_DIR;
    const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,-+/*=:;?!'\"&";
    for (char c : characters) {
        const int32_t before = d.LastElementIndex;
        Text("Text", std::string(1, c), 0, 0);
        EXPECT_GT(d.LastElementIndex, before) << c;
        // Glyphs stand on the base line and are at most one text height tall.
        for (int32_t j = before + 1; j <= d.LastElementIndex; ++j) {
            EXPECT_LE(d.Elements[j].V[2], 10 + 1e-9) << c;
            EXPECT_LE(d.Elements[j].V[5], 10 + 1e-9) << c;
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MachiningTextTest, BentTextStandsOnTheCircle) {
    f.ProgramFolder = TOLMARA_DIST_DIR;
    d.Pick.NearX = 0;
    d.Pick.NearY = 0;
    for (int16_t mode : {1, -1}) {
        Drawing fresh;
        fresh.Pick = d.Pick;
        f.ArcTextMode = mode;
        f.ArcTextRadius = 50;
        std::string path = "FONT:Text\\HI";
        LoadGeometryFile(fresh, f, path);
        ASSERT_GT(fresh.LastElementIndex, CandidateSlotLast);
        double low = 1e9, high = 0;
        for (int32_t j = FirstDrawingSlot; j <= fresh.LastElementIndex; ++j) {
            const auto& v = fresh.Elements[j].V;
            for (double r : {std::hypot(v[1], v[2]), std::hypot(v[4], v[5])}) {
                low = std::min(low, r);
                high = std::max(high, r);
            }
        }
        // Round the top the base line lies on the circle, round the bottom the tops do; the
        // corners of a straight glyph stand off the circle by the chord.
        EXPECT_NEAR(low, 50, 0.2) << mode;
        EXPECT_NEAR(high, 60, 0.2) << mode;
    }
}

TEST_F(MachiningTextTest, ChainExportBlocksBecomeChainFilesAgain) {
    f.WorkFolder = tmp.Path();
    d.CurrentColour = 7;
    SimpleChainNumbers numbers(99);
    ChainBlockSink sink(f, numbers);
    f.Chains = &sink;
    std::string path = DataFile("two_chains.chn");
    LoadGeometryFile(d, f, path);
    ASSERT_EQ(sink.Written, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(tmp.Read("00001.CB$"), ReadData("expected_00001.CB$"));
    EXPECT_EQ(tmp.Read("00002.CB$"), "9,1.0,1.0,0.0,9928,0\r\n0,2.0,2.0,0.0,7,0\r\n");
    // The zero-length line is not loaded; every element carries its chain's number.
    ASSERT_EQ(d.LastElementIndex, 15);
    EXPECT_EQ(d.Elements[11].Group, 1);
    EXPECT_EQ(d.Elements[12].Type(), TypeArc);
    EXPECT_EQ(d.Elements[15].Group, 2);
}

// A long chain export shows how far it has read, and Esc (the abort flag the window's event
// loop sets) ends the read there, without "Loaded File".
TEST_F(MachiningTextTest, ALongChainExportShowsItsProgressAndEndsOnEsc) {
    struct Progress : FilesHost {
        Drawing* d = nullptr;
        int32_t maximum = 0;
        std::vector<int32_t> values;
        void ShowProgress(int32_t, int32_t m) override { maximum = m; }
        void SetProgress(int32_t v) override {
            values.push_back(v);
            if (values.size() == 3) d->Command.AbortFlag = -1;
        }
    } progress;
    progress.d = &d;
    f.Host = &progress;
    f.WorkFolder = tmp.Path();
    SimpleChainNumbers numbers(99);
    ChainBlockSink sink(f, numbers);
    f.Chains = &sink;
    std::string text = "CHAIN 00001\r\n";
    for (int i = 0; i < 2000; ++i) text += "LINE    " + std::to_string(i) + ".,0.,0.," + std::to_string(i + 1) + ".,0.,0., 7, 0, 1\r\n";
    tmp.Write("long.chn", text);
    std::string path = tmp.File("long.chn");
    LoadGeometryFile(d, f, path);
    EXPECT_EQ(progress.maximum, static_cast<int32_t>(text.size() / 1024));
    ASSERT_EQ(progress.values.size(), 3u);
    EXPECT_LT(progress.values[0], progress.values[2]);
    EXPECT_LT(d.LastElementIndex, CandidateSlotLast + 100);
    EXPECT_EQ(d.Command.PromptText, "Import of [" + path + "] stopped");
    EXPECT_EQ(d.Command.AbortFlag, 0);
}

// A chain export read first leaves no block open: the plain drawing read after it keeps its
// elements free and in their colours, and no chain file describes them.
TEST_F(MachiningTextTest, APlainDrawingAfterAChainExportLoadsUnchained) {
    f.WorkFolder = tmp.Path();
    d.CurrentColour = 7;
    SimpleChainNumbers numbers(99);
    ChainBlockSink sink(f, numbers);
    f.Chains = &sink;
    std::string chains = DataFile("two_chains.chn");
    LoadGeometryFile(d, f, chains);
    ASSERT_EQ(sink.Written, (std::vector<int16_t>{1, 2}));
    const int32_t first = d.LastElementIndex + 1;
    tmp.Write("plain.geo", "LINE     0,  0,  0,  50,  30,  0, 3, 1, 1,  0\r\n"
                           "ARC      5,  5,  0,  2.5,  0,  90, 1, 4, 2, 1,  0\r\n");
    std::string plain = tmp.File("plain.geo");
    d.CurrentElement.Group = 0;  // as Open leaves it
    LoadGeometryFile(d, f, plain);
    EXPECT_EQ(sink.Written, (std::vector<int16_t>{1, 2}));
    EXPECT_FALSE(platform::FileExists(tmp.File("00003.CB$")));
    ASSERT_EQ(d.LastElementIndex, first + 1);
    EXPECT_EQ(d.Elements[first].Group, 0);
    EXPECT_EQ(d.Elements[first].Colour, 3);
    EXPECT_DOUBLE_EQ(d.Elements[first].V[4], 50);
    EXPECT_EQ(d.Elements[first + 1].Group, 0);
    EXPECT_EQ(d.Elements[first + 1].Colour, 4);
    EXPECT_EQ(d.Elements[first + 1].Layer(), 2);
}

TEST_F(MachiningTextTest, ChainFilesThatCannotBeWrittenKeepTheOldFileAndAreReportedOnce) {
    struct Case {
        const char* what;
        long long failAfter;  // -1: a read-only work folder
        int error;
    } cases[] = {
        {"full disk at once", 0, ENOSPC},
        {"full disk within the first chain", 20, ENOSPC},
        {"read-only folder", -1, EACCES},
    };
    for (const Case& c : cases) {
        platform::testing::TempFolder work;
        work.Write("00001.CB$", "old chain\r\n");
        f.WorkFolder = work.Path();
        d.Clear();
        ui.messages.clear();
        SimpleChainNumbers numbers(99);
        ChainBlockSink sink(f, numbers);
        f.Chains = &sink;
        {
            platform::testing::WriteFault fault(work.Path(), c.failAfter, c.error);
            std::string path = DataFile("two_chains.chn");
            LoadGeometryFile(d, f, path);
        }
        f.Chains = nullptr;
        EXPECT_TRUE(sink.Written.empty()) << c.what;
        EXPECT_EQ(sink.NotWritten, (std::vector<int16_t>{1, 2})) << c.what;
        EXPECT_EQ(work.Read("00001.CB$"), "old chain\r\n") << c.what;
        EXPECT_FALSE(platform::FileExists(work.File("00002.CB$"))) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_NE(ui.messages[0].text.find("00001.CB$"), std::string::npos) << c.what;
        EXPECT_NE(ui.messages[0].text.find(std::strerror(c.error)), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace draw
