// The property sheet and the profiles: the running values shown, Fix Text and Asc-Eia
// excluding each other, OK writing the registry and the profile, and choosing profiles from
// the sheet's list and from the menu.
#include "com/core/control_profile.h"
#include "com/core/property_sheet.h"
#include "platform/file_lookup.h"
#include "rig.h"

#include <QDir>
#include <gtest/gtest.h>

namespace tolcom {
namespace {

using testing::Rig;

// Each rig starts a terminal of its own, with port 1 open at 9600,n,8,1, so changes and messages
// do not carry over between cases.
struct SheetRig : Rig {
    SheetRig() { Start(); }
    // The sheet keeps a reference to the rig's terminal, so the rig must outlive it.
    PropertySheet Open() {
        PropertySheet sheet(*com);
        sheet.Load();
        return sheet;
    }
};

// The cases cover all five parity letters and the three stop bit values 1, 1.5 and 2.
TEST(PropertySheet, TakesTheSettingsStringApart) {
    struct Case {
        const char* settings;
        const char *speed, *parity, *dataBits, *stopBits;
    } cases[] = {
        {"9600,e,7,1.5", "9600", "Even", "7", "1.5"}, {"9600,o,8,1", "9600", "Odd", "8", "1"},
        {"19200,m,7,1", "19200", "Mark", "7", "1"},   {"115200,s,8,2", "115200", "Space", "8", "2"},
        {"110,n,5,1", "110", "None", "5", "1"},
    };
    for (const Case& c : cases) {
        SheetRig rig;
        ASSERT_TRUE(rig.port.SetSettings(c.settings));
        PropertySheet sheet = rig.Open();
        EXPECT_EQ(sheet.speed, c.speed) << c.settings;
        EXPECT_EQ(sheet.parity, c.parity) << c.settings;
        EXPECT_EQ(sheet.dataBits, c.dataBits) << c.settings;
        EXPECT_EQ(sheet.stopBits, c.stopBits) << c.settings;
        // Refreshing again leaves each list entry in its list once.
        sheet.LoadPropertySettings();
        // Load has already filled the lists once, so a refresh that appended would show 32 speeds
        // here.
        EXPECT_EQ(sheet.speedList.size(), 16u);
        EXPECT_EQ(sheet.portList.size(), 24u);
        EXPECT_EQ(sheet.parityList, (std::vector<std::string>{"Even", "Odd", "None", "Mark", "Space"}));
    }
}

TEST(PropertySheet, FixTextAndAscEiaExcludeEachOther) {
    SheetRig rig;
    // The number is the shift of the table: entry 0 holds 3, which the check on AscEiaTable below
    // relies on.
    rig.WriteTable("Asc-Eia.tbl", 3);
    PropertySheet sheet = rig.Open();
    // Ticked first so that a successful switch to Asc-Eia further down has a Discard to clear.
    sheet.ClickDiscard(true);
    sheet.ClickAscEia(1);  // the second table is missing
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_NE(rig.ui.messages[0].text.find("/Eia-Asc.tbl not found!"), std::string::npos);
    EXPECT_EQ(rig.ui.messages[0].title, "Conversion Failure");
    EXPECT_EQ(sheet.ascEia, 0);
    EXPECT_FALSE(sheet.pending.AscEia);
    EXPECT_EQ(rig.com->tables.AscEiaTable[0], 3);  // the first was read all the same

    rig.WriteTable("Eia-Asc.tbl", 253);
    sheet.ClickNulls(1);
    EXPECT_FALSE(sheet.ascEiaFrameEnabled);
    // The click is made although the frame is disabled. The exclusion has to hold in the methods
    // themselves and not depend on greyed-out widgets.
    sheet.ClickAscEia(1);
    EXPECT_EQ(sheet.ascEia, 1);
    EXPECT_EQ(sheet.nulls, 0);
    EXPECT_FALSE(sheet.discard || sheet.pending.Discard || sheet.pending.Nulls);
    EXPECT_FALSE(sheet.nullsFrameEnabled);
    sheet.ClickNulls(1);
    EXPECT_EQ(sheet.ascEia, 0);
    EXPECT_TRUE(sheet.pending.Nulls && !sheet.pending.AscEia);
    // Nothing reached the terminal yet: only OK applies the choices.
    EXPECT_FALSE(rig.com->props.Nulls || rig.com->props.AscEia);
}

TEST(PropertySheet, OpeningWithAscEiaOnReadsTheTablesAgain) {
    SheetRig rig;
    rig.WriteTable("Asc-Eia.tbl", 1);
    rig.WriteTable("Eia-Asc.tbl", 1);
    // Set directly, without a click, so no table has been read yet. Entry 7 holding 7 + 1 = 8
    // below therefore shows that opening the sheet read the files.
    rig.com->props.AscEia = true;
    PropertySheet sheet = rig.Open();
    EXPECT_EQ(sheet.ascEia, 1);
    EXPECT_EQ(sheet.nulls, 0);
    EXPECT_FALSE(sheet.nullsFrameEnabled);
    EXPECT_EQ(rig.com->tables.EiaAscTable[7], 8);
}

// Follows one set of choices through the port, the running options, the status panel, the profile
// file and the store, then brings it back from the file alone.
TEST(PropertySheet, OkStoresWritesTheProfileAndTheMenuRestoresIt) {
    SheetRig rig;
    PropertySheet sheet = rig.Open();
    // The list counts from 0 and ports from 1, so index 1 is port 2.
    sheet.portIndex = 1;
    sheet.speed = "4800";
    sheet.parity = "Even";
    sheet.dataBits = "7";
    sheet.stopBits = "2";
    sheet.ClickFlow(0);
    sheet.ClickEcho(1);
    sheet.ClickDecimal(true);
    sheet.ClickHex(true);
    sheet.maxBuffer = "64 bytes";
    sheet.binary = false;
    sheet.profileText = "Mazak";
    ASSERT_TRUE(sheet.SaveProperties()) << rig.MessageTexts().front();
    EXPECT_EQ(rig.port.CommPort(), 2);
    EXPECT_TRUE(rig.port.PortOpen());
    EXPECT_EQ(rig.port.Settings(), "4800,e,7,2");
    EXPECT_EQ(rig.com->props.MaxBuffer, 64);
    EXPECT_EQ(rig.com->props.Control, "Mazak");
    EXPECT_EQ(rig.com->window.settingsPanel, "Settings: 4800,e,7,2 - Mazak - Com2");
    EXPECT_EQ(rig.folder.Read("Mazak.tsd"),
              "2\r\n4800,e,7,2\r\n0\r\nTrue\r\nFalse\r\nTrue\r\nTrue\r\nFalse\r\nFalse\r\nMazak\r\n64 bytes\r\n0\r\n");
    const std::pair<const char*, const char*> keys[] = {
        {"CommPort", "2"}, {"Settings", "4800,e,7,2"}, {"Handshaking", "0"}, {"Echo", "True"},
        {"Nulls", "False"}, {"Decimal", "True"}, {"Hex", "True"}, {"Discard", "False"},
        {"AscEia", "False"}, {"Control", "Mazak"}, {"Binary", "0"}, {"MaxBuffer", "64"}};
    for (const auto& [key, value] : keys) EXPECT_EQ(rig.Stored(key), value) << key;
    // The next opening lists it.
    EXPECT_EQ(rig.Open().profileList, std::vector<std::string>{"Mazak"});

    // Something else runs now; the menu brings the profile back, but not its two buffer keys.
    rig.port.SetPortOpen(false);
    rig.port.SetCommPort(1);
    rig.port.SetSettings("9600,n,8,1");
    // Back to the start values, so that the flags and the 64 checked below can only come from the
    // profile.
    rig.com->props = TerminalProperties{};
    // A value unlike the profile's 64, to show that the menu changes the buffer in use but leaves
    // the stored key alone.
    rig.store->Write("Properties", "MaxBuffer", "40");
    rig.com->window.profileMenu = {"Mazak"};
    // Menu index 0 is Default, so the first named profile is 1.
    rig.com->ApplyProfileFromMenu(1);
    EXPECT_EQ(rig.port.CommPort(), 2);
    EXPECT_EQ(rig.port.Settings(), "4800,e,7,2");
    EXPECT_TRUE(rig.com->props.Echo && rig.com->props.Decimal && rig.com->props.Hex);
    EXPECT_EQ(rig.com->props.MaxBuffer, 64);
    EXPECT_EQ(rig.com->props.Binary, 0);
    EXPECT_EQ(rig.Stored("MaxBuffer"), "40");
    EXPECT_EQ(rig.com->window.settingsPanel, "Settings: 4800,e,7,2 - Mazak - Com2");
}

TEST(PropertySheet, OkFailuresKeepTheSheetOpen) {
    {
        SheetRig rig;  // a port the serial layer does not have
        PropertySheet sheet = rig.Open();
        // Index 16 means port 17. The sheet lists 24 ports, so a user can choose one that the port
        // object refuses.
        sheet.portIndex = 16;
        EXPECT_FALSE(sheet.SaveProperties());
        ASSERT_EQ(rig.ui.messages.size(), 1u);
        EXPECT_NE(rig.ui.messages[0].text.find("17"), std::string::npos);
        EXPECT_EQ(rig.port.CommPort(), 1);
        // The port was open at start, so a refused number leaves it closed, with the old number
        // still set.
        EXPECT_FALSE(rig.port.PortOpen());
        EXPECT_FALSE(rig.com->window.lampOpen);
    }
    {
        SheetRig rig;  // a Max Buffer beyond 16 bits
        PropertySheet sheet = rig.Open();
        // The largest 16-bit value is 32767.
        sheet.maxBuffer = "40000";
        EXPECT_FALSE(sheet.SaveProperties());
        EXPECT_NE(rig.ui.messages.at(0).text.find("Max Buffer"), std::string::npos);
    }
    // ReadLeadingInt16 would read each of these as 0 and BufferTarget would make that 512, so the
    // sheet has to refuse them before they are converted.
    for (const char* typed : {"abc", " x12", "-"}) {
        SheetRig rig;  // no number at all: refused, the old value stays and shows again
        // Differs from the start value 40, so the checks can tell the kept value from a reset one.
        rig.com->props.MaxBuffer = 64;
        PropertySheet sheet = rig.Open();
        const std::string stored = rig.Stored("MaxBuffer");
        sheet.maxBuffer = typed;
        EXPECT_FALSE(sheet.SaveProperties()) << typed;
        ASSERT_EQ(rig.ui.messages.size(), 1u) << typed;
        EXPECT_EQ(rig.ui.messages[0].text, "Max Buffer \"" + std::string(typed) + "\" is no number: it stays 64");
        EXPECT_EQ(rig.com->props.MaxBuffer, 64) << typed;
        EXPECT_EQ(sheet.maxBuffer, "64") << typed;
        EXPECT_EQ(rig.Stored("MaxBuffer"), stored) << typed;
    }
    {
        SheetRig rig;  // a hexadecimal number is one
        PropertySheet sheet = rig.Open();
        // Hexadecimal 40 is 4 * 16 = 64.
        sheet.maxBuffer = "&H40";
        EXPECT_TRUE(sheet.SaveProperties());
        EXPECT_EQ(rig.com->props.MaxBuffer, 64);
    }
    {
        SheetRig rig;  // a profile that cannot be written
        // A folder that already has the profile's file name makes the write fail whatever rights
        // the test runs with.
        QDir().mkpath(QString::fromStdString(rig.folder.File("Lathe.tsd")));
        PropertySheet sheet = rig.Open();
        sheet.profileText = "Lathe";
        EXPECT_FALSE(sheet.SaveProperties());
        ASSERT_EQ(rig.ui.messages.size(), 1u);
        EXPECT_NE(rig.ui.messages[0].text.find("cannot be written"), std::string::npos) << rig.ui.messages[0].text;
    }
    {
        SheetRig rig;  // no name: the profile the menu's Default reads
        PropertySheet sheet = rig.Open();
        EXPECT_TRUE(sheet.SaveProperties());
        EXPECT_EQ(rig.com->props.Control, "Default");
        EXPECT_TRUE(platform::FileExists(rig.folder.File("Default.tsd")));
    }
}

TEST(PropertySheet, ChoosingAProfileAppliesItAtOnce) {
    SheetRig rig;
    rig.folder.Write("Fanuc.tsd", "1\r\n2400,o,7,1\r\n1\r\nFalse\r\nTrue\r\nFalse\r\nFalse\r\nTrue\r\nFalse\r\nOther\r\n\r\n\r\n");
    PropertySheet sheet = rig.Open();
    sheet.profileText = "Fanuc";
    sheet.LoadProfileIntoSheet();
    EXPECT_EQ(rig.port.Settings(), "2400,o,7,1");
    EXPECT_EQ(rig.port.Handshaking(), 1);
    EXPECT_TRUE(rig.port.NullDiscard());
    EXPECT_EQ(rig.com->props.Control, "Fanuc");
    EXPECT_EQ(sheet.profileText, "Other");  // line 10 shows, the file's name is in use
    // The blank lines of the file end as the defaults: 40 is shown and stored, and Binary is
    // stored as 1.
    EXPECT_EQ(sheet.maxBuffer, "40");
    EXPECT_EQ(rig.Stored("MaxBuffer"), "40");
    EXPECT_EQ(rig.Stored("Binary"), "1");
    EXPECT_EQ(sheet.parity, "Odd");
    EXPECT_EQ(sheet.flow, 1);
    EXPECT_EQ(sheet.nulls, 1);
    // The status bar still names what ran before.
    EXPECT_EQ(rig.com->window.settingsPanel, "Settings: 9600,n,8,1 - Default - Com1");
}

TEST(Profiles, PortZeroAndDamagedFiles) {
    const std::string zero = "0\r\n\r\n0\r\nTrue\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nZ\r\n\r\n\r\n";
    {
        SheetRig rig;  // through the menu port 0 becomes port 1
        rig.port.SetPortOpen(false);
        // Moved away from port 1 first; otherwise the check for port 1 would pass even if the
        // profile had done nothing.
        rig.port.SetCommPort(2);
        rig.folder.Write("Zero.tsd", zero);
        rig.com->window.profileMenu = {"Zero"};
        rig.com->ApplyProfileFromMenu(1);
        EXPECT_EQ(rig.port.CommPort(), 1);
        EXPECT_TRUE(rig.com->props.Echo);
    }
    {
        SheetRig rig;  // through the sheet it is a failed switch
        rig.folder.Write("Zero.tsd", zero);
        PropertySheet sheet = rig.Open();
        sheet.profileText = "Zero";
        sheet.LoadProfileIntoSheet();
        EXPECT_EQ(rig.ui.messages.size(), 1u);
        // The file says True for Echo, so False shows that the options are not taken over once the
        // port switch has failed.
        EXPECT_FALSE(rig.com->props.Echo);
        EXPECT_EQ(rig.port.CommPort(), 1);
    }
    // An empty file, two lines out of twelve, and binary data.
    for (const char* damaged : {"", "2\r\n4800,e,7,2\r\n", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"}) {
        SheetRig rig;
        // The binary sample contains NUL bytes, where a length count would stop after 8 bytes, so
        // its full 16 are given by hand.
        rig.folder.Write("Bad.tsd", std::string(damaged, damaged[0] == '\x89' ? 16 : std::char_traits<char>::length(damaged)));
        rig.com->window.profileMenu = {"Bad"};
        rig.com->ApplyProfileFromMenu(1);
        ASSERT_EQ(rig.ui.messages.size(), 1u);
        EXPECT_NE(rig.ui.messages[0].text.find("Bad.tsd"), std::string::npos);
        // A refused file must leave the port, the running options and the store as they were.
        EXPECT_EQ(rig.port.Settings(), "9600,n,8,1");
        EXPECT_EQ(rig.com->props.Control, "Default");
        EXPECT_EQ(rig.Stored("Control"), "<missing>");
    }
    SheetRig rig;  // the menu's Default reads Default.tsd, which need not exist
    rig.com->ApplyProfileFromMenu(0);
    EXPECT_NE(rig.ui.messages.at(0).text.find("Default.tsd cannot be read"), std::string::npos);
}

TEST(Profiles, MenuProfileWithAscEiaReadsItsTables) {
    const std::string eia = "1\r\n\r\n0\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nTrue\r\nE\r\n\r\n\r\n";
    // With both files present the option goes on. With neither, the first failure is enough: one
    // message, and the option is off both in use and in the store.
    for (bool tables : {true, false}) {
        SheetRig rig;
        if (tables) {
            rig.WriteTable("Asc-Eia.tbl", 128);
            rig.WriteTable("Eia-Asc.tbl", 128);
        }
        rig.folder.Write("Eia.tsd", eia);
        rig.com->window.profileMenu = {"Eia"};
        rig.com->ApplyProfileFromMenu(1);
        EXPECT_EQ(rig.com->props.AscEia, tables);
        EXPECT_EQ(rig.ui.messages.size(), tables ? 0u : 1u);
        EXPECT_EQ(rig.Stored("AscEia"), tables ? "True" : "False");
        // 65 + 128 = 193 lies in the upper half of a byte, so this would fail if table entries
        // were read as signed values.
        if (tables) EXPECT_EQ(rig.com->tables.AscEiaTable['A'], 'A' + 128);
    }
}

}  // namespace
}  // namespace tolcom
