#include "rig.h"

#include "platform/atomic_file.h"
#include "platform/file_lookup.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tolterm {
namespace {

using testing::Rig;

// A machine that asks with "%" name DC1 and announces with "UP " name DC2 DC2.
void RemoteSetup(Rig& rig) {
    TransferSettings& s = rig.settings;
    s.Value(key::DownloadIdent) = "%";
    s.Value(key::DownloadStart) = "\x11";
    s.Value(key::UploadIdent) = "UP<sp>";
    s.Value(key::UploadStart) = "\x12\x12";
    s.Value(key::SendPath) = rig.temp.Path() + "*.NC";
    s.Value(key::ReceivePath) = rig.temp.Path() + "*.NC";
    s.Value(key::SaveEnd) = "M30";
    s.Value(key::ControlFile) = "FANUC";
    s.Derive();
    ASSERT_TRUE(s.remoteMode);
    ASSERT_TRUE(rig.term->TogglePort());
}

// The machine's bytes arrive; the request runs as the queued call after the event.
void MachineSays(Rig& rig, const std::string& bytes) {
    rig.port.PeerSend(bytes);
    rig.host.RunPosted();
    rig.clock.Advance(5);
    rig.port.Poll();
}

// The rest of an upload, sent once the receive has begun and taken what came before.
void SendOnceReceiving(Rig& rig, const std::string& bytes) {
    rig.pump.script = [&rig, bytes] {
        if (rig.term->TransferKind == 2 && rig.port.InBufferCount() == 0) {
            rig.port.PeerSend(bytes);
            rig.pump.script = nullptr;
        }
    };
}

TEST(MachineRequests, DownloadSendsTheNamedProgram) {
    Rig rig;
    RemoteSetup(rig);
    rig.Write("O1234.NC", "O1234\r\nM30\r\n");
    MachineSays(rig, "%O12");
    EXPECT_TRUE(rig.host.posted.empty());  // the start string has not come yet
    MachineSays(rig, "34\x11");
    EXPECT_EQ(rig.port.Sent(), "O1234\r\nM30");  // up to the end string
    EXPECT_EQ(rig.term->RemoteRequest, 0);
    EXPECT_EQ(rig.LastStatus(), "Send Completed");

    // A missing program: the configuration's error program goes instead.
    rig.port.ClearSent();
    rig.Write("FANUC.err", "NO PROGRAM\r\nM30\r\n");
    MachineSays(rig, "%O9\x11");
    EXPECT_EQ(rig.port.Sent(), "NO PROGRAM\r\nM30");
    // The operator is told it was not the program asked for.
    EXPECT_EQ(rig.LastStatus(), "Send Completed - FANUC.err sent in place of [O9]");
    rig.port.ClearSent();
    MachineSays(rig, "%O1234\x11");
    EXPECT_EQ(rig.LastStatus(), "Send Completed");
}

TEST(MachineRequests, UploadIsStoredUnderItsNameAndNumbered) {
    Rig rig;
    RemoteSetup(rig);
    rig.Write("O5.NC", "old");
    SendOnceReceiving(rig, "G1\r\nM30\r\n");
    MachineSays(rig, "UP O5\x12\x12" "O5\r\n");
    EXPECT_EQ(rig.Read("O5.NC"), "old");
    EXPECT_EQ(rig.Read("O5.001"), "O5\r\nG1\r\nM30");
    EXPECT_EQ(rig.LastStatus(), "Receive Completed - stored as O5.001");
}

// An upload onto a full disk stops on no box that waits for someone to come: the status line
// says it and where the part went, and the machine's next request is served.
TEST(MachineRequests, AnUploadOntoAFullDiskIsSaidAndTheNextRequestServed) {
    Rig rig;
    RemoteSetup(rig);
    rig.Write("O1234.NC", "O1234\r\nM30\r\n");
    SendOnceReceiving(rig, "G1 X1\r\nM30\r\n");
    {
        platform::ScopedWriteFailure full(4, ENOSPC);
        MachineSays(rig, "UP O5\x12\x12" "O5\r\n");
    }
    EXPECT_TRUE(rig.ui.messages.empty()) << rig.ui.messages[0].text;
    EXPECT_EQ(rig.LastStatus(), "Receive stopped: No space left on device - 4 bytes kept as O5.recovered.NC in " +
                                    platform::WithTrailingSeparator(rig.temp.Path()));
    EXPECT_EQ(rig.Read("O5.recovered.NC"), "O5\r\n");
    EXPECT_FALSE(platform::FileExists(rig.temp.File("O5.NC")));
    EXPECT_EQ(rig.term->TransferKind, 0);

    rig.port.ClearSent();
    MachineSays(rig, "%O1234\x11");
    EXPECT_EQ(rig.port.Sent(), "O1234\r\nM30");
    EXPECT_EQ(rig.LastStatus(), "Send Completed");
    EXPECT_TRUE(rig.ui.messages.empty());
}

TEST(MachineRequests, HostileNamesTouchNothingOutsideTheFolder) {
    for (const std::string& name : std::vector<std::string>{"..", "*", "a?", std::string("a\x01") + "b"}) {
        SCOPED_TRACE(name);
        Rig rig;
        RemoteSetup(rig);
        rig.Write("FANUC.err", "ERR");
        // Nothing is sent for a name that cannot be a file here.
        MachineSays(rig, "%" + name + "\x11");
        EXPECT_EQ(rig.port.Sent(), "");
        EXPECT_NE(rig.LastStatus().find("refused"), std::string::npos);
        // An upload under such a name keeps the machine's program, under a numbered name
        // whose first line is the name the machine gave.
        MachineSays(rig, "UP " + name + "\x12\x12" "DATA M30");
        EXPECT_EQ(rig.term->TransferKind, 0);
        EXPECT_EQ(platform::ListFiles(rig.temp.Path(), "*"), (std::vector<std::string>{"FANUC.err", "UPLOAD.001"}));
        EXPECT_EQ(rig.Read("UPLOAD.001"), rig.temp.Path() + name + "\r\nDATA M30");
    }
    // A folder part is cut off: the file is looked for in the configured folder only.
    Rig rig;
    RemoteSetup(rig);
    rig.Write("O7.NC", "SEVEN");
    MachineSays(rig, "%C:\\WINDOWS\\..\\O7\x11");
    EXPECT_EQ(rig.port.Sent(), "SEVEN");
}

TEST(MachineRequests, GarbageAndFloodsDoNotHang) {
    Rig rig;
    RemoteSetup(rig);
    rig.settings.screenText = true;
    std::string garbage;
    for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 37) % 256 == 0x11 ? 'x' : (i * 37) % 256);
    for (size_t p = 0; p < garbage.size(); p += 1000) MachineSays(rig, garbage.substr(p, 1000));
    EXPECT_LE(rig.term->RxBuffer.size(), 8192u);
    EXPECT_LE(rig.term->ScreenText().Text(Screen::DataIn).size(), Screens::ScreenLimit + 16000);
    EXPECT_EQ(rig.term->TransferKind, 0);
}

TEST(CommEvents, LineChangesAndErrors) {
    Rig rig;
    ASSERT_TRUE(rig.term->TogglePort());
    rig.port.SetCts(false);
    EXPECT_EQ(rig.LastStatus(), "Clear To Send Low Detected");
    rig.port.Inject(platform::comm::EventBreak);
    EXPECT_EQ(rig.LastStatus(), "Break Received");

    // An error asks; Cancel closes the port and stops a transfer.
    rig.ui.answers.push_back(platform::MsgAnswer::Cancel);
    rig.port.Inject(platform::comm::EventOverrun);
    ASSERT_FALSE(rig.ui.messages.empty());
    EXPECT_EQ(rig.ui.messages.back().text, "Overrun Error");
    EXPECT_EQ(rig.ui.messages.back().title, "Press Cancel to Quit, Ok to ignore.");
    EXPECT_FALSE(rig.port.PortOpen());
    EXPECT_EQ(rig.term->CancelFlag, -1);
}

TEST(CommEvents, IdleDisplayAndKeys) {
    Rig rig;
    rig.settings.screenText = true;
    ASSERT_TRUE(rig.term->TogglePort());
    rig.port.PeerSend(std::string("A\0\x12\r\nB", 6));
    EXPECT_EQ(rig.term->ScreenText().Text(Screen::DataIn), "A<0><18>\r\nB");

    // Ctrl+S with the driver's XON/XOFF: the driver is switched off around it.
    rig.port.SetHandshaking(1);
    rig.term->KeyTyped('\x13');
    EXPECT_EQ(rig.port.Handshaking(), 1);
    rig.clock.Advance(1);
    rig.port.Poll();
    EXPECT_EQ(rig.port.Sent(), "\x13");
    rig.term->KeyTyped('\r');
    EXPECT_EQ(rig.term->EchoText, "<13>");
}

TEST(Terminal, OneTransferAtATime) {
    Rig rig;
    rig.Write("P.NC", "G1");
    rig.settings.Value(key::SendWaitText) = "17";
    bool tried = false;
    rig.pump.script = [&] {
        if (rig.term->TransferKind == 1 && !tried) {
            tried = true;
            rig.term->ReceiveCommand();
            rig.term->DropMe(rig.temp.File("P.NC"));
            EXPECT_FALSE(rig.term->RequestClose());
            rig.term->CancelTransfer();
        }
    };
    rig.Send("P.NC");
    EXPECT_TRUE(tried);
    EXPECT_TRUE(rig.host.SawPanel("Cannot End While Transfer in Operation"));
    EXPECT_TRUE(rig.term->RequestClose());
    EXPECT_EQ(rig.ui.fileChoices.size(), 1u);  // only the send's own dialog
}

}  // namespace
}  // namespace tolterm

namespace tolterm {
namespace {

TEST(PortSwitch, StatusLinesLampsAndTheWatchdogTick) {
    Rig rig([](TerminalOptions& o) { o.portOffset = 4; });
    rig.settings.Value(key::CommPort) = "1";
    rig.port.SetCommPort(5);
    ASSERT_TRUE(rig.term->TogglePort());
    EXPECT_EQ(rig.LastStatus(), "Communications Port 5 Open");
    EXPECT_TRUE(rig.port.DeviceDtr());
    ASSERT_TRUE(rig.term->TogglePort());
    EXPECT_EQ(rig.LastStatus(), "Communications Port 5 Closed");

    // The tick toggles the port twice: a closed port ends closed, an open one open.
    rig.term->WatchdogTick();
    EXPECT_FALSE(rig.port.PortOpen());
    EXPECT_EQ(rig.term->CancelFlag, -1);
    ASSERT_TRUE(rig.term->TogglePort());
    int opens = rig.port.Opens();
    rig.term->WatchdogTick();
    EXPECT_TRUE(rig.port.PortOpen());
    EXPECT_EQ(rig.port.Opens(), opens + 1);

    // A port another program holds: the port's own text, and a transfer that wanted it stops.
    Rig busy;
    busy.port.missingPorts.insert(1);
    busy.term->CancelFlag = 0;
    EXPECT_FALSE(busy.term->TogglePort());
    ASSERT_FALSE(busy.ui.messages.empty());
    EXPECT_EQ(busy.ui.messages[0].text, busy.port.ErrorText());
    EXPECT_EQ(busy.term->CancelFlag, -1);
}

}  // namespace
}  // namespace tolterm
