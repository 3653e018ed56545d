// The real backend over a pseudo-terminal pair: the test holds the master side and plays the
// machine; the port opens the slave through the port map.
#include "platform/serial/qt_serial_port.h"
#include "platform/testing/pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

class PtyPortTest : public ::testing::Test {
protected:
    testing::PtyPair pty;
    const int master = pty.master;
    std::unique_ptr<QtSerialPortBackend> port;

    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        qputenv("TOLMARA_PORTS", QByteArray("1=") + pty.device.c_str());
        port = std::make_unique<QtSerialPortBackend>(PortMap());
        qunsetenv("TOLMARA_PORTS");
    }
    void TearDown() override { port.reset(); }
    void Open(const std::string& settings, int handshaking) {
        ASSERT_TRUE(port->SetSettings(settings));
        ASSERT_TRUE(port->SetHandshaking(handshaking));
        ASSERT_TRUE(port->SetPortOpen(true)) << port->ErrorText();
    }
    void PeerWrite(const std::string& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Runs events and the port until done() or the time is up; what the peer read is kept.
    bool Pump(const std::function<bool()>& done, int ms = 2000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            port->Poll();
            char buf[512];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) peerRead.append(buf, static_cast<size_t>(n));
            if (done()) return true;
            QThread::msleep(2);
        }
        return done();
    }
    std::string peerRead;
};

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

TEST_F(PtyPortTest, EveryByteRoundTrips) {
    Open("115200,n,8,1", 0);
    ASSERT_TRUE(port->Output(AllBytes()));
    EXPECT_TRUE(Pump([&] { return peerRead.size() >= 256; }));
    EXPECT_EQ(peerRead, AllBytes());

    std::vector<int> events;
    port->SetRThreshold(1);
    port->SetOnComm([&](int code) { events.push_back(code); });
    PeerWrite(AllBytes());
    EXPECT_TRUE(Pump([&] { return port->InBufferCount() >= 256; }));
    EXPECT_EQ(port->Input(), AllBytes());
    EXPECT_NE(std::find(events.begin(), events.end(), comm::EvReceive), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), comm::EvEof), events.end()) << "byte 26 is in the data";
}

TEST_F(PtyPortTest, ABurstReadACharacterAtATimeRaisesOneHandlingAtATime) {
    // A handler that asks how much waits and reads one character pulls more from the device
    // each time; none of that may enter it again, and the whole burst is still read.
    Open("115200,n,8,1", 0);
    port->SetRThreshold(1);
    port->SetInputLen(1);
    int depth = 0, deepest = 0;
    std::string read;
    port->SetOnComm([&](int code) {
        if (code != comm::EvReceive) return;
        deepest = std::max(deepest, ++depth);
        while (port->InBufferCount() > 0 && read.size() % 64 != 63) read += port->Input();
        read += port->Input();
        QCoreApplication::processEvents();
        --depth;
    });
    std::string burst;
    for (int i = 0; i < 20000; ++i) burst += static_cast<char>('a' + i % 26);
    size_t written = 0;
    EXPECT_TRUE(Pump([&] {
        const ssize_t n = written < burst.size() ? ::write(master, burst.data() + written, burst.size() - written) : 0;
        if (n > 0) written += static_cast<size_t>(n);
        return read.size() >= burst.size();
    }, 20000)) << read.size();
    EXPECT_TRUE(read == burst);
    EXPECT_EQ(deepest, 1);
}

TEST_F(PtyPortTest, DriverXonXoffHoldsAndReleasesOutput) {
    for (bool paced : {true, false})
    for (int handshaking : {1, 3}) {  // 3 adds RTS/CTS, which a pseudo-terminal ignores
        SCOPED_TRACE(paced ? "paced" : "unpaced");
        peerRead.clear();
        port->SetPaced(paced);
        Open("115200,n,8,1", handshaking);
        PeerWrite("\x13");
        Pump([] { return false; }, 100);
        ASSERT_TRUE(port->Output("HELD LINE"));
        Pump([] { return false; }, 300);
        EXPECT_EQ(peerRead, "") << "output went out after XOFF, handshaking " << handshaking;
        EXPECT_GT(port->OutBufferCount(), 0);

        PeerWrite("\x11");
        EXPECT_TRUE(Pump([&] { return peerRead.size() >= 9; }));
        EXPECT_EQ(peerRead, "HELD LINE");
        EXPECT_EQ(port->InBufferCount(), 0) << "the driver keeps XON and XOFF to itself";
        EXPECT_TRUE(Pump([&] { return port->OutBufferCount() == 0; }));
        ASSERT_TRUE(port->SetPortOpen(false));
    }
}

TEST_F(PtyPortTest, OutputIsPacedAtTheLineRate) {
    // 300 characters at 9600 baud take 0.31 seconds.
    Open("9600,n,8,1", 0);
    ASSERT_TRUE(port->Output(std::string(300, 'p')));
    Pump([] { return false; }, 100);
    EXPECT_LT(peerRead.size(), 200u);
    EXPECT_GT(port->OutBufferCount(), 100);
    EXPECT_TRUE(Pump([&] { return peerRead.size() >= 300; }));
}

TEST_F(PtyPortTest, ASenderHeldUpMakesGoodTheLineTimeItLost) {
    // Time moves only when the test says so: a send held up 50 ms with nothing queued (a
    // late wake-up on a busy machine) gets 20 ms of the idle line time back at once (19
    // characters at 9600 baud), and then no more than the line carries.
    VirtualClock clock;
    qputenv("TOLMARA_PORTS", QByteArray("1=") + pty.device.c_str());
    port = std::make_unique<QtSerialPortBackend>(PortMap(), &clock);
    qunsetenv("TOLMARA_PORTS");
    Open("9600,n,8,1", 0);
    const double perChar = 1 / port->Line().CharactersPerSecond();
    auto peerGets = [&](size_t n) {
        return Pump([&] { return peerRead.size() >= n; }, 1000) && peerRead.size() == n;
    };
    ASSERT_TRUE(port->Output("ab"));
    clock.Advance(2.5 * perChar);
    EXPECT_TRUE(peerGets(2));

    clock.Advance(0.05);
    ASSERT_TRUE(port->Output(std::string(30, 'c')));
    EXPECT_TRUE(peerGets(2 + 19)) << "20 ms of the line's time at once";
    Pump([] { return false; }, 50);
    EXPECT_EQ(peerRead.size(), 2u + 19) << "the clock has not moved: nothing more";
    clock.Advance(11.5 * perChar);
    EXPECT_TRUE(peerGets(2 + 30));
    EXPECT_EQ(port->FirstBurstCharacters(), 0) << "the first output came at the open";

    // Opened anew, the line stands idle 10 ms before the first output: 9.6 characters of
    // it go at once, and the port says so.
    ASSERT_TRUE(port->SetPortOpen(false));
    Open("9600,n,8,1", 0);
    clock.Advance(0.01);
    ASSERT_TRUE(port->Output(std::string(20, 'e')));
    EXPECT_NEAR(port->FirstBurstCharacters(), 9.6, 1e-9);
    EXPECT_TRUE(peerGets(2 + 30 + 9));
}

TEST_F(PtyPortTest, TheCountFollowsTheLineAndClosingKeepsWhatTheLineCarried) {
    // Nobody polls here: the count still falls as the line's time passes, never faster than
    // the line (less the FIFO), and what it no longer counts, the FIFO's characters among it,
    // reaches the device when the port closes at once. The line's time counts from the open:
    // a line that stood idle makes good up to 20 ms of it at once, so the test's clock starts
    // before the open, and a moment passes before the output, as it does on a busy machine.
    QElapsedTimer t;
    t.start();
    Open("115200,n,8,1", 0);
    const std::string data(200, 'c');
    const double perSecond = port->Line().CharactersPerSecond();
    const int fifo = port->FifoDepth();
    ASSERT_GT(fifo, 0) << "a fast line has a FIFO";
    QThread::usleep(2000);
    ASSERT_TRUE(port->Output(data));
    int count = port->OutBufferCount();
    while (count > 0 && t.elapsed() < 5000) {
        QThread::usleep(200);
        count = port->OutBufferCount();
        int carried = static_cast<int>(std::ceil(static_cast<double>(t.nsecsElapsed()) * 1e-9 * perSecond));
        ASSERT_GE(count, 200 - carried - fifo);
    }
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(port->SetPortOpen(false));
    EXPECT_TRUE(Pump([&] { return peerRead.size() >= data.size(); }));
    EXPECT_EQ(peerRead, data);
}

TEST_F(PtyPortTest, UnpacedOutputGoesAsFastAsTheDeviceTakesIt) {
    // At 9600 baud the line rate would need 3 seconds for these; unpaced, what the paced
    // queue still held goes first and the whole arrives in order at once.
    Open("9600,n,8,1", 0);
    std::string data;
    for (int i = 0; i < 3000; ++i) data += static_cast<char>('a' + i % 26);
    ASSERT_TRUE(port->Output(data.substr(0, 1000)));
    Pump([] { return false; }, 50);
    EXPECT_LT(peerRead.size(), 200u);
    port->SetPaced(false);
    ASSERT_TRUE(port->Output(data.substr(1000)));
    EXPECT_TRUE(Pump([&] { return peerRead.size() >= data.size() && port->OutBufferCount() == 0; }, 500));
    EXPECT_EQ(peerRead, data);
}

TEST_F(PtyPortTest, FormatsThePseudoTerminalCannotCarryAreRefused) {
    struct Case { const char* settings; const char* reason; };
    const Case cases[] = {
        {"9600,n,7,1", "7 data bits"},
        {"9600,e,8,1", "parity"},
        {"9600,n,8,1.5", "1.5 stop bits"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(port->SetSettings(c.settings));
        EXPECT_FALSE(port->SetPortOpen(true)) << c.settings;
        EXPECT_FALSE(port->PortOpen());
        EXPECT_NE(port->ErrorText().find(c.reason), std::string::npos) << port->ErrorText();
    }
    // On an open port the old format stays when the new one is refused.
    Open("9600,n,8,1", 0);
    EXPECT_FALSE(port->SetSettings("9600,e,7,1"));
    EXPECT_EQ(port->Settings(), "9600,n,8,1");
    EXPECT_TRUE(port->PortOpen());
}

TEST_F(PtyPortTest, RtsAndDtrSurviveOpenAndClose) {
    ASSERT_TRUE(port->SetRTSEnable(true));
    ASSERT_TRUE(port->SetDTREnable(false));
    Open("9600,n,8,1", 0);
    EXPECT_TRUE(port->RTSEnable());
    EXPECT_FALSE(port->DTREnable());
    EXPECT_FALSE(port->ModemLinesAvailable()) << "a pseudo-terminal has no modem lines";
    EXPECT_FALSE(port->CTSHolding());
    ASSERT_TRUE(port->SetDTREnable(true));
    ASSERT_TRUE(port->SetPortOpen(false));
    EXPECT_TRUE(port->RTSEnable());
    EXPECT_TRUE(port->DTREnable());
    ASSERT_TRUE(port->SetPortOpen(true)) << port->ErrorText();
    EXPECT_TRUE(port->RTSEnable());
}

TEST_F(PtyPortTest, APortWithoutDeviceIsReported) {
    ASSERT_TRUE(port->SetCommPort(5));
    EXPECT_FALSE(port->SetPortOpen(true));
    EXPECT_NE(port->ErrorText().find("COM5"), std::string::npos);
}

TEST(PortMap, EnvironmentOverrideAndLabels) {
    qputenv("TOLMARA_PORTS", "1=/dev/pts/9;3=/dev/ttyUSB0;x=bad;40=/dev/null");
    PortMap map;
    qunsetenv("TOLMARA_PORTS");
    EXPECT_EQ(map.DevicePath(1), "/dev/pts/9");
    EXPECT_EQ(map.DevicePath(2), "");
    EXPECT_EQ(map.Label(3), "Com3 (/dev/ttyUSB0)");
    EXPECT_EQ(map.Label(2), "Com2");
    EXPECT_EQ(map.Ports(), (std::vector<int>{1, 3}));
    EXPECT_FALSE(map.Set(2, "/dev/ttyS1")) << "the override is the whole map";
}

}  // namespace
}  // namespace platform
