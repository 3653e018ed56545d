// Fuzz target: a geometry file of any bytes is loaded with its chain blocks read back into
// chain files, then read again as a glyph of the machining font. Both append to the same
// drawing, as loads into an open drawing do; the drawing is cleared between inputs. Documents
// (a glyph file looked up and read for each character) are the machining font target's.
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/geometry_file.h"
#include "fuzz_scratch.h"
#include "reused_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    std::string path = fuzz_scratch::ScratchFile("fuzz.Geo", data, size);
    Drawing& d = fuzz_scratch::ClearedDrawing();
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
        FontPen pen;
        ReadGeometryRecords(d, f, std::string(reinterpret_cast<const char*>(data), size), &pen, nullptr);
    }
    return 0;
}
