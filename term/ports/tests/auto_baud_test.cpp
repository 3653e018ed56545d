#include "term/ports/auto_baud.h"

#include "platform/serial/fake_serial_port.h"

#include <gtest/gtest.h>

#include <vector>

namespace term {
namespace {

class NullPump : public platform::EventPump {
public:
    void ProcessEvents() override {}
};

TEST(AutobaudTable, EntriesAndTrials) {
    struct Case { int trial; const char* settings; };
    const Case cases[] = {
        {1, "9600,e,7,1"}, {7, "110,e,7,1"}, {8, "9600,o,7,1"}, {9, "4800,o,7,1"}, {15, "9600,n,7,1"},
        {21, "110,n,7,1"}, {22, "9600,e,8,1"}, {36, "9600,n,8,1"}, {42, "110,n,8,1"}, {43, "9600,e,7,2"},
        {84, "110,n,8,2"}, {0, ""}, {85, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoBaud::TrialSettings(c.trial), c.settings) << c.trial;
    for (int t = 1; t <= AutoBaud::TrialCount; ++t)
        EXPECT_EQ(AutoBaud::TrialSettings(t).find("19200"), std::string::npos);
}

TEST(AutobaudTable, OptionRowsAndTheirHandOver) {
    struct Case { const char* settings; AutoBaudChoice choice; std::vector<std::string> options; };
    const Case cases[] = {
        {"9600,e,7,1", {0, 0, 0, 0}, {"Baud96", "EvenParity", "Data7", "Stop1"}},
        {"4800,o,7,1", {1, 1, 0, 0}, {"Baud48", "OddParity", "Data7", "Stop1"}},
        {"110,n,8,2", {6, 2, 1, 1}, {"Baud11", "NoParity", "Data8", "Stop2"}},
        {"600,n,8,1", {4, 2, 1, 0}, {"Baud6", "NoParity", "Data8", "Stop1"}},
        // 19200 has no option in the rows, so it cannot be handed over.
        {"19200,n,8,1", {-1, 2, 1, 0}, {"NoParity", "Data8", "Stop1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutoBaud::ChoiceFor(c.settings), c.choice) << c.settings;
        EXPECT_EQ(AutoBaud::DialogOptions(c.choice), c.options) << c.settings;
    }
}

TEST(AutobaudText, AppendTerminalText) {
    struct Case { const char* area; const char* text; const char* result; bool ok; };
    const Case cases[] = {
        {"", "G01\r\n", "G01\r\n", true},
        {"ab", "\n", "ab", true},
        {"", "a\rb", "a\r\nb", true},
        {"xy", "\bz", "xz", true},
        {"ab", "c\bd", "abd", true},
        {"", "\b", "", false},  // nothing to delete: reported, and the rest still goes on
        {"", "\bq", "q", false},
    };
    for (const Case& c : cases) {
        std::string area = c.area;
        EXPECT_EQ(AutoBaud::AppendTerminalText(area, c.text), c.ok) << c.text;
        EXPECT_EQ(area, c.result) << c.text;
    }
}

class AutoBaudTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    NullPump pump;
    AutoBaud detector{port, clock, pump};
    std::vector<std::string> infos;  // Info after each switch, in order
    int lastTrial = 1;

    void SetUp() override {
        detector.changed = [this] {
            if (detector.TrialNumber != lastTrial) {
                lastTrial = detector.TrialNumber;
                infos.push_back(detector.Info());
            }
        };
        detector.Load(3);
        ASSERT_TRUE(port.PortOpen());
        ASSERT_EQ(port.CommPort(), 3);
    }
    void Run(double seconds, double step = 0.002) {
        for (double end = clock.Seconds() + seconds; clock.Seconds() < end;) {
            clock.Advance(step);
            port.Poll();
            detector.Tick();
        }
    }
    void Receive(const std::string& text) {
        for (char c : text) port.PeerSend(std::string(1, c));
    }
};

TEST_F(AutoBaudTest, LoadStartsAtTheFirstTrial) {
    EXPECT_EQ(port.Settings(), "9600,e,7,1");
    EXPECT_EQ(port.InputLen(), 1);
    EXPECT_EQ(port.RThreshold(), 1);
    EXPECT_EQ(port.ParityReplace(), "?");
    EXPECT_EQ(detector.Info(), "Send Data to Evaluate");
    EXPECT_EQ(detector.Shown(), (AutoBaudChoice{0, 0, 0, 0}));
    // The silence watch only starts with the first event.
    EXPECT_FALSE(detector.Timer2Running());
    Run(10, 0.5);
    EXPECT_EQ(detector.Info(), "Send Data to Evaluate");
}

// A machine that sends program lines, pausing a little after each character: the walk through
// the table ends on its settings and stays there, with its text readable. A switch starts the
// receiver wherever the signal is, so the first character may be misread and the right trial
// passed by once and found on a later round; the walk never stops.
TEST_F(AutoBaudTest, WalkSettlesOnTheSendersSettings) {
    struct Case { const char* sender; int trial; };
    const Case cases[] = {
        {"4800,o,7,1", 9}, {"9600,e,7,1", 1}, {"2400,e,7,1", 3}, {"9600,n,8,1", 36}, {"1200,o,8,1", 32},
        {"300,e,7,1", 6},
    };
    // A program's blocks: each line differs, so a wrong setting does not see the same bit
    // pattern every time, and the pauses after them vary as a machine's do.
    unsigned seed = 1;
    int block = 0;
    std::string line;
    auto sendLine = [&](const char* sender) {
        block += 10;
        line = "N" + std::to_string(block) + " G01 X" + std::to_string(block % 97) + ".5 Y-3.75 F200\r\n";
        port.PeerSendAt(sender, line, 4);
        seed = seed * 1103515245u + 12345u;
        Run(port.WireIdleAt() - clock.Seconds() + 0.1 + (seed >> 16) % 1000 / 5000.0, 0.01);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        detector.Load(3);
        detector.Resample();
        int stable = 0;
        for (int round = 0; round < 5000 && stable < 5; ++round) {
            sendLine(c.sender);
            stable = detector.TrialNumber == c.trial ? stable + 1 : 0;
        }
        ASSERT_EQ(stable, 5) << port.Settings();
        for (int i = 0; i < 20; ++i) sendLine(c.sender);
        EXPECT_EQ(detector.TrialNumber, c.trial);
        EXPECT_EQ(port.Settings(), AutoBaud::TrialSettings(c.trial));
        EXPECT_EQ(detector.Shown(), AutoBaud::ChoiceFor(AutoBaud::TrialSettings(c.trial)));
        const std::string& shown = detector.TermText();
        ASSERT_GE(shown.size(), line.size());
        EXPECT_EQ(shown.substr(shown.size() - line.size()), line);
        Run(1.5);
        EXPECT_EQ(detector.Info(), "Read OK");
    }
}

TEST_F(AutoBaudTest, WrongParityIsAParityErrorAtTheSameSpeed) {
    port.Inject(platform::comm::EventFrame);
    ASSERT_EQ(port.Settings(), "4800,e,7,1");
    // Against a 4800,o,7,1 sender the first character already fails its parity.
    port.PeerSendAt("4800,o,7,1", "ABC\r\n");
    Run(0.1);
    ASSERT_GE(infos.size(), 2u);
    EXPECT_EQ(infos[1], "Parity Error");
    EXPECT_EQ(detector.TermText().substr(0, 1), "?");
}

TEST_F(AutoBaudTest, LineErrorsSwitchAtOnceAndTheirTextStays) {
    struct Case { int code; const char* text; };
    const Case cases[] = {{platform::comm::EventFrame, "Framing Error"},
                          {platform::comm::EventOverrun, "Overrun Error"},
                          {platform::comm::EventRxParity, "Parity Error"}};
    for (const Case& c : cases) {
        detector.Resample();
        Receive("G");
        EXPECT_TRUE(detector.Timer1Running());
        port.Inject(c.code);
        EXPECT_EQ(detector.TrialNumber, 2);
        EXPECT_EQ(port.Settings(), "4800,e,7,1");
        EXPECT_EQ(detector.Shown(), (AutoBaudChoice{1, 0, 0, 0}));
        EXPECT_EQ(detector.Info(), c.text);
        EXPECT_FALSE(detector.Timer1Running());
        Run(2);
        EXPECT_EQ(detector.Info(), c.text);
    }
}

TEST_F(AutoBaudTest, OverlongLineSwitchesAtTheCharacterPastTheLimit) {
    Receive(std::string(120, 'x'));
    EXPECT_EQ(detector.TrialNumber, 1);
    EXPECT_EQ(detector.TermText(), std::string(120, 'x'));
    Receive("y");
    EXPECT_EQ(detector.TrialNumber, 2);
    EXPECT_EQ(detector.TermText(), std::string(120, 'x'));
    EXPECT_EQ(detector.Info(), "EOL Missing");
    EXPECT_EQ(detector.LineLength, 0);
    Run(1.1);
    EXPECT_EQ(detector.Info(), "Read OK");
}

TEST_F(AutoBaudTest, LinesUpToTheLimitNeverSwitch) {
    for (int i = 0; i < 50; ++i) Receive(std::string(120, 'a' + i % 26) + (i % 2 ? "\r" : "\n"));
    EXPECT_EQ(detector.TrialNumber, 1);
    EXPECT_EQ(detector.LineLength, 0);
}

TEST_F(AutoBaudTest, TrialsWrapAfterTheLast) {
    detector.TrialNumber = 41;
    std::vector<std::string> applied;
    for (int i = 0; i < 4; ++i) {
        port.Inject(platform::comm::EventFrame);
        applied.push_back(port.Settings());
    }
    EXPECT_EQ(applied, (std::vector<std::string>{"110,n,8,1", "9600,e,7,2", "4800,e,7,2", "2400,e,7,2"}));
    detector.TrialNumber = 83;
    applied.clear();
    for (int i = 0; i < 3; ++i) {
        port.Inject(platform::comm::EventFrame);
        applied.push_back(port.Settings() + "#" + std::to_string(detector.TrialNumber));
    }
    EXPECT_EQ(applied, (std::vector<std::string>{"110,n,8,2#84", "110,n,8,2#0", "9600,e,7,1#1"}));
}

TEST_F(AutoBaudTest, ABurstShowsWholeAndWhatWaitsAtASwitchIsDropped) {
    const std::string burst = "N0010 G1 X10.5 Y20.25 F300 S1200 M3 T0101 (ROUGH)\r\n";
    port.PeerSend(burst);  // one receive event for the whole burst
    EXPECT_EQ(detector.TermText(), burst);
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_EQ(detector.LineLength, 0);
    // Characters that wait when a switch comes were read at the old setting.
    port.SetRThreshold(0);
    port.PeerSend("bc");
    port.SetRThreshold(1);
    port.Inject(platform::comm::EventRxParity);
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_EQ(port.InputLen(), 1);
    EXPECT_EQ(port.RThreshold(), 1);
    Receive("d");
    EXPECT_EQ(detector.TermText(), burst + "d");
    // An over-long line in one burst: the characters up to the limit show, the switch comes
    // at the one past it, and the rest of the burst is dropped with the old setting.
    const int trial = detector.TrialNumber;
    port.PeerSend(std::string(200, 'x'));
    EXPECT_EQ(detector.TrialNumber, trial + 1);
    EXPECT_EQ(detector.TermText(), burst + "d" + std::string(AutoBaud::MaxLineLength - 1, 'x'));
    EXPECT_EQ(detector.LineLength, 0);
}

TEST_F(AutoBaudTest, SilenceShowsTheInvitationAndStopsBothTimers) {
    Receive("G");
    Run(4.9, 0.1);
    EXPECT_EQ(detector.Info(), "Read OK");
    EXPECT_TRUE(detector.Timer2Running());
    Run(0.3, 0.1);
    EXPECT_EQ(detector.Info(), "Send Data to Evaluate");
    EXPECT_FALSE(detector.Timer1Running());
    EXPECT_FALSE(detector.Timer2Running());
}

TEST_F(AutoBaudTest, SettingsThePortRefusesAreSkipped) {
    port.onlyEightBitsNoParity = true;  // like a pseudo-terminal
    port.Inject(platform::comm::EventFrame);
    EXPECT_EQ(detector.TrialNumber, 36);
    EXPECT_EQ(port.Settings(), "9600,n,8,1");
    EXPECT_EQ(detector.Shown(), AutoBaud::ChoiceFor("9600,n,8,1"));
}

TEST(AutoBaudOpen, APortThatRefusesTheFirstTrialOpensAtTheFirstItTakes) {
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    port.onlyEightBitsNoParity = true;  // like a pseudo-terminal
    NullPump pump;
    AutoBaud detector{port, clock, pump};
    detector.Load(1);
    ASSERT_TRUE(port.PortOpen());
    EXPECT_EQ(port.Settings(), "9600,n,8,1");
    EXPECT_EQ(detector.TrialNumber, 36);
    EXPECT_EQ(detector.Shown(), AutoBaud::ChoiceFor("9600,n,8,1"));
    const std::string& info = detector.Info();
    EXPECT_EQ(info.rfind("Send Data to Evaluate - the port refused 9600,e,7,1; 4800,e,7,1; ", 0), 0u) << info;
    EXPECT_EQ(info.find("9600,n,8,1"), std::string::npos) << info;

    // A device that is not there at all is said so, at the first trial.
    AutoBaud other{port, clock, pump};
    port.SetPortOpen(false);
    port.missingPorts.insert(1);
    other.Load(1);
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(other.TrialNumber, 1);
    EXPECT_NE(other.Info(), "Send Data to Evaluate");
    EXPECT_FALSE(other.Info().empty());
}

TEST_F(AutoBaudTest, ResampleStopStartAndAVanishingPort) {
    port.Inject(platform::comm::EventFrame);
    Receive("xy");
    detector.Resample();
    EXPECT_EQ(detector.TrialNumber, 1);
    EXPECT_EQ(port.Settings(), "9600,e,7,1");
    EXPECT_EQ(detector.TermText(), "");
    EXPECT_EQ(detector.Shown(), (AutoBaudChoice{1, 0, 0, 0}));  // the rows stay as they were
    EXPECT_EQ(detector.StopStart(), "Start");
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(detector.StopStart(), "Stop");
    EXPECT_TRUE(port.PortOpen());
    port.Unplug();
    EXPECT_FALSE(port.PortOpen());
    detector.Resample();  // opening fails: nothing else happens
    EXPECT_EQ(detector.StopStart(), "Stop");
    EXPECT_FALSE(port.PortOpen());
    detector.Unload();
    EXPECT_EQ(detector.TrialNumber, 1);
}

TEST_F(AutoBaudTest, BackspaceWithNothingShownIsReported) {
    std::string error;
    detector.showError = [&](const std::string& e) { error = e; };
    Receive("\b");
    EXPECT_FALSE(error.empty());
    Receive("ab\b");
    EXPECT_EQ(detector.TermText(), "a");
}

}  // namespace
}  // namespace term
