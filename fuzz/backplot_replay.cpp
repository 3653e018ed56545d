// Fuzz target: a toolpath file of any bytes is replayed to its end by the backplot, as a
// user replay that is told to plot to the end, and split by the operation arranger, whose
// rewrite must then succeed or leave the file as it was.
#include "draw/paths/backplot/arranger.h"
#include "draw/paths/backplot/backplot.h"
#include "fuzz_scratch.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct PlotToEnd : draw::BackplotStepHost {
    int TakeKey() override { return 0; }
    int WaitKey() override { return draw::KeyPlotToEnd; }
};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    std::string path = fuzz_scratch::ScratchFile("toolpath.pst", data, size);
    {
        MachiningState state;
        BackplotMemory memory;
        BackplotCanvas canvas;
        PlotToEnd host;
        const BackplotResult r = Backplot(path, state, memory, BackplotOptions{}, canvas, host);
        if (!r.Completed) std::abort();  // told to plot to the end, every file ends there
    }
    ArrangerState a;
    const SplitResult split = SplitToolpath(path, fuzz_scratch::ScratchFolder(), a);
    if (split.Outcome == SplitOutcome::Split) {
        const std::string before = Bytes(path);
        const RewriteResult r = RewriteToolpath(path, a);
        if (!r.Written && !r.Deleted && Bytes(path) != before) std::abort();  // a failed rewrite changes nothing
    }
    KillPaths(fuzz_scratch::ScratchFolder());
    return 0;
}
