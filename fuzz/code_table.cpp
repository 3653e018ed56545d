// Fuzz target: a code table (.TBL) of any bytes is read, and the same bytes are decoded as a
// character specification, line by line and whole.
#include "fuzz_scratch.h"
#include "platform/text_lines.h"
#include "term/settings/code_table.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace term;
    XlatTable table = IdentityTable();
    const TableRead read = ReadCodeTableFile(fuzz_scratch::ScratchFile("FUZZ.TBL", data, size), table);
    if (read.status != TableStatus::Ok && table != IdentityTable()) std::abort();  // a bad file changes nothing
    for (int32_t code : table)
        if (code < 0 || code > 255) std::abort();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    DecodeCharSpec(bytes);
    for (const std::string& line : platform::SplitLines(bytes)) DecodeCharSpec(line);
    return 0;
}
