// The backplot of a long toolpath to its end with no drawing surface behind it, and the
// arranger's split and rewrite of many long operations.
#include "draw/paths/backplot/arranger.h"
#include "draw/paths/backplot/backplot.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both benchmarks generate toolpath text, write it to a per-process temporary folder and remove
// that folder after their loop. The backplot's input is written once and each iteration starts
// with new state, while this host answers every wait with the plot-to-end key. The arranger is
// given its own input path to rewrite, so that file is written again, untimed, before each pass.
struct PlotToEnd : draw::BackplotStepHost {
    int TakeKey() override { return 0; }
    int WaitKey() override { return draw::KeyPlotToEnd; }
};

// One operation of `moves` records: a tool, alternating feed moves and arcs, its end.
std::string Operation(int n, int moves) {
    // Operation 0 carries record 10 where later ones carry 14, so joined operations hold a single
    // 10.
    std::string s = "15\r\nOperation " + std::to_string(n) + "\r\n11\r\n0 1.5 5 1 5 1\r\n" + (n == 0 ? "10" : "14") +
                    "\r\n1 7 0 1 0 1.5 5 1 1000 0 0 0 0 0 0 0 0 0\r\n";
    for (int i = 0; i < moves; ++i) {
        const std::string x = std::to_string(i % 100), y = std::to_string(i % 7);
        // Even i gives an arc, odd a feed move: i = 107 is a feed to x 7, y 2.
        s += i % 2 ? "1\r\n0 " + x + " " + y + " 0 1000\r\n" : "3\r\n0 17 " + x + " " + y + " 50 50 0 1000\r\n";
    }
    return s + "12\r\n1 7 0 1 0 1.5 5 1 1000 0 0 0 0 0 0 0 0 0 2.153\r\n";
}

fs::path Folder() {
    const fs::path dir = fs::temp_directory_path() / ("bench_backplot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void BM_BackplotToTheEnd(benchmark::State& state) {
    const fs::path dir = Folder();
    const std::string path = (dir / "long.pst").string();
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the first read.
    std::ofstream(path, std::ios::binary) << Operation(0, 1000000);
    draw::BackplotCanvas canvas;
    PlotToEnd host;
    for (auto _ : state) {
        draw::MachiningState st;
        draw::BackplotMemory memory;
        std::string p = path;
        benchmark::DoNotOptimize(draw::Backplot(p, st, memory, draw::BackplotOptions{}, canvas, host));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_BackplotToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArrangerSplitAndRewrite(benchmark::State& state) {
    const fs::path dir = Folder();
    const std::string work = dir.string() + "/", path = work + "job.pst";
    // 100 operations of state.range(0) records each.
    std::string text;
    for (int n = 0; n < 100; ++n) text += Operation(n, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        state.ResumeTiming();
        draw::ArrangerState a;
        draw::SplitToolpath(path, work, a);
        // Exchanging the first and last of the 100 operations gives the rewrite a changed order.
        std::swap(a.OperationTable[0], a.OperationTable[99]);
        benchmark::DoNotOptimize(draw::RewriteToolpath(path, a));
    }
    fs::remove_all(dir);
}
// The larger size totals 1,000,000 moves, as many as the backplot reads.
BENCHMARK(BM_ArrangerSplitAndRewrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
