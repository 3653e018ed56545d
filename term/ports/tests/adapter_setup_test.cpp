/*
 * Drives AdapterSetup against a simulated adapter on virtual time and checks the commands sent,
 * their pacing, the fields filled and the messages shown. AdapterPeer takes the place of the
 * serial port: it gathers written bytes into a command, logs it with the line settings in force,
 * and queues an answer when those settings match its own. Port and pump share one clock, so the
 * waits pass in simulated seconds. Tests of Set and ResetDevice call Load first, because both work
 * at the settings that Load found.
 */
#include "term/ports/adapter_setup.h"

#include "platform/serial/fake_serial_port.h"
#include "platform/testing/scripted_ui_host.h"

#include <gtest/gtest.h>

#include <map>

namespace term {
namespace {

using platform::MsgAnswer;

// The adapter on the far side of the line: it echoes each command and answers at its own line
// settings only; at any other setting it hears nothing it understands.
class AdapterPeer : public platform::FakeSerialPort {
public:
    explicit AdapterPeer(platform::VirtualClock& clock) : FakeSerialPort(clock), clock_(clock) {}

    std::string answersAt = "9600,e,8,1";
    std::map<std::string, std::string> values = {{"ATL?", "1"}, {"ATK?", "0"}, {"ATC?", "1"}, {"ATN?", "Mill3"},
                                                 {"ATP?", "1234"}, {"ATR?", "1"}, {"ATD?", "0123-4567-89ab"},
                                                 {"ATX?", "1"}, {"ATI?", "LM048 v6.1"}};
    // Keyed by the first four characters of a command, so "ATN=" covers a name of any content. A
    // count of 99 outlasts the tries made in these tests.
    std::map<std::string, int> errors;  // command -> how many times it answers ERROR first
    bool silent = false;
    std::string garbage;  // answered to everything instead, when set

    struct Write { double at; std::string bytes; };
    std::vector<Write> writes;
    std::vector<std::string> commands;  // "command@settings"

    std::string Written() const {
        std::string all;
        for (const Write& w : writes) all += w.bytes;
        return all;
    }

protected:
    // Records each write with its time and adds it to the pending command. A carriage return at
    // the end of the write completes the command, which is logged and answered under the settings
    // in force at that moment, not those at its first character.
    bool WriteDevice(const std::string& bytes, std::string& error) override {
        writes.push_back({clock_.Seconds(), bytes});
        line_ += bytes;
        if (!line_.empty() && line_.back() == '\r') {
            std::string command = line_.substr(0, line_.size() - 1);
            line_.clear();
            commands.push_back(command + "@" + Settings());
            if (Settings() == answersAt && !silent) PeerSend(Answer(command));
        }
        return FakeSerialPort::WriteDevice(bytes, error);
    }

private:
    // Picks the reply by precedence: garbage, then a planned ERROR, then a stored value, then a
    // bare OK. Apart from garbage, a reply starts with the echoed command, as a real echoing line
    // would show it.
    std::string Answer(const std::string& command) {
        if (!garbage.empty()) return garbage;
        std::string key = command.substr(0, std::min<size_t>(command.size(), 4));
        if (errors[key] > 0) {
            --errors[key];
            return command + "\r\nERROR\r\n";
        }
        // Looks up the whole command, not the four-character key: ATN? finds Mill3, whereas ATN=X
        // finds nothing and gets OK without changing the stored value.
        auto v = values.find(command);
        if (v != values.end()) return command + "\r\n" + v->second + "\r\nOK\r\n";
        return command + "\r\nOK\r\n";
    }

    platform::VirtualClock& clock_;
    std::string line_;
};

class AdapterSetupTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    AdapterPeer port{clock};
    platform::TickingPump pump{clock, 0.001};
    platform::testing::ScriptedUiHost ui;
    bool cancelled = false;
    AdapterSetup setup{port, clock, pump, ui, cancelled};

    std::vector<std::string> Commands(size_t from = 0) const {
        return std::vector<std::string>(port.commands.begin() + static_cast<long>(from), port.commands.end());
    }
};

// The search tries six speeds without parity, then starts over with even parity, so 9600,e,8,1 is
// the eighth setting: 6 + 2. The remaining queries go out at the setting that answered.
TEST_F(AdapterSetupTest, FindsTheAdapterOnTheEighthQueryAndReadsItsConfiguration) {
    ASSERT_EQ(setup.Load(3), AdapterSetup::After::Stay);
    const std::vector<std::string> expected = {
        "ATL?@19200,n,8,1", "ATL?@9600,n,8,1", "ATL?@4800,n,8,1", "ATL?@2400,n,8,1", "ATL?@1200,n,8,1",
        "ATL?@38400,n,8,1", "ATL?@19200,e,8,1", "ATL?@9600,e,8,1", "ATK?@9600,e,8,1", "ATC?@9600,e,8,1",
        "ATN?@9600,e,8,1", "ATP?@9600,e,8,1", "ATR?@9600,e,8,1", "ATD?@9600,e,8,1", "ATX?@9600,e,8,1",
        "ATI?@9600,e,8,1"};
    EXPECT_EQ(port.commands, expected);
    EXPECT_EQ(port.CommPort(), 3);
    EXPECT_EQ(setup.cboComm.size(), 64u);
    EXPECT_EQ(setup.cboCommIndex, 2);
    EXPECT_FALSE(setup.Baud11Enabled);
    EXPECT_EQ(setup.Baud, "Baud96");
    EXPECT_EQ(setup.LoadedSpeed, 9600);
    EXPECT_EQ(setup.Parity, "EvenParity");
    EXPECT_EQ(setup.LoadedParity, "e");
    EXPECT_EQ(setup.optStop, 0);
    EXPECT_EQ(setup.optFlow, 1);
    EXPECT_EQ(setup.txtName, "Mill3");
    EXPECT_EQ(setup.txtPin, "1234");
    // The role reply is inverted: 1 to ATR? leaves the box clear, and 0 ticks it, as the table of
    // replies further down shows.
    EXPECT_FALSE(setup.chkMaster);
    EXPECT_EQ(setup.txtATD, "0123-4567-89ab");
    EXPECT_TRUE(setup.cmdResetEnabled);
    EXPECT_TRUE(setup.OKButtonEnabled);
    EXPECT_FALSE(setup.lblRightAligned);
    EXPECT_EQ(setup.lblSearching, "ATI?LM048 v6.1OK");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(port.PortOpen());
}

// Each character is followed by the pause, and the reply is read one pause after the last.
TEST_F(AdapterSetupTest, FirstPassPacesEveryCharacter) {
    port.answersAt = "19200,n,8,1";
    ASSERT_EQ(setup.Load(1), AdapterSetup::After::Stay);
    ASSERT_GE(port.writes.size(), 10u);
    EXPECT_EQ(port.Written().substr(0, 10), "ATL?\rATK?\r");
    for (size_t i = 1; i < port.writes.size(); ++i) {
        EXPECT_EQ(port.writes[i].bytes.size(), 1u);
        double gap = port.writes[i].at - port.writes[i - 1].at;
        // Within one command: one pause; across commands: two (the reply's wait as well).
        double pauses = port.writes[i - 1].bytes == "\r" ? 2 : 1;
        EXPECT_NEAR(gap, pauses * 0.11, 0.0025) << i;
    }
}

// An ERROR keeps the search at this setting: the query is repeated there instead of moving on to
// 9600,n,8,1. The second reply is normal because the single planned error is used up.
TEST_F(AdapterSetupTest, AFirstErrorIsQueriedOnceMoreAtTheSameSettings) {
    port.answersAt = "19200,n,8,1";
    port.errors["ATL?"] = 1;
    ASSERT_EQ(setup.Load(1), AdapterSetup::After::Stay);
    EXPECT_EQ(Commands()[0], "ATL?@19200,n,8,1");
    EXPECT_EQ(Commands()[1], "ATL?@19200,n,8,1");
    EXPECT_EQ(Commands()[2], "ATK?@19200,n,8,1");
    EXPECT_EQ(setup.LoadedParity, "n");
}

// Covers how replies become fields. The speed code * selects 1200 and # selects 2400, while 9 has
// no option and leaves Baud empty and LoadedSpeed at 0. An address of nothing but zeros and dashes
// is shown as 0; one other digit, as in 0000-0000-0001, keeps the text as received.
TEST_F(AdapterSetupTest, SpeedRoleAndAddressReplies) {
    struct Case { const char* speed; const char* option; int loaded; const char* address; const char* shown; };
    const Case cases[] = {
        {"*", "Baud12", 1200, "0000-0000-0000", "0"},
        {"#", "Baud24", 2400, "----00000000--", "0"},
        {"x", "Baud48", 4800, "12345678901234", "12345678901234"},
        {"3", "Baud11", 38400, "0000-0000-0001", "0000-0000-0001"},
        {"9", "", 0, "0012-7aff-10c3", "0012-7aff-10c3"},
    };
    for (const Case& c : cases) {
        AdapterPeer peer(clock);
        peer.answersAt = "19200,n,8,1";
        peer.values["ATL?"] = c.speed;
        peer.values["ATD?"] = c.address;
        peer.values["ATR?"] = "0";
        bool flag = false;
        AdapterSetup s(peer, clock, pump, ui, flag);
        ASSERT_EQ(s.Load(1), AdapterSetup::After::Stay);
        EXPECT_EQ(s.Baud, c.option) << c.speed;
        EXPECT_EQ(s.LoadedSpeed, c.loaded) << c.speed;
        EXPECT_EQ(s.txtATD, c.shown) << c.address;
        EXPECT_TRUE(s.chkMaster);
    }
}

TEST_F(AdapterSetupTest, SetWithNothingChangedSendsNothingAndUnloads) {
    ASSERT_EQ(setup.Load(1), AdapterSetup::After::Stay);
    size_t before = port.commands.size();
    EXPECT_EQ(setup.Set(), AdapterSetup::After::Unload);
    EXPECT_EQ(port.commands.size(), before);
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(AdapterSetupTest, SetWritesEachChangeInOrder) {
    ASSERT_EQ(setup.Load(1), AdapterSetup::After::Stay);
    size_t before = port.commands.size();
    setup.txtName = "  Lathe 2 ";
    setup.txtPin = "0000";
    // The dashes are dropped and the ten digits left are filled up with zeros at the end to
    // twelve: 123456789000.
    setup.txtATD = "12-34-56-78-90";
    setup.chkMaster = true;
    // The port follows each accepted change between commands: ATL0 still goes out at 9600, ATM0 at
    // 4800 with even parity, and ATC0 and ATK1 without parity. The order of the commands therefore
    // decides the settings each one is sent at.
    setup.Baud = "Baud48";
    setup.Parity = "NoParity";
    setup.optFlow = 0;
    setup.optStop = 1;
    port.answersAt = "any";  // answers nothing: an empty reply is no "ERROR"
    EXPECT_EQ(setup.Set(), AdapterSetup::After::Unload);
    const std::vector<std::string> expected = {
        "ATN=Lathe 2@9600,e,8,1", "ATP=0000@9600,e,8,1", "ATD=123456789000@9600,e,8,1", "ATR0@9600,e,8,1",
        "ATL0@9600,e,8,1", "ATM0@4800,e,8,1", "ATC0@4800,n,8,1", "ATK1@4800,n,8,1"};
    EXPECT_EQ(Commands(before), expected);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(AdapterSetupTest, SetRetriesARefusedCommandAtSlowerPacesAndReports) {
    ASSERT_EQ(setup.Load(1), AdapterSetup::After::Stay);
    size_t before = port.commands.size();
    port.errors["ATN="] = 99;
    port.errors["ATP="] = 99;
    setup.txtName = "X";
    setup.txtPin = "9";
    size_t written = port.writes.size();
    setup.Set();
    std::vector<std::string> sent = Commands(before);
    ASSERT_EQ(sent.size(), 6u);  // five tries of the name, then the PIN at the slowest pace
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sent[i], "ATN=X@9600,e,8,1");
    // The pauses of the five tries: 0.1, 0.2, 0.3, 0.4, 0.5 s after each character.
    for (int t = 0; t < 5; ++t) {
        // Each try writes six characters, ATN=X and a carriage return, so t * 7 lands t characters
        // into try t. For t = 4 that is 28 and 29, the last two characters of the try that begins
        // at 24. Each pair thus stays within one try.
        const auto& a = port.writes[written + t * 7];
        const auto& b = port.writes[written + t * 7 + 1];
        EXPECT_NEAR(b.at - a.at, 0.1 * (t + 1), 0.0025) << t;
    }
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Setting Name Failed");
    EXPECT_EQ(ui.messages[0].title, "Data Error");
    EXPECT_EQ(ui.messages[1].text, "Setting Pin Failed");
    // The pace reached by the name is kept for the next command, which is why the PIN gets one try
    // and not five.
    EXPECT_NEAR(setup.PaceDelay, 0.5, 1e-9);
}

TEST_F(AdapterSetupTest, ResetSendsTheSequence) {
    ASSERT_EQ(setup.Load(1), AdapterSetup::After::Stay);
    size_t before = port.commands.size();
    setup.ResetDevice();
    EXPECT_EQ(Commands(before), (std::vector<std::string>{"ATX1@9600,e,8,1", "+++@9600,e,8,1"}));
    EXPECT_TRUE(ui.messages.empty());
    port.errors["+++"] = 99;
    setup.ResetDevice();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Enabling Reset Failed");
    EXPECT_EQ(setup.lblSearching, "Resetting Device Failed");
}

TEST_F(AdapterSetupTest, AnAdapterThatNeverAnswersOrAnswersGarbage) {
    for (bool garbage : {false, true}) {
        AdapterPeer peer(clock);
        if (garbage) peer.garbage = std::string("\x01\xff#!\r\n", 6);
        else peer.silent = true;
        platform::testing::ScriptedUiHost host;
        // Ok on the first message starts the slower second pass; Cancel on the second message ends
        // the search.
        host.answers = {MsgAnswer::Ok, MsgAnswer::Cancel};
        bool flag = false;
        AdapterSetup s(peer, clock, pump, host, flag);
        // Both rounds share the clock and it is not reset, so elapsed time counts from here: 11.88
        // s for the first pass and 22.68 s for the second, 34.56 s together.
        double start = clock.Seconds();
        EXPECT_EQ(s.Load(2), AdapterSetup::After::Unload);
        // Two passes of 18 settings, the second slower; then Cancel.
        EXPECT_EQ(peer.commands.size(), 36u);
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[0].title, "Device Not Responding");
        EXPECT_EQ(host.messages[0].text,
                  "Please Plug the LM Bluetooth Device into Com Port:2\r\n"
                  "Then Press and Hold the Reset button for at least 5 Seconds   ");
        EXPECT_EQ(peer.commands[17], "ATL?@38400,o,8,1");
        // 18 queries of 5 characters and a reply wait at 0.11 s, then 18 at 0.21 s.
        EXPECT_NEAR(clock.Seconds() - start, 18 * 6 * 0.11 + 18 * 6 * 0.21, 0.5);
        EXPECT_FALSE(peer.PortOpen());
    }
}

TEST_F(AdapterSetupTest, FirstPassPortFailures) {
    struct Case { bool missing; bool cts; int number; const char* title; };
    // Each row fails in its own way: a missing port, CTS off on a port that exists, and a number
    // beyond the existing ports. All three must end before a query is sent.
    const Case cases[] = {
        {true, true, 3, "Port Open Error 8010"},
        {false, false, 3, "Port Open Error 8001"},
        {false, true, 40, "Port Open Error 8002"},  // the list offers more ports than exist
    };
    for (const Case& c : cases) {
        AdapterPeer peer(clock);
        if (c.missing) peer.missingPorts = {3};
        peer.SetCts(c.cts);
        platform::testing::ScriptedUiHost host;
        bool flag = false;
        AdapterSetup s(peer, clock, pump, host, flag);
        EXPECT_EQ(s.Load(c.number), AdapterSetup::After::Unload);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].title, c.title);
        EXPECT_EQ(host.messages[0].text, "Device Not Found on COM:" + std::to_string(c.number) + "  ");
        EXPECT_EQ(host.messages[0].icon, platform::MsgIcon::Exclamation);
        EXPECT_TRUE(peer.commands.empty());
        EXPECT_FALSE(peer.PortOpen());
    }
}

// CTS is off here too, which gives error 8001 in the test above; with modemLines false it is not
// held against the device and the search runs.
TEST_F(AdapterSetupTest, ADeviceWithoutModemLinesIsSearchedAnyway) {
    port.modemLines = false;
    port.SetCts(false);
    port.answersAt = "19200,n,8,1";
    EXPECT_EQ(setup.Load(1), AdapterSetup::After::Stay);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(setup.txtName, "Mill3");
}

// Cancels from inside the event pump, in the middle of a wait, once the third query is logged.
// Load must then return without a fourth query and without the message for a silent device.
TEST_F(AdapterSetupTest, CancelDuringTheSearchSendsNoFurtherQuery) {
    port.silent = true;
    struct CancellingPump : platform::EventPump {
        platform::VirtualClock& clock;
        // Filled in after both objects exist, since the AdapterSetup constructor needs the pump;
        // until then the pump just moves time.
        AdapterSetup* setup = nullptr;
        AdapterPeer& peer;
        CancellingPump(platform::VirtualClock& c, AdapterPeer& p) : clock(c), peer(p) {}
        void ProcessEvents() override {
            clock.Advance(0.001);
            if (peer.commands.size() == 3 && setup) setup->Cancel();
        }
    } cancelling(clock, port);
    AdapterSetup s(port, clock, cancelling, ui, cancelled);
    cancelling.setup = &s;
    EXPECT_EQ(s.Load(1), AdapterSetup::After::Unload);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(port.commands.size(), 3u);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(port.PortOpen());
}

}  // namespace
}  // namespace term
