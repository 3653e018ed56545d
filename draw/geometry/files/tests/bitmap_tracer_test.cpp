/*
 * Checks the path from bitmap bytes to drawing elements. The reader tests pass bytes built in
 * memory straight to ReadBitmap and look at the mask or the error; the trace tests write a file to
 * a temporary folder and drop it on the file commands, as a user would on the window. The built
 * square has known edges, so the traced outline can be compared with them in drawing units.
 */
#include "draw/geometry/files/bitmap_tracer.h"

#include "draw/geometry/files/file_commands.h"
#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

namespace draw {
namespace {

// A 24-bit bottom-up bitmap, white, with the dark square [x0, x1) x [y0, y1) (rows from the
// bottom).
std::string SquareBitmap(int w, int h, int x0, int y0, int x1, int y1) {
    // Bitmap rows are padded to a multiple of four bytes: 10 pixels need 30 bytes and take 32,
    // while 8 pixels fill their 24 exactly.
    const int row = ((w * 24 + 31) / 32) * 4;
    std::string b(54 + static_cast<size_t>(row * h), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        // Header numbers are stored lowest byte first.
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header. The positive
    // height written below means that the first stored row is the bottom one.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool dark = x >= x0 && x < x1 && y >= y0 && y < y1;
            for (int c = 0; c < 3; ++c) b[54 + static_cast<size_t>(y * row + x * 3 + c)] = dark ? 0 : static_cast<char>(255);
        }
    return b;
}

TEST(BitmapReaderTest, DarkPixelsFromTheBottomRow) {
    BitMask mask;
    std::string error;
    ASSERT_TRUE(ReadBitmap(SquareBitmap(8, 6, 1, 0, 3, 2), mask, error)) << error;
    EXPECT_EQ(mask.Width, 8);
    // Tells the row order apart: were the rows read from the top, (1, 0) would be white.
    EXPECT_TRUE(mask.At(1, 0));
    EXPECT_FALSE(mask.At(1, 2));
    EXPECT_FALSE(mask.At(0, 0));
}

TEST(BitmapReaderTest, BadBitmapsAreRefused) {
    const std::string good = SquareBitmap(8, 6, 1, 0, 3, 2);
    std::string huge = good;
    // Makes the width 0x7fffffff, which the few pixel bytes cannot fill and which overflows 32
    // bits once multiplied by the bits per pixel.
    huge[18] = huge[19] = huge[20] = static_cast<char>(0xff);
    huge[21] = 0x7f;
    std::string compressed = good;
    compressed[30] = 1;
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""}, {"garbage", std::string(100, 'x')}, {"truncated", good.substr(0, 80)},
        {"huge", huge}, {"compressed", compressed},
    };
    for (const auto& [what, bytes] : cases) {
        BitMask mask;
        std::string error;
        EXPECT_FALSE(ReadBitmap(bytes, mask, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

// A window with no dialogs: files arrive by drop.
struct NoDialogs : FileMenuWindow {
    std::string ChooseJob(int) override { return ""; }
    std::optional<ChosenFile> ChooseFile(bool, const platform::FileChoice&) override { return std::nullopt; }
};

// commands is built from the members above it, so they must stay declared before it.
struct TraceTest : testing::FileTest {
    FileMenuState state;
    suite::SuiteIni ini{tmp.File("Tolmara 2000.INI")};
    NoDialogs window;
    FileCommands commands{d, f, state, ini, window};
    TraceTest() { f.ProgramFolder = tmp.Path(); }
};

TEST_F(TraceTest, ImportedBitmapArrivesAsTheTracedOutline) {
    if (!TracerAvailable()) GTEST_SKIP() << "built without the tracing library";
    tmp.Write("plate.bmp", SquareBitmap(40, 30, 10, 5, 30, 25));
    commands.DropFile(tmp.File("plate.bmp"));
    // At least four elements, the fewest lines that close a square.
    ASSERT_GT(d.LastElementIndex, FirstDrawingSlot + 2);
    double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) {
        const auto& v = d.Elements[j].V;
        EXPECT_EQ(d.Elements[j].Type(), TypeLine);
        for (double x : {v[1], v[4]}) { xMin = std::min(xMin, x); xMax = std::max(xMax, x); }
        for (double y : {v[2], v[5]}) { yMin = std::min(yMin, y); yMax = std::max(yMax, y); }
    }
    // One pixel is one drawing unit, so the outline must meet the square's edges, 10 to 30 and 5
    // to 25, within half a pixel.
    EXPECT_NEAR(xMin, 10, 0.5);
    EXPECT_NEAR(xMax, 30, 0.5);
    EXPECT_NEAR(yMin, 5, 0.5);
    EXPECT_NEAR(yMax, 25, 0.5);
    EXPECT_TRUE(ui.messages.empty());
}

// Needs no skip: the same message is expected whether or not the tracing library is built in. The
// table must also stay empty and the weighted total at 0.
TEST_F(TraceTest, UnreadableBitmapReportsTheTracer) {
    tmp.Write("bad.bmp", "not a bitmap at all");
    commands.DropFile(tmp.File("bad.bmp"));
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Trace DLL not available");
    EXPECT_EQ(d.Counters.WeightedTotal, 0);
}

}  // namespace
}  // namespace draw
