// Fuzz target: a glyph file of the machining font, of any bytes, set as the letters of a
// text on a straight base line and bent round a circle either way, and as the letters of a
// document whose first line is the input's beginning; each into a drawing cleared between
// inputs.
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/machining_text.h"
#include "fuzz_scratch.h"
#include "reused_drawing.h"

#include <QDir>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    // Each character of a document reads the whole input again as its glyph: only the
    // beginning of the input is set.
    constexpr size_t DocumentBytes = 12;
    static const bool made = QDir().mkpath(QString::fromStdString(fuzz_scratch::ScratchFolder() + "Text"));
    (void)made;
    // "b" has a lower-case glyph of its own, "a" falls back to "A", and the comma has none.
    fuzz_scratch::ScratchFile("Text/A.tlm", data, size);
    fuzz_scratch::ScratchFile("Text/LB.tlm", data, size);
    for (int16_t mode : {0, 1, -1}) {
        Drawing& d = fuzz_scratch::ClearedDrawing();
        DrawingFiles f;
        f.ProgramFolder = fuzz_scratch::ScratchFolder();
        f.ArcTextMode = mode;
        f.ArcTextRadius = 50;
        LoadMachiningText(d, f, "FONT:Text\\Ab a,bA.tlm");
    }
    const std::string text = "Ab\r\n\r\n" + std::string(reinterpret_cast<const char*>(data), std::min(size, DocumentBytes));
    std::string document = fuzz_scratch::ScratchFile("fuzz.doc", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    Drawing& d = fuzz_scratch::ClearedDrawing();
    DrawingFiles f;
    f.ProgramFolder = fuzz_scratch::ScratchFolder();
    LoadGeometryFile(d, f, document);
    return 0;
}
