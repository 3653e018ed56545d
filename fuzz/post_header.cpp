// Fuzz target: the header file beside a post definition (its name with ".txt"), of any bytes,
// is read into the NC program at the start of a run with the shipped ISO burning post: its
// "/" lines copied out, its "?V" questions asked and its "\V" assignments made.
#include "post_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace post;
    static const std::string postPath = fuzzing::ScratchFolder() + "HEADER.CFG";
    static const bool stored = fuzzing::StorePost(fuzzing::ShippedPlainPost(), postPath);
    if (!stored) return 0;
    fuzzing::WriteBytes(fuzzing::ScratchFolder() + "HEADER.txt", data, size);
    fuzzing::PostToolpath(postPath, fuzzing::WriteSmallToolpath());
    return 0;
}
