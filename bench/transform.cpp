// Xform > Transform over a large drawing: 100,000 grouped lines and arcs shifted, scaled and
// rotated must take well under 200 ms, moved in place or copied; the drawing ten times as
// large shows that the time grows with the elements and no faster.
#include "draw/geometry/element_table.h"
#include "draw/geometry/transform.h"

#include <benchmark/benchmark.h>

namespace {

// Every element grouped: lines and, every third, an arc, spread over a grid.
void BuildDrawing(draw::Drawing& d, int elements) {
    for (int i = 0; i < elements; ++i) {
        const double x = (i % 300) * 3.0, y = (i / 300) * 3.0;
        draw::NextElementSlot(d);
        draw::ElementBuffer& e = d.CurrentElement;
        e = draw::ElementBuffer{};
        if (i % 3 == 0) {
            e.Type = draw::TypeArc;
            e.V = {0, x, y, 0, 1.0, 0, 90};
        } else {
            e.Type = draw::TypeLine;
            e.V = {0, x, y, 0, x + 2.0, y + 1.0, 0};
        }
        e.Group = -1;
        draw::SaveElem(d, d.LastElementIndex);
        draw::CountElement(d);
    }
}

void RunTransform(benchmark::State& state, bool copy) {
    const int elements = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        draw::Drawing d;
        // The program's table stops far below this; the limit is lifted to time the loop alone.
        d.ElementLimit = 3 * elements;
        BuildDrawing(d, elements);
        d.CopyMode = copy ? -1 : 0;
        draw::TransformParameters& t = d.Transform;
        t.ShiftX = 25;
        t.ShiftY = -10;
        t.ScaleFactor = 1.5;
        t.RotationAngle = 30;
        t.Repetitions = 1;
        d.RotationCentreX = 100;
        d.RotationCentreY = 50;
        state.ResumeTiming();
        draw::TransformElements(d, 0);
        benchmark::DoNotOptimize(d.Elements[d.LastElementIndex].V[1]);
        if (d.LastElementIndex != draw::FirstDrawingSlot - 1 + (copy ? 2 : 1) * elements)
            state.SkipWithError("the transform did not take every element");
    }
    state.SetItemsProcessed(state.iterations() * elements);
}

void BM_TransformMove(benchmark::State& state) { RunTransform(state, false); }
void BM_TransformCopy(benchmark::State& state) { RunTransform(state, true); }

}  // namespace

BENCHMARK(BM_TransformMove)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformCopy)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
