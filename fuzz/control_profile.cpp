// Fuzz target: a control profile (".tsd") of any bytes is read from the program folder; a
// refused file must say why, and an accepted one must write out and read back as the same
// twelve lines, so a profile saved from the sheet always loads again.
#include "com/core/control_profile.h"
#include "fuzz_scratch.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tolcom;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz_scratch::ScratchFile("Fuzz.tsd", data, size);
    std::string readError, parseError;
    const std::optional<ControlProfile> read = ReadControlProfile(fuzz_scratch::ScratchFolder(), "Fuzz", &readError);
    const std::optional<ControlProfile> parsed = ParseControlProfile(bytes, &parseError);
    if (read.has_value() != parsed.has_value()) std::abort();  // the file and its bytes read alike
    if (!parsed) {
        if (readError.empty() || parseError.empty()) std::abort();
        return 0;
    }
    const std::string text = FormatControlProfile(*parsed);
    if (FormatControlProfile(*read) != text) std::abort();

    ControlProfile saved = *parsed;
    saved.name = "Saved";
    std::string writeError;
    if (!WriteControlProfile(fuzz_scratch::ScratchFolder(), saved, &writeError)) std::abort();
    std::string again;
    const std::optional<ControlProfile> back = ReadControlProfile(fuzz_scratch::ScratchFolder(), "Saved", &again);
    if (!back || FormatControlProfile(*back) != FormatControlProfile(saved)) std::abort();
    return 0;
}
