// Fuzz target: a toolpath file of any bytes imported into the drawing, with rapids as points
// and as lines, and a tool change's home taken both ways. The drawing is cleared between
// inputs; an import that refuses the file must leave it unchanged.
#include "draw/paths/toolpath/toolpath_import.h"
#include "fuzz_scratch.h"
#include "reused_drawing.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    const std::string path = fuzz_scratch::ScratchFile("fuzz.pst", data, size);
    const bool refused = !ToolpathImportProblem(path).empty();
    for (bool lines : {false, true}) {
        Drawing& d = fuzz_scratch::ClearedDrawing();
        const int before = d.LastElementIndex;
        ToolpathImportOptions options;
        options.MakeRapidsLine = lines;
        options.HomeMoveOff = !lines;
        std::string error;
        const bool imported = ImportToolpath(d, path, options, error);
        if (imported == refused || (!imported && d.LastElementIndex != before)) std::abort();
    }
    return 0;
}
