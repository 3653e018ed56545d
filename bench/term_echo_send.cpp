// A send paced by the program's own XON/XOFF with the screen echo on (ScreenText), through
// Tolterm's main window on Qt's offscreen platform, over a pseudo-terminal to a scripted
// machine; beside it the same send with no window drawn. line_rate_fraction is the characters
// per second from the first byte to the last over baud / 10 (target: at least 0.98), the
// machine's XOFF pause left out and the line time the port handed over at once after
// standing idle added back (at the start by its own count, after the pause); chars_after_xoff what still arrived once the
// machine had sent XOFF halfway; echo_complete 1 when the screen showed the whole program
// at the end; cpu_per_line_time the process's CPU time over the send, the screen's last
// update included, over the program's line time (target with the window: at most 0.25).
// At 9600, 19200 and 115200 baud, each at one and ten seconds of line time.
#include "platform/serial/qt_serial_port.h"
#include "term/settings/tolterm_messages.h"
#include "term/transfer/terminal.h"
#include "term/transfer/ui/tolterm_window.h"
#include "term_bench_support.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

using term_bench::FileUi;
using term_bench::ScriptPump;

using window_bench::App;

void EchoSend(benchmark::State& state, bool drawn) {
    App();
    const int baud = static_cast<int>(state.range(0));
    const size_t size = static_cast<size_t>(baud / 10 * state.range(1));
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/P.NC";
    const std::string program = term_bench::WriteBlockProgram(path, size);
    suite::MessageTable messages(0, 200);
    term::LoadMessageTable(messages);

    double fraction = 0, afterXoff = 0, echoComplete = 0, cpuShare = 0;
    for (auto _ : state) {
        term_bench::MachineLine machineLine;
        if (!machineLine.Open()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        platform::SteadyClock& clock = machineLine.clock;
        const int master = machineLine.master;
        platform::QtSerialPortBackend* const line = machineLine.port.get();

        term_bench::HalfwayXoffMachine machine(size);
        ScriptPump pump;
        pump.script = [&] {
            QApplication::processEvents();
            machine.Serve(master, clock);
        };
        FileUi ui;
        ui.file = path;
        tolterm::TransferSettings settings;
        settings.Value(tolterm::key::BaudRate) = std::to_string(baud);
        settings.Value(tolterm::key::Handshake) = "1";
        settings.Value(tolterm::key::UseAPI) = "0";  // the program paces the line itself
        settings.Value(tolterm::key::EOLString) = "10";
        settings.interpretEol = true;
        settings.screenText = true;
        settings.Derive();
        tolterm::TerminalOptions options;  // MaxBuffer 16, CharBuffer on: as they come
        std::unique_ptr<tolterm::ToltermWindow> window;
        tolterm::TerminalHost headless;
        if (drawn) window = std::make_unique<tolterm::ToltermWindow>(messages);
        tolterm::TerminalHost& host = drawn ? static_cast<tolterm::TerminalHost&>(*window) : headless;
        tolterm::Terminal terminal(*line, clock, pump, ui, host, settings, messages, options);
        if (drawn) {
            window->Attach(&terminal, nullptr, nullptr, false);
            window->resize(640, 480);
            window->show();
            QApplication::processEvents();
        }
        const double cpuBefore = term_bench::ProcessCpuSeconds();
        terminal.SendFile();
        pump.ProcessEvents();
        if (drawn) term_bench::Settle();
        cpuShare = (term_bench::ProcessCpuSeconds() - cpuBefore) / (static_cast<double>(size) / (baud / 10.0));
        fraction = machine.LineRateFraction(baud / 10.0, *line);
        if (machine.received != program) state.SkipWithError("bytes lost or changed");
        afterXoff = machine.afterXoff;
        if (drawn) {
            QString shown = window->findChild<QPlainTextEdit*>("Term")->toPlainText();
            QString tail = QString::fromLatin1(program.substr(program.size() - 200).c_str());
            echoComplete = shown.trimmed().endsWith(tail.trimmed()) ? 1 : 0;
        }
    }
    state.counters["line_rate_fraction"] = fraction;
    state.counters["chars_after_xoff"] = afterXoff;
    state.counters["cpu_per_line_time"] = cpuShare;
    if (drawn) state.counters["echo_complete"] = echoComplete;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_EchoSendWindow(benchmark::State& state) { EchoSend(state, true); }
void BM_EchoSendNoWindow(benchmark::State& state) { EchoSend(state, false); }

#define ECHO_SIZES ArgsProduct({{9600, 19200, 115200}, {1, 10}})->ArgNames({"baud", "seconds"})
BENCHMARK(BM_EchoSendNoWindow)->ECHO_SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EchoSendWindow)->ECHO_SIZES->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
