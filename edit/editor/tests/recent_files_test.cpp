#include "edit/editor/recent_files.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

namespace toledit {
namespace {

using platform::testing::TempFolder;

RecentList List(std::initializer_list<const char*> entries) {
    RecentList list;
    size_t i = 0;
    for (const char* e : entries) list[i++] = e ? std::optional<std::string>(e) : std::nullopt;
    return list;
}

TEST(RecentFiles, PushesNewestFirstAndDropsTheFifth) {
    TempFolder dir;
    dir.Write("T.INI", "");
    suite::SuiteIni ini(dir.File("T.INI"));
    EXPECT_EQ(ReadRecentFiles(ini), List({nullptr, nullptr, nullptr, nullptr}));
    for (const char* p : {"a.nc", "b.nc", "c.nc", "d.nc"}) WriteRecentFiles(ini, p);
    EXPECT_EQ(ReadRecentFiles(ini), List({"d.nc", "c.nc", "b.nc", "a.nc"}));
    WriteRecentFiles(ini, "e.nc");
    EXPECT_EQ(ReadRecentFiles(ini), List({"e.nc", "d.nc", "c.nc", "b.nc"}));
    EXPECT_TRUE(IsRecentFile(ReadRecentFiles(ini), "c.nc"));
    EXPECT_FALSE(IsRecentFile(ReadRecentFiles(ini), "C.NC")) << "the comparison is exact";
}

TEST(RecentFiles, GapsAndNotUsedValues) {
    struct Case {
        const char* name;
        const char* ini;
        RecentList before, after;
    } cases[] = {
        {"a gap keeps the entry below it",
         "[Recent Files]\r\nRecentFile1=one\r\nRecentFile3=three\r\n",
         List({"one", nullptr, "three", nullptr}), List({"new", "one", "three", "three"})},
        {"Not Used and empty values are no entries",
         "[Recent Files]\r\nRecentFile1=Not Used\r\nRecentFile2=\r\nRecentFile3=Not Used at all\r\n",
         List({nullptr, nullptr, nullptr, nullptr}), List({"new", "", "Not Used at all", nullptr})},
        {"not used in another case is an entry",
         "[Recent Files]\r\nRecentFile1=not used\r\n",
         List({"not used", nullptr, nullptr, nullptr}), List({"new", "not used", nullptr, nullptr})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        dir.Write("T.INI", c.ini);
        suite::SuiteIni ini(dir.File("T.INI"));
        EXPECT_EQ(ReadRecentFiles(ini), c.before);
        WriteRecentFiles(ini, "new");
        RecentList raw;
        for (int i = 1; i <= RecentFileCount; ++i) {
            bool present = false;
            std::string v = ini.File().Read("Recent Files", "RecentFile" + std::to_string(i), "", 255, &present);
            raw[static_cast<size_t>(i - 1)] = present ? std::optional<std::string>(v) : std::nullopt;
        }
        EXPECT_EQ(raw, c.after);
    }
}

}  // namespace
}  // namespace toledit
