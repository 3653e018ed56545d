// A group window over half of a 60,000-element drawing (near the table's limit) and one
// element pick by a press; a window selection must finish well inside a second.
#include "draw/geometry/adding.h"
#include "draw/geometry/element_table.h"
#include "draw/window/commands/command_session.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/commands/pointer_tracking.h"

#include <benchmark/benchmark.h>

namespace {

class Numbers : public draw::CommandHost {
public:
    // The same number serves every selection, since the bench clears the groups between
    // iterations.
    int16_t NewChain() override { return 1; }
};

void BuildDrawing(draw::Drawing& d, int elements) {
    int cell = 0;
    // Tested once per cell, so the last cell is always finished and the count may end slightly
    // above the request.
    while (d.LastElementIndex - draw::CandidateSlotLast < elements) {
        // Cells sit 10 apart, 300 to a row: cell 301 starts at x = 10, y = 10.
        const double x = (cell % 300) * 10.0, y = (cell / 300) * 10.0;
        double z = 0;
        draw::AddLine(d, x, y, z, x + 8, y, 0);
        draw::AddLine(d, x + 8, y, z, x + 8, y + 6, 0);
        draw::AddArc(d, x + 4, y + 3, 0, 1.5, 0, 360);
        draw::AddPoint(d, x + 4, y + 3, 0);
        ++cell;
    }
}

void BM_GroupWindow(benchmark::State& state) {
    draw::Drawing d;
    BuildDrawing(d, static_cast<int>(state.range(0)));
    Numbers host;
    draw::CommandSession s(d, &host);
    for (auto _ : state) {
        // Columns 0 to 149 end by x = 1498 and column 150 starts at 1500, so the window encloses
        // half of each full row.
        draw::SelectWindowGroup(s, -1, -1, 1500, 1000000);
        benchmark::DoNotOptimize(d.Elements[draw::FirstDrawingSlot].Group);
        state.PauseTiming();
        // Ungrouped again off the clock, so each pass selects from the same state.
        for (int32_t i = draw::FirstDrawingSlot; i <= d.LastElementIndex && d.Elements.Holds(i); ++i) d.Elements[i].Group = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GroupWindow)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_PickElementPress(benchmark::State& state) {
    draw::Drawing d;
    BuildDrawing(d, static_cast<int>(state.range(0)));
    Numbers host;
    draw::CommandSession s(d, &host);
    d.Command.CommandCode = 5103;  // End Point: one element pick per press
    for (auto _ : state) {
        // Rewound before each press so that every iteration starts from the same step.
        d.Command.PickStep = 1;
        // In the first row, 0.1 above the line from x = 1500 to 1508; the circle there comes no
        // lower than y = 1.5.
        d.MouseX = 1504.2;
        d.MouseY = 0.1;
        draw::MouseDown(s, 0, 0, 0, 0, 0);
        benchmark::DoNotOptimize(d.LastElementIndex);
    }
}
BENCHMARK(BM_PickElementPress)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
