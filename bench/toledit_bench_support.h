#pragma once
// The NC program the Toledit benches open and edit, and the two sizes ten times apart.
#include <cstdio>
#include <string>

namespace toledit_bench {

constexpr long kSmall = 2'000'000;
constexpr long kLarge = 20'000'000;

// A program of about `bytes` bytes, CR LF line ends, blocks such as a post writes them.
inline std::string Program(long bytes) {
    std::string s;
    s.reserve(static_cast<size_t>(bytes) + 64);
    char line[64];
    for (long n = 1; static_cast<long>(s.size()) < bytes; ++n) {
        std::snprintf(line, sizeof line, "N%ld G01 X%ld.25 Y-%ld.5 F500\r\n", n * 10, n % 1000, n % 777);
        s += line;
    }
    return s;
}

}  // namespace toledit_bench
