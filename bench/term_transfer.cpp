// Send throughput: on the virtual line at 115,200 baud the line rate must be the only limit
// (virtual_over_line_time within 1 percent of 1), and the real time the engine and the fake
// line take grows with the size (1 and 10 MB); over a pseudo-terminal, where nothing asks
// for pacing, how fast the real port layer and the engine move a program (real_seconds, under
// 2 for 10 MB), the bytes checked on the far side.
#include "platform/serial/fake_serial_port.h"
#include "platform/serial/qt_serial_port.h"
#include "term/settings/tolterm_messages.h"
#include "term/transfer/terminal.h"
#include "term_bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using term_bench::FileUi;
using NoPump = term_bench::ScriptPump;

suite::MessageTable Messages() {
    suite::MessageTable t(0, 200);
    term::LoadMessageTable(t);
    return t;
}

std::string WriteProgram(const QTemporaryDir& dir, size_t size) {
    std::string path = dir.path().toStdString() + "/BIG.NC";
    std::string data(size, 'G');
    for (size_t i = 0; i < size; i += 40) data[i] = '\n';
    std::ofstream(path, std::ios::binary) << data;
    return path;
}

void BM_SendOnTheVirtualLine(benchmark::State& state) {
    QTemporaryDir dir;
    const size_t size = static_cast<size_t>(state.range(0));
    std::string path = WriteProgram(dir, size);
    suite::MessageTable messages = Messages();
    double ratio = 0;
    for (auto _ : state) {
        platform::VirtualClock clock;
        platform::FakeSerialPort port(clock);
        NoPump pump;
        FileUi ui;
        ui.file = path;
        tolterm::TerminalHost host;
        tolterm::TransferSettings settings;
        settings.Value(tolterm::key::BaudRate) = "115200";
        tolterm::TerminalOptions options;
        tolterm::Terminal terminal(port, clock, pump, ui, host, settings, messages, options);
        double t0 = clock.Seconds();
        terminal.SendFile();
        ratio = (clock.Seconds() - t0) / (size / 11520.0);
        if (port.Sent().size() != size) state.SkipWithError("bytes lost");
    }
    state.counters["virtual_over_line_time"] = ratio;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_SendOnTheVirtualLine)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_SendOverAPseudoTerminal(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    QTemporaryDir dir;
    const size_t size = static_cast<size_t>(state.range(0));
    std::string path = WriteProgram(dir, size);
    std::string program;
    {
        std::ifstream in(path, std::ios::binary);
        program.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    suite::MessageTable messages = Messages();
    double seconds = 0;
    for (auto _ : state) {
        term_bench::MachineLine machineLine;
        if (!machineLine.Open()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        platform::SteadyClock& clock = machineLine.clock;
        const int master = machineLine.master;
        platform::QtSerialPortBackend* const line = machineLine.port.get();
        platform::QtSerialPortBackend& port = *line;
        std::string received;
        received.reserve(size);
        NoPump pump;
        pump.script = [&] {
            QCoreApplication::processEvents();
            char buf[65536];
            ssize_t n;
            while ((n = ::read(master, buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(n));
        };
        FileUi ui;
        ui.file = path;
        tolterm::TerminalHost host;
        // A machine setting without delays or flow control by the program, the driver's
        // XON/XOFF on; the program's line ends kept; the start-up options as they come.
        tolterm::TransferSettings settings;
        settings.Value(tolterm::key::BaudRate) = "115200";
        settings.Value(tolterm::key::Handshake) = "1";
        settings.Derive();
        tolterm::TerminalOptions options;
        tolterm::Terminal terminal(port, clock, pump, ui, host, settings, messages, options);
        QElapsedTimer timer;
        timer.start();
        terminal.SendFile();
        pump.ProcessEvents();
        seconds = timer.nsecsElapsed() / 1e9;
        if (received != program) state.SkipWithError("bytes lost or changed");
    }
    state.counters["real_seconds"] = seconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_SendOverAPseudoTerminal)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
