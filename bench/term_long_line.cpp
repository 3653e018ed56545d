// A received program line with no line ends, through Tolterm's main window on Qt's offscreen
// platform with the screen echo on (ScreenText), over a pseudo-terminal from a machine that
// sends as fast as the line takes it; beside it the same receive with the echo off.
// seconds is the real time from the receive's start to its end, cpu_seconds the process's
// CPU time over it, line_rates how many times the rate of a 115,200 baud line the receive
// kept (target: at least 1 at every length); screen_complete 1 when the screen showed the
// line's end. At 256 kB and 1 MB.
#include "platform/serial/qt_serial_port.h"
#include "term/settings/tolterm_messages.h"
#include "term/transfer/terminal.h"
#include "term/transfer/ui/tolterm_window.h"
#include "term_bench_support.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

using term_bench::FileUi;
using term_bench::ScriptPump;

void LongLine(benchmark::State& state, bool screenText) {
    window_bench::App();
    const size_t size = static_cast<size_t>(state.range(0)) * 1024;
    // One line between the start and end strings the receive stores from and to.
    const std::string program = "%" + std::string(size, 'G') + "M30";
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/IN.NC";
    suite::MessageTable messages(0, 200);
    term::LoadMessageTable(messages);

    double seconds = 0, cpu = 0, screenComplete = 0;
    for (auto _ : state) {
        term_bench::MachineLine machineLine;
        if (!machineLine.Open()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        const int master = machineLine.master;
        size_t sent = 0;
        ScriptPump pump;
        pump.script = [&] {
            QApplication::processEvents();
            while (sent < program.size()) {
                ssize_t n = ::write(master, program.data() + sent, std::min<size_t>(4096, program.size() - sent));
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
        };
        FileUi ui;
        ui.file = path;
        tolterm::TransferSettings settings;
        settings.Value(tolterm::key::BaudRate) = "115200";
        settings.Value(tolterm::key::SaveStart) = "%";
        settings.Value(tolterm::key::SaveEnd) = "M30";
        settings.screenText = screenText;
        settings.Derive();
        tolterm::TerminalOptions options;
        tolterm::ToltermWindow window(messages);
        tolterm::Terminal terminal(*machineLine.port, machineLine.clock, pump, ui, window, settings, messages, options);
        window.Attach(&terminal, nullptr, nullptr, false);
        window.resize(640, 480);
        window.show();
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = term_bench::ProcessCpuSeconds();
        terminal.ReceiveFile();
        seconds = timer.nsecsElapsed() / 1e9;
        term_bench::Settle();
        cpu = term_bench::ProcessCpuSeconds() - cpuBefore;
        std::ifstream in(path, std::ios::binary);
        const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (stored != program) state.SkipWithError("bytes lost or changed");
        const QString shown = window.findChild<QPlainTextEdit*>("Term")->toPlainText();
        screenComplete = shown.endsWith("GGGGGGGGM30") ? 1 : 0;
    }
    state.counters["seconds"] = seconds;
    state.counters["cpu_seconds"] = cpu;
    state.counters["line_rates"] = seconds > 0 ? static_cast<double>(size) / seconds / 11520.0 : 0;
    if (screenText) state.counters["screen_complete"] = screenComplete;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_LongLineScreenText(benchmark::State& state) { LongLine(state, true); }
void BM_LongLineNoScreenText(benchmark::State& state) { LongLine(state, false); }

BENCHMARK(BM_LongLineNoScreenText)->ArgName("kB")->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LongLineScreenText)->ArgName("kB")->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
