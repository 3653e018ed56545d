// Tolcom over a real pseudo-terminal pair: the test holds the master side and plays a machine
// control that bursts a program at the terminal and obeys the XOFF and XON it is sent.
#include "com/core/tolcom.h"
#include "platform/app_store.h"
#include "platform/serial/qt_serial_port.h"
#include "platform/testing/pty_pair.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tolcom {
namespace {

constexpr char kXon = 17, kXoff = 19;

// A machine that sends its program as fast as the line takes it and stops while it is held.
// It runs beside the terminal, as a machine does, so that data arrives in the middle of a
// handling.
struct Machine {
    int fd;
    std::string program;
    bool obeys = true;
    size_t sent = 0;
    bool held = false;
    std::string flow;   // every XON and XOFF the terminal sent, in order
    std::string other;  // anything else the terminal sent

    // Held back until then (null: at once), as a machine whose operator starts it later.
    const std::atomic<bool>* go = nullptr;

    void Run(const std::atomic<bool>& stop) {
        while (!stop) {
            const bool sending = !held && sent < program.size() && (!go || *go);
            pollfd p{fd, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            char buf[4096];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == kXoff) held = obeys;
                    else if (buf[i] == kXon) held = false;
                    (buf[i] == kXoff || buf[i] == kXon ? flow : other) += buf[i];
                }
            if (held || sent == program.size() || (go && !*go)) continue;
            const ssize_t n = ::write(fd, program.data() + sent, program.size() - sent);
            if (n > 0) sent += static_cast<size_t>(n);
        }
    }
};

// Redrawing the window after a handling takes it a moment, and the user moves the mouse
// meanwhile, so the window system runs inside the handling: more of the burst arrives.
class SlowScreenHost : public ComHost {
public:
    void StateChanged() override {
        if (redrawMicroseconds > 0) QThread::usleep(redrawMicroseconds);
    }
    bool InputWaiting() override { return userBusy; }
    unsigned redrawMicroseconds = 300;
    bool userBusy = true;
};

struct PtyRig {
    platform::testing::PtyPair pty;
    platform::testing::TempFolder folder, storeDir;
    platform::SteadyClock clock;
    std::unique_ptr<platform::QtSerialPortBackend> port;
    platform::QtEventPump pump;
    platform::testing::ScriptedUiHost ui;
    SlowScreenHost host;
    std::unique_ptr<platform::AppStore> store;
    std::unique_ptr<Tolcom> com;
    QTimer tick;  // the window's timer

    // The port is named by a link to the device, which the test can take away or point at
    // another device, as when an adapter is pulled out and plugged in again.
    std::string portPath = folder.File("ttyMACHINE");

    PtyRig() {
        if (::symlink(pty.device.c_str(), portPath.c_str()) != 0) portPath = pty.device;
        qputenv("TOLMARA_PORTS", QByteArray("1=") + portPath.c_str());
        port = std::make_unique<platform::QtSerialPortBackend>(platform::PortMap(), &clock);
        qunsetenv("TOLMARA_PORTS");
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        store = std::make_unique<platform::AppStore>(ApplicationTitle);
        com = std::make_unique<Tolcom>(*port, clock, pump, ui, host, *store, folder.Path());
        port->SetSettings("115200,n,8,1");
        tick.setInterval(50);
        QObject::connect(&tick, &QTimer::timeout, [this] { com->RunTimers(); });
        tick.start();
    }
    ~PtyRig() {
        com.reset();
        qunsetenv("TOLMARA_STORE_DIR");
    }
    // The window's idle loop: its events, its timer tick, and the machine's side.
    bool RunUntil(const std::function<bool()>& done, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            com->RunTimers();
            if (done()) return true;
            QThread::usleep(200);
        }
        return false;
    }
};

std::string Program(size_t size) {
    std::string text;
    for (long n = 0; text.size() < size; ++n) text += "N" + std::to_string(n) + " G1 X" + std::to_string(n % 977) + "\r\n";
    text.resize(size);
    return text;
}

TEST(PtyTolcom, ABurstIsCapturedWholeAndEveryXonAnswersAnXoff) {
  for (bool obeys : {true, false}) {
    SCOPED_TRACE(obeys ? "a machine that obeys XOFF" : "a machine that ignores XOFF");
    PtyRig rig;
    ASSERT_TRUE(rig.pty.ok());
    rig.com->OpenClosePort();
    ASSERT_TRUE(rig.port->PortOpen()) << rig.port->ErrorText();
    ASSERT_EQ(rig.port->Handshaking(), 0) << "the program paces the machine itself";
    rig.ui.inputs.push_back(rig.folder.File("BURST.TXT"));
    rig.com->OpenReceiveFile();
    ASSERT_NE(rig.com->CaptureFileNumber, 0);

    Machine machine{rig.pty.master, Program(64 * 1024), obeys};
    std::atomic<bool> stop{false};
    std::thread line([&] { machine.Run(stop); });
    EXPECT_TRUE(rig.RunUntil([&] { return rig.com->window.settingsPanel == "Bytes Received: 65536"; }))
        << rig.com->window.settingsPanel;
    // Whatever is still on its way back to the machine.
    rig.RunUntil([] { return false; }, 300);
    stop = true;
    line.join();
    rig.com->CloseReceiveFile();

    std::ifstream in(rig.folder.File("BURST.TXT"), std::ios::binary);
    std::stringstream captured;
    captured << in.rdbuf();
    EXPECT_TRUE(captured.str() == machine.program) << captured.str().size() << " bytes captured";
    EXPECT_EQ(machine.other, "");
    ASSERT_FALSE(machine.flow.empty()) << "a 64 kB burst fills more than half the input buffer";
    std::string expected;
    while (expected.size() < machine.flow.size()) expected += std::string{kXoff, kXon};
    std::string shown;
    for (char c : machine.flow) shown += c == kXoff ? "XOFF " : "XON ";
    EXPECT_EQ(machine.flow, expected) << shown;
    EXPECT_FALSE(machine.held) << "the machine is left stopped";
  }
}

TEST(PtyTolcom, ABurstAfterATransmitFileIsCapturedWholeOneHandlingAtATime) {
    // A transmit leaves the port reading one character at a time. A burst into the open
    // capture then once crashed the terminal: every read raised the next handling inside the
    // one that read, as deep as the burst was long.
    PtyRig rig;
    ASSERT_TRUE(rig.pty.ok());
    rig.com->OpenClosePort();
    ASSERT_TRUE(rig.port->PortOpen()) << rig.port->ErrorText();
    std::atomic<bool> go{false}, stop{false};
    Machine machine{rig.pty.master, Program(64 * 1024)};
    machine.go = &go;
    std::thread line([&] { machine.Run(stop); });
    rig.folder.Write("SENT.TXT", Program(300));
    rig.ui.inputs.push_back(rig.folder.File("SENT.TXT"));
    rig.com->TransmitFile();
    ASSERT_EQ(rig.port->InputLen(), 1) << "the transmit's buffer step";
    rig.ui.inputs.push_back(rig.folder.File("BURST.TXT"));
    rig.com->OpenReceiveFile();
    ASSERT_NE(rig.com->CaptureFileNumber, 0);

    // A handling per character: the window drawn after each, as the window does, fast.
    rig.host.redrawMicroseconds = 0;
    rig.host.userBusy = false;
    int depth = 0, deepest = 0;
    rig.port->SetOnComm([&](int code) {
        deepest = std::max(deepest, ++depth);
        rig.com->HandleCommEvent(code);
        --depth;
    });
    go = true;
    EXPECT_TRUE(rig.RunUntil([&] { return rig.com->window.settingsPanel == "Bytes Received: 65536"; }, 60000))
        << rig.com->window.settingsPanel;
    rig.RunUntil([] { return false; }, 300);
    stop = true;
    line.join();
    rig.com->CloseReceiveFile();
    EXPECT_EQ(deepest, 1) << "a handling ran inside another";
    EXPECT_EQ(machine.other, Program(300)) << "the transmit reached the machine";
    std::ifstream in(rig.folder.File("BURST.TXT"), std::ios::binary);
    std::stringstream captured;
    captured << in.rdbuf();
    EXPECT_TRUE(captured.str() == machine.program) << captured.str().size() << " bytes captured";
    EXPECT_FALSE(machine.flow.empty()) << "read a character at a time, the burst fills the buffer";
    EXPECT_EQ(machine.flow.find(std::string{kXoff, kXoff}), std::string::npos) << "one XOFF per stop";
    EXPECT_EQ(machine.flow.find(std::string{kXon, kXon}), std::string::npos) << "one XON per XOFF";
    EXPECT_FALSE(machine.held) << "the machine is left stopped";
    EXPECT_TRUE(rig.ui.messages.empty()) << rig.ui.messages[0].text;
}

TEST(PtyTolcom, APortLostDuringATransmitShowsTheClosedPortUntilItOpensAgain) {
    PtyRig rig;
    ASSERT_TRUE(rig.pty.ok());
    rig.port->SetSettings("9600,n,8,1");  // paced: the file takes three seconds
    rig.com->OpenClosePort();
    ASSERT_TRUE(rig.port->PortOpen()) << rig.port->ErrorText();
    rig.folder.Write("PART.TXT", Program(3000));
    // The adapter is pulled out once the machine has had a few lines.
    std::thread machine([&] {
        std::string got;
        QElapsedTimer t;
        t.start();
        while (got.size() < 100 && t.elapsed() < 20000) {
            char buf[256];
            const ssize_t n = ::read(rig.pty.master, buf, sizeof buf);
            if (n > 0) got.append(buf, static_cast<size_t>(n));
            else QThread::msleep(5);
        }
        ::close(rig.pty.master);
        ::close(rig.pty.slave);
        rig.pty.master = rig.pty.slave = -1;
        ::unlink(rig.portPath.c_str());
    });
    rig.ui.inputs.push_back(rig.folder.File("PART.TXT"));
    rig.com->TransmitFile();
    machine.join();

    ASSERT_EQ(rig.ui.messages.size(), 1u);
    const std::string gone = "Port COM1 (" + rig.portPath + ") is gone: the device was disconnected";
    EXPECT_EQ(rig.ui.messages[0].text, gone);
    const WindowState& w = rig.com->window;
    EXPECT_EQ(w.statusPanel, "Status: " + gone);
    EXPECT_EQ(w.fileLabel, "Port Closed");
    EXPECT_EQ(w.settingsPanel, "Settings: ");
    EXPECT_FALSE(w.lampOpen || w.portChecked);
    EXPECT_FALSE(w.enabled.at("mnuSendText") || w.enabled.at("TransmitTextFile"));
    EXPECT_TRUE(w.enabled.at("mnuOpenLog"));
    EXPECT_EQ(rig.com->SendFileNumber, 0);

    // Port Open while the adapter is still out says so and changes nothing else.
    rig.com->OpenClosePort();
    ASSERT_EQ(rig.ui.messages.size(), 2u);
    EXPECT_FALSE(w.lampOpen);
    // Plugged in again, the port opens and the old note goes.
    platform::testing::PtyPair again;
    ASSERT_EQ(::symlink(again.device.c_str(), rig.portPath.c_str()), 0);
    rig.com->OpenClosePort();
    EXPECT_TRUE(w.lampOpen && w.portChecked);
    EXPECT_EQ(w.fileLabel, "Terminal Mode");
    EXPECT_EQ(w.statusPanel, "Status: ");
    EXPECT_TRUE(w.enabled.at("mnuSendText") && w.enabled.at("TransmitTextFile"));
    rig.com->OpenClosePort();
}

}  // namespace
}  // namespace tolcom
