/*
 * Checks the start-up steps one at a time: the command line, the communications keys, the language
 * file, the port probe, the hiding of empty menu entries and the program folders. Each step is
 * called directly, with temporary folders and a fake serial port in place of an installation and
 * real hardware. The tests share no state, and where one runs a table of cases, SCOPED_TRACE names
 * the row that failed.
 */
#include "term/transfer/startup.h"

#include "platform/serial/fake_serial_port.h"
#include "platform/testing/temp_folder.h"
#include "term/settings/tolterm_messages.h"

#include "platform/file_lookup.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tolterm {
namespace {

// The line comes out in upper case with the recognised switches cut out, but the blanks beside
// them stay: "/DevelOpment x.nc" leaves " X.NC", while the file name is stored without the blank.
// /S takes the whole rest of the line, so in "/s fanuc /D2" the /D2 becomes part of the setting
// name.
TEST(Startup, CommandLine) {
    struct Case {
        std::string args, commandLine, lastFile, setting;
        bool development, manyPorts, hasSetting;
    } cases[] = {
        {"c:\\nc\\o1.nc", "C:\\NC\\O1.NC", "C:\\NC\\O1.NC", "", false, false, false},
        {"/DevelOpment x.nc", " X.NC", "X.NC", "", true, false, false},
        // Any other spelling stays, and its "/D" keeps the line from being a file name.
        {"/development", "/DEVELOPMENT", "", "", false, false, false},
        {"/16ports /s fanuc /D2", " ", "", "FANUC /D2", false, true, true},
        {"/D2 /S c:\\x\\Heid.SET", "/D2 ", "", "C:\\X\\HEID.SET", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        StartupCommand r = ParseCommandLine(c.args);
        EXPECT_EQ(r.commandLine, c.commandLine);
        EXPECT_EQ(r.lastFileName, c.lastFile);
        EXPECT_EQ(r.settingName, c.setting);
        EXPECT_EQ(r.development, c.development);
        EXPECT_EQ(r.manyPorts, c.manyPorts);
        EXPECT_EQ(r.hasSetting, c.hasSetting);
    }
    // The folder is dropped and the name ends at its first dot, so HEID.V2.SET gives HEID. An
    // empty setting name takes the fallback.
    EXPECT_EQ(ConfigurationName("C:\\X\\HEID.V2.SET", "Default"), "HEID");
    EXPECT_EQ(ConfigurationName("", "Default"), "Default");
}

TEST(Startup, CommunicationsKeys) {
    platform::testing::TempFolder temp;
    std::ofstream(temp.File("t.INI")) << "[Communications]\r\nBasePort=5\r\nMaxBuffer=64\r\nFixedBuffer=maybe\r\n"
                                         "CharBuffer=False\r\nDecodeStyle=Klingon\r\n";
    suite::SuiteIni ini(temp.File("t.INI"));
    std::string warning;
    CommSettings c = ReadCommSettings(ini, &warning);
    // BasePort counts from 1 and the offset from 0, so 5 becomes 4.
    EXPECT_EQ(c.portOffset, 4);
    EXPECT_EQ(c.options.maxBuffer, 64);
    EXPECT_FALSE(c.options.fixedBuffer);
    EXPECT_FALSE(c.options.charBuffer);
    // "Klingon" is no known style, so the mode falls back to 64 and the warning receives the name
    // in lower case. The equal MaxBuffer value is unrelated.
    EXPECT_EQ(c.options.decodeMode, 64);
    EXPECT_EQ(warning, "klingon");
    // The file written above has none of these three keys, so what is read back are the defaults
    // that ReadCommSettings put into the ini.
    EXPECT_EQ(ini.ReadIni("Communications", "AsciiNull"), "248");
    EXPECT_EQ(ini.ReadIni("Communications", "PortOpen"), "0");
    EXPECT_EQ(ini.ReadIni("Communications", "HideStatus"), "0");
}

TEST(Startup, LanguageFileFromTheProgramFolder) {
    platform::testing::TempFolder temp;
    std::ofstream(temp.File("Tolmara 2000.RC")) << "2522 \"Terminal\"\r\n2501 no quote\r\n2505 \"\"\r\n"
                                                   "2506 \"\r\n2700 \"Last\"\r\n2701 \"x\"\r\n2509 \"late\"\r\n";
    suite::MessageTable t(0, 200);
    term::LoadMessageTable(t);
    // An id fills the entry 2500 below it: 2522 goes to 22 and 2700 to 200. A line with no quote,
    // or with one quote and nothing behind it, keeps the built-in text, so the table has to be
    // loaded first; a quoted empty text does replace it. The 2509 line comes after 2700 and 2701
    // and no longer counts.
    ApplyToltermLanguage(temp.Path(), "Tolmara 2000", t);
    EXPECT_EQ(t[22], "Terminal");
    EXPECT_EQ(t[1], " Closed");
    EXPECT_EQ(t[5], "");
    EXPECT_EQ(t[6], "&Configuration");
    EXPECT_EQ(t[200], "Last");
    EXPECT_EQ(t[9], "&Receive File");
}

TEST(Startup, PortProbe) {
    const std::vector<int> sixteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::vector<int> fifteen = sixteen;
    // Index 5 holds port 6, the one the fake port lacks.
    fifteen.erase(fifteen.begin() + 5);
    struct Case {
        const char* what;
        bool manyPorts;
        int offset;
        std::vector<int> tried;   // the port set while each label showed
        std::vector<int> listed;  // what the probe returns for the port list
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // BasePort 5: ports 5 to 8 are tried while the label counts 1 to 4; nothing is kept.
        {"four ports from 5", false, 4, {5, 6, 7, 8}, {}, {"Com:1", "Com:2", "Com:3", "Com:4", ""}},
        {"sixteen ports", true, 0, sixteen, fifteen, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::VirtualClock clock;
        platform::FakeSerialPort port(clock);
        port.missingPorts = {6};
        std::vector<int> tried;
        std::vector<std::string> shown;
        // The port number is already set when the callback runs, so CommPort() tells which port a
        // label stands for. The closing empty text belongs to no port and is kept out of the list.
        std::vector<int> listed = ProbePorts(port, c.manyPorts, c.offset, [&](const std::string& text) {
            shown.push_back(text);
            if (!text.empty()) tried.push_back(port.CommPort());
        });
        if (!c.shown.empty()) EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(shown.back(), "") << "the label is emptied at the end";
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(listed, c.listed);
        // Both ranges include the missing port, so 4 tries give 3 opens and 16 give 15.
        EXPECT_EQ(port.Opens(), static_cast<int>(c.tried.size()) - 1) << "port 6 does not open";
        EXPECT_FALSE(port.PortOpen());
    }
}

// An empty caption hides its entry and a separator directly after it. With "", "-", "-", "&Help"
// the first two go, and the second separator stays because it follows another separator.
TEST(Startup, HideMenusWalk) {
    struct Case {
        const char* what;
        std::vector<std::string> captions;
        std::vector<bool> visible;
    };
    const Case cases[] = {
        {"nothing empty", {"&File", "&Send", "-", "E&xit"}, {true, true, true, true}},
        {"an empty item takes the separator after it", {"&Send", "", "-", "&Port Open"}, {true, false, false, true}},
        {"a separator before an empty item stays", {"&Send", "-", "", "E&xit"}, {true, true, false, true}},
        {"only the first of two separators goes", {"", "-", "-", "&Help"}, {false, false, true, true}},
        {"an empty menu title", {"", "&Contents", "&About"}, {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MenuEntry> entries;
        for (const std::string& caption : c.captions) entries.push_back({caption, true});
        HideEmptyMenuEntries(entries);
        std::vector<bool> visible;
        for (const MenuEntry& e : entries) visible.push_back(e.visible);
        EXPECT_EQ(visible, c.visible);
    }
    // An entry that is already hidden keeps its state when its caption is not empty.
    std::vector<MenuEntry> recent = {{"Fanuc", false}, {"-", true}};
    // The walk goes by captions: "Fanuc" is hidden but not empty, so the separator after it stays
    // visible.
    HideEmptyMenuEntries(recent);
    EXPECT_FALSE(recent[0].visible);
    EXPECT_TRUE(recent[1].visible);
}

}  // namespace
}  // namespace tolterm

namespace tolterm {
namespace {

TEST(Startup, ProgramFoldersOfTheShippedSetting) {
    platform::testing::TempFolder fresh;
    EXPECT_TRUE(EnsureProgramFolders(fresh.Path()));
    EXPECT_TRUE(platform::FolderExists(fresh.Path() + "NC/IN"));
    // An installation that has the folder in another letter case keeps it.
    platform::testing::TempFolder old;
    std::filesystem::create_directory(old.Path() + "nc");
    EXPECT_TRUE(EnsureProgramFolders(old.Path()));
    EXPECT_TRUE(std::filesystem::is_directory(old.Path() + "nc/IN"));
    // This needs a file system that tells letter case apart, where "nc" and "NC" are two folders.
    EXPECT_FALSE(std::filesystem::exists(old.Path() + "NC"));
}

}  // namespace
}  // namespace tolterm
