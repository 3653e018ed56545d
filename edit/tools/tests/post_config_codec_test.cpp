/*
 * Checks the post definition codec from single bytes up to whole files. The text tests go through
 * ScramblePost and UnscramblePost, or LabelPost and UnlabelPost, and compare with the starting
 * text. The file tests work in a temporary folder and look at the post and its backup after a save
 * that succeeds, is refused or runs out of disk space.
 */
#include "edit/tools/post_config_codec.h"
#include "platform/file_lookup.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace edit_tools {
namespace {

// Binary mode keeps CR LF as it is on disk. A file that can't be opened reads as "", so comparing
// it with a stored post fails.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PostCodec, ScrambleShiftsByPositionAndComesBack) {
    std::string stored, plain;
    ASSERT_TRUE(ScramblePost("AA", stored));
    // 65 + 1 + 61 = 127; the same letter at position 2 is stored as 128.
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 'A' + 1 + PostScrambleAddend);
    EXPECT_EQ(static_cast<unsigned char>(stored[1]), 'A' + 2 + PostScrambleAddend);
    std::string all;
    for (int c = 0; c < 128; ++c) all.push_back(static_cast<char>(c));
    ASSERT_TRUE(ScramblePost(all, stored));
    ASSERT_TRUE(UnscramblePost(stored, plain));
    EXPECT_EQ(plain, all);
}

TEST(PostCodec, RefusesWhatCannotBeStored) {
    std::string stored = "unchanged", plain;
    EXPECT_FALSE(ScramblePost(std::string(1, static_cast<char>(200)), stored));
    EXPECT_EQ(stored, "unchanged");
    EXPECT_FALSE(ScramblePost(std::string(PostMaxBytes + 1, 'A'), stored));
    // A zero byte at position 1 gives 0 - 1 - 61 = -62.
    EXPECT_FALSE(UnscramblePost(std::string(3, '\0'), plain));  // decodes below 0
}

TEST(PostCodec, LabelledFormOfTheThreeLineExample) {
    std::string plain = "Test\r\n%\r\n\\100\r\n";
    std::string labelled = LabelPost(plain);
    EXPECT_EQ(labelled, "Test\r\n%" + PostBanner(1) + "\r\n" + PostLabel(1) + "\\100\r\n");
    // The padding differs by group: labels 1, 70 and 86 are 46, 40 and 18 characters wide.
    EXPECT_EQ(PostLabel(1).size(), 46u);
    EXPECT_EQ(PostLabel(70).size(), 40u);
    EXPECT_EQ(PostLabel(86), "Macro format 16   ");
    EXPECT_EQ(PostBanner(7).size(), 75u);
    std::string back;
    ASSERT_TRUE(UnlabelPost(labelled, back));
    EXPECT_EQ(back, plain);
}

// An unedited round trip is the identity, also for a "%" or "\" inside a value, text before
// a backslash, and a last line without a line end.
TEST(PostCodec, UneditedRoundTripIsIdentity) {
    const char* cases[] = {
        "Desc\r\n%\r\n\\a\\b\r\n\\50%\r\n%\r\nlast",
        "label\\1\r\n%rest\r\n",
        "\\x\n%\n",
        "",
    };
    for (const char* c : cases) {
        std::string back;
        ASSERT_TRUE(UnlabelPost(LabelPost(c), back)) << c;
        EXPECT_EQ(back, c);
    }
}

TEST(PostCodec, EditedLabelsAndBannersAreDropped) {
    std::string back;
    // Neither the label nor the banner matches the built-in text, so the first line is cut back to
    // its backslash and the second to its "%".
    ASSERT_TRUE(UnlabelPost("typed over label\\10\r\n% my banner\r\n", back));
    EXPECT_EQ(back, "\\10\r\n%\r\n");
}

TEST(PostCodec, SaveKeepsBackupAndNeverWritesAPartialPost) {
    platform::testing::TempFolder folder;
    std::string stored;
    ASSERT_TRUE(ScramblePost("old\r\n%\r\n", stored));
    folder.Write("MILL.CFG", stored);
    ASSERT_TRUE(ConfigToText(folder.File("MILL.CFG"), folder.File("post.tmp")));
    ASSERT_TRUE(SaveConfigText(folder.File("post.tmp"), folder.File("MILL.CFG")));
    // Nothing was edited, so the new post and the backup of the previous one hold the same bytes.
    EXPECT_EQ(ReadFile(folder.File("MILL.CFG")), stored);
    EXPECT_EQ(ReadFile(folder.File("MILL.BAK")), stored);

    std::string tooLong;
    // 1001 lines of 3 bytes make 3003 bytes, far below PostMaxBytes, so only the line limit can
    // refuse this text.
    for (int i = 0; i < 1001; ++i) tooLong += "x\r\n";
    folder.Write("post.tmp", tooLong);
    EXPECT_FALSE(SaveConfigText(folder.File("post.tmp"), folder.File("MILL.CFG")));
    folder.Write("post.tmp", std::string("\\") + static_cast<char>(200) + "\r\n");
    EXPECT_FALSE(SaveConfigText(folder.File("post.tmp"), folder.File("MILL.CFG")));
    // Compared after both refusals: neither may have touched the post.
    EXPECT_EQ(ReadFile(folder.File("MILL.CFG")), stored);
    // The dot in the folder name "v1.2" doesn't count; the file name is cut at its own first dot,
    // so ".x" goes too.
    EXPECT_EQ(PostBackupName("/a/v1.2/mill.x.cfg"), "/a/v1.2/mill.BAK");
}

TEST(PostCodec, AFullDiskKeepsThePostAndItsBackup) {
    platform::testing::TempFolder folder;
    std::string older, old;
    ASSERT_TRUE(ScramblePost("older\r\n%\r\n", older));
    ASSERT_TRUE(ScramblePost("old\r\n%\r\n", old));
    folder.Write("MILL.BAK", older);
    folder.Write("MILL.CFG", old);
    ASSERT_TRUE(ConfigToText(folder.File("MILL.CFG"), folder.File("post.tmp")));
    // The second pass starts from the files the first one left, so it relies on the first failure
    // having changed neither of them. The stored form has one byte per character, which makes the
    // second room 8 bytes.
    for (long long room : {0LL, static_cast<long long>(old.size())}) {  // no backup; backup but no post
        std::string error;
        {
            platform::ScopedWriteFailure fault(room, ENOSPC);
            EXPECT_FALSE(SaveConfigText(folder.File("post.tmp"), folder.File("MILL.CFG"), &error)) << room;
        }
        EXPECT_EQ(error, "No space left on device") << room;
        EXPECT_EQ(ReadFile(folder.File("MILL.CFG")), old) << room;
        // With no room the older backup must survive; with room for the backup alone, it already
        // holds the current post.
        EXPECT_EQ(ReadFile(folder.File("MILL.BAK")), room == 0 ? older : old) << room;
    }
}

// Every post that ships and every post fixture converts to its labelled form and back
// unchanged.
TEST(PostCodec, ShippedAndFixturePostsRoundTrip) {
    std::vector<std::string> plains;
    for (const auto& name : platform::ListFiles(std::string(TOLMARA_DIST_DIR) + "/Posts", "*.cfg")) {
        std::string plain;
        ASSERT_TRUE(UnscramblePost(ReadFile(std::string(TOLMARA_DIST_DIR) + "/Posts/" + name), plain)) << name;
        plains.push_back(plain);
    }
    std::string fixtures = std::string(TOLMARA_DIST_DIR) + "/../post/tests/data";
    // These fixtures are plain text already, so they skip UnscramblePost.
    for (const auto& name : platform::ListFiles(fixtures, "*.plain")) plains.push_back(ReadFile(fixtures + "/" + name));
    // Without this, folders with no matching files would let the loop below pass with nothing
    // checked.
    ASSERT_GE(plains.size(), 2u);
    for (const auto& plain : plains) {
        std::string back;
        ASSERT_TRUE(UnlabelPost(LabelPost(plain), back));
        EXPECT_EQ(back, plain);
    }
}

}  // namespace
}  // namespace edit_tools
