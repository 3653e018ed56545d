// Fuzz target: a stored post definition of any bytes is loaded, parsed and posted over a
// small toolpath; its plain text also goes through the labelled form and back.
#include "edit/tools/post_config_codec.h"
#include "post/post_loader.h"
#include "post/post_processor.h"
#include "post_fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace post;
    fuzzing::SilentUi ui;
    RunHost host(ui);
    TolpostState state;
    fuzzing::Prepare(state, ui);
    const std::string postPath = fuzzing::ScratchFolder() + "FUZZ.CFG";
    fuzzing::WriteBytes(postPath, data, size);
    LoadPostFile(state, postPath, host);
    PostModel model;
    ParsePost(state.Post, model);

    std::string plain;
    if (edit_tools::UnscramblePost(std::string(reinterpret_cast<const char*>(data), size), plain)) {
        std::string back;
        if (edit_tools::UnlabelPost(edit_tools::LabelPost(plain), back) && back != plain) std::abort();
    }

    const std::string toolpath = fuzzing::WriteSmallToolpath();
    state.PostProcessorUsed = postPath;
    state.ToolFileUsed = toolpath;
    RunPost(state, toolpath, host);
    return 0;
}
