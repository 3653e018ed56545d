// The receiving side: the comm event with the pacing of the machine, the echo, the receive
// file, line events and errors, the keys typed to the machine and the close handling.
#include "rig.h"

#include "platform/file_lookup.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace tolcom {
namespace {

using testing::Rig;

// What has reached the disk of an open capture: its new file, which replaces the chosen one
// when the capture closes.
std::string Arrived(const Rig& rig, const std::string& name) {
    std::vector<std::string> parts = platform::ListFiles(rig.folder.Path(), name + ".*.part");
    if (parts.size() != 1) return "<" + std::to_string(parts.size()) + " new files>";
    return rig.folder.Read(parts[0]);
}

TEST(Receive, ShowsTextAndEchoesTheReceivedBytes) {
    Rig rig;
    rig.Start();
    rig.com->props.Echo = true;
    rig.com->props.Decimal = true;
    rig.port.PeerSend("A\r");
    EXPECT_EQ(rig.com->window.termText, "65;13;10;\r\n");
    rig.port.Poll();
    rig.clock.Advance(1);
    rig.port.Poll();
    // The machine gets its own bytes back, not the listing on the screen.
    EXPECT_EQ(rig.port.Sent(), "A\r");
}

TEST(Receive, TheEchoOfABurstNeverOverfillsTheOutputBuffer) {
    // A burst read in one piece and echoed at once overfilled the output buffer: the port
    // reported "Transmit Buffer Full" with no transfer running and nothing lost.
    for (int handshaking : {0, 1}) {
        SCOPED_TRACE(handshaking);
        Rig rig;
        rig.store->Write("Properties", "Handshaking", std::to_string(handshaking));
        rig.Start();
        rig.com->props.Echo = true;
        int most = 0;
        rig.pump.everyPass = [&] { most = std::max(most, rig.port.OutBufferCount()); };
        std::string burst;
        for (int i = 0; i < 3000; ++i) burst += static_cast<char>('A' + i % 26);
        rig.port.PeerSend(burst);
        rig.clock.Advance(1);
        rig.port.Poll();
        EXPECT_EQ(rig.port.Sent(), burst);
        EXPECT_LE(most, rig.port.OutBufferSize());
        EXPECT_TRUE(rig.ui.messages.empty()) << rig.ui.messages[0].text;
        EXPECT_EQ(rig.com->window.termText, burst);
    }
}

TEST(Receive, StopsTheMachineAboveHalfAndReleasesItBelowAQuarter) {
    for (int inputLen : {0, 1}) {
        Rig rig;
        rig.Start();
        rig.port.SetInputLen(inputLen);
        rig.port.PeerSend(std::string(9000, 'x'));
        rig.clock.Advance(1);
        rig.port.Poll();
        EXPECT_EQ(rig.port.Sent().substr(0, 1), "\x13") << inputLen;
        // Reading one character at a time, no handling of the burst itself reaches the
        // quarter; a later one must still send the XON.
        for (int k = 0; k < 10000 && rig.port.InBufferCount() > 0; ++k) rig.com->RunTimers();
        rig.com->RunTimers();
        rig.clock.Advance(1);
        rig.port.Poll();
        EXPECT_EQ(rig.port.Sent(), "\x13\x11") << inputLen;
        EXPECT_EQ(rig.com->window.statusPanel, "Status: Sent XOn ");
        EXPECT_EQ(rig.com->window.termText, std::string(9000, 'x'));
    }
}

TEST(Receive, OneCharacterReadsStillTakeAWholeBurstAtOnce) {
    Rig rig;
    rig.Start();
    // A file send leaves the port reading one character at a time.
    rig.folder.Write("t.txt", "x");
    rig.ui.inputs.push_back(rig.folder.File("t.txt"));
    rig.com->TransmitFile();
    ASSERT_EQ(rig.port.InputLen(), 1);
    rig.ui.inputs.push_back(rig.folder.File("cap.txt"));
    rig.com->OpenReceiveFile();
    const std::string program = "%\r\nO1\r\nN10 G01 X5\r\nM30\r\n%\r\n";
    rig.port.PeerSend(program);
    EXPECT_EQ(rig.port.InBufferCount(), 0);
    EXPECT_EQ(Arrived(rig, "cap.txt"), program);
}

TEST(Receive, DriverFlowControlSendsNoFlowCharacters) {
    Rig rig;
    rig.store->Write("Properties", "Handshaking", "2");
    rig.Start();
    rig.port.PeerSend(std::string(9000, 'x'));
    rig.clock.Advance(1);
    rig.port.Poll();
    EXPECT_EQ(rig.port.Sent(), "");
}

struct CaptureRig : Rig {
    CaptureRig() { Start(); }
    void Open(const std::string& name) {
        ui.inputs.push_back(folder.File(name));
        com->OpenReceiveFile();
    }
};

TEST(Receive, CaptureKeepsEveryByteAndClosesWhenIdle) {
    CaptureRig rig;
    rig.Open("prog.txt");
    Tolcom& com = *rig.com;
    EXPECT_EQ(com.window.caption, "Tolmara Terminal - prog.txt");
    EXPECT_EQ(com.window.fileLabel, "Receiving File - prog.txt");
    EXPECT_EQ(com.window.statusPanel, "Status: Waiting for Data ");
    EXPECT_FALSE(com.window.enabled["mnuSendText"] || com.window.enabled["OpenLogFile"]);
    EXPECT_TRUE(com.window.enabled["CloseLogFile"] && com.window.enabled["TransmitTextFile"]);
    // The file waits for its first data for as long as it takes.
    rig.clock.Advance(60);
    com.RunTimers();
    ASSERT_EQ(com.CaptureFileNumber, 1);
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    rig.port.PeerSend(all.substr(0, 100));
    rig.clock.Advance(9);
    com.RunTimers();
    rig.port.PeerSend(all.substr(100));
    EXPECT_EQ(com.window.settingsPanel, "Bytes Received: 256");
    EXPECT_EQ(com.window.statusPanel, "Status: Receiving Data ");
    // What arrived is on disk at once, before the capture closes.
    EXPECT_EQ(Arrived(rig, "prog.txt"), all);
    rig.clock.Advance(9.9);
    com.RunTimers();
    EXPECT_EQ(com.CaptureFileNumber, 1);
    rig.clock.Advance(0.2);
    com.RunTimers();
    EXPECT_EQ(com.CaptureFileNumber, 0);
    EXPECT_EQ(com.window.statusPanel, "Status: Closed Receive File ");
    EXPECT_EQ(com.window.caption, "Tolmara Terminal");
    EXPECT_EQ(com.window.settingsPanel, "Settings: 9600,n,8,1 - Default - Com1");
    EXPECT_TRUE(com.window.enabled["mnuSendText"] && com.window.enabled["mnuOpenLog"]);
    EXPECT_EQ(rig.folder.Read("prog.txt"), all);
}

TEST(Receive, ReplaceQuestionAppendsOrStartsAnew) {
    struct Case {
        platform::MsgAnswer answer;
        const char* bytes;
        const char* panel;
        const char* file;
    } cases[] = {{platform::MsgAnswer::No, "old", "Bytes Received: 3", "oldNEW"},
                 {platform::MsgAnswer::Yes, "old", "Bytes Received: 0", "NEW"}};
    for (const Case& c : cases) {
        CaptureRig rig;
        rig.folder.Write("prog.txt", c.bytes);
        rig.ui.answers.push_back(c.answer);
        rig.Open("prog.txt");
        EXPECT_EQ(rig.ui.messages.at(0).text, "Replace existing file - " + rig.folder.File("prog.txt") + "?");
        EXPECT_EQ(rig.com->window.settingsPanel, c.panel);
        rig.port.PeerSend("NEW");
        rig.com->CloseReceiveFile();
        EXPECT_EQ(rig.folder.Read("prog.txt"), c.file);
    }
}

TEST(Receive, AFullDiskAsksAndKeepsWhatReachedTheDiskOnce) {
    CaptureRig rig;
    rig.Open("full.txt");
    rig.port.PeerSend("head");
    const std::string chunk(200, 'c');
    // The disk stays full through one Retry; Cancel then ends the capture. While the question
    // is up, the panel counts what is on the disk.
    rig.ui.answers = {platform::MsgAnswer::Retry, platform::MsgAnswer::Cancel};
    std::vector<std::string> panels;
    rig.ui.whileAsked = [&](const std::string&) { panels.push_back(rig.com->window.settingsPanel); };
    {
        platform::ScopedWriteFailure fault(96, ENOSPC);
        rig.port.PeerSend(chunk);
    }
    ASSERT_EQ(rig.ui.messages.size(), 2u);
    EXPECT_EQ(rig.ui.messages[0].text, rig.folder.File("full.txt") + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(panels, std::vector<std::string>(2, "Bytes Received: 100"));
    EXPECT_EQ(rig.ui.messages[0].buttons, platform::MsgButtons::RetryCancel);
    EXPECT_EQ(rig.com->CaptureFileNumber, 0);
    EXPECT_EQ(rig.folder.Read("full.txt"), "head" + chunk.substr(0, 96));
}

TEST(Receive, AFullDiskCaptureStaysOpenWhileItsQuestionWaitsLongerThanTheIdleTime) {
    CaptureRig rig;
    rig.Open("full.txt");
    rig.port.PeerSend(std::string(100, 'h'));
    const std::string chunk(200, 'c');
    // The user takes longer than the idle close over each answer; the disk stays full
    // through the Retry, and Cancel ends the capture with what reached the disk.
    rig.ui.answers = {platform::MsgAnswer::Retry, platform::MsgAnswer::Cancel};
    int asked = 0;
    rig.ui.whileAsked = [&](const std::string&) {
        ++asked;
        rig.clock.Advance(Tolcom::IdleCloseSeconds + 1);
        rig.com->RunTimers();
        EXPECT_EQ(rig.com->CaptureFileNumber, 1) << "closed behind the question";
    };
    {
        platform::ScopedWriteFailure fault(96, ENOSPC);
        rig.port.PeerSend(chunk);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(rig.ui.messages.size(), 2u);
    EXPECT_EQ(rig.com->CaptureFileNumber, 0);
    EXPECT_EQ(rig.folder.Read("full.txt"), std::string(100, 'h') + chunk.substr(0, 96));
}

TEST(Receive, ACaptureWhoseFinalWriteFailsIsKeptAsItsRecoveredPartAndSaysWhere) {
    CaptureRig rig;
    rig.Open("cap.txt");
    rig.port.PeerSend("what arrived");
    // Something took the file's name meanwhile: the capture cannot replace it.
    ASSERT_TRUE(QDir(QString::fromStdString(rig.folder.Path())).mkpath("cap.txt/inside"));
    rig.com->CloseReceiveFile();
    EXPECT_EQ(rig.com->CaptureFileNumber, 0);
    EXPECT_EQ(rig.folder.Read("cap.recovered.txt"), "what arrived");
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_EQ(rig.ui.messages[0].text, rig.folder.File("cap.txt") + ": " + std::strerror(EISDIR) +
                                           "\r\nWhat was received is kept in " + rig.folder.File("cap.recovered.txt"));
    EXPECT_EQ(Arrived(rig, "cap.txt"), "<0 new files>");
}

TEST(Receive, ACaptureOfAKilledCopyIsKeptAndNamedAtTheNextStart) {
    Rig rig;
    rig.folder.Write("log.txt", "old capture");
    // A copy killed while it captured into log.txt, pid 1 being a process that never ends
    // would keep it; a finished process's id is what a killed copy leaves.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string left = "log.txt." + platform::TemporaryOwner() + "~" + std::to_string(gone) + ".part";
    rig.folder.Write(left, "what arrived");
    rig.Start();
    EXPECT_EQ(rig.folder.Read("log.txt"), "old capture");
    EXPECT_EQ(rig.folder.Read("log.recovered.txt"), "what arrived");
    EXPECT_EQ(rig.com->window.statusPanel, "Status: Interrupted capture kept in " + rig.folder.File("log.recovered.txt"));
    EXPECT_EQ(Arrived(rig, "log.txt"), "<0 new files>");
}

TEST(Receive, ACaptureOfAKilledCopyInAnyFolderIsKeptAndNamedAtTheNextStart) {
    platform::testing::TempFolder elsewhere;
    Rig rig;
    rig.Start();
    elsewhere.Write("log.txt", "old capture");
    // The copy is killed while it captures into a folder of the user's choosing.
    pid_t killed = ::fork();
    if (killed == 0) {
        rig.ui.inputs.push_back(elsewhere.File("log.txt"));
        rig.ui.answers.push_back(platform::MsgAnswer::Yes);
        rig.com->OpenReceiveFile();
        rig.port.PeerSend("what arrived");
        ::kill(::getpid(), SIGKILL);
    }
    ASSERT_GT(killed, 0);
    ::waitpid(killed, nullptr, 0);
    ASSERT_EQ(platform::ListFiles(elsewhere.Path(), "log.txt.*.part").size(), 1u);

    platform::AppStore store(ApplicationTitle);
    Tolcom next(rig.port, rig.clock, rig.pump, rig.ui, rig.host, store, rig.folder.Path());
    next.Startup(false);
    EXPECT_EQ(elsewhere.Read("log.txt"), "old capture");
    EXPECT_EQ(elsewhere.Read("log.recovered.txt"), "what arrived");
    EXPECT_EQ(next.window.statusPanel, "Status: Interrupted capture kept in " + elsewhere.File("log.recovered.txt"));
    EXPECT_TRUE(platform::ListFiles(elsewhere.Path(), "log.txt.*.part").empty());
}

TEST(Receive, CaptureTranslatesThroughTheEiaTable) {
    CaptureRig rig;
    rig.WriteTable("Asc-Eia.tbl", 128);
    rig.WriteTable("Eia-Asc.tbl", 128);
    ASSERT_TRUE(rig.com->ReadTables());
    rig.com->props.AscEia = true;
    rig.port.PeerSend("\xC1");  // without a receive file the screen shows what came
    EXPECT_EQ(rig.com->window.termText, "\xC1");
    rig.Open("eia.txt");
    rig.port.PeerSend("\xC1\xC2");
    EXPECT_EQ(Arrived(rig, "eia.txt"), "AB");
    EXPECT_EQ(rig.com->window.termText, "AB");
}

TEST(Receive, LineEventsShowOnceAndErrorsAsk) {
    Rig rig;
    rig.Start();
    rig.port.SetCts(false);
    EXPECT_EQ(rig.com->window.statusPanel, "Status: Change in CTS");
    rig.clock.Advance(2.1);
    rig.com->RunTimers();
    EXPECT_EQ(rig.com->window.statusPanel, "Status: ");
    rig.port.SetCts(true);  // the same event again shows nothing new
    EXPECT_EQ(rig.com->window.statusPanel, "Status: ");
    rig.port.SetDsr(false);
    rig.port.SetCts(false);
    EXPECT_EQ(rig.com->window.statusPanel, "Status: Change in CTS");

    rig.ui.answers.push_back(platform::MsgAnswer::Ok);
    rig.port.Inject(platform::comm::EventFrame);
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_EQ(rig.ui.messages[0].text, "Framing Error");
    EXPECT_EQ(rig.ui.messages[0].title, "Click Cancel to quit, OK to ignore.");
    EXPECT_TRUE(rig.port.PortOpen());
    rig.ui.answers.push_back(platform::MsgAnswer::Cancel);
    rig.port.Inject(4242);
    EXPECT_EQ(rig.ui.messages[1].text, "Unknown error or event");
    EXPECT_FALSE(rig.port.PortOpen());
    // Cancel closes the port and nothing else: the window still shows it open.
    EXPECT_TRUE(rig.com->window.lampOpen);
    EXPECT_EQ(rig.ui.beeps.size(), 2u);
}

TEST(Receive, APortThatGoesAwayIsShownClosed) {
    Rig rig;
    rig.Start();
    rig.port.Unplug();
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_NE(rig.ui.messages[0].text.find("gone"), std::string::npos);
    EXPECT_FALSE(rig.com->window.lampOpen);
    EXPECT_EQ(rig.com->window.fileLabel, "Port Closed");
    // Opening it again while it is missing says why and keeps it closed.
    rig.com->OpenClosePort();
    EXPECT_EQ(rig.ui.messages.size(), 2u);
    EXPECT_FALSE(rig.port.PortOpen());
}

TEST(Keyboard, TypedKeysGoToThePort) {
    Rig rig;
    rig.Start();
    struct Case {
        int key;
        const char* label;
    } cases[] = {{'A', "Sent: Decimal 65 - Hex 41 - [A]"}, {13, "Sent: Decimal 13 - Hex D"},
                 {32, "Sent: Decimal 32 - Hex 20"},   {127, "Sent: Decimal 127 - Hex 7F - [\x7F]"},
                 {200, "Sent: Decimal 200 - Hex C8"}};
    std::string sent;
    for (const Case& c : cases) {
        int key = c.key;
        rig.com->SendTypedKey(key);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(rig.com->window.fileLabel, c.label);
        sent += static_cast<char>(c.key);
    }
    rig.clock.Advance(1);
    rig.port.Poll();
    EXPECT_EQ(rig.port.Sent(), sent);
    EXPECT_EQ(rig.com->window.termText, "");
    // With the port closed a key is ordinary typing.
    rig.com->OpenClosePort();
    int key = 'z';
    rig.com->SendTypedKey(key);
    EXPECT_EQ(rig.com->window.termText, "z");
}

TEST(CloseHandling, WaitsForOutputAndAsks) {
    Rig rig;
    rig.store->Write("Properties", "Handshaking", "1");
    rig.Start();
    rig.port.PeerSend("\x13");  // the machine holds the line
    rig.port.Output(std::string(500, 'x'));
    rig.ui.answers = {platform::MsgAnswer::Retry, platform::MsgAnswer::Abort};
    const double start = rig.clock.Seconds();
    EXPECT_FALSE(rig.com->CloseHandling());
    EXPECT_EQ(rig.ui.messages.size(), 2u);
    EXPECT_EQ(rig.ui.messages[0].text, "Data cannot be sent");
    EXPECT_EQ(rig.ui.messages[0].buttons, platform::MsgButtons::AbortRetryIgnore);
    EXPECT_GE(rig.clock.Seconds() - start, 20.0);
    EXPECT_TRUE(rig.port.PortOpen());
    rig.ui.answers = {platform::MsgAnswer::Ignore};
    EXPECT_TRUE(rig.com->CloseHandling());
    EXPECT_FALSE(rig.port.PortOpen());

    Rig idle;  // closed port, no receive file: no question
    idle.port.missingPorts.insert(1);
    idle.Start();
    EXPECT_TRUE(idle.com->CloseHandling());
    EXPECT_TRUE(idle.ui.messages.empty());
}

}  // namespace
}  // namespace tolcom
