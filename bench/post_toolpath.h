#pragma once
// A long toolpath for the post benchmarks: the header, then feed moves and arcs round a square.
#include <cstdio>
#include <string>

namespace post_bench {

// Records: header, then feed moves and arcs round a square, until `records` are written.
inline void WriteToolpath(const std::string& path, long records) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("15\r\nBENCH\r\n5\r\n2 0 0 0 0\r\n11\r\n0 2 0 1 5 1\r\n"
               "10\r\n1000 -1 0 1 0 2 5 1000 500 0 0 0 0 0 0 0 0 0\r\n", f);
    long written = 4;
    long step = 0;
    while (written < records - 1) {
        double x = static_cast<double>(step++ % 500) + 1;
        std::fprintf(f, "1\r\n0 %.1f 0 0 500\r\n", x);
        std::fprintf(f, "3\r\n0 0 %.1f 10 %.1f 5 0 0\r\n", x, x);
        std::fprintf(f, "2\r\n0 0 %.1f 0 %.1f 5 0 0\r\n", x, x);
        written += 3;
    }
    std::fputs("12\r\n1000 -1 0 1 0 2 5 1000 500 0 0 0 0 0 0 0 0 0 2.153\r\n", f);
    std::fclose(f);
}

}  // namespace post_bench
