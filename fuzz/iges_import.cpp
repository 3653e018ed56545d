// Fuzz target: an IGES file of any bytes is imported into a drawing cleared between inputs.
#include "draw/geometry/files/iges_import.h"
#include "fuzz_scratch.h"
#include "reused_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    std::string path = fuzz_scratch::ScratchFile("fuzz.igs", data, size);
    Drawing& d = fuzz_scratch::ClearedDrawing();
    DrawingFiles f;
    ImportIges(d, f, path);
    return 0;
}
