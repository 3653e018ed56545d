#include "platform/profile_file.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::ProfileFile;
using platform::ProfileWriteStatus;
using platform::testing::TempFolder;

namespace {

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
        bool found = false;
        std::string v = file.Read(c.section, c.key, "dflt", 255, &found);
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(found, c.found);
        if (std::string(c.key) == "Empty") EXPECT_EQ(v, "");
        else EXPECT_EQ(v, c.expected);
    }
}

TEST(ProfileFile, MissingFileReadsDefaultsAndWriteCreatesIt) {
    TempFolder dir;
    ProfileFile file(dir.File("new.ini"));
    EXPECT_EQ(file.Read("A", "k", "d"), "d");
    EXPECT_EQ(file.Write("A", "k", "v"), ProfileWriteStatus::Ok);
    EXPECT_EQ(dir.Read("new.ini"), "[A]\r\nk=v\r\n");
}

TEST(ProfileFile, WriteKeepsCommentsOrderAndLineEnds) {
    TempFolder dir;
    dir.Write("s.ini", kSample);
    ProfileFile file(dir.File("s.ini"));
    ASSERT_EQ(file.Write("options", "FONTNAME", "Courier"), ProfileWriteStatus::Ok);
    ASSERT_EQ(file.Write("Options", "NewKey", "1"), ProfileWriteStatus::Ok);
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
    EXPECT_EQ(file.Write("A", "other", "two\r\nlines"), ProfileWriteStatus::BadText);
    EXPECT_EQ(dir.Read("s.ini"), before);
    EXPECT_EQ(file.Write("A", "ok", std::string(255, 'y')), ProfileWriteStatus::Ok);
    EXPECT_EQ(file.Read("A", "ok"), std::string(255, 'y'));
}

TEST(ProfileFile, ReadOnlyFileIsNotChanged) {
    TempFolder dir;
    dir.Write("ro.ini", "[A]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(dir.File("ro.ini").c_str(), 0444), 0);
    ProfileFile file(dir.File("ro.ini"));
    EXPECT_EQ(file.Write("A", "k", "2"), ProfileWriteStatus::WriteFailed);
    EXPECT_EQ(file.Read("A", "k"), "1");
}

TEST(ProfileFile, SecondInstanceSeesWritesAtOnce) {
    TempFolder dir;
    ProfileFile writer(dir.File("shared.ini"));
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
    ASSERT_EQ(file.RemoveSection("options"), ProfileWriteStatus::Ok);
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
    EXPECT_EQ(dir.Read("Tolmara 2000.ini"), "[A]\r\nk=2\r\n");
}

}  // namespace
