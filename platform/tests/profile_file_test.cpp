/*
 * Exercises reading, writing and removing keys in an INI-style file, with the files kept in
 * temporary folders. A test usually puts raw bytes in place with TempFolder, acts through
 * ProfileFile, and then compares the values read back or the whole file byte for byte, so a
 * changed line end, order or spelling shows. Failures are brought about with file permissions, an
 * injected write error and values that must be refused. Two forked processes writing to one file
 * check that neither loses the other's keys.
 */
#include "platform/profile_file.h"
#include "platform/atomic_file.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::ProfileFile;
using platform::ProfileWriteStatus;
using platform::testing::TempFolder;

namespace {

// Some tests spell out the bytes this text turns into, so an edit here must be carried into their
// expected texts. The blanks around Formula, the quoted blanks and the empty value each feed a row
// of the read test.
const char* kSample =
    "; suite settings\r\n"
    "[Options]\r\n"
    "FontName=Arial\r\n"
    "Formula = a=b,c \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Empty=\r\n"
    "\r\n"
    "[ToolPathBurn]\r\n"
    "Scale=2\r\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
    bool found;
};

TEST(ProfileFile, ReadsWithWindowsProfileRules) {
    TempFolder dir;
    dir.Write("s.ini", kSample);
    ProfileFile file(dir.File("s.ini"));
    const ReadCase cases[] = {
        {"Options", "FontName", "Arial", true},
        {"OPTIONS", "fontname", "Arial", true},       // names are case-insensitive
        {" Options ", " FontName ", "Arial", true},   // and ignore surrounding blanks
        {"Options", "Formula", "a=b,c", true},        // "=" and "," are plain characters
        {"Options", "Quoted", "  padded  ", true},    // enclosing quotes removed, inside kept
        {"Options", "Empty", "dflt", true},           // empty value is found but empty ...
        {"Options", "Scale", "dflt", false},          // a key of another section is not seen
        {"Missing", "Scale", "dflt", false},
        {"ToolPathBurn", "Scale", "2", true},
    };
    for (const auto& c : cases) {
        // Reset for each row, so that a true from an earlier row cannot pass for this one's
        // result.
        bool found = false;
        std::string v = file.Read(c.section, c.key, "dflt", 255, &found);
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(found, c.found);
        // The table's "dflt" is not used for this key: a key with an empty value reads as empty
        // and does not fall back to the default.
        if (std::string(c.key) == "Empty") EXPECT_EQ(v, "");
        else EXPECT_EQ(v, c.expected);
    }
}

TEST(ProfileFile, MissingFileReadsDefaultsAndWriteCreatesIt) {
    TempFolder dir;
    ProfileFile file(dir.File("new.ini"));
    EXPECT_EQ(file.Read("A", "k", "d"), "d");
    // There is no line end to follow in a file that does not exist yet, so the new one gets CR LF.
    EXPECT_EQ(file.Write("A", "k", "v"), ProfileWriteStatus::Ok);
    EXPECT_EQ(dir.Read("new.ini"), "[A]\r\nk=v\r\n");
}

TEST(ProfileFile, WriteKeepsCommentsOrderAndLineEnds) {
    TempFolder dir;
    dir.Write("s.ini", kSample);
    ProfileFile file(dir.File("s.ini"));
    // Section and key are given in another case than the file's. The match ignores case and only
    // the value is replaced.
    ASSERT_EQ(file.Write("options", "FONTNAME", "Courier"), ProfileWriteStatus::Ok);
    // The blank line before [ToolPathBurn] must stay below the new key, so that it still separates
    // the two sections.
    ASSERT_EQ(file.Write("Options", "NewKey", "1"), ProfileWriteStatus::Ok);
    // A section that is not there yet goes to the end of the file, with no blank line put before
    // it.
    ASSERT_EQ(file.Write("Login", "CurrentUser", "ann"), ProfileWriteStatus::Ok);
    EXPECT_EQ(dir.Read("s.ini"),
              "; suite settings\r\n"
              "[Options]\r\n"
              "FontName=Courier\r\n"   // the key keeps its own spelling
              "Formula = a=b,c \r\n"
              "Quoted=\"  padded  \"\r\n"
              "Empty=\r\n"
              "NewKey=1\r\n"           // appended after the section's last line
              "\r\n"
              "[ToolPathBurn]\r\n"
              "Scale=2\r\n"
              "[Login]\r\n"
              "CurrentUser=ann\r\n");
}

TEST(ProfileFile, KeepsUnixLineEndsOfAnExistingFile) {
    TempFolder dir;
    // The last line has no end of its own, so the write has to close it first: "x=1" gains the LF
    // the first line uses, and "y=2" gets the same.
    dir.Write("u.ini", "[A]\nx=1");
    ProfileFile file(dir.File("u.ini"));
    ASSERT_EQ(file.Write("A", "y", "2"), ProfileWriteStatus::Ok);
    EXPECT_EQ(dir.Read("u.ini"), "[A]\nx=1\ny=2\n");
}

TEST(ProfileFile, LongValuesReadCutAndAreRefusedOnWrite) {
    TempFolder dir;
    std::string v300(300, 'x');
    dir.Write("s.ini", "[A]\r\nlong=" + v300 + "\r\n");
    ProfileFile file(dir.File("s.ini"));
    EXPECT_EQ(file.Read("A", "long"), std::string(255, 'x'));
    // A value that would read back different is refused and the file stays as it was.
    const std::string before = dir.Read("s.ini");
    EXPECT_EQ(file.Write("A", "other", v300), ProfileWriteStatus::ValueTooLong);
    // Written as it stands, this value would end after "two" and leave "lines" as a line of its
    // own.
    EXPECT_EQ(file.Write("A", "other", "two\r\nlines"), ProfileWriteStatus::BadText);
    EXPECT_EQ(dir.Read("s.ini"), before);
    // The limit itself is allowed: 255 characters are written and read back whole, where the 300
    // above were refused.
    EXPECT_EQ(file.Write("A", "ok", std::string(255, 'y')), ProfileWriteStatus::Ok);
    EXPECT_EQ(file.Read("A", "ok"), std::string(255, 'y'));
}

TEST(ProfileFile, ReadOnlyFileIsNotChanged) {
    TempFolder dir;
    dir.Write("ro.ini", "[A]\r\nk=1\r\n");
    // The folder stays writable, and replacing a file by a rename needs no more than that, so the
    // write has to respect the mode of the file itself.
    ASSERT_EQ(::chmod(dir.File("ro.ini").c_str(), 0444), 0);
    ProfileFile file(dir.File("ro.ini"));
    EXPECT_EQ(file.Write("A", "k", "2"), ProfileWriteStatus::WriteFailed);
    EXPECT_EQ(file.LastError(), "Permission denied");
    EXPECT_EQ(file.Read("A", "k"), "1");
}

TEST(ProfileFile, FullDiskKeepsTheFileAndSaysWhy) {
    TempFolder dir;
    dir.Write("s.ini", kSample);
    ProfileFile file(dir.File("s.ini"));
    {
        // The fault lasts for this block only, so the second Write below runs without it on the
        // same object.
        platform::ScopedWriteFailure fault(10, ENOSPC);
        EXPECT_EQ(file.Write("Options", "FontName", "Courier"), ProfileWriteStatus::WriteFailed);
    }
    EXPECT_EQ(file.LastError(), "No space left on device");
    // A failed write must leave the old bytes whole, neither cut short nor half replaced.
    EXPECT_EQ(dir.Read("s.ini"), kSample);
    EXPECT_EQ(file.Write("Options", "FontName", "Courier"), ProfileWriteStatus::Ok);
    // A write that succeeds clears the message of the one that failed before it.
    EXPECT_EQ(file.LastError(), "");
}

// A lone CR at the end of the file counts as a line end cut short. It is completed in the style of
// the lines before it: "[A]\na=1\r" becomes "[A]\na=1\n", while "[A]\r", with no whole line to go
// by, gets CR LF.
TEST(ProfileFile, NewKeysStartAWholeLineAfterALoneCarriageReturn) {
    struct Case {
        const char* before;
        const char* section;
        const char* after;
    } cases[] = {
        {"[A]\r\na=1\r", "A", "[A]\r\na=1\r\nNew=v\r\n"},
        {"[A]\na=1\r", "A", "[A]\na=1\nNew=v\n"},
        {"[A]\r\na=1\r", "B", "[A]\r\na=1\r\n[B]\r\nNew=v\r\n"},
        {"[A]\r", "A", "[A]\r\nNew=v\r\n"},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        dir.Write("s.ini", c.before);
        ProfileFile file(dir.File("s.ini"));
        ASSERT_EQ(file.Write(c.section, "New", "v"), ProfileWriteStatus::Ok);
        EXPECT_EQ(dir.Read("s.ini"), c.after) << c.before;
        EXPECT_EQ(file.Read(c.section, "New"), "v") << c.before;
    }
}

TEST(ProfileFile, TwoProgramsWritingAtOnceKeepEveryKey) {
    TempFolder dir;
    // The file does not exist yet, so the two children also compete to create it.
    const std::string path = dir.File("Tolmara 2000.INI");
    constexpr int kKeys = 300;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        // The child must end in _exit: leaving this block would let it go on with the loop, fork
        // again and run the rest of the test program a second time. Its failures reach the parent
        // only through the exit status.
        if (children[p] == 0) {
            ProfileFile file(path);
            int failed = 0;
            for (int i = 0; i < kKeys; ++i)
                if (file.Write("Writer" + std::to_string(p), "Key" + std::to_string(i), std::to_string(i)) !=
                    ProfileWriteStatus::Ok)
                    ++failed;
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    // Both children must have ended before the file is read below.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ProfileFile file(path);
    for (int p = 0; p < 2; ++p) {
        auto keys = file.ReadSection("Writer" + std::to_string(p));
        // A writer that saved from a stale copy would drop keys the other had just added, and the
        // count shows it. ASSERT also stops the test before keys[i] could run past a short list.
        ASSERT_EQ(keys.size(), static_cast<size_t>(kKeys)) << "writer " << p;
        for (int i = 0; i < kKeys; ++i) EXPECT_EQ(keys[i].second, std::to_string(i));
    }
}

TEST(ProfileFile, SecondInstanceSeesWritesAtOnce) {
    TempFolder dir;
    ProfileFile writer(dir.File("shared.ini"));
    // The reader is made before the first write and kept throughout, so contents cached when it
    // was made or at its first Read would fail one of the comparisons.
    ProfileFile reader(dir.File("shared.ini"));
    ASSERT_EQ(writer.Write("PostProcessor", "ToolFileUsed", "a.pst"), ProfileWriteStatus::Ok);
    EXPECT_EQ(reader.Read("PostProcessor", "ToolFileUsed"), "a.pst");
    ASSERT_EQ(writer.Write("PostProcessor", "ToolFileUsed", "b.pst"), ProfileWriteStatus::Ok);
    EXPECT_EQ(reader.Read("PostProcessor", "ToolFileUsed"), "b.pst");
}

TEST(ProfileFile, RemovesKeysAndWholeSections) {
    TempFolder dir;
    dir.Write("s.ini", kSample);
    ProfileFile file(dir.File("s.ini"));
    // The section goes with its header, its keys and the blank line that followed them.
    ASSERT_EQ(file.RemoveSection("options"), ProfileWriteStatus::Ok);
    // Removing the last key leaves the header in place, so the section is still listed by
    // SectionNames.
    ASSERT_EQ(file.RemoveKey("ToolPathBurn", "SCALE"), ProfileWriteStatus::Ok);
    EXPECT_EQ(dir.Read("s.ini"), "; suite settings\r\n[ToolPathBurn]\r\n");
    EXPECT_EQ(file.SectionNames(), std::vector<std::string>{"ToolPathBurn"});
}

TEST(ProfileFile, FindsTheFileWhateverTheCaseOfItsName) {
    TempFolder dir;
    dir.Write("Tolmara 2000.ini", "[A]\r\nk=1\r\n");
    ProfileFile file(dir.File("TOLMARA 2000.INI"));
    EXPECT_EQ(file.Read("A", "k"), "1");
    ASSERT_EQ(file.Write("A", "k", "2"), ProfileWriteStatus::Ok);
    // Read under the spelling on disk, this shows that the write changed the file found and did
    // not leave its result in a second one named in capitals.
    EXPECT_EQ(dir.Read("Tolmara 2000.ini"), "[A]\r\nk=2\r\n");
}

}  // namespace
