/*
 * Checks path lookup that ignores letter case, wildcard matching and the basic promises of the
 * atomic write, using files in a temporary folder. Lookups go element by element, so the spelling
 * on disk wins where an entry exists and the caller's spelling stays where none does. Expected
 * paths are built by appending to dir.Path(), which relies on it ending in a separator.
 */
#include "platform/file_lookup.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <sys/stat.h>

using namespace platform;
using platform::testing::TempFolder;

namespace {

TEST(FileLookup, ResolvesEachElementCaseInsensitively) {
    TempFolder dir;
    QDir().mkpath(QString::fromStdString(dir.Path() + "Burn Geometry"));
    dir.Write("Burn Geometry/Part.Geo", "x");
    EXPECT_TRUE(FileExists(dir.Path() + "BURN GEOMETRY/part.geo"));
    // A backslash separates elements just as a slash does.
    EXPECT_TRUE(FileExists(dir.Path() + "burn geometry\\PART.GEO"));
    EXPECT_EQ(ResolvePath(dir.Path() + "burn geometry/part.geo"), dir.Path() + "Burn Geometry/Part.Geo");
    // A new name keeps the caller's spelling inside the existing folder.
    EXPECT_EQ(ResolvePath(dir.Path() + "BURN GEOMETRY/New.geo"), dir.Path() + "Burn Geometry/New.geo");
    // A folder does not count as a file, even when its name is spelled exactly.
    EXPECT_FALSE(FileExists(dir.Path() + "Burn Geometry"));
    EXPECT_TRUE(FolderExists(dir.Path() + "burn geometry"));
}

TEST(FileLookup, TrailingSeparator) {
    EXPECT_EQ(WithTrailingSeparator("work"), "work/");
    EXPECT_EQ(WithTrailingSeparator("work/"), "work/");
    EXPECT_EQ(WithTrailingSeparator("C:\\work\\"), "C:\\work\\");
    // An empty path stays empty; adding a slash would turn it into the root folder.
    EXPECT_EQ(WithTrailingSeparator(""), "");
}

TEST(FileLookup, Wildcards) {
    // Letter case is ignored and $ is an ordinary character. For a*b*c against aXbYbZc, one star
    // has to take in a further b before the final c fits.
    struct { const char* pattern; const char* name; bool match; } cases[] = {
        {"*.CB$", "Chain1.cb$", true}, {"*.ln$", "a.ln$x", false}, {"$PATH*.pst", "$PATH12.PST", true},
        {"?.geo", "ab.geo", false}, {"*", "", true}, {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYbZ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    TempFolder dir;
    dir.Write("b.CB$", "");
    dir.Write("a.cb$", "");
    dir.Write("c.geo", "");
    EXPECT_EQ(ListFiles(dir.Path(), "*.CB$"), (std::vector<std::string>{"a.cb$", "b.CB$"}));
}

TEST(FileLookup, AtomicWriteReplacesOnlyWhenComplete) {
    TempFolder dir;
    dir.Write("f.txt", "old");
    // The length is given because the text holds a NUL, at which a plain C string would end.
    ASSERT_TRUE(WriteFileAtomically(dir.File("f.txt"), std::string("new\0bytes\xff", 10)));
    EXPECT_EQ(dir.Read("f.txt"), std::string("new\0bytes\xff", 10));
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.File("missing/f.txt"), "x", &error));
    EXPECT_FALSE(error.empty());
    ::chmod(dir.File("f.txt").c_str(), 0444);
    EXPECT_TRUE(IsReadOnly(dir.File("f.txt")));
    EXPECT_FALSE(WriteFileAtomically(dir.File("f.txt"), "lost"));
    EXPECT_EQ(dir.Read("f.txt").substr(0, 3), "new");
    EXPECT_TRUE(MakeWritable(dir.File("f.txt")));
    EXPECT_FALSE(IsReadOnly(dir.File("f.txt")));
    // Neither the successful write nor the refused ones left a second file.
    EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).size(), 1);
}

}  // namespace
