// Programs a machine announces: stored whole whatever the split of the line into reads, and
// only ever as a new file inside the receive folder.
#include "rig.h"

#include "platform/file_lookup.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tolterm {
namespace {

using testing::Rig;

// The setting of a control that asks with "%" name CR and announces with "UP " name LF; its
// programs begin with "%" CR LF, so the start of a program looks like a request without a
// name.
void RemoteSetup(Rig& rig, const std::string& folder) {
    TransferSettings& s = rig.settings;
    testing::AsksAndAnnounces(s, folder);
    s.Value(key::SaveEnd) = "M30";
    s.Value(key::ControlFile) = "FANUC";
    s.Derive();
    ASSERT_TRUE(s.remoteMode);
    ASSERT_TRUE(rig.term->TogglePort());
    // A receive that never ends would hang the test: the operator cancels after a minute.
    rig.pump.script = [&rig] {
        if (rig.term->TransferKind != 0 && rig.clock.Seconds() > 1060) rig.term->CancelTransfer();
    };
}

const std::string Program = "%\r\nO77\r\nG1 X1\r\nM30\r\n%\r\n";
const std::string Stored = "%\r\nO77\r\nG1 X1\r\nM30";

TEST(UploadRequests, EverySplitOfAnnouncementAndProgramIsStored) {
    const std::string line = "UP O77\n" + Program;
    for (size_t cut = 0; cut <= line.size(); ++cut) {
        // The second read comes before the request is served, or once the receive runs.
        for (bool early : {true, false}) {
            SCOPED_TRACE("split at " + std::to_string(cut) + (early ? ", second read at once" : ", second read later"));
            Rig rig;
            RemoteSetup(rig, rig.temp.Path());
            auto cancelAfterAMinute = rig.pump.script;
            bool second = false;
            rig.pump.script = [&] {
                cancelAfterAMinute();
                if (!second && rig.term->TransferKind == 2) {
                    second = true;
                    rig.port.PeerSend(line.substr(cut));
                }
            };
            rig.port.PeerSend(line.substr(0, cut));
            if (early) {
                second = true;
                rig.port.PeerSend(line.substr(cut));
            }
            rig.host.RunPosted();
            if (!second) {
                second = true;
                rig.port.PeerSend(line.substr(cut));
                rig.host.RunPosted();
            }
            EXPECT_EQ(rig.Read("O77.NC"), Stored);
            EXPECT_EQ(rig.LastStatus(), "Receive Completed");
            EXPECT_EQ(rig.term->TransferKind, 0);
        }
    }
}

// The port opens as the setting file is read, before the requests it configures are in
// force: an announcement that comes in then is served once they are, without waiting for
// the machine to send more.
TEST(UploadRequests, AnAnnouncementBeforeTheSettingsTakeHoldIsServed) {
    Rig rig;
    ASSERT_TRUE(rig.term->TogglePort());
    rig.port.PeerSend("UP O77\n" + Program);
    rig.host.RunPosted();
    EXPECT_FALSE(std::filesystem::exists(rig.temp.File("O77.NC")));
    testing::AsksAndAnnounces(rig.settings, rig.temp.Path());
    rig.settings.Value(key::SaveEnd) = "M30";
    rig.settings.Value(key::ControlFile) = "FANUC";
    rig.settings.Derive();
    ASSERT_TRUE(rig.settings.remoteMode);
    rig.pump.script = [&rig] {
        if (rig.term->TransferKind != 0 && rig.clock.Seconds() > 1060) rig.term->CancelTransfer();
    };
    rig.term->SettingsInForce();
    rig.host.RunPosted();
    EXPECT_EQ(rig.Read("O77.NC"), Stored);
    EXPECT_EQ(rig.LastStatus(), "Receive Completed");
}

TEST(UploadRequests, StayInsideTheReceiveFolder) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::string name;
        std::string file;    // where the program is stored, in the receive folder
        bool namedFirstLine;  // the stored file starts with the name that could not be used
        bool renamed;         // the status line says where it went
    } cases[] = {
        {"a dangling link of that name", "O1", "O1.001", false, true},
        {"a link of that name to a file outside", "O2", "O2.001", false, true},
        {"the parent folder", "..", "UPLOAD.001", true, true},
        {"an absolute path", "", "O3.NC", false, false},
        {"one character", "A", "A.NC", false, false},
        {"128 characters", std::string(125, 'B') + ".NC", std::string(125, 'B') + ".NC", false, false},
        {"255 characters", std::string(252, 'C') + ".NC", std::string(252, 'C') + ".NC", false, false},
        {"300 characters, too long for the file system", std::string(297, 'D') + ".NC", "UPLOAD.001", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        std::string in = rig.temp.Path() + "IN/", out = rig.temp.Path() + "OUT/";
        fs::create_directories(in);
        fs::create_directories(out);
        fs::create_symlink(out + "NOWHERE.NC", in + "O1.NC");
        rig.Write("OUT/KEEP.NC", "keep");
        fs::create_symlink(out + "KEEP.NC", in + "O2.NC");
        RemoteSetup(rig, in);
        std::string name = c.name.empty() ? out + "O3" : c.name;
        rig.port.PeerSend("UP " + name + "\n" + Program);
        rig.host.RunPosted();

        std::string expected = (c.namedFirstLine ? in + name + "\r\n" : std::string()) + Stored;
        EXPECT_EQ(rig.Read("IN/" + c.file), expected);
        EXPECT_EQ(rig.LastStatus(), std::string("Receive Completed") + (c.renamed ? " - stored as " + c.file : ""));
        EXPECT_EQ(rig.Read("OUT/KEEP.NC"), "keep");
        EXPECT_FALSE(fs::exists(fs::symlink_status(out + "NOWHERE.NC")));
        EXPECT_EQ(platform::ListFiles(out, "*"), std::vector<std::string>{"KEEP.NC"});
        EXPECT_FALSE(fs::exists(fs::symlink_status(rig.temp.Path() + "O3.NC")));
    }
}

TEST(DownloadRequests, NeverSendThroughALink) {
    namespace fs = std::filesystem;
    Rig rig;
    std::string in = rig.temp.Path() + "IN/";
    fs::create_directories(in);
    rig.Write("SECRET", "not for the machine");
    fs::create_symlink(rig.temp.File("SECRET"), in + "O2.NC");
    rig.Write("IN/O4.NC", "O4\r\nM30\r\n");
    RemoteSetup(rig, in);
    rig.port.PeerSend("%O4\r");
    rig.host.RunPosted();
    rig.clock.Advance(1);
    rig.port.Poll();
    EXPECT_EQ(rig.port.Sent(), "O4\r\nM30");
    ASSERT_EQ(rig.LastStatus(), "Send Completed");

    // A refused request sends nothing, and the status line says what was asked and why.
    const struct {
        const char* request;
        std::string status;
    } refused[] = {
        {"%O2\r", "Request refused [O2]: O2.NC is a symbolic link"},
        {"%O9\r", "Request refused [O9]: no program O9.NC in " + in},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.request);
        rig.port.PeerSend(r.request);
        rig.host.RunPosted();
        rig.clock.Advance(1);
        rig.port.Poll();
        EXPECT_EQ(rig.port.Sent(), "O4\r\nM30");
        EXPECT_EQ(rig.LastStatus(), r.status);
    }
}

}  // namespace
}  // namespace tolterm
