// Posting a generated toolpath of 1,000,000 records with the shipped ISO burning post.
#include "post/batch_ui_host.h"
#include "platform/file_lookup.h"
#include "post/post_loader.h"
#include "post/post_processor.h"
#include "suite/installation.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// Records: header, then feed moves and arcs round a square, until `records` are written.
void WriteToolpath(const std::string& path, long records) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("15\r\nBENCH\r\n5\r\n2 0 0 0 0\r\n11\r\n0 2 0 1 5 1\r\n"
               "10\r\n1000 -1 0 1 0 2 5 1000 500 0 0 0 0 0 0 0 0 0\r\n", f);
    long written = 4;
    long step = 0;
    while (written < records - 1) {
        double x = static_cast<double>(step++ % 500) + 1;
        std::fprintf(f, "1\r\n0 %.1f 0 0 500\r\n", x);
        std::fprintf(f, "3\r\n0 0 %.1f 10 %.1f 5 0 0\r\n", x, x);
        std::fprintf(f, "2\r\n0 0 %.1f 0 %.1f 5 0 0\r\n", x, x);
        written += 3;
    }
    std::fputs("12\r\n1000 -1 0 1 0 2 5 1000 500 0 0 0 0 0 0 0 0 0 2.153\r\n", f);
    std::fclose(f);
}

void BM_PostMillionRecords(benchmark::State& st) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string toolpath = folder + "bench.pst";
    WriteToolpath(toolpath, 1000000);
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
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    st.counters["max_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_PostMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
