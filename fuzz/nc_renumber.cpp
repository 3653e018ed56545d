// Fuzz target: an NC file of any bytes is renumbered in place, with the numbering the first
// byte chooses (start, increment and field width, slash lines kept or renumbered).
#include "post/renumber.h"
#include "post_fuzz_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace post;
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    RenumberSettings settings;
    settings.start = (choice & 3) == 0 ? 0 : (choice & 1 ? 1 : 2147483000);
    settings.increment = (choice & 3) == 0 ? 0 : (choice & 4 ? 10 : 1);
    settings.fieldWidth = (choice >> 3) & 7;
    settings.skipSlash = choice & 64;
    const std::string path = fuzzing::ScratchFolder() + "FUZZ.NC";
    fuzzing::WriteBytes(path, data + 1, size - 1);
    fuzzing::SilentUi ui;
    RunHost host(ui);
    TolpostState state;
    fuzzing::Prepare(state, ui);
    const bool replaced = RenumberNcFile(state, path, settings, host);
    std::ifstream in(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!replaced && after != std::string(reinterpret_cast<const char*>(data + 1), size - 1))
        std::abort();  // a renumbering that did not happen leaves the file as it was
    return 0;
}
