// Fuzz target: a toolpath of any bytes posted with a post that stores the moves between two
// record codes as a subroutine and reads the store back at the end: as stored, numbered
// again from the current block number, or from a given one. The first byte chooses which.
#include "post_fuzz_support.h"

#include <vector>

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// A small post of the suite's layout: the settings, variable formats, number formats,
// functions and macros sections, each ended by "%".
std::string StoringPost(const std::string& insert) {
    std::vector<std::string> l = {"Subroutine store", "%"};
    for (const char* s : {"10", "10", "1000", "360", ".", "!A013!A010", "nc", "0", "N", "3000", "D", "1000", "N", "N",
                          "N", "", "S", "G01", "", "G00", "G00", "G01", "G02", "G03", "", "M03", "M04", "", "G17",
                          "G19", "G18", "", "G40", "G41", "G42", "", "M08", "M09", "0-3000:M41", "0-0:", "0-0:",
                          "0-0:", "0-0:", "0-0:", "0-0:"})
        l.push_back(std::string("\\") + s);
    l.push_back("%");
    for (const char* v : {"5000NNNNNN(0)N", "5300YNYNIN(0)I", "5300YNYNIN(0)J", "5300YNYNIN(0)K", "5300YNYNNN(0)R",
                          "5300YNYNNN(0)A", "5300YNYNNY(0)X", "5300YNYNNY(0)Y", "5300YNYNNY(0)Z", "2000NNNNNN(0)T",
                          "3300YNYNNN(0)D", "5300YNYNNN(0)L", "7300YNYNNN(0)x", "7300YNYNNN(0)y", "3000NNNNNN(0)d",
                          "5300YNYNNN(0)l", "5000NNNNNN(0)O", "5000NNNNNY(0)F", "5000NNNNNY(0)S", "5300YNYNNN(0)t",
                          "5300YNYNNN(0)p", "5300YNYNNN(0)b", "5300YNYNNN(0)e", "5000NNNNNN(0)s", "2000NNNNNN(0)n"})
        l.push_back(std::string("\\") + v);
    l.push_back("%");
    for (int k = 0; k < 16; ++k) l.push_back("\\5300YNYNNN(0)");
    l.push_back("%");
    for (int k = 0; k < 14; ++k) l.push_back(k == 2 ? "\\?N!M?X!^" : k == 12 ? "\\" + insert : "\\");
    l.push_back("%");
    l.push_back("20:02?o");
    l.push_back("21:03?c");
    l.push_back("%");
    l.push_back("%");
    return Lines(l);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace post;
    static const char* inserts[] = {"?g", "?G?NM30!^", "?=[1000]V15?h?NM30!^", "?o(A)!^?g"};
    if (size < 1) return 0;
    const std::string postPath = fuzzing::ScratchFolder() + "SUB.CFG";
    if (!fuzzing::StorePost(StoringPost(inserts[data[0] % 4]), postPath)) return 0;
    const std::string toolpath = fuzzing::ScratchFolder() + "sub.pst";
    fuzzing::WriteBytes(toolpath, data + 1, size - 1);
    fuzzing::PostToolpath(postPath, toolpath);
    return 0;
}
