// Start-up: the stored properties as they read, the port settings handed to the port and
// the check points that stop start-up, the code tables and the profile menu.
#include "rig.h"

#include "edit/tools/tape_code.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tolcom {
namespace {

using testing::Rig;

// Each case gets a fresh rig and calls ReadStoredOptions directly, so neither an earlier case nor
// start-up can colour the result. A missing key and an empty one are different inputs: MaxBuffer
// gives 40 when missing but 0 when empty, Binary gives 1 and 0, while Control gives "Default" for
// both.
TEST(StoredProperties, ValuesReadAsTheyAreStored) {
    // Numbers are taken from the front of the text, so "64 bytes" reads as 64 and "lots" as 0. A
    // number that is too large, such as 40000, also becomes 0 instead of being cut down to a
    // limit. For switches, "TRUE" and "-1" mean on; "0" and a word like "maybe" mean off.
    struct Case {
        const char* key;
        const char* stored;  // nullptr: the key is missing
        std::function<bool(const TerminalProperties&)> holds;
    } cases[] = {
        {"MaxBuffer", nullptr, [](auto& p) { return p.MaxBuffer == 40; }},
        {"MaxBuffer", "64 bytes", [](auto& p) { return p.MaxBuffer == 64; }},
        {"MaxBuffer", "", [](auto& p) { return p.MaxBuffer == 0; }},
        {"MaxBuffer", "lots", [](auto& p) { return p.MaxBuffer == 0; }},
        {"MaxBuffer", "40000", [](auto& p) { return p.MaxBuffer == 0; }},
        {"Binary", nullptr, [](auto& p) { return p.Binary == 1; }},
        {"Binary", "", [](auto& p) { return p.Binary == 0; }},
        {"Binary", "0", [](auto& p) { return p.Binary == 0; }},
        {"Control", nullptr, [](auto& p) { return p.Control == "Default"; }},
        {"Control", "", [](auto& p) { return p.Control == "Default"; }},
        {"Control", "Fanuc", [](auto& p) { return p.Control == "Fanuc"; }},
        {"Echo", "TRUE", [](auto& p) { return p.Echo; }},
        {"Echo", "-1", [](auto& p) { return p.Echo; }},
        {"Echo", "0", [](auto& p) { return !p.Echo; }},
        {"Echo", "maybe", [](auto& p) { return !p.Echo; }},
        {"Hex", "True", [](auto& p) { return p.Hex && !p.Decimal; }},
    };
    for (const Case& c : cases) {
        Rig rig;
        // A null value must not be written at all, since even an empty string would make the key
        // present and change the expected default.
        if (c.stored) rig.store->Write("Properties", c.key, c.stored);
        TerminalProperties props;
        ReadStoredOptions(*rig.store, props);
        EXPECT_TRUE(c.holds(props)) << c.key << " = " << (c.stored ? c.stored : "(missing)");
    }
}

TEST(Startup, FirstStartKeepsThePortsOwnSettingsAndOpensIt) {
    Rig rig;
    // An empty file will do, because the menu is expected to show only the file's name without its
    // extension.
    rig.folder.Write("Fanuc.tsd", "");
    rig.Start();
    Tolcom& com = *rig.com;
    EXPECT_EQ(com.window.caption, "Tolmara Terminal v2.04");
    EXPECT_EQ(com.window.fileLabel, "Terminal Mode");
    EXPECT_TRUE(rig.port.PortOpen());
    EXPECT_TRUE(com.window.lampOpen && com.window.portChecked);
    EXPECT_TRUE(com.window.enabled["mnuSendText"] && com.window.enabled["TransmitTextFile"]);
    // Nothing is stored, so 9600,n,8,1 and Com1 are what the port already had.
    EXPECT_EQ(com.window.settingsPanel, "Settings: 9600,n,8,1 - Default - Com1");
    EXPECT_EQ(com.props.MaxBuffer, 40);
    EXPECT_EQ(com.props.Binary, 1);
    // The port's input mode follows the Binary property, which is 1 when nothing is stored.
    EXPECT_EQ(rig.port.InputMode(), 1);
    EXPECT_EQ(com.window.profileMenu, std::vector<std::string>{"Fanuc"});
    EXPECT_TRUE(rig.ui.messages.empty());
    // Start-up stores nothing.
    EXPECT_EQ(rig.Stored("Settings"), "<missing>");
}

// Every stored value differs from what a first start shows, so a setting that was dropped on the
// way could not pass by matching a default.
TEST(Startup, StoredPortSettingsReachThePort) {
    Rig rig;
    rig.store->Write("Properties", "Settings", "4800,e,7,2");
    rig.store->Write("Properties", "CommPort", "3");
    rig.store->Write("Properties", "Handshaking", "1");
    rig.Start();
    EXPECT_EQ(rig.port.Settings(), "4800,e,7,2");
    EXPECT_EQ(rig.port.CommPort(), 3);
    EXPECT_EQ(rig.port.Handshaking(), 1);
    EXPECT_EQ(rig.com->window.settingsPanel, "Settings: 4800,e,7,2 - Default - Com3");
}

// A value the port refuses does not end start-up at once; the failure counts only at the next
// check point. With port "0" alone, start-up runs through on port 1, but the same "0" followed by
// a stored handshaking stops, even where that handshaking is "0".
TEST(Startup, RefusedStoredValuesStopAtTheirCheckPoint) {
    struct Case {
        const char* settings;
        const char* commPort;
        const char* handshaking;
        bool stops;
        // The port number expected afterwards. It is 1 in each case, since a refused number leaves
        // the port where it was.
        int port;
    } cases[] = {
        {"9600,x,8,1", nullptr, nullptr, true, 1},
        {nullptr, "0", "0", true, 1},
        {nullptr, "COM2", "1", true, 1},
        {nullptr, "0", nullptr, false, 1},  // no check point after the port: start-up goes on
        {nullptr, nullptr, "9", true, 1},
    };
    for (const Case& c : cases) {
        Rig rig;
        if (c.settings) rig.store->Write("Properties", "Settings", c.settings);
        if (c.commPort) rig.store->Write("Properties", "CommPort", c.commPort);
        if (c.handshaking) rig.store->Write("Properties", "Handshaking", c.handshaking);
        // Echo serves as a marker for how far start-up got: it is still off when start-up stopped
        // before taking over the options, and on when it went through.
        rig.store->Write("Properties", "Echo", "True");
        rig.Start();
        const Tolcom& com = *rig.com;
        SCOPED_TRACE(std::string(c.settings ? c.settings : "") + "|" + (c.commPort ? c.commPort : "") + "|" +
                     (c.handshaking ? c.handshaking : ""));
        EXPECT_EQ(rig.port.CommPort(), c.port);
        if (c.stops) {
            // This has to be an ASSERT, because the lines below index the first message and would
            // read past an empty list.
            ASSERT_EQ(rig.ui.messages.size(), 1u);
            EXPECT_EQ(rig.ui.messages[0].icon, platform::MsgIcon::Exclamation);
            EXPECT_EQ(rig.ui.messages[0].title, "Tolmara Terminal");
            // The caption without a version and the empty file label show that start-up stopped
            // before it dressed the window.
            EXPECT_EQ(com.window.caption, "Terminal");
            EXPECT_EQ(com.window.fileLabel, "");
            EXPECT_FALSE(rig.port.PortOpen());
            EXPECT_FALSE(com.props.Echo);
        } else {
            EXPECT_TRUE(rig.ui.messages.empty());
            EXPECT_TRUE(rig.port.PortOpen());
            EXPECT_TRUE(com.props.Echo);
        }
    }
}

TEST(Startup, SecondCopyHasItsOwnTitleAndStore) {
    Rig rig;
    // The port has to be marked missing before Start, which is when it is opened. The failed
    // opening brings no message, and the label still says "Terminal Mode" although the port is
    // closed.
    rig.port.missingPorts.insert(1);  // the first copy holds the port
    rig.Start(true);
    EXPECT_EQ(rig.com->title, "Tolmara Terminal 2");
    EXPECT_EQ(rig.com->window.caption, "Tolmara Terminal 2 v2.04");
    EXPECT_FALSE(rig.port.PortOpen());
    EXPECT_EQ(rig.com->window.fileLabel, "Terminal Mode");
    EXPECT_TRUE(rig.ui.messages.empty());
    // The two copies must not share an input log, or each would write into the other's.
    EXPECT_NE(rig.com->InputLogPath(), rig.folder.File("LogInput.$$$"));
}

// A failed table turns translation off in the running program only; the stored AscEia keeps its
// "True", so the next start tries again. The tables are written under names in other letter case
// than the messages use, so the lookup has to ignore case.
TEST(Startup, MissingOrDamagedTablesSwitchTranslationOff) {
    struct Case {
        bool ascEia, eiaAsc;
        const char* says;
        // The outcome for the menu depends on which table fails: without Asc-Eia it stays empty
        // although a profile exists, without Eia-Asc it is filled.
        bool menuFilled;
    } cases[] = {
        {false, true, "/Asc-Eia.tbl not found!", false},
        {true, false, "/Eia-Asc.tbl not found!", true},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.store->Write("Properties", "AscEia", "True");
        if (c.ascEia) rig.WriteTable("asc-eia.tbl", 1);
        if (c.eiaAsc) rig.WriteTable("EIA-ASC.TBL", 2);
        rig.folder.Write("Fanuc.tsd", "");
        rig.Start();
        ASSERT_EQ(rig.ui.messages.size(), 1u) << c.says;
        EXPECT_EQ(rig.ui.messages[0].title, "Conversion Failure");
        EXPECT_EQ(rig.ui.messages[0].icon, platform::MsgIcon::Critical);
        EXPECT_NE(rig.ui.messages[0].text.find(c.says), std::string::npos) << rig.ui.messages[0].text;
        EXPECT_FALSE(rig.com->props.AscEia);
        EXPECT_EQ(rig.Stored("AscEia"), "True");
        EXPECT_EQ(rig.com->window.profileMenu.empty(), !c.menuFilled);
    }
    // A table cut short is reported and never half-used.
    Rig rig;
    rig.store->Write("Properties", "AscEia", "True");
    rig.folder.Write("Asc-Eia.tbl", "1\r\n2\r\n3\r\n");
    rig.WriteTable("Eia-Asc.tbl", 2);
    rig.Start();
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_NE(rig.ui.messages[0].text.find("holds 3 codes"), std::string::npos);
    EXPECT_FALSE(rig.com->props.AscEia);
    // The second line of the short file holds 2, so a 0 here proves that the codes read before the
    // shortage was noticed did not reach the table.
    EXPECT_EQ(rig.com->tables.AscEiaTable[1], 0);
}

TEST(Startup, TheInstalledTapeTablesAreToleditsBuiltInOnes) {
    auto shipped = [](const std::string& name) {
        // Binary mode keeps the line ends exactly as they are on disk, so the copy put in the
        // rig's folder has the same bytes as the installed file.
        std::ifstream in(std::string(TOLMARA_DIST_DIR) + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Toledit reads them one code a line, so the shipped files keep that layout.
    std::string error;
    EXPECT_EQ(edit_tools::LoadCodeTable(std::string(TOLMARA_DIST_DIR) + "/", edit_tools::AsciiToEiaFileName, {}, &error),
              edit_tools::AsciiToEiaTable());
    EXPECT_EQ(edit_tools::LoadCodeTable(std::string(TOLMARA_DIST_DIR) + "/", edit_tools::EiaToAsciiFileName, {}, &error),
              edit_tools::EiaToAsciiTable());
    EXPECT_EQ(error, "");

    // The same codes sixteen to a line, separated by commas, read the same in Tolcom.
    auto commaRows = [](const term::XlatTable& t) {
        std::string text;
        // A line ends after entries 15, 31 and so on up to 255; the other entries are followed by
        // a comma, so the text never ends in a stray separator.
        for (int k = 0; k < 256; ++k) text += std::to_string(t[static_cast<size_t>(k)]) + (k % 16 == 15 ? "\r\n" : ",");
        return text;
    };
    struct Case {
        const char* what;
        std::string ascEia, eiaAsc;
    } cases[] = {
        {"as installed", shipped(edit_tools::AsciiToEiaFileName), shipped(edit_tools::EiaToAsciiFileName)},
        {"in rows", commaRows(edit_tools::AsciiToEiaTable()), commaRows(edit_tools::EiaToAsciiTable())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.store->Write("Properties", "AscEia", "True");
        rig.folder.Write("asc-eia.tbl", c.ascEia);
        rig.folder.Write("eia-asc.tbl", c.eiaAsc);
        rig.Start();
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(rig.MessageTexts().empty()) << rig.MessageTexts().front();
        EXPECT_TRUE(rig.com->props.AscEia);
        EXPECT_EQ(rig.com->tables.AscEiaTable, edit_tools::AsciiToEiaTable());
        EXPECT_EQ(rig.com->tables.EiaAscTable, edit_tools::EiaToAsciiTable());
    }
}

// The shifts make the two tables undo each other: entry 65 of the first is 66, and entry 66 of the
// second is (66 + 255) mod 256 = 65. Mixed-up tables would give 64 and 67 instead. The stored "1"
// counts as on, like "True".
TEST(Startup, BothTablesAreReadWhenTranslationIsOn) {
    Rig rig;
    rig.store->Write("Properties", "AscEia", "1");
    rig.WriteTable("Asc-Eia.tbl", 1);
    rig.WriteTable("Eia-Asc.tbl", 255);
    rig.Start();
    EXPECT_TRUE(rig.com->props.AscEia);
    EXPECT_EQ(rig.com->tables.AscEiaTable[65], 66);
    EXPECT_EQ(rig.com->tables.EiaAscTable[66], 65);
}

TEST(Startup, ProfileMenuTakesTheFirstFifteen) {
    Rig rig;
    // The leading zero makes the order by name the same as the order by number; without it P10
    // would come before P2. Twenty files against a limit of fifteen leave P00 to P14.
    for (int n = 0; n < 20; ++n) rig.folder.Write("P" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".tsd", "");
    // The default profile must not push P00 from the first place, whichever letter case its
    // extension has.
    rig.folder.Write("default.TSD", "");
    rig.Start();
    ASSERT_EQ(rig.com->window.profileMenu.size(), 15u);
    EXPECT_EQ(rig.com->window.profileMenu.front(), "P00");
    EXPECT_EQ(rig.com->window.profileMenu.back(), "P14");
}

TEST(ConnectClock, CountsWithinOneDay) {
    // 725 seconds are 12 minutes and 5 seconds. The hours start again after a day: 90000 seconds
    // less 86400 leave 3600, which reads as one hour. The trailing space belongs to the text.
    EXPECT_EQ(ConnectTimeText(12 * 60 + 5), "00:12:05 ");
    EXPECT_EQ(ConnectTimeText(25 * 3600), "01:00:00 ");
    Rig rig;
    rig.Start();
    EXPECT_EQ(rig.com->window.connectPanel, "");
    // 3725.2 seconds are 3600 + 2 * 60 + 5.2, and the fraction is dropped. Time is moved by hand,
    // and the panel is looked at after RunTimers has had its turn.
    rig.clock.Advance(3725.2);
    rig.com->RunTimers();
    EXPECT_EQ(rig.com->window.connectPanel, "01:02:05 ");
    // The port is open here, so this call closes it; the connect time must be blanked and not left
    // standing at its last value.
    rig.com->OpenClosePort();
    EXPECT_EQ(rig.com->window.connectPanel, "");
    EXPECT_EQ(rig.com->window.fileLabel, "Port Closed");
    EXPECT_EQ(rig.com->window.settingsPanel, "Settings: ");
    EXPECT_FALSE(rig.com->window.enabled["TransmitTextFile"]);
}

}  // namespace
}  // namespace tolcom
