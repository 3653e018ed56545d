// Fuzz target: a geometry file of any bytes is loaded with its chain blocks read back into
// chain files, then its beginning is loaded as a text document (each character of a document
// loads a glyph file, so only the beginning) and the whole read again as a glyph of the
// machining font. Each appends to the same drawing, as loads into an open drawing do.
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/geometry_file.h"
#include "fuzz_scratch.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    constexpr size_t DocumentBytes = 200;
    std::string path = fuzz_scratch::ScratchFile("fuzz.Geo", data, size);
    std::string document = fuzz_scratch::ScratchFile("fuzz.doc", data, std::min(size, DocumentBytes));
    Drawing d;
    {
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
        DrawingFiles f;
        f.ProgramFolder = TOLMARA_FUZZ_DIST "/";
        LoadGeometryFile(d, f, document);
    }
    {
        DrawingFiles f;
        FontPen pen;
        ReadGeometryRecords(d, f, std::string(reinterpret_cast<const char*>(data), size), &pen, nullptr);
    }
    return 0;
}
