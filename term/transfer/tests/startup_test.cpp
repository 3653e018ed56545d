#include "term/transfer/startup.h"

#include "platform/testing/temp_folder.h"
#include "term/settings/tolterm_messages.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tolterm {
namespace {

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
    EXPECT_EQ(c.portOffset, 4);
    EXPECT_EQ(c.options.maxBuffer, 64);
    EXPECT_FALSE(c.options.fixedBuffer);
    EXPECT_FALSE(c.options.charBuffer);
    EXPECT_EQ(c.options.decodeMode, 64);
    EXPECT_EQ(warning, "klingon");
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
    ApplyToltermLanguage(temp.Path(), "Tolmara 2000", t);
    EXPECT_EQ(t[22], "Terminal");
    EXPECT_EQ(t[1], " Closed");
    EXPECT_EQ(t[5], "");
    EXPECT_EQ(t[6], "&Configuration");
    EXPECT_EQ(t[200], "Last");
    EXPECT_EQ(t[9], "&Receive File");
}

}  // namespace
}  // namespace tolterm
