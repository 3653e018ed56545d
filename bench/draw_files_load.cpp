// Reading drawings must stay linear in the file size: a DXF import and a geometry-file load
// of the same generated drawing of lines and arcs. The element table holds at most 65,426
// slots, so the drawings stay below that; two sizes show the growth.
#include "generated_dxf.h"

#include "draw/geometry/element_table.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/file_state.h"
#include "draw/geometry/files/geometry_file.h"
#include "platform/file_lookup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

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
