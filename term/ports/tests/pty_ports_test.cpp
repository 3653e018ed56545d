// The utilities' byte streams over a real pseudo-terminal: the test holds the master side
// and plays the loopback plug or the adapter. A pty has no handshake lines, parity or baud
// timing; those rules are tested on the fake line.
#include "term/ports/adapter_setup.h"
#include "term/ports/auto_baud.h"
#include "term/ports/port_check.h"

#include "platform/serial/qt_serial_port.h"
#include "platform/testing/pty_pair.h"
#include "platform/testing/scripted_ui_host.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace term {
namespace {

// Window events, the port, and the far end of the line, once per pass. Time is virtual and
// moves a millisecond a pass, so the far end always answers within the waits, however
// loaded the machine is.
class PeerPump : public platform::EventPump {
public:
    explicit PeerPump(platform::VirtualClock& clock) : clock_(clock) {}
    std::function<void()> peer;
    void ProcessEvents() override {
        QCoreApplication::processEvents();
        if (port) port->Poll();
        if (peer) peer();
        clock_.Advance(0.001);
    }
    platform::SerialPort* port = nullptr;

private:
    platform::VirtualClock& clock_;
};

class PtyPortsTest : public ::testing::Test {
protected:
    platform::testing::PtyPair pty;
    const int master = pty.master;
    std::unique_ptr<platform::QtSerialPortBackend> port;
    platform::VirtualClock clock;
    PeerPump pump{clock};
    platform::testing::ScriptedUiHost ui;
    std::string heard;  // everything the far end read

    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        qputenv("TOLMARA_PORTS", QByteArray("1=") + pty.device.c_str());
        port = std::make_unique<platform::QtSerialPortBackend>(platform::PortMap(), &clock);
        qunsetenv("TOLMARA_PORTS");
        pump.port = port.get();
    }
    void TearDown() override {
        pump.port = nullptr;
        port.reset();
    }
    std::string Read() {
        std::string got;
        char buf[1024];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
        heard += got;
        return got;
    }
    void Write(const std::string& bytes) { (void)!::write(master, bytes.data(), bytes.size()); }
};

TEST_F(PtyPortsTest, LoopbackPassesWhenTheBytesComeBackAndAsksAgainWhenNot) {
    PortCheck check(*port, clock, pump, ui, 0);
    check.ProbePorts();
    EXPECT_EQ(check.Label2, "Valid Ports - 1");
    bool echo = true;
    pump.peer = [&] {
        std::string got = Read();
        if (echo) Write(got);
    };
    check.RunLoopTest();
    EXPECT_EQ(check.Label1, "Com1 - Passed Loopback");
    EXPECT_EQ(heard.size(), 256u);
    for (int c = 0; c < 256; ++c) EXPECT_EQ(static_cast<unsigned char>(heard[c]), c);

    echo = false;
    ui.answers = {platform::MsgAnswer::No};
    check.RunLoopTest();
    EXPECT_EQ(check.Label1, "Com1 - Failed Loopback");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Com1\r\n\r\nFailed Data Flow Check\r\n\r\nRetry Test");
    EXPECT_FALSE(check.Port[0].ticked);
}

TEST_F(PtyPortsTest, AdapterDialogue) {
    std::string line;
    std::string name = "Mill3";
    pump.peer = [&] {
        for (char c : Read()) {
            line += c;
            if (c != '\r') continue;
            std::string command = line.substr(0, line.size() - 1);
            line.clear();
            std::string value = command == "ATN?" ? name : command == "ATL?" ? "1" : "0";
            if (command.rfind("ATN=", 0) == 0) name = command.substr(4);
            Write(command + "\r\n" + (command.back() == '?' ? value + "\r\n" : "") + "OK\r\n");
        }
    };
    bool cancelled = false;
    AdapterSetup setup(*port, clock, pump, ui, cancelled);
    ASSERT_EQ(setup.Load(1), AdapterSetup::After::Stay);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(setup.txtName, "Mill3");
    EXPECT_EQ(setup.Baud, "Baud96");
    EXPECT_EQ(heard, "ATL?\rATK?\rATC?\rATN?\rATP?\rATR?\rATD?\rATX?\rATI?\r");
    setup.txtName = "Lathe2";
    heard.clear();
    EXPECT_EQ(setup.Set(), AdapterSetup::After::Unload);
    EXPECT_EQ(heard, "ATN=Lathe2\r");
    EXPECT_EQ(name, "Lathe2");
    EXPECT_FALSE(port->PortOpen());
}

TEST_F(PtyPortsTest, AutobaudWalksPastTheSettingsThePseudoTerminalRefuses) {
    // A pty takes no parity and no 7 data bits: the first trial, 9600,e,7,1, is refused.
    AutoBaud detector{*port, clock, pump};
    detector.Load(1);
    ASSERT_TRUE(port->PortOpen()) << port->ErrorText();
    EXPECT_EQ(port->Settings(), "9600,n,8,1");
    EXPECT_EQ(detector.TrialNumber, 36);
    const std::string refused = detector.Info();
    EXPECT_EQ(refused.rfind("Send Data to Evaluate - the port refused 9600,e,7,1; 4800,e,7,1; ", 0), 0u) << refused;

    // The machine sends; the setting that opened reads it.
    Write("N10 G1 X5\r\n");
    for (int pass = 0; pass < 3000 && detector.Info() != "Read OK"; ++pass) {
        pump.ProcessEvents();
        detector.Tick();
    }
    EXPECT_EQ(detector.Info(), "Read OK");
    EXPECT_EQ(detector.Shown(), AutoBaud::ChoiceFor("9600,n,8,1"));
    // The line shows whole, however the pty hands it over.
    for (int pass = 0; pass < 3000 && detector.TermText().size() < 11; ++pass) pump.ProcessEvents();
    EXPECT_EQ(detector.TermText(), "N10 G1 X5\r\n");
    detector.Unload();
    EXPECT_FALSE(port->PortOpen());
}

}  // namespace
}  // namespace term
