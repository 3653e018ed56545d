// The text file send on a virtual line: chunks of the output buffer, the wait for each to
// leave, the machine's XOFF and XON when the port has no flow control of its own, and the
// faults a send meets.
#include "platform/file_lookup.h"
#include "rig.h"

#include <gtest/gtest.h>

namespace tolcom {
namespace {

using testing::Rig;

// The letters run from A to Z and start again at the 27th character, so a chunk that is lost,
// doubled or out of place shows up as a difference in the text, not just in its length.
std::string Text(size_t n) {
    std::string s;
    for (size_t k = 0; k < n; ++k) s += static_cast<char>('A' + k % 26);
    return s;
}

struct SendRig : Rig {
    std::vector<std::string> settingsPanels;
    // The hook is set after Start, so the panels of start-up are not recorded. A panel text is
    // kept only when it differs from the one before, since StateChanged may also report changes
    // elsewhere in the window.
    SendRig() {
        Start();
        host.onChange = [this] {
            if (settingsPanels.empty() || settingsPanels.back() != com->window.settingsPanel)
                settingsPanels.push_back(com->window.settingsPanel);
        };
    }
    // TransmitFile asks for a file and runs the event loop until the send is over, so the answer
    // must be queued first. Whatever should happen during the send has to be scheduled on the pump
    // before calling this.
    void Send(const std::string& name, const std::string& bytes) {
        folder.Write(name, bytes);
        ui.inputs.push_back(folder.File(name));
        com->TransmitFile();
    }
};

TEST(TransmitFile, SendsInChunksOfTheBufferAndCountsDown) {
    SendRig rig;
    std::vector<int> queued;
    rig.pump.everyPass = [&] {
        // Only a count above the last one noted, or an empty queue, is recorded. A queue filled
        // beyond 40 would therefore always leave an entry, while the passes in which it merely
        // drains do not.
        if (queued.empty() || rig.port.OutBufferCount() > queued.back()) queued.push_back(rig.port.OutBufferCount());
        else if (rig.port.OutBufferCount() == 0) queued.push_back(0);
    };
    const std::string file = Text(100);
    rig.Send("part.mc1", file);
    EXPECT_EQ(rig.port.Sent(), file);
    EXPECT_EQ(rig.port.OutBufferSize(), 40);
    std::vector<std::string> counts;
    // The prefix is 17 characters long, which leaves just the number. A hundred characters go out
    // as 40, 40 and 20, so the counts are 100, 60, 20 and 0.
    for (const std::string& p : rig.settingsPanels)
        if (p.rfind("Bytes remaining: ", 0) == 0) counts.push_back(p.substr(17));
    EXPECT_EQ(counts, (std::vector<std::string>{"100", "60", "20", "0"}));
    EXPECT_EQ(rig.com->window.settingsPanel, "Settings: 9600,n,8,1 - Default");
    EXPECT_EQ(rig.com->window.termText, file);
    EXPECT_EQ(rig.com->window.fileLabel, "Terminal Mode");
    // These are the values at rest: no file in hand, and SendCancel at -1 although nobody
    // cancelled.
    EXPECT_EQ(rig.com->SendFileNumber, 0);
    EXPECT_EQ(rig.com->SendCancel, -1);
    EXPECT_TRUE(rig.com->window.enabled["mnuSendText"] && !rig.com->window.enabled["CancelSend"]);
    // Nothing more than one chunk was ever waiting in the port.
    for (int q : queued) EXPECT_LE(q, 40);
    EXPECT_EQ(rig.folder.Read("LogInput.$$$"), "");
}

// Even with nothing to send, the count is shown once as 0 and the settings panel is put back
// afterwards.
TEST(TransmitFile, EmptyFileSendsNothing) {
    SendRig rig;
    rig.Send("empty.txt", "");
    EXPECT_EQ(rig.port.Sent(), "");
    EXPECT_NE(std::find(rig.settingsPanels.begin(), rig.settingsPanels.end(), "Bytes remaining: 0"),
              rig.settingsPanels.end());
    EXPECT_EQ(rig.com->window.settingsPanel, "Settings: 9600,n,8,1 - Default");
}

// At 9600 baud and ten bits a character, 2000 characters take about 2.1 seconds. The second pause
// at 3.0 falls within the send only because the first has held it up for 2 seconds.
TEST(TransmitFile, HoldsWhileTheMachineSaysXoffTwice) {
    SendRig rig;
    const std::string file = Text(2000);
    // The machine stops the send twice; while it is stopped only what the port already
    // held may leave.
    size_t limit = 0;
    std::vector<size_t> sentWhilePaused;
    // The actions run long after this lambda has returned, so they may refer to the test's own
    // variables but not to its parameters at and length.
    auto pause = [&](double at, double length) {
        rig.pump.At(at, [&] {
            rig.port.PeerSend("\x13");
            // What the port had already sent plus what was still queued in it is the most that may
            // be out before the XON.
            limit = rig.port.Sent().size() + static_cast<size_t>(rig.port.OutBufferCount());
        });
        // The check runs just before the release, at 2.29 for the first pause, so that it covers
        // nearly the whole hold.
        rig.pump.At(at + length - 0.01, [&] {
            sentWhilePaused.push_back(rig.port.Sent().size());
            EXPECT_EQ(rig.com->XoffReceived, -1);
            EXPECT_EQ(rig.com->window.statusPanel, "Status: XOFF");
            EXPECT_LE(rig.port.Sent().size(), limit);
        });
        rig.pump.At(at + length, [&] { rig.port.PeerSend("\x11"); });
    };
    pause(0.3, 2.0);
    pause(3.0, 1.0);
    rig.Send("long.txt", file);
    EXPECT_EQ(rig.port.Sent(), file);
    EXPECT_EQ(sentWhilePaused.size(), 2u);
    EXPECT_EQ(rig.com->XoffReceived, 0);
    // The log writes each arrival as its decimal code: XOFF is 19 and XON is 17.
    EXPECT_EQ(rig.folder.Read("LogInput.$$$"), "<19><17><19><17>");
}

TEST(TransmitFile, EveryCharacterOfAReadIsExamined) {
    SendRig rig;
    // Expectations inside a scheduled action prove nothing if the send ends before its time comes;
    // this flag shows that the action ran.
    bool released = false;
    rig.pump.At(0.01, [&] { rig.port.PeerSend("AB\x13"); });
    rig.pump.At(1.0, [&] {
        EXPECT_EQ(rig.com->XoffReceived, -1) << "an XOFF behind other text must stop the send";
        released = true;
        rig.port.PeerSend("C\x11");
    });
    rig.Send("t.txt", Text(400));
    EXPECT_TRUE(released);
    EXPECT_EQ(rig.port.Sent(), Text(400));
    EXPECT_EQ(rig.folder.Read("LogInput.$$$"), "<65><66><19><67><17>");
    // Text that arrives during a send is not shown.
    EXPECT_EQ(rig.com->window.termText, Text(400));
}

TEST(TransmitFile, AnXoffFollowedByMoreArrivalsStillHolds) {
    // Two arrivals before the pacing looks: the later one must not hide the XOFF.
    SendRig rig;
    bool held = false;
    rig.pump.At(0.01, [&] {
        rig.port.PeerSend("\x13");
        rig.port.PeerSend("Q");
    });
    rig.pump.At(1.0, [&] {
        // The 400 characters would need about 0.4 seconds, so some still missing at 1.0 means that
        // the send really waits, not just that the flag is set.
        held = rig.com->XoffReceived == -1 && rig.port.Sent().size() < 400;
        rig.port.PeerSend("\x11");
    });
    rig.Send("t.txt", Text(400));
    EXPECT_TRUE(held);
    EXPECT_EQ(rig.folder.Read("LogInput.$$$"), "<19><81><17>");
}

TEST(TransmitFile, AnXoffOutlivesACancelledSend) {
    SendRig rig;
    rig.pump.At(0.01, [&] { rig.port.PeerSend("\x13"); });
    // The cancel comes from inside the event loop that TransmitFile is running, as a click of the
    // user would. No XON was sent, so the machine is still holding when the next send begins.
    rig.pump.At(0.5, [&] { rig.com->CancelTransmit(); });
    rig.Send("a.txt", Text(400));
    EXPECT_EQ(rig.com->XoffReceived, -1);
    const size_t before = rig.port.Sent().size();
    EXPECT_LT(before, 400u);
    // Clearing the record lets the checks below count the second send alone.
    rig.port.ClearSent();
    // The next send holds after its first chunk until the XON.
    rig.pump.At(1.0, [&] {
        // The wait comes after a chunk is handed over, so one full buffer of 40 still goes out
        // under the old XOFF. The time of this action counts from now, not from the start of the
        // first send.
        EXPECT_EQ(rig.port.Sent().size(), 40u);
        rig.port.PeerSend("\x11");
    });
    rig.Send("b.txt", Text(100));
    EXPECT_EQ(rig.port.Sent(), Text(100));
}

TEST(TransmitFile, DriverFlowControlLeavesArrivalsAlone) {
    SendRig rig;
    // With flow control in the port, the send does not read arrivals for XOFF and XON itself, so
    // the Q appears neither in the log nor in the terminal text.
    rig.port.SetHandshaking(1);
    rig.pump.At(0.01, [&] { rig.port.PeerSend("Q"); });
    rig.Send("t.txt", Text(100));
    EXPECT_EQ(rig.port.Sent(), Text(100));
    EXPECT_EQ(rig.folder.Read("LogInput.$$$"), "");
    EXPECT_EQ(rig.com->window.termText, Text(100));
}

TEST(TransmitFile, ZeroMaxBufferUsesTheDefaultQueueAndNoLog) {
    SendRig rig;
    // Start has already run, so this also shows that the property is looked up when a send begins.
    // The 1500 characters do not fit in the queue of 512 at once, so it has to be refilled.
    rig.com->props.MaxBuffer = 0;
    rig.pump.At(0.01, [&] { rig.port.PeerSend("\x13"); });
    rig.pump.At(0.5, [&] { rig.port.PeerSend("\x11"); });
    rig.Send("t.txt", Text(1500));
    EXPECT_EQ(rig.port.OutBufferSize(), 512);
    EXPECT_EQ(rig.port.Sent(), Text(1500));
    EXPECT_FALSE(platform::FileExists(rig.folder.File("LogInput.$$$")));
}

TEST(TransmitFile, TranslationAndRestoredNuls) {
    {
        SendRig rig;
        rig.WriteTable("Asc-Eia.tbl", 128);
        rig.WriteTable("Eia-Asc.tbl", 128);
        // Start ran with translation off, before these files existed, so the tables must be read
        // by hand before it is switched on.
        ASSERT_TRUE(rig.com->ReadTables());
        rig.com->props.AscEia = true;
        rig.Send("t.txt", "AB");
        // The shift of 128 turns A (65) into 193, or C1, and B (66) into 194, or C2. The terminal
        // still shows the plain text, not the translated codes.
        EXPECT_EQ(rig.port.Sent(), "\xC1\xC2");
        EXPECT_EQ(rig.com->window.termText, "AB");
    }
    {
        SendRig rig;
        rig.com->props.Nulls = true;
        // With Nulls on, the code FA in the file goes out as a zero byte. The literal is split
        // because B is a hex digit and would otherwise be taken into the escape; the expected
        // string needs its length because it would end at the zero.
        rig.Send("t.txt", "A\xFA" "B");
        EXPECT_EQ(rig.port.Sent(), std::string("A\0B", 3));
    }
}

TEST(TransmitFile, BinaryFileGoesOutByteExact) {
    SendRig rig;
    std::string all;
    // Four rounds of all 256 values make 1024 bytes, which is 25 chunks of 40 and a last one of
    // 24, so the values fall at different places within the chunks.
    for (int r = 0; r < 4; ++r)
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // XOFF and XON inside the file are data for the machine, not for this side.
    rig.Send("image.bin", all);
    EXPECT_EQ(rig.port.Sent(), all);
    EXPECT_TRUE(rig.ui.messages.empty());
}

TEST(TransmitFile, PortThatVanishesEndsTheSendWithItsReason) {
    // The send can be caught in either of its waits, for the queue to empty or for an XON. In the
    // held case no XON ever comes, so only noticing the lost port can end the loop.
    for (bool heldByXoff : {false, true}) {
        SendRig rig;
        if (heldByXoff) rig.pump.At(0.05, [&] { rig.port.PeerSend("\x13"); });
        rig.pump.At(0.2, [&] { rig.port.Unplug(); });
        rig.Send("t.txt", Text(3000));
        ASSERT_EQ(rig.ui.messages.size(), 1u) << heldByXoff;
        EXPECT_NE(rig.ui.messages[0].text.find("gone"), std::string::npos) << rig.ui.messages[0].text;
        EXPECT_LT(rig.port.Sent().size(), 3000u);
        EXPECT_EQ(rig.com->SendFileNumber, 0);
        // The window shows the port as it is: closed, with nothing to transmit through.
        EXPECT_FALSE(rig.com->window.lampOpen || rig.com->window.portChecked);
        EXPECT_EQ(rig.com->window.fileLabel, "Port Closed");
        EXPECT_EQ(rig.com->window.settingsPanel, "Settings: ");
        EXPECT_FALSE(rig.com->window.enabled["TransmitTextFile"] || rig.com->window.enabled["mnuSendText"]);
        EXPECT_NE(rig.com->window.statusPanel.find("is gone"), std::string::npos);
        // Port Open brings the port back and the note of the lost device goes.
        rig.port.missingPorts.clear();  // the adapter is back
        // The loss has left the port closed, so the same call that closes an open port now opens
        // it.
        rig.com->OpenClosePort();
        EXPECT_TRUE(rig.com->window.lampOpen);
        EXPECT_EQ(rig.com->window.fileLabel, "Terminal Mode");
        EXPECT_EQ(rig.com->window.statusPanel, "Status: ");
        EXPECT_TRUE(rig.com->window.enabled["TransmitTextFile"]);
    }
}

TEST(TransmitFile, DialogCancelAndMissingFile) {
    SendRig rig;
    // The answers are used in order: the missing file brings a message and the question is asked
    // again, then the empty answer stands for Cancel. That makes two file dialogs but only one
    // message.
    rig.ui.inputs.push_back(rig.folder.File("nothing.txt"));
    rig.ui.inputs.push_back(std::nullopt);
    rig.com->TransmitFile();
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_EQ(rig.ui.messages[0].text, rig.folder.File("nothing.txt") + " not found!");
    EXPECT_EQ(rig.ui.fileChoices.size(), 2u);
    EXPECT_EQ(rig.ui.fileChoices[0].title, "Send File");
    EXPECT_TRUE(rig.com->window.enabled["TransmitTextFile"] && !rig.com->window.enabled["mnuCancelSend"]);
    EXPECT_EQ(rig.port.Sent(), "");
}

}  // namespace
}  // namespace tolcom
