// User profiles against a settings file: logging in new and listed users, deleting users
// (and never the shared sections), refused names, and what a login reads again.
#include "draw/window/user_login.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace draw;
using platform::testing::TempFolder;

namespace {

// Shared sections carry the bare word, and a user's own carry the word with the name appended. Bob
// has many keys and Anna few, so values carried over from one to the other show up. Kiosk is an
// extra key that tells whether [Login] was rewritten.
const char* const Fixture =
    "[Login]\r\nCurrentUser=Anna\r\nUser0=Anna\r\nUser1=Bob\r\nKiosk=1\r\n"
    "[ToolPathBurn]\r\nDrawDelay=10\r\n"
    "[Options]\r\nBarLeft=0\r\n"
    "[ToolPathMill]\r\nDrawDelay=5\r\n[ToolPathWire]\r\nDrawDelay=5\r\n[ToolPathTurn]\r\nDrawDelay=5\r\n"
    "[ToolPathBurnAnna]\r\nGeometryDirectory=Anna Geo\r\n[OptionsAnna]\r\nLineStyle=1\r\n"
    "[ToolPathBurnBob]\r\nGeometryDirectory=Bob Geo\r\nToolPathDirectory=/cnc/bob/paths\r\nDiameterInput=1\r\n"
    "AllowTools=1\r\nDrawDelay=40\r\nAutoLayerSelection=1\r\n"
    "[OptionsBob]\r\nPointerFinger=1\r\nMouseCursor=99\r\nLineStyle=1\r\nDXFPolyline=1\r\nBarLeft=1\r\n"
    "[ToolPathMillBob]\r\nAllowTools=1\r\n[ToolPathTurnBob]\r\nAxisDirection=1\r\n";

// GoogleTest builds a new object for each test, so each starts from its own folder, settings file
// and list, and may change them freely.
struct Profiles : ::testing::Test {
    TempFolder dir;
    suite::SuiteIni ini;
    std::vector<std::string> list;
    Profiles() {
        // The file has to be written before the list is read from it.
        dir.Write("T.INI", Fixture);
        ini = suite::SuiteIni(dir.File("T.INI"));
        list = ReadUserList(ini);
    }
    std::string Read(const std::string& section, const std::string& key) { return ini.ReadIni(section, key); }
    // Searches the raw text of the file, so it finds a header even when no keys are left under it.
    // The closing bracket is part of the search: "ToolPathBurn" does not match
    // "[ToolPathBurnAnna]". Capitals have to match, unlike in the reads through ini.
    bool HasSection(const std::string& section) {
        std::ifstream f(dir.File("T.INI"), std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        return text.str().find("[" + section + "]") != std::string::npos;
    }
};

}  // namespace

TEST_F(Profiles, ListEndsAtTheFirstEmptyName) {
    EXPECT_EQ(list, (std::vector<std::string>{"Anna", "Bob"}));
    // The same ini object must see the replaced file. User1 is empty, so the list ends there and
    // User2 is not reached.
    dir.Write("T.INI", "[Login]\r\nUser0=A\r\nUser1=\r\nUser2=C\r\n");
    EXPECT_EQ(ReadUserList(ini), std::vector<std::string>{"A"});
}

TEST_F(Profiles, ListedNameInOtherCapitalsLogsInThatProfile) {
    // The blanks around the name are trimmed, and the capitals as typed are what the outcome and
    // CurrentUser keep.
    const LoginOutcome out = LoginUser(ini, list, "  BOB ");
    EXPECT_FALSE(out.NewUser);
    EXPECT_EQ(out.UserName, "BOB");
    EXPECT_EQ(Read("Login", "CurrentUser"), "BOB");
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(Read("Login", "Kiosk"), "1") << "a listed user leaves the section as it was";
    // The profile's sections are found whatever the capitals.
    EXPECT_EQ(Read("ToolPathBurn" + out.UserName, "GeometryDirectory"), "Bob Geo");
}

TEST_F(Profiles, NewUserIsAddedAndTheLoginSectionRewritten) {
    // LoginUser appends to the caller's list as well as writing the file, and the two must agree
    // afterwards.
    const LoginOutcome out = LoginUser(ini, list, "Carl");
    EXPECT_TRUE(out.NewUser);
    EXPECT_EQ(list, (std::vector<std::string>{"Anna", "Bob", "Carl"}));
    EXPECT_EQ(ReadUserList(ini), list);
    EXPECT_EQ(Read("Login", "CurrentUser"), "Carl");
    EXPECT_EQ(Read("Login", "Kiosk"), "") << "the section is written afresh";
}

// A name becomes part of a section header and a value in the file. A bracket would end the header
// early, and a line break would start a line of its own, such as a second User0.
TEST_F(Profiles, RefusedNamesChangeNothing) {
    struct Case { std::string typed; UserNameFault fault; } cases[] = {
        {"", UserNameFault::Empty},
        {"   \t ", UserNameFault::Empty},
        {"Eve]", UserNameFault::Bracket},
        {"Eve\r\nUser0=Mallory", UserNameFault::LineBreak},
        {"Eve\nX", UserNameFault::LineBreak},
    };
    for (const auto& c : cases) {
        const LoginOutcome out = LoginUser(ini, list, c.typed);
        EXPECT_EQ(out.Fault, c.fault) << c.typed;
        EXPECT_FALSE(out.NewUser);
    }
    EXPECT_EQ(list.size(), 2u);
    std::ifstream f(dir.File("T.INI"), std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    // Compares the whole file byte for byte, which is why it is opened in binary mode: the line
    // ends count too.
    EXPECT_EQ(text.str(), Fixture);
}

TEST_F(Profiles, DeleteRemovesTheUsersSectionsOnly) {
    // Index 1 is Bob, who is not the current user, so Anna stays current and is the next user.
    const DeleteOutcome out = DeleteUser(ini, list, 1);
    EXPECT_TRUE(out.Deleted);
    EXPECT_EQ(out.NextUser, "Anna");
    EXPECT_EQ(list, std::vector<std::string>{"Anna"});
    EXPECT_EQ(ReadUserList(ini), list);
    EXPECT_EQ(Read("Login", "CurrentUser"), "Anna");
    for (const char* word : UserSectionWords) {
        EXPECT_FALSE(HasSection(std::string(word) + "Bob")) << word;
        EXPECT_TRUE(HasSection(word)) << "the shared section " << word << " stays";
    }
    EXPECT_TRUE(HasSection("ToolPathBurnAnna"));
}

TEST_F(Profiles, DeletingTheOnlyUserLeavesNoUserAndTheSharedSections) {
    DeleteUser(ini, list, 1);
    // Anna has moved to the front of the list by now, or rather is the only entry left, hence
    // index 0.
    const DeleteOutcome out = DeleteUser(ini, list, 0);
    EXPECT_TRUE(out.Deleted);
    EXPECT_EQ(out.NextUser, "");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Read("Login", "CurrentUser"), "");
    EXPECT_EQ(LoginUser(ini, list, out.NextUser).Fault, UserNameFault::Empty) << "no empty user is made";
    for (const char* word : UserSectionWords) EXPECT_TRUE(HasSection(word)) << word;
}

// The list has two names, so -1 and 2 lie just outside it on either side. A blank name trims to
// nothing, and a section word with nothing appended is the shared section itself, which must
// survive.
TEST_F(Profiles, DeleteWithoutASelectionOrOfAnEmptyNameDoesNothing) {
    EXPECT_FALSE(DeleteUser(ini, list, -1).Deleted);
    EXPECT_FALSE(DeleteUser(ini, list, 2).Deleted);
    std::vector<std::string> blank = {"  "};
    EXPECT_FALSE(DeleteUser(ini, blank, 0).Deleted);
    for (const char* word : UserSectionWords) EXPECT_TRUE(HasSection(word)) << word;
}

TEST_F(Profiles, NamesDifferingInCapitalsShareTheirSections) {
    // Set by hand to get two entries that differ only in capitals. Both use the same sections, so
    // these may go only with the last of them.
    list = {"Anna", "Bob", "BOB"};
    DeleteUser(ini, list, 1);
    EXPECT_EQ(list, (std::vector<std::string>{"Anna", "BOB"}));
    EXPECT_TRUE(HasSection("ToolPathBurnBob")) << "BOB still uses them";
}

TEST_F(Profiles, LoginReadsTheUsersFoldersAndOptions) {
    ToldrawState s;
    s.Ini = ini;
    s.ProgramFolder = "/opt/tol/";
    // Lower case on purpose: the sections are written with "Bob". His relative geometry folder is
    // joined to the program folder, while the rooted toolpath folder is kept as it is.
    s.UserName = "bob";
    const LoginSettings got = ReadLoginSettings(s, false);
    EXPECT_EQ(s.GeometryFolder, "/opt/tol/Bob Geo");
    EXPECT_EQ(s.ToolpathFolder, "/cnc/bob/paths");
    EXPECT_EQ(got.DiameterInput, 1);
    EXPECT_TRUE(got.BarLeft);
    EXPECT_TRUE(s.Settings.AllowTools);
    EXPECT_EQ(s.Settings.DrawDelay, 40);
    EXPECT_TRUE(s.Settings.PointerFinger);
    EXPECT_EQ(s.Settings.MouseCursor, 99);
    EXPECT_TRUE(s.Settings.LineStyle);
    EXPECT_TRUE(s.Settings.DXFPolyline);
    EXPECT_TRUE(s.Settings.AutoLayerSelection);

    // The same state is used again, so Bob's values are still in it. Anna has no toolpath folder
    // and no BarLeft of her own, and must get the defaults instead of his.
    s.UserName = "Anna";
    const LoginSettings anna = ReadLoginSettings(s, false);
    EXPECT_EQ(s.GeometryFolder, "/opt/tol/Anna Geo");
    EXPECT_EQ(s.ToolpathFolder, "/opt/tol/Burn Toolpath") << "the default folder";
    EXPECT_FALSE(anna.BarLeft);
    // No delay of her own yet: the raw speed figure, kept for the next time.
    EXPECT_EQ(s.Settings.DrawDelay, fnlib::KFTIMER());
    // The text in the file must convert back to the same figure. This calls KFTIMER again, so the
    // check relies on it returning the same value each time.
    EXPECT_EQ(platform::Val(ini.ReadIni("ToolPathBurnAnna", "DrawDelay")), fnlib::KFTIMER());
}
