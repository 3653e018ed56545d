#pragma once
// What the terminal benches give the send and receive engines in place of a window: a file
// choice that always names the bench's file, boxes answered with OK, and an event pump that
// runs the bench's own script (the far side of the line) between the engine's steps.
#include "platform/event_pump.h"
#include "platform/serial/qt_serial_port.h"
#include "platform/ui_host.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <ctime>

namespace term_bench {

// The whole process's CPU time: the engine, the window and the scripted machine together.
inline double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Lets a window show what it still owes, as it would a moment after a transfer.
inline void Settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 150) {
        QCoreApplication::processEvents();
        ::usleep(2000);
    }
}

class FileUi : public platform::UiHost {
public:
    std::string file;
    platform::MsgAnswer MessageBox(const std::string&, const std::string&, platform::MsgButtons,
                                   platform::MsgIcon) override {
        return platform::MsgAnswer::Ok;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseOpenFile(const platform::FileChoice&) override { return file; }
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice&) override { return file; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void SetStatus(const std::string&) override {}
};

class ScriptPump : public platform::EventPump {
public:
    std::function<void()> script;
    void ProcessEvents() override {
        if (script) script();
    }
};

// A program of `size` bytes in lines of 40, written as path; gives its text.
inline std::string WriteBlockProgram(const std::string& path, size_t size) {
    std::string program(size, 'G');
    for (size_t i = 39; i < size; i += 40) program[i] = '\n';
    std::ofstream(path, std::ios::binary) << program;
    return program;
}

// The machine of the paced sends: takes what comes, says XOFF halfway through the program
// and XON 50 ms later, and keeps the times the line's rate is worked out from.
struct HalfwayXoffMachine {
    explicit HalfwayXoffMachine(size_t programSize) : size(programSize) { received.reserve(size); }
    // One look at the line from the machine's side.
    template <typename Clock>
    void Serve(int master, Clock& clock) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0) {
            if (firstAt < 0) firstAt = clock.Seconds();
            lastAt = clock.Seconds();
            received.append(buf, static_cast<size_t>(n));
        }
        if (phase == Running && received.size() >= size / 2) {
            (void)!::write(master, "\x13", 1);
            atXoff = received.size();
            heldAt = clock.Seconds();
            phase = Held;
        } else if (phase == Held && clock.Seconds() - heldAt >= 0.05) {
            afterXoff = static_cast<double>(received.size() - atXoff);
            (void)!::write(master, "\x11", 1);
            heldFor = clock.Seconds() - heldAt;
            phase = Released;
        }
    }
    size_t size;
    std::string received;
    enum { Running, Held, Released } phase = Running;
    size_t atXoff = 0;
    double heldAt = 0, heldFor = 0, firstAt = -1, lastAt = 0, afterXoff = 0;
    // Characters per second from the first byte to the last over the line's rate, the XOFF
    // pause left out: the time it held the line less what still arrived in it. Line time the
    // port handed over at once after standing idle is added back, since a real line does not
    // get it back: what its first output made good (its own count) and the whole catch-up
    // after the pause, which is longer than the catch-up.
    double LineRateFraction(double charactersPerSecond, const platform::QtSerialPortBackend& port) const {
        const double caughtUp = port.FirstBurstCharacters() + port.CatchUpCharacters();
        const double idleHeld = std::max(0.0, heldFor - afterXoff / charactersPerSecond);
        double onLine = lastAt - firstAt - idleHeld + caughtUp / charactersPerSecond;
        return static_cast<double>(size - 1) / onLine / charactersPerSecond;
    }
};

// A pseudo-terminal whose far side (the machine) reads raw bytes without blocking; device
// names the side the port opens.
inline bool OpenMachineLine(int& master, int& slave, char (&device)[128]) {
    if (::openpty(&master, &slave, device, nullptr, nullptr) != 0) return false;
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

// The real port layer on the terminal side of that line, as port 1.
inline std::unique_ptr<platform::QtSerialPortBackend> PortOnLine(const char* device, platform::Clock* clock) {
    qputenv("TOLMARA_PORTS", QByteArray("1=") + device);
    auto port = std::make_unique<platform::QtSerialPortBackend>(platform::PortMap(), clock);
    qunsetenv("TOLMARA_PORTS");
    return port;
}

// One bench run's line: the machine's end of a pseudo-terminal pair (raw, non-blocking) and
// the suite's port on the other end, timed by a steady clock; both ends close when it goes.
struct MachineLine {
    int master = -1, slave = -1;
    char device[128] = {};
    platform::SteadyClock clock;
    std::unique_ptr<platform::QtSerialPortBackend> port;

    // False when no pseudo-terminal could be had.
    bool Open() {
        if (!OpenMachineLine(master, slave, device)) return false;
        port = PortOnLine(device, &clock);
        return true;
    }
    ~MachineLine() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
};

}  // namespace term_bench
