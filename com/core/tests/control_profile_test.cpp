// Control profiles: the twelve-line file as the sheet writes it and the readers take it, and
// the damaged files that must change nothing.
#include "com/core/control_profile.h"
#include "platform/testing/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tolcom {
namespace {

std::string Fixture(const std::string& name) {
    return platform::testing::ReadTestData(std::string(TEST_DATA_DIR) + "/" + name);
}

// The fields hold text exactly as the file's lines do. These values must match the fixture
// Fanuc.tsd, so a change to one needs the same change in the other.
ControlProfile Fanuc() {
    ControlProfile p;
    p.commPort = "2";
    p.settings = "9600,e,7,1";
    p.handshaking = "0";
    p.echo = "True";
    p.nulls = "False";
    p.decimal = "True";
    p.hex = p.discard = p.ascEia = "False";
    p.name = "Fanuc";
    p.maxBuffer = "64";
    p.binary = "1";
    return p;
}

TEST(ControlProfile, WritesTheGoldenFileAndReadsItBack) {
    platform::testing::TempFolder folder;
    std::string error;
    ASSERT_TRUE(WriteControlProfile(folder.Path(), Fanuc(), &error)) << error;
    EXPECT_EQ(folder.Read("Fanuc.tsd"), Fixture("Fanuc.tsd"));
    // Asking for "FANUC" when the file is Fanuc.tsd shows that the lookup ignores case. Formatting
    // the result again must give the same bytes, so no line may be lost or normalised on the way
    // in.
    std::optional<ControlProfile> back = ReadControlProfile(folder.Path(), "FANUC", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(FormatControlProfile(*back), Fixture("Fanuc.tsd"));
}

TEST(ControlProfile, EmptyOptionalLinesAndLfEndsAreAccepted) {
    std::string error;
    std::optional<ControlProfile> p =
        ParseControlProfile("1\n\n2\n0\n-1\nFalse\nfalse\nTRUE\n0\nMill\n\n\n", &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->settings, "");
    EXPECT_EQ(p->maxBuffer, "");
    EXPECT_EQ(p->name, "Mill");
}

TEST(ControlProfile, DamagedFilesAreRefusedWithTheirFault) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "empty"},
        {"short", Fixture("short.tsd"), "holds 2 lines"},
        {"garbage", Fixture("garbage.tsd"), "binary"},
        {"flow control 7", Fixture("bad_flow.tsd"), "line 3 (flow control)"},
        {"port no number", "Com1\r\n9600,n,8,1\r\n0\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\nA\r\n40\r\n1\r\n",
         "line 1"},
        {"bad line format", "1\r\n9600,q,8,1\r\n0\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\nA\r\n40\r\n1\r\n",
         "line 2"},
        {"flag", "1\r\n\r\n0\r\nYes\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\nA\r\n40\r\n1\r\n", "line 4 (echo)"},
        {"max buffer too big", "1\r\n\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\nA\r\n99999\r\n1\r\n", "line 11"},
        {"thirteen lines", Fixture("Fanuc.tsd") + "extra\r\n", "holds 13 lines"},
    };
    // Each message must contain the fragment given, so a refusal for another reason fails the test
    // too. "Yes" is neither a boolean word nor a number, 99999 is beyond the 16-bit limit of
    // 32767, and the last case is a good file with one line too many.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseControlProfile(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ControlProfile, NamesThatAreNoFileOfTheFolderAreNotWritten) {
    platform::testing::TempFolder folder;
    // Empty and blank names would leave only an extension, and a slash would lead to another
    // folder.
    for (const char* name : {"", "  ", "../Escape", "a/b"}) {
        ControlProfile p = Fanuc();
        p.name = name;
        std::string error;
        EXPECT_FALSE(WriteControlProfile(folder.Path(), p, &error)) << name;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(ListProfiles(folder.Path()).empty());
}

TEST(ControlProfile, ListLeavesOutDefaultInAnyCase) {
    platform::testing::TempFolder folder;
    // The content "x" is no valid profile, so the list goes by file name alone. The extension
    // matches in either case, and ".tsd" drops out because no name stands before it.
    for (const char* name : {"DEFAULT.tsd", "Fanuc.tsd", "mazak.TSD", ".tsd", "notes.txt"}) folder.Write(name, "x");
    EXPECT_EQ(ListProfiles(folder.Path()), (std::vector<std::string>{"Fanuc", "mazak"}));
}

}  // namespace
}  // namespace tolcom
