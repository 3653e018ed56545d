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

    void Run(const std::atomic<bool>& stop) {
        while (!stop) {
            pollfd p{fd, static_cast<short>(POLLIN | (!held && sent < program.size() ? POLLOUT : 0)), 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            char buf[4096];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == kXoff) held = obeys;
                    else if (buf[i] == kXon) held = false;
                    (buf[i] == kXoff || buf[i] == kXon ? flow : other) += buf[i];
                }
            if (held || sent == program.size()) continue;
            const ssize_t n = ::write(fd, program.data() + sent, program.size() - sent);
            if (n > 0) sent += static_cast<size_t>(n);
        }
    }
};

// Redrawing the terminal text takes the window a moment, in which more of the burst arrives.
class SlowScreenHost : public ComHost {
public:
    void TermChanged() override { QThread::usleep(300); }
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

    PtyRig() {
        qputenv("TOLMARA_PORTS", QByteArray("1=") + pty.device.c_str());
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

}  // namespace
}  // namespace tolcom
