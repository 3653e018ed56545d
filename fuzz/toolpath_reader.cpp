// Fuzz target: a toolpath of any bytes is posted with the shipped ISO burning post, once as
// text and once with the byte-wise reading that looks ahead.
#include "edit/tools/post_config_codec.h"
#include "post/post_loader.h"
#include "post/post_processor.h"
#include "post_fuzz_support.h"

#include <QFile>

namespace {
std::string ShippedPlainPost() {
    QFile f(QStringLiteral(TOLMARA_FUZZ_DIST "/Posts/ISO Burn.CFG"));
    std::string plain;
    if (f.open(QIODevice::ReadOnly)) edit_tools::UnscramblePost(f.readAll().toStdString(), plain);
    return plain;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace post;
    static const std::string plain = ShippedPlainPost();
    const std::string toolpath = fuzzing::ScratchFolder() + "fuzz.pst";
    fuzzing::WriteBytes(toolpath, data, size);
    for (bool lookahead : {false, true}) {
        std::string variant = plain;
        if (lookahead) {
            size_t pos = variant.find("\\N\r\n\\0\r\n\\D");  // setting 9 "N" of the shipped post
            if (pos != std::string::npos) variant.replace(pos, 2, "\\N&OPCODE");
        }
        std::string stored;
        if (!edit_tools::ScramblePost(variant, stored)) return 0;
        const std::string postPath = fuzzing::ScratchFolder() + "ISO.CFG";
        fuzzing::WriteBytes(postPath, reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
        fuzzing::SilentUi ui;
        RunHost host(ui);
        TolpostState state;
        fuzzing::Prepare(state, ui);
        LoadPostFile(state, postPath, host);
        state.PostProcessorUsed = postPath;
        state.ToolFileUsed = toolpath;
        RunPost(state, toolpath, host);
    }
    return 0;
}
