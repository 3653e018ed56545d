#pragma once
// A generated DXF drawing of lines and arcs, half of each, laid out in rows of 1,000: the
// drawing the DXF import benchmarks read.
#include <cstdio>
#include <string>

inline std::string GeneratedDxf(int entities) {
    std::string out = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    char buf[256];
    for (int i = 0; i < entities; ++i) {
        const double x = (i % 1000) * 1.25, y = (i / 1000) * 2.5;
        if (i % 2 == 0) {
            std::snprintf(buf, sizeof buf,
                          "  0\r\nLINE\r\n  8\r\nOutline\r\n 62\r\n     7\r\n 10\r\n%.6f\r\n 20\r\n%.6f\r\n 30\r\n0.0\r\n"
                          " 11\r\n%.6f\r\n 21\r\n%.6f\r\n 31\r\n0.0\r\n",
                          x, y, x + 1.0, y + 0.5);
        } else {
            std::snprintf(buf, sizeof buf,
                          "  0\r\nARC\r\n  8\r\nHoles\r\n 62\r\n     3\r\n 10\r\n%.6f\r\n 20\r\n%.6f\r\n 30\r\n0.0\r\n"
                          " 40\r\n0.75\r\n 50\r\n15.0\r\n 51\r\n195.0\r\n",
                          x, y);
        }
        out += buf;
    }
    out += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    return out;
}
