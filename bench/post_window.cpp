// Posting a generated toolpath through Tolpost's own window (its Start button, on Qt's offscreen
// platform), beside the same run headless. window_over_headless is the window's time over the
// headless time of the same size (target: at most 1.5); display_updates how often the output
// box was brought up to date; widest_gap_ms the longest stretch without an event pass, which
// bounds how long a Cancel waits (target: under 100 ms). At 100,000 and 1,000,000 records, with
// the output box shown and with AllowDisplay 0.
#include "platform/file_lookup.h"
#include "platform/launcher.h"
#include "platform/ui/qt_ui_host.h"
#include "post/post_loader.h"
#include "post/post_processor.h"
#include "post/ui/post_window.h"
#include "suite/installation.h"
#include "post_toolpath.h"
#include "window_bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using window_bench::App;
using post_bench::WriteToolpath;


const std::string& ToolpathOf(long records) {
    static QTemporaryDir dir;
    static std::map<long, std::string> made;
    auto it = made.find(records);
    if (it != made.end()) return it->second;
    std::string path = dir.path().toStdString() + "/bench" + std::to_string(records) + ".pst";
    WriteToolpath(path, records);
    return made[records] = path;
}

// The window's dialogs answered as a user posting one program would: the NC file name, No.
class BenchUi : public platform::QtUiHost {
public:
    std::string output;
    platform::MsgAnswer MessageBox(const std::string&, const std::string&, platform::MsgButtons, platform::MsgIcon) override {
        return platform::MsgAnswer::No;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice&) override { return output; }
};

void Prepare(post::TolpostState& state, const std::string& folder, const std::string& toolpath, post::RunHost& host) {
    state.ProgramFolder = folder;
    state.TempFolder = folder;
    state.PostProcessorUsed = suite::DistributionFolder() + "Posts/ISO Burn.CFG";
    state.ToolFileUsed = toolpath;
    post::LoadPostFile(state, state.PostProcessorUsed, host);
    // A million records need more block-number digits than the shipped control takes.
    for (auto& line : state.Post.PostLines)
        if (line == "\\5000NNNNNN(0)N") line = "\\9000NNNNNN(0)N";
}

std::map<long, double> headlessSeconds;

void BM_PostHeadless(benchmark::State& st) {
    const long records = st.range(0);
    const std::string& toolpath = ToolpathOf(records);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    BenchUi ui;
    ui.output = folder + "bench.nc";
    post::RunHost host(ui);
    for (auto _ : st) {
        post::TolpostState state;
        state.AllowDisplay = 0;
        Prepare(state, folder, toolpath, host);
        platform::RemoveFile(ui.output);
        QElapsedTimer timer;
        timer.start();
        post::RunOutcome outcome = post::RunPost(state, toolpath, host);
        headlessSeconds[records] = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (outcome.status != post::RunStatus::Completed) st.SkipWithError("the run did not complete");
    }
}
BENCHMARK(BM_PostHeadless)->ArgName("records")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PostWindow(benchmark::State& st) {
    App();
    const long records = st.range(0);
    const bool display = st.range(1) != 0;
    const std::string& toolpath = ToolpathOf(records);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    double seconds = 0, widestGap = 0;
    long updates = 0;
    for (auto _ : st) {
        post::TolpostState state;
        state.AllowDisplay = display ? 1 : 0;
        BenchUi ui;
        ui.output = folder + "bench.nc";
        platform::Launcher launcher;
        post::PostWindow window(state, ui, launcher);
        Prepare(state, folder, toolpath, window.Host());
        window.Refresh();
        window.show();
        QApplication::processEvents();
        platform::RemoveFile(ui.output);
        auto* term = window.findChild<QPlainTextEdit*>("Term");
        updates = 0;
        QObject::connect(term->document(), &QTextDocument::contentsChanged, [&] { ++updates; });
        // A timer of the window's own event loop: the gaps between its ticks are the gaps
        // between the run's event passes.
        QElapsedTimer timer;
        qint64 lastTick = 0;
        widestGap = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            qint64 now = timer.nsecsElapsed();
            widestGap = std::max(widestGap, static_cast<double>(now - lastTick) / 1e6);
            lastTick = now;
        });
        timer.start();
        tick.start();
        window.findChild<QPushButton*>("Command2")->click();
        seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        tick.stop();
        if (state.LastRun.status != post::RunStatus::Completed) st.SkipWithError("the run did not complete");
    }
    st.counters["display_updates"] = static_cast<double>(updates);
    st.counters["widest_gap_ms"] = widestGap;
    if (headlessSeconds.count(records)) st.counters["window_over_headless"] = seconds / headlessSeconds[records];
}
BENCHMARK(BM_PostWindow)
    ->ArgNames({"records", "display"})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
