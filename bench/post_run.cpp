// Posting a generated toolpath of 1,000,000 records with the shipped ISO burning post.
#include "post/batch_ui_host.h"
#include "post_toolpath.h"
#include "platform/file_lookup.h"
#include "post/post_loader.h"
#include "post/post_processor.h"
#include "suite/installation.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using post_bench::WriteToolpath;


// The argument is the number of records; 20,000 is the size to run under callgrind, where the
// instructions per record are steady while the machine's timings are not. TOLMARA_BENCH_KEEP_NC names a file that receives the
// NC program of the run, for a side-by-side parse (bench/post_side_by_side.sh).
void BM_PostMillionRecords(benchmark::State& st) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string toolpath = folder + "bench.pst";
    const long records = static_cast<long>(st.range(0));
    WriteToolpath(toolpath, records);
    post::BatchUiHost ui;
    ui.output = folder + "bench.nc";
    post::RunHost host(ui);
    for (auto _ : st) {
        post::TolpostState state;
        state.ProgramFolder = folder;
        state.TempFolder = folder;
        state.AllowDisplay = 0;
        state.PostProcessorUsed = suite::DistributionFolder() + "Posts/ISO Burn.CFG";
        state.ToolFileUsed = toolpath;
        post::LoadPostFile(state, state.PostProcessorUsed, host);
        // A million records need more block-number digits than the shipped control takes.
        for (auto& line : state.Post.PostLines)
            if (line == "\\5000NNNNNN(0)N") line = "\\9000NNNNNN(0)N";
        platform::RemoveFile(ui.output);
        post::RunOutcome outcome = post::RunPost(state, toolpath, host);
        if (outcome.status != post::RunStatus::Completed) st.SkipWithError(("the run did not complete: " + outcome.detail + " " + state.PostProcessorUsed).c_str());
        st.counters["nc_bytes"] = static_cast<double>(state.OutputByteCount);
    }
    st.counters["records"] = static_cast<double>(records);
    if (const char* keep = std::getenv("TOLMARA_BENCH_KEEP_NC"); keep && *keep)
        std::rename(ui.output.c_str(), keep);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    st.counters["max_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_PostMillionRecords)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
