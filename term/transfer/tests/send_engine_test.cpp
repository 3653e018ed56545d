#include "rig.h"

#include <gtest/gtest.h>

#include <set>

namespace tolterm {
namespace {

using testing::Rig;

// What the machine receives for one file under one set of settings.
struct LineCase {
    const char* what;
    std::string file;
    std::function<void(TransferSettings&)> set;
    std::string onTheLine;
    const char* status;
};

TEST(SendEngine, BytesOnTheLine) {
    const std::string nc = "junk%\r\nO1 G1 X1 (cut)\r\n(note)\r\nM30\r\n%\r\nafter";
    std::vector<LineCase> cases = {
        {"plain", nc, [](TransferSettings&) {}, nc, "Send Completed"},
        {"start and end strings", nc,
         [](TransferSettings& s) {
             s.Value(key::SaveStart) = "37";
             s.Value(key::SaveEnd) = "M30";
         },
         "%\r\nO1 G1 X1 (cut)\r\n(note)\r\nM30", "Send Completed"},
        {"line ends and comments", "G1 X1 (cut)\r\n(note)\r\nG2\r\n",
         [](TransferSettings& s) {
             s.interpretEol = true;
             s.Value(key::EOLString) = "10";
             s.Value(key::Ignore) = "(";
         },
         "G1 X1 \nG2\n", "Send Completed"},
        {"LF CR file, empty EOL string", "G1\n\rG2\n\r",
         [](TransferSettings& s) { s.interpretEol = true; }, "G1G2", "Send Completed"},
        {"suppressed characters", "G1 X1\r\n",
         [](TransferSettings& s) { s.Value(key::Suppress) = "32,13"; }, "G1X1\n", "Send Completed"},
        {"nulls, punch codes, EOF string", "G1",
         [](TransferSettings& s) {
             s.Value(key::NullsAtStart) = "2.5";
             s.Value(key::NullsAtEnd) = "3";
             s.addPunch = true;
             s.interpretEof = true;
             s.Value(key::EOFString) = "&H1A";
         },
         std::string("\x12\0\0G1\x1A\0\0\0\x14", 10), "Send Completed"},
        {"added start and end", "G1\r\n",
         [](TransferSettings& s) {
             s.addSE = s.addEol = true;
             s.Value(key::SaveStart) = "%";
             s.Value(key::SaveEnd) = "M30";
             s.Value(key::EOLString) = "13,10";
         },
         "%\r\nG1\r\nM30\r\n", "Send Completed"},
        {"translation table", "G1 x",
         [](TransferSettings& s) {
             s.Value(key::SendTable) = "upper.tbl";
             s.sendXlat['x'] = 'X';
         },
         "G1 X", "Send Completed"},
        {"table None", "G1 x",
         [](TransferSettings& s) {
             s.Value(key::SendTable) = "None";
             s.sendXlat['x'] = 'X';
         },
         "G1 x", "Send Completed"},
        {"start string missing", "O1\r\n", [](TransferSettings& s) { s.Value(key::SaveStart) = "%"; }, "",
         "Start String Not found!"},
        {"end string missing", "%O1", [](TransferSettings& s) {
             s.Value(key::SaveStart) = "%";
             s.Value(key::SaveEnd) = "M30";
         },
         "%O1", "End String Not found!"},
        {"empty file", "", [](TransferSettings& s) { s.addPunch = true; }, "", "Start String Not found!"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each chunk in one write; small reads (a 16-byte buffer under flow control by the
        // program) that split every string; and, paced by the program's XON/XOFF, one
        // character at a time or one line at a time.
        struct Way {
            const char* what;
            const char* useApi;
            const char* handshake;
            bool charBuffer;
        };
        for (const Way& way : {Way{"whole chunks", "1", "0", true}, Way{"small reads", "0", "0", true},
                               Way{"paced by character", "0", "1", true}, Way{"paced by line", "0", "1", false}}) {
            SCOPED_TRACE(way.what);
            Rig rig([&](TerminalOptions& o) { o.charBuffer = way.charBuffer; });
            rig.settings.Value(key::UseAPI) = way.useApi;
            rig.settings.Value(key::Handshake) = way.handshake;
            rig.settings.Derive();
            c.set(rig.settings);
            rig.Write("P.NC", c.file);
            rig.Send("P.NC");
            EXPECT_EQ(rig.port.Sent(), c.onTheLine);
            EXPECT_EQ(rig.LastStatus(), c.status);
            EXPECT_FALSE(rig.port.PortOpen());  // opened for the send, closed after it
            EXPECT_EQ(rig.term->TransferKind, 0);
        }
    }
}

TEST(SendEngine, DelaysOnTheVirtualClock) {
    Rig rig;
    rig.settings.interpretEol = true;
    rig.settings.Value(key::EOLString) = "13";
    rig.settings.Value(key::EOLDelay) = "1.5";
    rig.Write("P.NC", "A\nB\nC\n");
    double t0 = rig.clock.Seconds();
    rig.Send("P.NC");
    EXPECT_EQ(rig.port.Sent(), "A\rB\rC\r");
    EXPECT_NEAR(rig.clock.Seconds() - t0, 4.5, 0.1);
    bool countdown = false;
    for (const auto& s : rig.host.statusLines) countdown |= s == "EOL Delay [1.5]";
    EXPECT_TRUE(countdown);

    // The end-of-file pause waits until the machine has been quiet for its length.
    Rig eof;
    eof.settings.Value(key::EOFDelay) = "2";
    eof.Write("P.NC", "G1");
    double echoUntil = eof.clock.Seconds() + 5;
    eof.pump.script = [&] {
        if (eof.port.PortOpen() && eof.clock.Seconds() < echoUntil && eof.pump.calls % 50 == 0) eof.port.PeerSend("e");
    };
    eof.Send("P.NC");
    EXPECT_GT(eof.clock.Seconds(), echoUntil + 1.9);
    EXPECT_LT(eof.clock.Seconds(), echoUntil + 2.5);

    Rig none;
    none.settings.Value(key::EOFDelay) = "0.4";
    none.Write("P.NC", "G1");
    double t1 = none.clock.Seconds();
    none.Send("P.NC");
    EXPECT_LT(none.clock.Seconds() - t1, 0.2);
}

TEST(SendEngine, PortKeepsTheLineRateOnlyWhereTheSendPacesItself) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> set;
        bool paced;
    };
    auto flow = [](const char* useApi, const char* handshake) {
        return [=](Rig& r) {
            r.settings.Value(key::UseAPI) = useApi;
            r.settings.Value(key::Handshake) = handshake;
        };
    };
    const Case cases[] = {
        {"no flow control", flow("1", "0"), false},
        {"driver XON/XOFF", flow("1", "1"), false},
        {"driver RTS/CTS", flow("1", "2"), false},
        {"program without flow control", flow("0", "0"), false},
        {"program XON/XOFF", flow("0", "1"), true},
        {"program RTS/CTS", flow("0", "2"), true},
        {"program DSR", flow("0", "3"), true},
        {"EOL delay", [](Rig& r) { r.settings.Value(key::EOLDelay) = "0.1"; }, true},
        {"device character", [](Rig& r) { r.settings.Value(key::OnFileChr) = "&"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        c.set(rig);
        rig.settings.Derive();
        rig.Write("P.NC", "G1 X1\nG2\n");
        std::set<bool> seen;
        rig.pump.script = [&] {
            if (rig.term->TransferKind == 1 && !rig.port.Sent().empty()) seen.insert(rig.port.Paced());
        };
        rig.Send("P.NC");
        EXPECT_EQ(rig.port.Sent(), "G1 X1\nG2\n");
        EXPECT_EQ(seen, std::set<bool>{c.paced});
        EXPECT_TRUE(rig.port.Paced()) << "the port is paced again after the send";
    }
    // The debug pause after every write needs the line rate too.
    Rig debug([](TerminalOptions& o) { o.commandLine = "/D0"; });
    debug.Write("P.NC", "G1");
    bool paced = false;
    debug.pump.script = [&] { paced |= debug.term->TransferKind == 1 && debug.port.Paced(); };
    debug.Send("P.NC");
    EXPECT_TRUE(paced);
}

TEST(SendEngine, XoffInTheMiddleHoldsTheSend) {
    Rig rig;
    rig.settings.Value(key::UseAPI) = "0";  // the program does XON/XOFF itself
    rig.settings.Value(key::Handshake) = "1";
    rig.settings.Derive();
    std::string file(400, 'x');
    rig.Write("P.NC", file);
    double resumeAt = 0;
    rig.pump.script = [&] {
        if (resumeAt == 0 && rig.port.Sent().size() >= 100) {
            rig.port.PeerSend("\x13");
            resumeAt = rig.clock.Seconds() + 3;
        }
        if (resumeAt != 0 && rig.clock.Seconds() >= resumeAt) {
            rig.port.PeerSend("\x11");
            resumeAt = 1e300;
        }
    };
    double t0 = rig.clock.Seconds();
    rig.Send("P.NC");
    EXPECT_EQ(rig.port.Sent(), file);
    EXPECT_TRUE(rig.host.SawPanel("Waiting for XOn"));
    EXPECT_GT(rig.clock.Seconds() - t0, 3 + 400 / 960.0 - 0.1);
    EXPECT_EQ(rig.LastStatus(), "Send Completed");
}

TEST(SendEngine, LineWaitsForCtsAndDsr) {
    for (const char* handshake : {"2", "3"}) {
        SCOPED_TRACE(handshake);
        Rig rig;
        rig.settings.Value(key::UseAPI) = "0";
        rig.settings.Value(key::Handshake) = handshake;
        rig.settings.Derive();
        bool cts = std::string(handshake) == "2";
        cts ? rig.port.SetCts(false) : rig.port.SetDsr(false);
        rig.Write("P.NC", "G1 X1\r\n");
        double upAt = rig.clock.Seconds() + 2;
        rig.pump.script = [&] {
            if (rig.clock.Seconds() < upAt) return;
            cts ? rig.port.SetCts(true) : rig.port.SetDsr(true);
            rig.pump.script = nullptr;
        };
        rig.Send("P.NC");
        EXPECT_EQ(rig.port.Sent(), "G1 X1\r\n");
        EXPECT_TRUE(rig.host.SawPanel(cts ? "Waiting for CTS" : "Waiting for DSR"));
        EXPECT_GE(rig.clock.Seconds(), upAt);
    }
}

TEST(SendEngine, StartCharacterWaitSkipAndCancel) {
    struct Case {
        const char* what;
        int action;  // 0 the machine sends DC1, 1 Skip Wait, 2 Cancel
        std::string sent;
        const char* status;
    } cases[] = {
        {"machine answers", 0, "G1", "Send Completed"},
        {"skip wait", 1, "G1", "Send Completed"},
        {"cancel", 2, "", "Cancelled while Waiting for Start Character!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.settings.Value(key::SendWaitText) = "17";
        rig.Write("P.NC", "G1");
        double at = rig.clock.Seconds() + 1;
        bool done = false;
        rig.pump.script = [&] {
            if (done || rig.clock.Seconds() < at) return;
            done = true;
            if (c.action == 0) rig.port.PeerSend("\x11");
            if (c.action == 1) rig.term->SkipWait();
            if (c.action == 2) rig.term->CancelTransfer();
        };
        rig.Send("P.NC");
        EXPECT_EQ(rig.port.Sent(), c.sent);
        EXPECT_EQ(rig.LastStatus(), c.status);
    }
}

TEST(SendEngine, DeviceCharacterWaitSkipsBytes) {
    Rig rig;
    rig.settings.Value(key::OnFileChr) = "&";
    rig.settings.Value(key::WaitChr) = "ok";
    rig.settings.Value(key::Skip) = "1";
    rig.Write("P.NC", "AB&XCD");
    rig.pump.script = [&] {
        if (rig.host.SawPanel("Waiting for Character [ok]") && rig.port.InBufferCount() == 0 &&
            rig.term->RxBuffer.empty())
            rig.port.PeerSend("ok");
    };
    rig.Send("P.NC");
    // The wait character is dropped with Skip 1 and the byte after it goes on.
    EXPECT_EQ(rig.port.Sent(), "ABXCD");
    EXPECT_EQ(rig.LastStatus(), "Send Completed");

    Rig eof;
    eof.settings.Value(key::OnFileChr) = "&";
    eof.settings.Value(key::WaitChr) = "ok";
    eof.settings.Value(key::Skip) = "3";
    eof.Write("P.NC", "AB&X");
    eof.pump.script = [&] {
        if (eof.host.SawPanel("Waiting for Character") && eof.port.InBufferCount() == 0 && eof.term->RxBuffer.empty())
            eof.port.PeerSend("ok");
    };
    eof.Send("P.NC");
    EXPECT_EQ(eof.LastStatus(), "End Of File while Waiting for Device Character!");
}

TEST(SendEngine, DialogAndOpenFailures) {
    Rig rig;
    rig.ui.inputs.push_back(std::nullopt);
    rig.term->SendFile();
    EXPECT_TRUE(rig.host.statusLines.empty());
    EXPECT_EQ(rig.port.Opens(), 0);

    // A file that is not there is named and the dialog comes back.
    Rig missing;
    missing.Write("P.NC", "G1");
    missing.ui.inputs.push_back(missing.temp.File("nope.NC"));
    missing.Send("P.NC");
    ASSERT_FALSE(missing.ui.messages.empty());
    EXPECT_EQ(missing.ui.messages[0].text, missing.temp.File("nope.NC") + " not found!");
    EXPECT_EQ(missing.port.Sent(), "G1");

    Rig busy;
    busy.port.missingPorts.insert(1);
    busy.Write("P.NC", "G1");
    busy.Send("P.NC");
    EXPECT_EQ(busy.LastStatus(), "Port Open Failure!");
    EXPECT_EQ(busy.term->TransferKind, 0);

    Rig dropped;
    dropped.term->DropMe(dropped.temp.File("gone.NC"));
    EXPECT_EQ(dropped.LastStatus(), "Send Cancelled");
    EXPECT_TRUE(dropped.term->RequestedFile.empty());
    EXPECT_TRUE(dropped.ui.fileChoices.empty());
}

TEST(SendEngine, PortOpenBeforeStaysOpen) {
    Rig rig;
    rig.port.SetOutBufferSize(4096);
    ASSERT_TRUE(rig.term->TogglePort());
    rig.Write("P.NC", "G1");
    rig.Send("P.NC");
    EXPECT_TRUE(rig.port.PortOpen());
    rig.clock.Advance(1);  // the driver still holds the tail; the line takes it
    rig.port.Poll();
    EXPECT_EQ(rig.port.Sent(), "G1");
}

TEST(SendEngine, WatchdogEndsAStalledMachineRequest) {
    Rig rig;
    rig.settings.Value(key::SendWaitText) = "17";
    rig.settings.waitResetSecs = 5;
    rig.settings.remoteMode = true;
    rig.Write("P.NC", "G1");
    rig.term->RemoteRequest = 1;
    rig.term->RequestedFile = rig.temp.File("P.NC");
    double t0 = rig.clock.Seconds();
    rig.term->SendFile();
    EXPECT_EQ(rig.LastStatus(), "Cancelled while Waiting for Start Character!");
    EXPECT_NEAR(rig.clock.Seconds() - t0, 5, 0.1);
    EXPECT_FALSE(rig.term->WatchdogEnabled());
}

TEST(SendEngine, LineIsTheLimitAt115200) {
    Rig rig;
    rig.settings.Value(key::BaudRate) = "115200";
    std::string file(1000000, 'G');
    rig.Write("P.NC", file);
    double t0 = rig.clock.Seconds();
    rig.Send("P.NC");
    double expected = 1000000 / 11520.0;
    EXPECT_EQ(rig.port.Sent().size(), file.size());
    EXPECT_NEAR(rig.clock.Seconds() - t0, expected, expected * 0.01);
}

}  // namespace
}  // namespace tolterm
