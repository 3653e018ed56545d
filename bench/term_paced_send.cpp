// A send paced by the program's own XON/XOFF over a pseudo-terminal: the port keeps the line
// rate and the transmit buffer is the 16 bytes that let an XOFF stop the line within a few
// characters. line_rate_fraction is the characters per second from the first byte to the
// last over baud / 10 (target: at least 0.98), the machine's XOFF pause left out and the
// line time the port handed over at once at the start (its own count) and after the pause
// added back;
// fixed_ms what the send costs besides (opening and closing the port); chars_after_xoff
// what still arrived once the machine had sent XOFF halfway. Each rate at one second and
// ten seconds of line time.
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
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using term_bench::FileUi;
using term_bench::ScriptPump;

void BM_PacedSend(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    const int baud = static_cast<int>(state.range(0));
    const size_t size = static_cast<size_t>(baud / 10 * state.range(1));
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/P.NC";
    const std::string program = term_bench::WriteBlockProgram(path, size);
    suite::MessageTable messages(0, 200);
    term::LoadMessageTable(messages);

    double fraction = 0, afterXoff = 0, fixedMs = 0;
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

        term_bench::HalfwayXoffMachine machine(size);
        ScriptPump pump;
        pump.script = [&] {
            QCoreApplication::processEvents();
            machine.Serve(master, clock);
        };
        FileUi ui;
        ui.file = path;
        tolterm::TerminalHost host;
        tolterm::TransferSettings settings;
        settings.Value(tolterm::key::BaudRate) = std::to_string(baud);
        settings.Value(tolterm::key::Handshake) = "1";
        settings.Value(tolterm::key::UseAPI) = "0";  // the program paces the line itself
        settings.Derive();
        tolterm::TerminalOptions options;  // MaxBuffer 16, CharBuffer on: as they come
        tolterm::Terminal terminal(port, clock, pump, ui, host, settings, messages, options);
        double t0 = clock.Seconds();
        terminal.SendFile();
        pump.ProcessEvents();
        double onLine = machine.lastAt - machine.firstAt - machine.heldFor;
        fraction = machine.LineRateFraction(baud / 10.0, port);
        fixedMs = (clock.Seconds() - t0 - machine.heldFor - onLine) * 1000;
        if (machine.received != program) state.SkipWithError("bytes lost or changed");
        afterXoff = machine.afterXoff;
    }
    state.counters["line_rate_fraction"] = fraction;
    state.counters["chars_after_xoff"] = afterXoff;
    state.counters["fixed_ms"] = fixedMs;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_PacedSend)
    ->ArgNames({"baud", "seconds"})
    ->Args({9600, 1})
    ->Args({9600, 10})
    ->Args({38400, 1})
    ->Args({38400, 10})
    ->Args({115200, 1})
    ->Args({115200, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
