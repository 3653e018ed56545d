// Tolcom's "Transmit File..." with Text Display on, through its terminal window on Qt's
// offscreen platform, over a pseudo-terminal to a scripted machine; beside it the same send
// with no window drawn. line_rate_fraction is the characters per second from the first byte
// to the last over baud / 10 (target: at least 0.98), the machine's XOFF pause left out and
// the line time the port handed over at once at the start (its own count, start_catch_up_ms)
// and after the pause added back, as a real line does not get it back;
// text_complete 1 when the terminal showed the end of the file once the send was over;
// cpu_per_line_time the process's CPU time over the send over the file's line time.
// At 9600, 38400 and 115200 baud, each at one and ten seconds of line time.
#include "com/core/tolcom.h"
#include "com/ui/tolcom_window.h"
#include "platform/app_store.h"
#include "platform/serial/qt_serial_port.h"
#include "term_bench_support.h"
#include "window_bench_support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

namespace {

using term_bench::FileUi;
using term_bench::ScriptPump;

void TextSend(benchmark::State& state, bool drawn) {
    window_bench::App();
    const int baud = static_cast<int>(state.range(0));
    const size_t size = static_cast<size_t>(baud / 10 * state.range(1));
    QTemporaryDir dir;
    qputenv("TOLMARA_STORE_DIR", dir.path().toUtf8());
    const std::string path = dir.path().toStdString() + "/P.TXT";
    const std::string program = term_bench::WriteBlockProgram(path, size);

    double fraction = 0, textComplete = 0, startCatchUpMs = 0, cpuShare = 0;
    for (auto _ : state) {
        term_bench::MachineLine machineLine;
        if (!machineLine.Open()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        platform::SteadyClock& clock = machineLine.clock;
        const int master = machineLine.master;
        platform::QtSerialPortBackend* const line = machineLine.port.get();
        line->SetSettings(std::to_string(baud) + ",n,8,1");

        term_bench::HalfwayXoffMachine machine(size);
        ScriptPump pump;
        pump.script = [&] {
            QApplication::processEvents();
            machine.Serve(master, clock);
        };
        FileUi ui;
        ui.file = path;
        platform::AppStore store(tolcom::ApplicationTitle);
        std::unique_ptr<tolcom::TolcomWindow> window;
        tolcom::ComHost headless;
        if (drawn) window = std::make_unique<tolcom::TolcomWindow>();
        tolcom::ComHost& host = drawn ? static_cast<tolcom::ComHost&>(*window) : headless;
        tolcom::Tolcom terminal(*line, clock, pump, ui, host, store, dir.path().toStdString());
        if (drawn) {
            window->Attach(&terminal, nullptr);
            window->resize(640, 480);
            window->show();
            QApplication::processEvents();
        }
        const double cpuBefore = term_bench::ProcessCpuSeconds();
        terminal.OpenClosePort();  // no flow control by the driver: the program obeys XOFF
        terminal.TransmitFile();
        for (int pass = 0; pass < 50 && machine.received.size() < size; ++pass) {
            pump.ProcessEvents();
            ::usleep(1000);
        }
        fraction = machine.LineRateFraction(baud / 10.0, *line);
        startCatchUpMs = line->FirstBurstCharacters() / (baud / 10.0) * 1000;
        if (machine.received != program) state.SkipWithError("bytes lost or changed");
        if (drawn) {
            for (int pass = 0; pass < 20; ++pass) {
                terminal.RunTimers();
                QApplication::processEvents();
                ::usleep(10000);
            }
            // The terminal drops a line feed that follows no carriage return.
            QString shown = window->ShownTerminalText();
            QString tail = QString::fromLatin1(program.substr(program.size() - 200).c_str());
            shown.remove('\n');
            tail.remove('\n');
            textComplete = shown.endsWith(tail) ? 1 : 0;
        }
        cpuShare = (term_bench::ProcessCpuSeconds() - cpuBefore) / (static_cast<double>(size) / (baud / 10.0));
        terminal.OpenClosePort();
    }
    qunsetenv("TOLMARA_STORE_DIR");
    state.counters["line_rate_fraction"] = fraction;
    state.counters["start_catch_up_ms"] = startCatchUpMs;
    state.counters["cpu_per_line_time"] = cpuShare;
    if (drawn) state.counters["text_complete"] = textComplete;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_TextSendWindow(benchmark::State& state) { TextSend(state, true); }
void BM_TextSendNoWindow(benchmark::State& state) { TextSend(state, false); }

#define SEND_SIZES ArgsProduct({{9600, 38400, 115200}, {1, 10}})->ArgNames({"baud", "seconds"})
BENCHMARK(BM_TextSendNoWindow)->SEND_SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextSendWindow)->SEND_SIZES->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
