// Fuzz target: a toolpath of any bytes is posted with the shipped ISO burning post, once as
// text and once with the byte-wise reading that looks ahead.
#include "post_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace post;
    static const std::string plain = fuzzing::ShippedPlainPost();
    const std::string toolpath = fuzzing::ScratchFolder() + "fuzz.pst";
    fuzzing::WriteBytes(toolpath, data, size);
    for (bool lookahead : {false, true}) {
        std::string variant = plain;
        if (lookahead) {
            size_t pos = variant.find("\\N\r\n\\0\r\n\\D");  // setting 9 "N" of the shipped post
            if (pos != std::string::npos) variant.replace(pos, 2, "\\N&OPCODE");
        }
        const std::string postPath = fuzzing::ScratchFolder() + "ISO.CFG";
        if (!fuzzing::StorePost(variant, postPath)) return 0;
        fuzzing::PostToolpath(postPath, toolpath);
    }
    return 0;
}
