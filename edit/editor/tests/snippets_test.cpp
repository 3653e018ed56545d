#include "edit/editor/snippets.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace toledit {
namespace {

using platform::testing::TempFolder;

TEST(Snippets, EveryLineEndsInCrLf) {
    TempFolder dir;
    struct Case {
        const char* name;
        std::string file, text;
    } cases[] = {
        {"crlf", "G0\r\nG1\r\n", "G0\r\nG1\r\n"},
        {"cr", "G0\rG1\r", "G0\r\nG1\r\n"},
        {"lf", "G0\nG1\n", "G0\r\nG1\r\n"},
        {"no final line end", "G0\r\nM30", "G0\r\nM30\r\n"},
        {"empty line kept", "G0\r\n\r\nG1\r\n", "G0\r\n\r\nG1\r\n"},
        {"empty file", "", ""},
        {"bytes kept", std::string("\0\xF8\xFF\r\n", 5), std::string("\0\xF8\xFF\r\n", 5)},
    };
    for (const Case& c : cases) {
        dir.Write("S.TXT", c.file);
        std::string text = "old";
        ASSERT_TRUE(ReadSnippetText(dir.File("S.TXT"), &text)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    std::string text;
    EXPECT_FALSE(ReadSnippetText(dir.File("NONE.TXT"), &text));
}

TEST(Snippets, MenuTakes28ThenMoreUpTo59) {
    TempFolder dir;
    EXPECT_TRUE(ListSnippets(dir.Path()).empty()) << "no Insert folder";
    std::filesystem::create_directories(dir.File("Insert"));
    for (int n = 1; n <= 61; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "S%02d.TXT", n);
        dir.Write(std::string("Insert/") + name, "G0\r\n");
    }
    const std::vector<std::string> listed = ListSnippets(dir.Path());
    ASSERT_EQ(listed.size(), 60u);
    EXPECT_EQ(listed.front(), "S01.TXT");
    struct Case {
        size_t files, main, more;
    } cases[] = {{0, 0, 0}, {28, 28, 0}, {29, 28, 1}, {59, 28, 31}, {60, 28, 31}};
    for (const Case& c : cases) {
        SnippetMenu menu = LayoutSnippetMenu({listed.begin(), listed.begin() + c.files});
        EXPECT_EQ(menu.main.size(), c.main) << c.files;
        EXPECT_EQ(menu.more.size(), c.more) << c.files;
        if (c.more) EXPECT_EQ(menu.more.front(), "S29.TXT");
    }
}

}  // namespace
}  // namespace toledit
