// A full redraw of a 100,000-element drawing onto a 1920 x 1080 image canvas; the drawing
// window must repaint a large drawing in under 100 ms.
#include "draw/geometry/canvas/image_canvas.h"
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/element_table.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void AddElement(draw::Drawing& d, int16_t type, std::initializer_list<double> values, int16_t colour, int16_t group) {
    draw::ElementBuffer& e = d.CurrentElement;
    e = draw::ElementBuffer{};
    e.Type = type;
    e.Colour = colour;
    e.Group = group;
    int i = 1;
    for (double v : values) e.V[static_cast<size_t>(i++)] = v;
    draw::NextElementSlot(d);
    draw::SaveElem(d, d.LastElementIndex);
    draw::CountElement(d);
}

// A plate of parts: a grid of cells, each a rectangle of four lines, a hole, a corner arc and
// a point; some cells chained, some grouped.
void BuildDrawing(draw::Drawing& d, int elements) {
    int cell = 0;
    while (d.LastElementIndex - draw::CandidateSlotLast < elements) {
        double x = (cell % 400) * 10.0, y = (cell / 400) * 10.0;
        int16_t colour = static_cast<int16_t>(cell % 15);
        int16_t group = static_cast<int16_t>(cell % 7 == 0 ? 1 + cell % 50 : (cell % 11 == 0 ? -3 : 0));
        AddElement(d, draw::TypeLine, {x, y, 0, x + 8, y, 0}, colour, group);
        AddElement(d, draw::TypeLine, {x + 8, y, 0, x + 8, y + 6, 0}, colour, group);
        AddElement(d, draw::TypeLine, {x + 8, y + 6, 0, x, y + 6, 0}, colour, group);
        AddElement(d, draw::TypeLine, {x, y + 6, 0, x, y, 0}, colour, group);
        AddElement(d, draw::TypeArc, {x + 4, y + 3, 0, 1.5, 0, 360}, colour, group);
        AddElement(d, draw::TypeArc, {x + 8, y + 6, 0, 1, 180, 270}, colour, 0);
        AddElement(d, draw::TypePoint, {x + 4, y + 3, 0}, colour, 0);
        ++cell;
    }
}

void BM_FullRedraw(benchmark::State& state) {
    draw::Drawing d;
    BuildDrawing(d, static_cast<int>(state.range(0)));
    draw::ImageCanvas canvas(1920, 1080);
    draw::Renderer r(d);
    r.Canvases[draw::DrawingCanvas] = &canvas;
    r.TakeCanvasSize();
    draw::FindExtents(r);
    r.TakeCanvasSize();
    draw::SetView(r, d.DrawingExtents.XMax, d.DrawingExtents.XMin, d.DrawingExtents.YMax, d.DrawingExtents.YMin);
    for (auto _ : state) {
        draw::RefreshView(r);
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullRedraw)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
