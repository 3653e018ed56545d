// Fuzz target: a toolpath of any bytes is posted with the shipped ISO burning post, once as
// text and once with the byte-wise reading that looks ahead.
#include "post_fuzz_support.h"

#include <array>

namespace {

// The two posts do not change from input to input: they are stored once. An empty path means
// the post could not be stored.
std::array<std::string, 2> StoredPosts() {
    using namespace post;
    const std::string plain = fuzzing::ShippedPlainPost();
    std::array<std::string, 2> paths;
    for (bool lookahead : {false, true}) {
        std::string variant = plain;
        if (lookahead) {
            size_t pos = variant.find("\\N\r\n\\0\r\n\\D");  // setting 9 "N" of the shipped post
            if (pos != std::string::npos) variant.replace(pos, 2, "\\N&OPCODE");
        }
        const std::string path = fuzzing::ScratchFolder() + (lookahead ? "ISOLA.CFG" : "ISO.CFG");
        if (!fuzzing::StorePost(variant, path)) break;
        paths[lookahead ? 1 : 0] = path;
    }
    return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::array<std::string, 2> posts = StoredPosts();
    const std::string toolpath = post::fuzzing::ScratchFolder() + "fuzz.pst";
    post::fuzzing::WriteBytes(toolpath, data, size);
    for (const std::string& postPath : posts) {
        if (postPath.empty()) return 0;
        post::fuzzing::PostToolpath(postPath, toolpath);
    }
    return 0;
}
