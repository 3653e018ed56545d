// Posting a generated toolpath through Tolpost's own window (its Start button, on Qt's offscreen
// platform), beside the same run headless in the same case: three times a headless run and then
// the window's. window_over_headless is the window's real time over the headless one, the
// middle of the three pairs' figures; cpu_window_over_headless the same in the process's
// processor time, which other programs on the machine move far less (target: at most 1.3 for
// both); display_updates how often the output box was brought up to date;
// widest_gap_ms the longest stretch without an event pass, which bounds how long a Cancel waits
// (target: under 100 ms). At 100,000 and 1,000,000 records, with the output box shown and with
// AllowDisplay 0, in the order a user's session would meet them: what one run leaves behind
// weighs on the next.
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
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// Processor time of the whole process, all its threads.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Timing {
    double real = 0, cpu = 0;
};

// One headless run of the toolpath into the folder; false when it did not complete.
bool HeadlessRun(const std::string& toolpath, const std::string& folder, Timing& timing, bool toolingOnly = false) {
    BenchUi ui;
    ui.output = folder + "bench.nc";
    post::RunHost host(ui);
    post::TolpostState state;
    state.AllowDisplay = 0;
    state.ToolingOnly = toolingOnly;
    Prepare(state, folder, toolpath, host);
    platform::RemoveFile(ui.output);
    QElapsedTimer timer;
    const double cpuFrom = CpuSeconds();
    timer.start();
    post::RunOutcome outcome = post::RunPost(state, toolpath, host);
    timing.real = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    timing.cpu = CpuSeconds() - cpuFrom;
    platform::RemoveFile(ui.output);
    return outcome.status == post::RunStatus::Completed;
}

void BM_PostHeadless(benchmark::State& st) {
    const long records = st.range(0);
    const std::string& toolpath = ToolpathOf(records);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    Timing timing;
    for (auto _ : st)
        if (!HeadlessRun(toolpath, folder, timing)) st.SkipWithError("the run did not complete");
    st.counters["cpu_ms"] = timing.cpu * 1e3;
}
BENCHMARK(BM_PostHeadless)->ArgName("records")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

struct WindowRun {
    Timing timing;
    double widestGap = 0;  // ms
    long updates = 0;
    bool completed = false;
};

// One run through the window's Start button, the output box shown or not.
WindowRun RunInWindow(const std::string& toolpath, const std::string& folder, bool display, bool toolingOnly = false) {
    WindowRun run;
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
    window.findChild<QCheckBox*>("chkToolOut")->setChecked(toolingOnly);
    auto* term = window.findChild<QPlainTextEdit*>("Term");
    QObject::connect(term->document(), &QTextDocument::contentsChanged, [&] { ++run.updates; });
    // A timer of the window's own event loop: the gaps between its ticks are the gaps
    // between the run's event passes.
    // The first gap runs from the start, the last one to the run's end: a run that never
    // passes the event loop is one gap as long as the run.
    QElapsedTimer timer;
    qint64 lastTick = 0;
    auto gapTo = [&](qint64 now) {
        run.widestGap = std::max(run.widestGap, static_cast<double>(now - lastTick) / 1e6);
        lastTick = now;
    };
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { gapTo(timer.nsecsElapsed()); });
    const double cpuFrom = CpuSeconds();
    timer.start();
    tick.start();
    window.findChild<QPushButton*>("Command2")->click();
    const qint64 end = timer.nsecsElapsed();
    run.timing.real = static_cast<double>(end) / 1e9;
    run.timing.cpu = CpuSeconds() - cpuFrom;
    tick.stop();
    gapTo(end);
    run.completed = state.LastRun.status == post::RunStatus::Completed;
    platform::RemoveFile(ui.output);
    return run;
}

long windowRuns = 0;  // window runs this process made so far

// The middle one of the values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The figures of one case: `pairs` times a headless run and then the window's, the two runs
// of a pair side by side in time; each figure the middle one of the pairs'.
void WindowCase(benchmark::State& st, long records, bool display, int pairs, bool toolingOnly = false) {
    const std::string& toolpath = ToolpathOf(records);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    std::vector<double> realRatios, cpuRatios, windowCpu, headlessCpu;
    double widestGap = 0;
    long updates = 0;
    for (auto _ : st) {
        for (int i = 0; i < pairs; ++i) {
            Timing alone;
            if (!HeadlessRun(toolpath, folder, alone, toolingOnly)) st.SkipWithError("the headless run did not complete");
            WindowRun run = RunInWindow(toolpath, folder, display, toolingOnly);
            ++windowRuns;
            if (!run.completed) st.SkipWithError("the run did not complete");
            realRatios.push_back(run.timing.real / alone.real);
            cpuRatios.push_back(run.timing.cpu / alone.cpu);
            windowCpu.push_back(run.timing.cpu);
            headlessCpu.push_back(alone.cpu);
            widestGap = std::max(widestGap, run.widestGap);
            updates = run.updates;
        }
    }
    st.counters["display_updates"] = static_cast<double>(updates);
    st.counters["widest_gap_ms"] = widestGap;
    st.counters["window_over_headless"] = Median(realRatios);
    st.counters["cpu_window_over_headless"] = Median(cpuRatios);
    st.counters["cpu_ms"] = Median(windowCpu) * 1e3;
    st.counters["headless_cpu_ms"] = Median(headlessCpu) * 1e3;
}

// The process's first window run, alone: it also pays what a process pays once, whatever it
// posts - the fonts and the style's pictures of a window first painted with a run's text, its
// Cancel button and its scroll bar.
void BM_PostWindowFirstRun(benchmark::State& st) {
    App();
    if (windowRuns > 0) {
        st.SkipWithError("the window has run in this process before");
        return;
    }
    WindowCase(st, st.range(0), true, 1);
}
BENCHMARK(BM_PostWindowFirstRun)->ArgName("records")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PostWindow(benchmark::State& st) {
    App();
    if (windowRuns == 0) {
        QTemporaryDir dir;
        RunInWindow(ToolpathOf(100000), dir.path().toStdString() + "/", true);
        ++windowRuns;
    }
    WindowCase(st, st.range(0), st.range(1) != 0, 3);
}
BENCHMARK(BM_PostWindow)
    ->ArgNames({"records", "display"})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Output Tooling Data ticked: the run reads the whole toolpath for its tools and writes their
// list, a step that offers the window an event pass for every record.
void BM_PostWindowToolingOnly(benchmark::State& st) {
    App();
    WindowCase(st, st.range(0), true, 3, true);
}
BENCHMARK(BM_PostWindowToolingOnly)->ArgName("records")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
