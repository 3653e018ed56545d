/*
 * Runs whole file transfers against the fake port and compares the bytes on the line, the final
 * status and the virtual time taken. Most tests follow one path: change the settings of a Rig,
 * write a file, install a pump script that plays the machine or the operator, and call Send, which
 * returns when the transfer has ended. The script is called again and again during the transfer,
 * so it keeps its own state for actions that must happen once. Time passes on the virtual clock,
 * so delays, line rate and timeouts can be checked in seconds without real waiting.
 */
#include "rig.h"
#include "platform/file_lookup.h"

#include <filesystem>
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
             // The strings can be given as character codes or as text: 37 is the percent sign, M30
             // is taken as it stands. Both strings are sent, and what lies before and after them
             // is not.
             s.Value(key::SaveStart) = "37";
             s.Value(key::SaveEnd) = "M30";
         },
         "%\r\nO1 G1 X1 (cut)\r\n(note)\r\nM30", "Send Completed"},
        {"line ends and comments", "G1 X1 (cut)\r\n(note)\r\nG2\r\n",
         [](TransferSettings& s) {
             // A comment is dropped from its opening bracket to the end of the line. The space
             // before it stays, and a line that holds nothing but a comment sends no line end
             // either.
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
             // 2.5 gives two nulls, as the expected bytes show. The order on the line is punch
             // code 12 hex, nulls, file, EOF string, nulls, punch code 14 hex.
             s.Value(key::NullsAtStart) = "2.5";
             s.Value(key::NullsAtEnd) = "3";
             s.addPunch = true;
             s.interpretEof = true;
             s.Value(key::EOFString) = "&H1A";
         },
         std::string("\x12\0\0G1\x1A\0\0\0\x14", 10), "Send Completed"},
        {"added start and end", "G1\r\n",
         [](TransferSettings& s) {
             // With addSE the strings are added to the file instead of searched in it, so a file
             // without them completes. Here each of them is followed by the EOL string.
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
             // The name None switches translation off, even though the table itself holds a
             // changed entry.
             s.Value(key::SendTable) = "None";
             s.sendXlat['x'] = 'X';
         },
         "G1 x", "Send Completed"},
        {"start string missing", "O1\r\n", [](TransferSettings& s) { s.Value(key::SaveStart) = "%"; }, "",
         "Start String Not found!"},
        {"end string missing", "%O1", [](TransferSettings& s) {
             // The bytes go out while the end string is still being searched, so %O1 is already on
             // the line when the end of the file shows that M30 is missing.
             s.Value(key::SaveStart) = "%";
             s.Value(key::SaveEnd) = "M30";
         },
         "%O1", "End String Not found!"},
        {"empty file", "", [](TransferSettings& s) { s.addPunch = true; }, "", "Start String Not found!"},
    };
    // Every case must give the same bytes and the same status in all four ways of sending, on a
    // fresh Rig each time. The empty file reports a missing start string though none is set, and
    // sends no punch codes.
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
            // The case is applied after Derive, so that call cannot overwrite the flags and table
            // entries the case writes directly.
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
    // Three line ends of 1.5 seconds make 4.5; the six characters themselves take about 6
    // milliseconds at 9600 baud and fit in the tolerance.
    EXPECT_NEAR(rig.clock.Seconds() - t0, 4.5, 0.1);
    bool countdown = false;
    for (const auto& s : rig.host.statusLines) countdown |= s == "EOL Delay [1.5]";
    EXPECT_TRUE(countdown);

    // The end-of-file pause waits until the machine has been quiet for its length.
    Rig eof;
    eof.settings.Value(key::EOFDelay) = "2";
    eof.Write("P.NC", "G1");
    // The machine sends an e on every fiftieth pass for five seconds. Each one starts the two
    // seconds of quiet again, so the send ends about seven seconds after the start and not after
    // two.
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
    // A delay of 0.4 gives no pause at all: the send is over in less than 0.2 seconds.
    EXPECT_LT(none.clock.Seconds() - t1, 0.2);
}

// Checks when the port is switched to run at line rate. Flow control done by the program, an EOL
// delay or a device character wait needs it, because the send must react to what the line has
// really carried; flow control left to the driver does not.
TEST(SendEngine, PortKeepsTheLineRateOnlyWhereTheSendPacesItself) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> set;
        bool paced;
    };
    auto flow = [](const char* useApi, const char* handshake) {
        // The inner function captures copies of the two pointers, since it runs after flow has
        // returned. They point to string literals, which last for the whole program.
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
            // Samples are taken once the first byte is out. Comparing the whole set afterwards
            // also proves that the mode did not change in the middle of the send.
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
    // Holds the state of the script: 0 until the XOFF is sent, then the time for the XON, and at
    // last a time that never comes, so that neither is sent twice.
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
    // The line carries 960 characters a second at 9600 baud, so 400 take about 0.42 seconds. With
    // the hold of 3 seconds, less the tolerance, the send must last more than about 3.3.
    EXPECT_GT(rig.clock.Seconds() - t0, 3 + 400 / 960.0 - 0.1);
    EXPECT_EQ(rig.LastStatus(), "Send Completed");
}

TEST(SendEngine, XoffIsSeenAfterAChunkTheLineCarriedWhileItWasWritten) {
    // Slow passes of the event loop: the line keeps up with every character as it is
    // written, so the buffer is already below an eighth when a chunk ends. The machine's
    // XOFF must still stop the send within a chunk.
    Rig rig;
    rig.settings.Value(key::UseAPI) = "0";
    rig.settings.Value(key::Handshake) = "1";
    rig.settings.Derive();
    std::string file(400, 'x');
    rig.Write("P.NC", file);
    size_t atXoff = 0, atXon = 0;
    double xonAt = 0;
    rig.pump.script = [&] {
        rig.clock.Advance(0.005);  // five characters' time at 9600 baud per pass
        // Lets the port catch up with the time just added, so that Sent() below is up to date when
        // the script decides.
        rig.port.Poll();
        if (atXoff == 0 && rig.port.Sent().size() >= 100) {
            rig.port.PeerSend("\x13");
            atXoff = rig.port.Sent().size();
            xonAt = rig.clock.Seconds() + 1;
        } else if (atXoff != 0 && atXon == 0 && rig.clock.Seconds() >= xonAt) {
            // The count is read before the XON goes out, so the difference to atXoff covers just
            // the time in which the machine wanted silence.
            atXon = rig.port.Sent().size();
            rig.port.PeerSend("\x11");
        }
    };
    rig.Send("P.NC");
    EXPECT_EQ(rig.port.Sent(), file);
    // Must hold before the subtraction below: the counts are unsigned, and an XON that was never
    // sent would leave atXon at 0 and make the difference wrap to a huge number.
    ASSERT_NE(atXon, 0u);
    EXPECT_LE(atXon - atXoff, 8u) << "characters that went out after the XOFF";
    EXPECT_TRUE(rig.host.SawPanel("Waiting for XOn"));
}

TEST(SendEngine, LineWaitsForCtsAndDsr) {
    for (const char* handshake : {"2", "3"}) {
        SCOPED_TRACE(handshake);
        Rig rig;
        rig.settings.Value(key::UseAPI) = "0";
        rig.settings.Value(key::Handshake) = handshake;
        rig.settings.Derive();
        bool cts = std::string(handshake) == "2";
        // The line is down before the send starts and comes up two seconds later, so the send has
        // to begin with a wait.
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
        // The send cannot have ended before the line came up, which proves that it waited instead
        // of just showing the panel.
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
        // 17 is the decimal code of DC1, the \x11 that the script sends as the machine's answer.
        rig.settings.Value(key::SendWaitText) = "17";
        rig.Write("P.NC", "G1");
        double at = rig.clock.Seconds() + 1;
        bool done = false;
        rig.pump.script = [&] {
            // Acts once, a second after the start, so the wait is under way by then. An answer and
            // a skip both let the file go out; a cancel leaves the line empty.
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

// Checks that a send cut short in a search for the start or end string is reported as cancelled,
// not as a string that was not found. In a wait for a device character the status names the wait.
// The same cases show when Skip Wait is offered to the operator.
TEST(SendEngine, ACancelIsReportedAsACancel) {
    struct Case {
        const char* what;
        std::string start, end, onFileChr;
        bool watchdog;  // the watchdog ends the send, not the operator
        const char* status;
        bool skipDuringTheSend;  // Skip Wait was enabled at some point
    } cases[] = {
        {"while the end string is searched", "", "M30", "", false, "Send Cancelled", false},
        {"by the watchdog while the end string is searched", "", "M30", "", true, "Send Cancelled", false},
        {"while the start string is searched", "%", "", "", false, "Send Cancelled", false},
        {"while both are searched", "%", "M30", "", false, "Send Cancelled", false},
        {"a plain send", "", "", "", false, "Send Cancelled", false},
        {"in a wait for a device character", "", "M30", "&", false, "Cancelled while Waiting for Device Character!",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.settings.Value(key::SaveStart) = c.start;
        rig.settings.Value(key::SaveEnd) = c.end;
        rig.settings.Value(key::OnFileChr) = c.onFileChr;
        // Set in all cases, but it matters only where onFileChr is set too; the others never enter
        // a wait, as skipEverEnabled shows.
        rig.settings.Value(key::WaitChr) = "ok";
        // Twenty seconds of line time, with the device character early on.
        rig.Write("P.NC", "G1&" + std::string(20000, 'G'));
        bool done = false;
        // A start string is searched without line time passing: the cancel comes during the
        // search; otherwise a second into the send.
        rig.pump.script = [&] {
            // The limit of 1001 means one second into the send, as the virtual clock starts at
            // 1000.
            bool now = c.start.empty() ? rig.clock.Seconds() >= 1001 : rig.term->TransferKind == 1;
            if (done || !now) return;
            done = true;
            // The tick is called directly, so the case does not depend on the watchdog's own time
            // limit.
            c.watchdog ? rig.term->WatchdogTick() : rig.term->CancelTransfer();
        };
        rig.Send("P.NC");
        EXPECT_EQ(rig.LastStatus(), c.status);
        EXPECT_EQ(rig.host.skipEverEnabled, c.skipDuringTheSend);
        // Whatever ended the send, Skip Wait has to be disabled again when SendFile returns.
        EXPECT_FALSE(rig.host.skipEnabled);
    }
    // Skip Wait is there for the start character wait only while it lasts.
    Rig rig;
    rig.settings.Value(key::SendWaitText) = "17";
    rig.Write("P.NC", "G1");
    bool answered = false;
    rig.pump.script = [&] {
        // The machine answers when it sees Skip Wait enabled, so the test would not complete if
        // the wait did not offer it.
        if (answered || !rig.host.skipEnabled) return;
        answered = true;
        rig.port.PeerSend("\x11");
    };
    rig.Send("P.NC");
    EXPECT_TRUE(rig.host.skipEverEnabled);
    EXPECT_FALSE(rig.host.skipEnabled);
    EXPECT_EQ(rig.LastStatus(), "Send Completed");
}

TEST(SendEngine, DeviceCharacterWaitSkipsBytes) {
    Rig rig;
    rig.settings.Value(key::OnFileChr) = "&";
    rig.settings.Value(key::WaitChr) = "ok";
    rig.settings.Value(key::Skip) = "1";
    rig.Write("P.NC", "AB&XCD");
    rig.pump.script = [&] {
        // SawPanel searches all panels so far and stays true after the first wait. The two checks
        // for empty buffers keep the script from piling up answers while one is still unread.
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
    // Three bytes are to be skipped, but from the & on only two are left, & and X. The send then
    // ends with the end-of-file status instead of completing.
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
    // An empty answer stands for a dialog that was cancelled: no status line appears and the port
    // is never opened.
    rig.ui.inputs.push_back(std::nullopt);
    rig.term->SendFile();
    EXPECT_TRUE(rig.host.statusLines.empty());
    EXPECT_EQ(rig.port.Opens(), 0);

    // A file that is not there is named and the dialog comes back.
    Rig missing;
    missing.Write("P.NC", "G1");
    // Two answers are queued, this one and the good name that Send adds, so the second dialog is
    // the one that succeeds.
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
    // A dropped file that does not exist cancels the send without asking for another one, and the
    // request is cleared so that it cannot affect a later send.
    dropped.term->DropMe(dropped.temp.File("gone.NC"));
    EXPECT_EQ(dropped.LastStatus(), "Send Cancelled");
    EXPECT_TRUE(dropped.term->RequestedFile.empty());
    EXPECT_TRUE(dropped.ui.fileChoices.empty());
}

TEST(TransferDialogs, SettingFoldersLieInTheProgramFolder) {
    struct Case {
        const char* what;
        std::string path;  // SendPath and ReceivePath; "~" stands for the program folder
        std::string folder;  // where both dialogs open
        std::string notice;  // the message before them, empty for none
    } cases[] = {
        {"a folder of the program folder", "NC\\*.NC", "~NC/", ""},
        {"in another letter case", "nc\\in\\*.NC", "~NC/IN/", ""},
        {"the program folder itself", "*.NC", "~", ""},
        {"a missing folder", "OLD\\*.NC", "~OLD/", "Path [~OLD/]  not found!"},
        {"a missing folder in the user's own letters", "ALT \xC3\xA4\\*.NC", "~ALT \xC3\xA4/", "Path [~ALT \xE4/]  not found!"},
        {"a drive path from an old setting file", "C:\\NC\\*.NC", "~",
         "Path [C:\\NC\\] is a Windows drive path and is not used here: name a folder of the installation folder"},
        {"a network path", "\\\\SRV\\NC\\*.NC", "~",
         "Path [\\\\SRV\\NC\\] is a Windows drive path and is not used here: name a folder of the installation "
         "folder"},
    };
    // Puts the name of the temporary folder in place of each ~, since it is known only when the
    // test runs.
    auto home = [](const std::string& text, const std::string& folder) {
        std::string out = text;
        for (size_t p = out.find('~'); p != std::string::npos; p = out.find('~')) out.replace(p, 1, folder);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        // Existing folders are made in capitals, so the entry nc\in has to be matched without
        // regard to case and its backslashes turned into slashes. A missing folder is still where
        // the dialog opens, with a notice; a drive or network path falls back to the program
        // folder.
        std::filesystem::create_directories(rig.temp.Path() + "NC/IN");
        rig.settings.Value(key::SendPath) = c.path;
        rig.settings.Value(key::ReceivePath) = c.path;
        // Both dialogs are cancelled at once: the test looks at the folder they open in, not at a
        // transfer.
        rig.ui.inputs.push_back(std::nullopt);
        rig.term->SendFile();
        rig.ui.inputs.push_back(std::nullopt);
        rig.term->ReceiveFile();
        ASSERT_EQ(rig.ui.fileChoices.size(), 2u);
        for (const platform::FileChoice& choice : rig.ui.fileChoices)
            EXPECT_EQ(choice.folder, home(c.folder, rig.temp.Path()));
        if (c.notice.empty()) {
            EXPECT_TRUE(rig.ui.messages.empty());
        } else {
            // The notice comes once for the send dialog and once for the receive dialog, so two
            // messages are expected. The ä of the path is two bytes in the setting and the single
            // byte E4 in the message.
            ASSERT_EQ(rig.ui.messages.size(), 2u);
            for (const auto& m : rig.ui.messages) EXPECT_EQ(m.text, home(c.notice, rig.temp.Path()));
        }
    }
}

TEST(SendEngine, AVanishedPortEndsTheTransferAndIsReportedNextTime) {
    for (bool receive : {false, true}) {
        SCOPED_TRACE(receive ? "receive" : "send");
        Rig rig;
        rig.Write("P.NC", std::string(20000, 'G'));
        rig.pump.script = [&] {
            // The port is unplugged about a second into the transfer, while much of the send's
            // 20000 characters, some 21 seconds of line time, is still to come.
            if (rig.term->TransferKind != 0 && rig.clock.Seconds() > 1001 && rig.port.PortOpen()) rig.port.Unplug();
        };
        if (receive) {
            rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
            rig.term->ReceiveFile();
        } else {
            rig.Send("P.NC");
        }
        std::string outcome = receive ? "Receive Cancelled" : "Send Cancelled";
        // A receive cut by the lost line writes no file under the name it was to take.
        EXPECT_EQ(rig.LastStatus(), outcome + " - Port COM1 is gone: the device was disconnected" +
                                        (receive ? " - nothing stored, IN.NC not written" : ""));
        EXPECT_FALSE(platform::FileExists(rig.temp.File("IN.NC")));
        EXPECT_EQ(rig.term->TransferKind, 0);
        // The transfer must end within a second of the loss and not wait for the rest of the line
        // time.
        EXPECT_LT(rig.clock.Seconds(), 1002);
        // The next send names the missing device.
        rig.pump.script = nullptr;
        // Clears earlier messages, so that the single one expected below must come from the new
        // attempt to open the port.
        rig.ui.messages.clear();
        rig.Send("P.NC");
        ASSERT_EQ(rig.ui.messages.size(), 1u);
        EXPECT_EQ(rig.ui.messages[0].text, "Port COM1 is not available");
        EXPECT_EQ(rig.LastStatus(), "Port Open Failure!");
    }
}

TEST(SendEngine, PortOpenBeforeStaysOpen) {
    Rig rig;
    rig.port.SetOutBufferSize(4096);
    // The send closes a port only if it opened it itself. Here the operator's toggle opened it, so
    // it is still open afterwards.
    ASSERT_TRUE(rig.term->TogglePort());
    rig.Write("P.NC", "G1");
    rig.Send("P.NC");
    EXPECT_TRUE(rig.port.PortOpen());
    rig.clock.Advance(1);  // the driver still holds the tail; the line takes it
    rig.port.Poll();
    // Sent() counts what the line has carried, not what was written to the driver, so it is
    // complete only after the clock has moved and the port was polled.
    EXPECT_EQ(rig.port.Sent(), "G1");
}

TEST(SendEngine, WatchdogEndsAStalledMachineRequest) {
    Rig rig;
    rig.settings.Value(key::SendWaitText) = "17";
    rig.settings.waitResetSecs = 5;
    // Nobody sends the start character, so the watchdog has to end the wait after these five
    // seconds.
    rig.settings.remoteMode = true;
    rig.Write("P.NC", "G1");
    rig.term->RemoteRequest = 1;
    // The file is named by the request, as when the machine asks for it, so no dialog answer is
    // queued for this send.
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
    // At ten bits a character, 115200 baud carries 11520 characters a second, which gives about
    // 86.8 seconds. The tolerance of one percent leaves the program less than a second of its own.
    double expected = 1000000 / 11520.0;
    EXPECT_EQ(rig.port.Sent().size(), file.size());
    EXPECT_NEAR(rig.clock.Seconds() - t0, expected, expected * 0.01);
}

// The screen echo reaches the window by the clock, not per piece: every character is shown,
// only up to a tenth of a second later.
TEST(SendEngine, EchoIsShownByTheClockAndInFull) {
    // Notes the time of every change of the terminal screen and the text shown then. Its clock and
    // term must be set before the send starts; term can be set only after the Terminal is built,
    // because the Terminal needs the host first.
    struct EchoHost : testing::RecordingHost {
        Terminal* term = nullptr;
        platform::Clock* clock = nullptr;
        std::vector<double> at;
        std::string lastShown;
        void ScreenChanged(Screen screen) override {
            if (screen != Screen::Term) return;
            at.push_back(clock->Seconds());
            lastShown = term->ScreenText().Text(Screen::Term);
        }
    };
    for (const char* flow : {"0", "1"}) {  // the program's XON/XOFF, or the driver's
        SCOPED_TRACE(flow);
        Rig rig;
        EchoHost host;
        host.clock = &rig.clock;
        rig.term = std::make_unique<Terminal>(rig.port, rig.clock, rig.pump, rig.ui, host, rig.settings, rig.messages,
                                              rig.options);
        host.term = rig.term.get();
        rig.settings.Value(key::UseAPI) = flow;
        rig.settings.Value(key::Handshake) = "1";
        rig.settings.Value(key::EOLString) = "13,10";
        rig.settings.interpretEol = true;
        rig.settings.screenText = true;
        rig.settings.Derive();
        std::string file;
        for (int i = 0; i < 200; ++i) file += "N" + std::to_string(i) + " G01 X1 Y2\n";  // about 3 s at 9600
        rig.Write("P.NC", file);
        rig.Send("P.NC");
        ASSERT_FALSE(host.statusLines.empty());
        EXPECT_EQ(host.statusLines.back(), "Send Completed");
        std::string expected = file;
        // The insert moves the LF from p to p + 1, so the search goes on at p + 2; going on at p +
        // 1 would find the same LF again without end.
        for (size_t p = 0; (p = expected.find('\n', p)) != std::string::npos; p += 2) expected.insert(p, "\r");
        EXPECT_EQ(host.lastShown, expected);
        ASSERT_GE(host.at.size(), 3u);
        // The first call empties the screen as the send starts, the last shows the rest.
        for (size_t i = 2; i + 1 < host.at.size(); ++i)
            EXPECT_GE(host.at[i] - host.at[i - 1], Terminal::EchoInterval - 1e-9) << i;
        // The file is 2890 characters, 3090 with the added CRs, or about 3.2 seconds. At ten
        // updates a second that makes some 32 calls, well below the 50 allowed and far from one
        // for each of the 200 lines.
        EXPECT_LT(host.at.size(), 200u / 4);
    }
}

}  // namespace
}  // namespace tolterm
