#include "platform/serial/fake_serial_port.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace platform {
namespace {

TEST(LineSettings, ParsesAndRejects) {
    struct Case { const char* text; bool ok; const char* canonical; double bits; };
    const Case cases[] = {
        {"9600,n,8,1", true, "9600,n,8,1", 10},
        {"9600,E,7,1", true, "9600,e,7,1", 10},
        {"110,o,7,2", true, "110,o,7,2", 11},
        {"4800,m,5,1.5", true, "4800,m,5,1.5", 8.5},
        {"19200,s,6,1", true, "19200,s,6,1", 9},
        {"9600,x,8,1", false, "", 0},
        {"9600,n,9,1", false, "", 0},
        {"9600,n,8,3", false, "", 0},
        {"9600,n,8", false, "", 0},
        {"fast,n,8,1", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string why;
        auto s = LineSettings::Parse(c.text, &why);
        ASSERT_EQ(s.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(s->Text(), c.canonical);
        EXPECT_DOUBLE_EQ(s->BitsPerCharacter(), c.bits) << c.text;
    }
}

class FakePortTest : public ::testing::Test {
protected:
    VirtualClock clock;
    FakeSerialPort port{clock};
    std::vector<int> events;
    void SetUp() override {
        port.SetOnComm([this](int code) { events.push_back(code); });
    }
    void Open(const std::string& settings = "9600,n,8,1") {
        ASSERT_TRUE(port.SetSettings(settings));
        ASSERT_TRUE(port.SetPortOpen(true)) << port.ErrorText();
    }
    void Run(double seconds) {
        clock.Advance(seconds);
        port.Poll();
    }
};

TEST_F(FakePortTest, OutputDrainsAtTheLineRate) {
    struct Case { const char* settings; double seconds; size_t expected; };
    // 8N1 costs 10 bits a character, 7E2 costs 11.
    const Case cases[] = {
        {"9600,n,8,1", 0.5, 480},
        {"9600,n,8,1", 0.0011, 1},
        {"1200,e,7,2", 1.0, 109},
        {"110,n,8,1", 1.0, 11},
    };
    for (const Case& c : cases) {
        FakeSerialPort p(clock);
        ASSERT_TRUE(p.SetSettings(c.settings));
        ASSERT_TRUE(p.SetOutBufferSize(4096));
        ASSERT_TRUE(p.SetPortOpen(true));
        ASSERT_TRUE(p.Output(std::string(2000, 'x')));
        EXPECT_EQ(p.OutBufferCount(), 2000);
        clock.Advance(c.seconds);
        p.Poll();
        EXPECT_EQ(p.Sent().size(), c.expected) << c.settings;
        EXPECT_EQ(p.OutBufferCount(), static_cast<int>(2000 - c.expected));
    }
}

TEST_F(FakePortTest, PacingKeepsFractionsAcrossPolls) {
    Open("9600,n,8,1");
    ASSERT_TRUE(port.Output(std::string(100, 'a')));
    for (int i = 0; i < 20; ++i) Run(0.0005);  // 0.48 of a character each time
    EXPECT_EQ(port.Sent().size(), 9u);

    // A second poll at the same instant used to throw the paid-for fraction away, so a
    // program that polls twice per pass ran the line slower than its rate.
    port.ClearSent();
    for (int i = 0; i < 20; ++i) {
        Run(0.0005);
        port.Poll();
    }
    EXPECT_EQ(port.Sent().size(), 10u) << "9.6 more characters on top of the 0.6 left over";
}

TEST_F(FakePortTest, RaisesEveryEventCode) {
    Open();
    port.SetRThreshold(1);
    struct Case { const char* what; std::function<void()> act; int code; };
    const Case cases[] = {
        {"cts", [&] { port.SetCts(false); }, comm::EvCts},
        {"dsr", [&] { port.SetDsr(false); }, comm::EvDsr},
        {"cd", [&] { port.SetCd(true); }, comm::EvCd},
        {"ring", [&] { port.Ring(); }, comm::EvRing},
        {"receive", [&] { port.PeerSend("A"); }, comm::EvReceive},
        {"eof", [&] { port.PeerSend("\x1a"); }, comm::EvEof},
        {"break", [&] { port.Inject(comm::EventBreak); }, comm::EventBreak},
        {"cts timeout", [&] { port.Inject(comm::EventCtsTimeout); }, comm::EventCtsTimeout},
        {"dsr timeout", [&] { port.Inject(comm::EventDsrTimeout); }, comm::EventDsrTimeout},
        {"framing", [&] { port.Inject(comm::EventFrame); }, comm::EventFrame},
        {"overrun", [&] { port.Inject(comm::EventOverrun); }, comm::EventOverrun},
        {"cd timeout", [&] { port.Inject(comm::EventCdTimeout); }, comm::EventCdTimeout},
        {"parity", [&] { port.Inject(comm::EventRxParity); }, comm::EventRxParity},
        {"settings", [&] { port.Inject(comm::EventDcb); }, comm::EventDcb},
    };
    for (const Case& c : cases) {
        events.clear();
        c.act();
        ASSERT_FALSE(events.empty()) << c.what;
        EXPECT_EQ(events.front(), c.code) << c.what;
        EXPECT_EQ(port.CommEvent(), events.back()) << c.what;
    }
}

TEST_F(FakePortTest, BufferEventsFromTheQueues) {
    ASSERT_TRUE(port.SetInBufferSize(4));
    ASSERT_TRUE(port.SetOutBufferSize(8));
    port.SetSThreshold(4);
    Open();

    port.PeerSend("123456");
    EXPECT_EQ(events, std::vector<int>{comm::EventRxOver});
    EXPECT_EQ(port.Input(), "1234");  // the excess is lost, as on a full driver buffer

    events.clear();
    ASSERT_TRUE(port.Output(std::string(10, 'z')));
    EXPECT_EQ(events, std::vector<int>{comm::EventTxFull});
    EXPECT_EQ(port.OutBufferCount(), 10) << "bytes past the size are kept, not dropped";

    events.clear();
    Run(0.01);  // 9.6 characters at 9600 baud
    EXPECT_EQ(events, std::vector<int>{comm::EvSend});
}

TEST_F(FakePortTest, InputHonoursInputLenAndNullDiscard) {
    Open();
    port.SetInputLen(3);
    port.PeerSend(std::string("ab\0cde", 6));
    EXPECT_EQ(port.InBufferCount(), 6);
    EXPECT_EQ(port.Input(), std::string("ab\0", 3));
    port.SetInputLen(0);
    EXPECT_EQ(port.Input(), "cde");
    port.SetNullDiscard(true);
    port.PeerSend(std::string("\0x\0", 3));
    EXPECT_EQ(port.Input(), "x");
}

TEST_F(FakePortTest, FlowControlHoldsOutput) {
    struct Case { int handshaking; bool byXoff; bool held; };
    const Case cases[] = {
        {0, true, false}, {1, true, true}, {2, true, false}, {3, true, true},
        {0, false, false}, {1, false, false}, {2, false, true}, {3, false, true},
    };
    for (const Case& c : cases) {
        FakeSerialPort p(clock);
        ASSERT_TRUE(p.SetHandshaking(c.handshaking));
        ASSERT_TRUE(p.SetPortOpen(true));
        if (c.byXoff)
            p.PeerSend("\x13");
        else
            p.SetCts(false);
        ASSERT_TRUE(p.Output("DATA"));
        clock.Advance(1);
        p.Poll();
        EXPECT_EQ(p.Sent().empty(), c.held) << c.handshaking << (c.byXoff ? " xoff" : " cts");
        if (c.byXoff)
            p.PeerSend("\x11");
        else
            p.SetCts(true);
        clock.Advance(1);
        p.Poll();
        EXPECT_EQ(p.Sent(), "DATA");
        // With the driver's XON/XOFF the flow characters never reach the program.
        bool soft = c.handshaking == 1 || c.handshaking == 3;
        EXPECT_EQ(p.InBufferCount(), c.byXoff && !soft ? 2 : 0);
    }
}

TEST_F(FakePortTest, RtsAndDtrAreRememberedAndAppliedOnOpen) {
    ASSERT_TRUE(port.SetRTSEnable(true));
    ASSERT_TRUE(port.SetDTREnable(true));
    EXPECT_FALSE(port.DeviceRts());
    Open();
    EXPECT_TRUE(port.DeviceRts());
    EXPECT_TRUE(port.DeviceDtr());
    ASSERT_TRUE(port.SetDTREnable(false));
    EXPECT_FALSE(port.DeviceDtr());
    ASSERT_TRUE(port.SetPortOpen(false));
    EXPECT_TRUE(port.RTSEnable());
    EXPECT_FALSE(port.DTREnable());
    ASSERT_TRUE(port.SetPortOpen(true));
    EXPECT_TRUE(port.DeviceRts());
    EXPECT_FALSE(port.DeviceDtr());
}

TEST_F(FakePortTest, RefusalsLeaveTheStateAlone) {
    port.missingPorts = {2};
    ASSERT_TRUE(port.SetCommPort(2));
    EXPECT_FALSE(port.SetPortOpen(true));
    EXPECT_FALSE(port.PortOpen());
    EXPECT_NE(port.ErrorText().find("COM2"), std::string::npos);

    EXPECT_FALSE(port.SetCommPort(17));
    EXPECT_FALSE(port.SetCommPort(0));
    EXPECT_EQ(port.CommPort(), 2);
    EXPECT_FALSE(port.SetHandshaking(4));
    EXPECT_FALSE(port.SetSettings("9600,q,8,1"));
    EXPECT_EQ(port.Settings(), "9600,n,8,1");
    EXPECT_FALSE(port.Output("x")) << "a closed port takes no output";

    ASSERT_TRUE(port.SetCommPort(1));
    port.onlyEightBitsNoParity = true;
    Open();
    EXPECT_FALSE(port.SetSettings("9600,e,7,1"));
    EXPECT_NE(port.ErrorText().find("7 data bits"), std::string::npos);
    EXPECT_EQ(port.Settings(), "9600,n,8,1");
    EXPECT_FALSE(port.SetCommPort(3)) << "the number cannot change while open";
    EXPECT_FALSE(port.SetOutBufferSize(100));
}


// What the receiver makes of a machine sending "DNC\r\n" repeatedly at 4800,o,7,1, read at the
// port's settings: matching settings give the text, a wrong parity gives a parity error on
// every character, a wrong speed gives garbage with framing errors (and parity errors, by
// chance, where the port checks parity).
TEST_F(FakePortTest, WireDeliversWhatAUartReceives) {
    struct Case { const char* port; bool text; bool parityErrors; bool garbage; };
    const Case cases[] = {
        {"4800,o,7,1", true, false, false},
        {"4800,o,7,2", false, false, false},  // the second stop bit is missing: see below
        {"4800,e,7,1", false, true, false},
        {"9600,o,7,1", false, false, true},
        {"2400,o,7,1", false, false, true},
        {"300,n,8,1", false, false, true},
    };
    const std::string line = "DNC\r\n";
    std::string sent;
    for (int i = 0; i < 40; ++i) sent += line;
    for (const Case& c : cases) {
        FakeSerialPort p(clock);
        std::string received;
        int parity = 0, framing = 0;
        p.SetOnComm([&](int code) {
            if (code == comm::EventRxParity) ++parity;
            if (code == comm::EventFrame) ++framing;
        });
        ASSERT_TRUE(p.SetSettings(c.port));
        ASSERT_TRUE(p.SetPortOpen(true));
        ASSERT_TRUE(p.PeerSendAt("4800,o,7,1", sent));
        while (clock.Seconds() < p.WireIdleAt() + 0.1) {
            clock.Advance(0.01);
            p.Poll();
            received += p.Input();
        }
        SCOPED_TRACE(c.port);
        if (c.text) EXPECT_EQ(received, sent);
        if (!c.garbage) EXPECT_EQ(parity > 0, c.parityErrors) << parity;
        if (!c.garbage) EXPECT_EQ(framing, 0);
        if (c.parityErrors) EXPECT_EQ(received, std::string(sent.size(), '?'));
        if (c.garbage) {
            EXPECT_GT(framing, 0);
            EXPECT_EQ(received.find(line), std::string::npos);
        }
        // A receiver that wants two stop bits still samples only the first: the text arrives.
        if (std::string(c.port) == "4800,o,7,2") EXPECT_EQ(received, sent);
    }
}

TEST_F(FakePortTest, WireHandsOverEachCharacterWhenItsStopBitHasPassed) {
    Open("1200,n,8,1");
    ASSERT_TRUE(port.PeerSendAt("1200,n,8,2", "AB"));  // 11 bits a character
    Run(9.0 / 1200);
    EXPECT_EQ(port.InBufferCount(), 0);  // the stop bit's middle is 9.5 bits in
    Run(1.0 / 1200);
    EXPECT_EQ(port.Input(), "A");
    Run(11.0 / 1200);
    EXPECT_EQ(port.Input(), "B");
    // A closed port loses what is on the wire; a new open starts on a quiet line.
    ASSERT_TRUE(port.PeerSendAt("1200,n,8,1", "lost"));
    ASSERT_TRUE(port.SetPortOpen(false));
    Run(1);
    ASSERT_TRUE(port.SetPortOpen(true));
    Run(1);
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_FALSE(port.PeerSendAt("fast", "x"));
}

TEST_F(FakePortTest, SharedHeldPortsRefuseASecondOpen) {
    auto held = std::make_shared<std::set<int>>();
    FakeSerialPort a(clock), b(clock);
    a.heldPorts = b.heldPorts = held;
    ASSERT_TRUE(a.SetCommPort(2) && b.SetCommPort(2));
    ASSERT_TRUE(a.SetPortOpen(true));
    EXPECT_FALSE(b.SetPortOpen(true));
    EXPECT_NE(b.ErrorText().find("COM2"), std::string::npos);
    ASSERT_TRUE(a.SetPortOpen(false));
    EXPECT_TRUE(b.SetPortOpen(true));
}

TEST_F(FakePortTest, AReceiveEventIsNeverRaisedInsideItsOwnHandling) {
    // A handler that reads a character per event and lets the machine send more meanwhile
    // is entered once at a time; the next event comes from the next poll, for as long as it
    // takes some and leaves some.
    Open();
    port.SetRThreshold(1);
    port.SetInputLen(1);
    int depth = 0, deepest = 0;
    std::string read;
    port.SetOnComm([&](int code) {
        if (code != comm::EvReceive) return;
        deepest = std::max(deepest, ++depth);
        read += port.Input();
        if (read == "a") port.PeerSend("bc");
        --depth;
    });
    port.PeerSend("a");
    EXPECT_EQ(read, "a");
    for (int pass = 0; pass < 5; ++pass) port.Poll();
    EXPECT_EQ(read, "abc");
    EXPECT_EQ(deepest, 1);

    // A handler that takes nothing hears of an arrival once: no event is raised for ever
    // for input nobody reads.
    int events = 0;
    port.SetOnComm([&](int code) {
        if (code == comm::EvReceive) ++events;
    });
    port.PeerSend("xyz");
    for (int pass = 0; pass < 5; ++pass) port.Poll();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(port.InBufferCount(), 3);
}

}  // namespace
}  // namespace platform
