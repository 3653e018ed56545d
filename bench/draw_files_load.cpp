// Reading drawings must stay linear in the file size: a DXF import and a geometry-file load
// of the same generated drawing of lines and arcs. The element table holds at most 65,426
// slots, so the drawings stay below that; two sizes show the growth.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/file_state.h"
#include "draw/geometry/files/geometry_file.h"
#include "platform/file_lookup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>

namespace {

std::string GeneratedDxf(int entities) {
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

void BM_ImportDxf(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/bench.dxf";
    const std::string bytes = GeneratedDxf(static_cast<int>(state.range(0)));
    platform::WriteFileAtomically(path, bytes);
    for (auto _ : state) {
        draw::Drawing d;
        draw::DrawingFiles f;
        std::string p = path;
        draw::ImportDxf(d, f, p);
        benchmark::DoNotOptimize(d.LastElementIndex);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ImportDxf)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);

// Half of the entities are arcs, whose angles every import brings into range: at ten times
// the entities the import must take ten times as long, 200,000 in under half a second.
void BM_ImportLargeDxf(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/large.dxf";
    const int entities = static_cast<int>(state.range(0));
    const std::string bytes = GeneratedDxf(entities);
    platform::WriteFileAtomically(path, bytes);
    for (auto _ : state) {
        draw::Drawing d;
        // Beyond the file formats' limit, as the element-table bench does.
        d.ElementLimit = 2 * entities + draw::FirstDrawingSlot;
        draw::DrawingFiles f;
        std::string p = path;
        draw::ImportDxf(d, f, p);
        benchmark::DoNotOptimize(d.LastElementIndex);
        if (d.LastElementIndex != entities + draw::CandidateSlotLast) state.SkipWithError("not every entity was read");
    }
    state.SetComplexityN(entities);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ImportLargeDxf)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LoadGeometryFile(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string dxf = dir.path().toStdString() + "/bench.dxf";
    const std::string geo = dir.path().toStdString() + "/bench.Geo";
    platform::WriteFileAtomically(dxf, GeneratedDxf(static_cast<int>(state.range(0))));
    {
        draw::Drawing d;
        draw::DrawingFiles f;
        std::string p = dxf;
        draw::ImportDxf(d, f, p);
        f.SilentOverwrite = 1;
        draw::SaveGeometryFile(d, f, geo);
    }
    for (auto _ : state) {
        draw::Drawing d;
        draw::DrawingFiles f;
        f.QuietLoad = 1;
        std::string p = geo;
        draw::LoadGeometryFile(d, f, p);
        benchmark::DoNotOptimize(d.LastElementIndex);
    }
}
BENCHMARK(BM_LoadGeometryFile)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
