// Fuzz target: a chain file of any bytes is read by both of its readers: the drawing side's
// (chains saved and loaded with a drawing) and the machining side's, in each of its read
// modes, splitting long arcs and collecting the layer text on the last one.
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/chains/chain_state.h"
#include "draw/paths/machining.h"
#include "draw/paths/offset/chain_reader.h"
#include "fuzz_scratch.h"
#include "reused_drawing.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    const std::string name = std::string("1") + ChainFileExtension;
    const std::string path = fuzz_scratch::ScratchFile(name, data, size);
    {
        ChainBuffer buffer;
        std::string error;
        if (!ReadChainFile(path, buffer, error) && error.empty()) std::abort();  // a refusal says why
    }
    for (int mode = 0; mode <= 2; ++mode) {
        Drawing& d = fuzz_scratch::ClearedDrawing();
        ChainState chains;
        chains.WorkFolder = fuzz_scratch::ScratchFolder();
        Machining m(d, chains);
        m.Settings.WorkFolder = fuzz_scratch::ScratchFolder();
        m.Read.CurrentChainFile = name;
        m.Read.ChainReadMode = mode;
        m.Read.SplitArcsOnRead = mode == 2;
        m.Read.CollectLayerText = mode == 2;
        const size_t before = m.Buffer.Records.size();
        if (!ReadChainFile(m) && m.Buffer.Records.size() != before) std::abort();  // a damaged file adds nothing
    }
    return 0;
}
