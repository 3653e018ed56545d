// The element table is appended to one element at a time by every importer, and every click
// scans it. Appending 1,000,000 lines must take under half a second and ten times the lines
// about ten times the time (growing the table must never copy it), and a pick in a 100,000-element drawing must stay under 5 ms.
#include "draw/geometry/element_table.h"
#include "draw/geometry/picking.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void AppendLine(draw::Drawing& d, double x1, double y1, double x2, double y2) {
    draw::NextElementSlot(d);
    draw::ElementBuffer& e = d.CurrentElement;
    e.Type = draw::TypeLine;
    e.Layer = 0;
    e.Colour = 0;
    e.Group = 0;
    e.Extra = 0.0;
    e.V = {0, x1, y1, 0, x2, y2, 0};
    draw::SaveElem(d, d.LastElementIndex);
}

void BM_AppendLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        draw::Drawing d;
        // Beyond the file formats' limit, so that growth itself is measured.
        d.ElementLimit = 2'000'000;
        for (int i = 0; i < lines; ++i) {
            const double x = (i % 1000) * 1.25 + 0.3, y = (i / 1000) * 0.75 + 0.1;
            AppendLine(d, x, y, x + 1.1, y + 0.7);
        }
        benchmark::DoNotOptimize(d.LastElementIndex);
        if (d.LastElementIndex != lines + draw::CandidateSlotLast) state.SkipWithError("not every line was stored");
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_AppendLines)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

// A new drawing, as every file read and every fuzz input of a reader begins with.
void BM_NewDrawing(benchmark::State& state) {
    for (auto _ : state) {
        draw::Drawing d;
        benchmark::DoNotOptimize(d.Elements.ElementCapacity());
    }
}
BENCHMARK(BM_NewDrawing)->Unit(benchmark::kMicrosecond);

void BM_PickIn100kDrawing(benchmark::State& state) {
    draw::Drawing d;
    d.ElementLimit = 200'000;
    for (int i = 0; i < 100'000; ++i) {
        const double x = (i % 400) * 2.5, y = (i / 400) * 2.5;
        if (i % 4 == 3) {
            draw::NextElementSlot(d);
            draw::ElementBuffer& e = d.CurrentElement;
            e.Type = draw::TypeArc;
            e.V = {0, x, y, 0, 1, 0, 270};
            draw::SaveElem(d, d.LastElementIndex);
        } else {
            AppendLine(d, x, y, x + 2, y + (i % 3) * 0.5);
        }
    }
    d.PickRadius = 0.2;
    int k = 0;
    for (auto _ : state) {
        d.MouseX = (k * 37 % 1000) * 0.997;
        d.MouseY = (k * 53 % 625) * 0.991;
        ++k;
        draw::PickElement(d);
        benchmark::DoNotOptimize(d.Pick.PickedIndex);
    }
}
BENCHMARK(BM_PickIn100kDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
