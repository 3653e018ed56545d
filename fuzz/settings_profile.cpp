// Fuzz target: a profile file (the suite settings file, a machine setting file) of any bytes
// is read section by section and key by key, then changed by writes, a key removal and a
// section removal, and read again.
#include "fuzz_scratch.h"
#include "platform/profile_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::ProfileFile;
    ProfileFile file(fuzz_scratch::ScratchFile("fuzz.ini", data, size));
    const std::vector<std::string> sections = file.SectionNames();
    for (const std::string& section : sections) {
        for (const auto& [key, value] : file.ReadSection(section)) {
            bool found = false;
            file.Read(section, key, "", platform::ProfileValueLimit, &found);
            if (value.size() > platform::ProfileValueLimit) std::abort();
        }
    }
    const std::string section = sections.empty() ? "Fuzz" : sections.front();
    file.Write(section, "FuzzKey", "written value");
    // A write that reports success must read back, whatever line ends the file had before.
    if (file.Write("Fuzz New", "Key", "v") == platform::ProfileWriteStatus::Ok) {
        bool found = false;
        if (file.Read("Fuzz New", "Key", "", platform::ProfileValueLimit, &found) != "v" || !found)
            std::abort();
    }
    file.RemoveKey(section, "FuzzKey");
    if (!sections.empty()) file.RemoveSection(sections.back());
    file.SectionNames();
    return 0;
}
