// Fuzz target: a bitmap file of any bytes read into a mask and, when the picture is small,
// traced into a geometry file. A mask that is read must hold one value per pixel.
#include "draw/geometry/files/bitmap_tracer.h"
#include "fuzz_scratch.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    BitMask mask;
    std::string error;
    if (!ReadBitmap(bytes, mask, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (mask.Width <= 0 || mask.Height <= 0 ||
        mask.Dark.size() != static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height))
        std::abort();
    // Tracing time grows with the picture; the reader is what takes outside bytes.
    if (TracerAvailable() && mask.Dark.size() <= 64 * 64) {
        const std::string path = fuzz_scratch::ScratchFile("fuzz.bmp", data, size);
        TraceBitmapFile(path, fuzz_scratch::ScratchFolder() + "fuzz.tlm", error);
    }
    return 0;
}
