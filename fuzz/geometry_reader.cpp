// Fuzz target: a geometry file of any bytes is loaded with its chain blocks read back into
// chain files, and read again as a glyph of the machining font.
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/geometry_file.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    std::string path = fuzz_scratch::ScratchFile("fuzz.Geo", data, size);
    {
        Drawing d;
        DrawingFiles f;
        f.ProgramFolder = TOLMARA_FUZZ_DIST "/";
        f.WorkFolder = fuzz_scratch::ScratchFolder();
        f.GeometryFolder = fuzz_scratch::ScratchFolder();
        SimpleChainNumbers numbers(f.MaximumChains);
        ChainBlockSink chains(f, numbers);
        f.Numbers = &numbers;
        f.Chains = &chains;
        LoadGeometryFile(d, f, path);
    }
    {
        Drawing d;
        DrawingFiles f;
        FontPen pen;
        ReadGeometryRecords(d, f, std::string(reinterpret_cast<const char*>(data), size), &pen, nullptr);
    }
    return 0;
}
