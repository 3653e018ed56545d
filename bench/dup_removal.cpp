// Duplicate removal on an imported drawing: 50,000 elements of which a tenth are doubled must
// be cleaned in well under a second by either method (the scan looks only at elements that
// share an end point, a circle or rounded values, never at every pair).
#include "draw/geometry/duplicates.h"
#include "draw/geometry/element_table.h"

#include <benchmark/benchmark.h>

namespace {

void Append(draw::Drawing& d, int16_t type, std::array<double, 6> v) {
    draw::NextElementSlot(d);
    draw::ElementBuffer& e = d.CurrentElement;
    e.Type = type;
    e.Layer = 0;
    e.Colour = 0;
    e.Group = 0;
    e.Extra = 0.0;
    for (int k = 0; k < 6; ++k) e.V[static_cast<size_t>(k + 1)] = v[static_cast<size_t>(k)];
    draw::SaveElem(d, d.LastElementIndex);
    draw::CountElement(d);
}

// A grid of short lines and arcs, every tenth element followed later by its double (reversed
// for odd lines).
void BuildDrawing(draw::Drawing& d, int elements) {
    const int doubled = elements / 10;
    const int originals = elements - doubled;
    for (int i = 0; i < originals; ++i) {
        const double x = (i % 300) * 3.0, y = (i / 300) * 3.0;
        if (i % 3 == 0) {
            Append(d, draw::TypeArc, {x, y, 0, 1.0, 0, 90});
        } else {
            Append(d, draw::TypeLine, {x, y, 0, x + 2.0, y + 1.0, 0});
        }
    }
    for (int k = 0; k < doubled; ++k) {
        const int32_t slot = draw::FirstDrawingSlot + k * 9;
        const draw::ElementRecord r = d.Elements[slot];
        auto v = r.V;
        if (r.Type() == draw::TypeLine && k % 2 == 1) v = {0, v[4], v[5], v[6], v[1], v[2], v[3]};
        Append(d, r.Type(), {v[1], v[2], v[3], v[4], v[5], v[6]});
    }
}

void RunRemoval(benchmark::State& state, draw::DuplicateMethod method) {
    const int elements = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        draw::Drawing d;
        BuildDrawing(d, elements);
        draw::DuplicateScanHost host;
        state.ResumeTiming();
        const auto result = draw::DeleteDuplicates(d, method, host);
        benchmark::DoNotOptimize(result.Deleted);
        if (result.Deleted != elements / 10) state.SkipWithError("not every double was deleted");
    }
}

void BM_SmartDuplicates(benchmark::State& state) { RunRemoval(state, draw::DuplicateMethod::Smart); }
void BM_ExactDuplicates(benchmark::State& state) { RunRemoval(state, draw::DuplicateMethod::Exact); }
BENCHMARK(BM_SmartDuplicates)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactDuplicates)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace
