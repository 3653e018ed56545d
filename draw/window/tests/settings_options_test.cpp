// The settings dialog's keys: each control shows its key's stored value and writes it back to
// the same key, including the boxes whose meaning is inverted.
#include "draw/window/settings_options.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

using namespace draw;
using platform::testing::TempFolder;

namespace {

// The user name Bob is what ends section names such as OptionsBob and ToolPathBurnBob in the cases
// below. Keep=1 belongs to no control; it is there to show at the end that writing options leaves
// foreign keys alone.
struct OptionsFile : ::testing::Test {
    TempFolder dir;
    ToldrawState s;
    OptionsFile() {
        dir.Write("T.INI", "[Options]\r\nKeep=1\r\n");
        s.Ini = suite::SuiteIni(dir.File("T.INI"));
        s.UserName = "Bob";
    }
};

}  // namespace

TEST_F(OptionsFile, EachControlReadsAndWritesItsKey) {
    // Each row gives the text in the settings file and the text its control must show. Two boxes
    // are inverted: SuppressHeader=0 shows chkOptions12 as "1", and AxisDirection=1 shows
    // chkOptions4 as "0".
    struct Case { const char* section; const char* key; const char* control; const char* stored; const char* shown; } cases[] = {
        {"OptionsBob", "PointerFinger", "chkOptions5", "1", "1"},
        {"OptionsBob", "PointerFinger", "chkOptions5", "0", "0"},
        {"Options", "SuppressHeader", "chkOptions12", "0", "1"},
        {"Options", "SuppressHeader", "chkOptions12", "1", "0"},
        {"ToolPathBurnBob", "GeometryDirectory", "txtPath6", "Bob Geo", "Bob Geo"},
        {"ToolPathBurnBob", "ToolPathDirectory", "txtPath7", "/cnc/paths", "/cnc/paths"},
        {"ToolPathMillBob", "GeometryDirectory", "txtPath0", "Mill Geo", "Mill Geo"},
        {"ToolPathTurnBob", "ToolPathDirectory", "txtPath3", "Turn TP", "Turn TP"},
        {"ToolPathWireBob", "GeometryDirectory", "txtPath5", "Wire Geo", "Wire Geo"},
        {"ToolPathMillBob", "AllowTools", "chkOptions6", "0", "0"},
        {"ToolPathTurnBob", "AllowTools", "chkOptions2", "1", "1"},
        {"ToolPathMillBob", "DrawDelay", "txtMillDelay", "25", "25"},
        {"ToolPathTurnBob", "DrawDelay", "txtTurnDelay", "30", "30"},
        {"ToolPathTurnBob", "PitchMultiplier", "txtPitchMultiplier", "1.5", "1.5"},
        {"ToolPathWireBob", "DrawDelay", "txtWireDelay", "35", "35"},
        {"ToolPathBurnBob", "DrawDelay", "txtBurnDelay", "40", "40"},
        {"ToolPathTurnBob", "DiameterInput", "chkOptions3", "1", "1"},
        {"ToolPathTurnBob", "AxisDirection", "chkOptions4", "1", "0"},
        {"ToolPathTurnBob", "AxisDirection", "chkOptions4", "0", "1"},
        {"ToolPathWireBob", "AutoLayerSelection", "chkOptions7", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.stored);
        // A result of 0 from WriteIni counts as a failed write, and the test stops there because
        // the later checks would read a stale value.
        ASSERT_NE(s.Ini.WriteIni(c.section, c.key, c.stored), 0);
        EXPECT_EQ(ReadOptions(s)[c.control], c.shown);
        // Written back unchanged, then with the opposite value for boxes.
        ASSERT_NE(s.Ini.WriteIni(c.section, c.key, "scratch"), 0);
        // The key holds "scratch" at this point, so the stored value can only return through
        // WriteOptions. For an inverted box this also proves the way back: a shown "1" must be
        // stored as "0".
        EXPECT_TRUE(WriteOptions(s, {{c.control, c.shown}}));
        EXPECT_EQ(s.Ini.ReadIni(c.section, c.key), c.stored);
    }
    EXPECT_EQ(s.Ini.ReadIni("Options", "Keep"), "1");
}

TEST_F(OptionsFile, MissingKeysShowTheirDefaults) {
    // The file holds only Keep=1 here, so each value shown comes from a default. Truth values and
    // numbers differ when missing: AllowTools shows "1", while PointerFinger shows "0".
    const OptionValues v = ReadOptions(s);
    struct Case { const char* control; const char* shown; } cases[] = {
        {"chkOptions12", "0"},  // no SuppressHeader: the header is not written
        {"chkOptions6", "1"},   // a missing truth value counts as true
        {"chkOptions7", "1"},
        {"chkOptions5", "0"},   // a missing number counts as 0
        {"chkOptions3", "0"},
        {"chkOptions4", "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(v.at(c.control), c.shown) << c.control;
    // Folders the user has not set: the technology's folder under the program folder, not
    // the folders in use (another user's, right after a new user's login).
    s.ProgramFolder = "/opt/tolmara/";
    s.GeometryFolder = "/cnc/anna";
    const OptionValues folders = ReadOptions(s);
    // ProgramFolder already ends in a separator, so the folder name is appended directly.
    EXPECT_EQ(folders.at("txtPath6"), s.ProgramFolder + "Burn Geometry");
    EXPECT_EQ(folders.at("txtPath7"), s.ProgramFolder + "Burn Toolpath");
    EXPECT_EQ(folders.at("txtPath0"), s.ProgramFolder + "Mill Geometry");
}

// Some boxes show the options in use, not the file: no BarLeft or LineStyle key exists here, yet
// the boxes follow s.Settings.
TEST_F(OptionsFile, RunningOptionsFollowTheBoxes) {
    s.Settings.BarLeft = true;
    s.Settings.LineStyle = false;
    OptionValues v = ReadOptions(s);
    EXPECT_EQ(v["chkOptions0"], "1");
    EXPECT_EQ(v["chkOptions9"], "0");
    v["chkOptions9"] = "1";
    v["chkOptions8"] = "1";
    v["chkOptions10"] = "0";
    v["txtBurnDelay"] = "3";
    // WriteOptions gets the full set of controls this time and has to update both sides, the
    // running settings and the file. The two may differ on purpose: a typed delay of "3" runs as
    // 10 but is stored as "3".
    EXPECT_TRUE(WriteOptions(s, v));
    EXPECT_TRUE(s.Settings.LineStyle);
    EXPECT_EQ(s.Ini.ReadIni("OptionsBob", "LineStyle"), "1");
    EXPECT_TRUE(s.Settings.AutoLayerSelection);
    EXPECT_EQ(s.Ini.ReadIni("ToolPathBurnBob", "AutoLayerSelection"), "1");
    EXPECT_EQ(s.Settings.FeedPoints, 0);
    EXPECT_EQ(s.Ini.ReadIni("ToolPathBurnBob", "FeedPoints"), "0");
    EXPECT_EQ(s.Settings.DrawDelay, 10) << "at least 10 ms";
    EXPECT_EQ(s.Ini.ReadIni("ToolPathBurnBob", "DrawDelay"), "3") << "the text as typed";
}
