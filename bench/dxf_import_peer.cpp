// The DXF import beside libdime's reader on the same generated drawing of lines and arcs,
// timed in turn within each iteration so that the machine's load falls on both alike; a plain
// read of the file with a count of its lines is the floor neither can go below. Counters give
// each one's processor time per read and the import's share of libdime's.
#include "generated_dxf.h"

#include "draw/geometry/element_table.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/file_state.h"
#include "platform/file_lookup.h"

#include <benchmark/benchmark.h>
#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/sections/EntitiesSection.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long CountLines(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return -1;
    std::vector<char> buffer(1 << 16);
    long lines = 0;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        lines += std::count(buffer.begin(), buffer.begin() + static_cast<long>(n), '\n');
    std::fclose(file);
    return lines;
}

int ReadWithLibdime(const std::string& path) {
    dimeInput in;
    if (!in.setFile(path.c_str())) return -1;
    dimeModel model;
    if (!model.read(&in)) return -1;
    auto* entities = static_cast<dimeEntitiesSection*>(model.findSection("ENTITIES"));
    return entities ? entities->getNumEntities() : -1;
}

int ImportOurs(const std::string& path, int entities) {
    draw::Drawing d;
    d.ElementLimit = 2 * entities + draw::FirstDrawingSlot;
    draw::DrawingFiles f;
    std::string p = path;
    draw::ImportDxf(d, f, p);
    return d.LastElementIndex - draw::CandidateSlotLast;
}

void BM_DxfImportBesideLibdime(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/peer.dxf";
    const int entities = static_cast<int>(state.range(0));
    platform::WriteFileAtomically(path, GeneratedDxf(entities));
    double ours = 0, dime = 0, floor = 0;
    for (auto _ : state) {
        double t = CpuSeconds();
        const int imported = ImportOurs(path, entities);
        double u = CpuSeconds();
        ours += u - t;
        const int read = ReadWithLibdime(path);
        t = CpuSeconds();
        dime += t - u;
        benchmark::DoNotOptimize(CountLines(path));
        floor += CpuSeconds() - t;
        if (imported != entities) state.SkipWithError("the import did not read every entity");
        if (read != entities) state.SkipWithError("libdime did not read every entity");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["libdime_ms"] = dime / n * 1e3;
    state.counters["floor_ms"] = floor / n * 1e3;
    state.counters["ours_per_libdime"] = ours / dime;
    state.counters["ours_per_floor"] = ours / floor;
}
BENCHMARK(BM_DxfImportBesideLibdime)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
