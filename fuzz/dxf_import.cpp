// Fuzz target: a DXF file of any bytes is imported, once with the import options off and
// once with polylines, texts and flattening on and chain numbers for splines, each into a
// drawing that is cleared between inputs.
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/dxf_import.h"
#include "fuzz_scratch.h"
#include "reused_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    const std::string file = fuzz_scratch::ScratchFile("fuzz.dxf", data, size);
    for (bool options : {false, true}) {
        Drawing& d = fuzz_scratch::ClearedDrawing();
        DrawingFiles f;
        SimpleChainNumbers numbers(f.MaximumChains);
        f.DXFPolyline = f.DXFText = f.FlatDXF = options;
        if (options) f.Numbers = &numbers;
        std::string path = file;
        ImportDxf(d, f, path);
    }
    return 0;
}
