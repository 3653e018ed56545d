// Fuzz target: an IGES file of any bytes is imported.
#include "draw/geometry/files/iges_import.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    std::string path = fuzz_scratch::ScratchFile("fuzz.igs", data, size);
    Drawing d;
    DrawingFiles f;
    ImportIges(d, f, path);
    return 0;
}
