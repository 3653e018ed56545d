// Fuzz target: Toldraw's line file (the records of a run before they go into the toolpath)
// of any bytes is split into records, and each record is written out and split again.
#include "draw/paths/toolpath/toolpath_format.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace draw;
    std::vector<ToolpathRecord> records;
    std::string error;
    if (!SplitToolpathRecords(std::string(reinterpret_cast<const char*>(data), size), records, error)) {
        if (!records.empty() || error.empty()) std::abort();  // a refusal keeps nothing and says why
        return 0;
    }
    std::string text;
    for (const ToolpathRecord& r : records) {
        text += ToolpathRecordText(r.Code, r.Data);
        FormRecordData(r.Data);
    }
    std::vector<ToolpathRecord> again;
    if (!SplitToolpathRecords(text, again, error) || again.size() != records.size()) std::abort();
    return 0;
}
