// Laying a toolpath out in 200 copies (20 x 10 on a plate made to hold them): the largest input
// the layout takes is 16,000 lines, that is 8,000 records; at that size the read, the layout
// and the accepted output (1.6 million records) must stay under a second. A tenth of the size
// shows how it scales.
#include "draw/paths/layout/grid_layout.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

struct NoPreview : draw::LayoutPreview {
    void Fit(double, double, double, double) override {}
    void Line(double, double, double, double, int) override {}
    void Arc(double, double, double, double, double, int) override {}
    void Marker(double, double, int) override {}
};

// `records` records in 2 x `records` lines: a header of three, one rapid, feeds round a 100 x 50
// part, then the end record.
std::string Toolpath(int records) {
    std::string text = "15\r\nPart\r\n5\r\n2 0 0 0 0\r\n10\r\n1 -1 0 1 0 2 5 1000 1000 0 0.0 0.0 0 0 0 0 0 0\r\n";
    text += "0\r\n0 0.0 0.0 0 0\r\n";
    const int feeds = records - 5;
    for (int i = 1; i <= feeds; ++i) {
        const double t = static_cast<double>(i) / feeds;
        text += "1\r\n41 " + std::to_string(100 * t) + " " + std::to_string(50 * (i % 2)) + " 0 1000\r\n";
    }
    text += "12\r\n1 2.153\r\n";
    return text;
}

void BM_GridLayout200Copies(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string input = dir.filePath("part.pst").toStdString(), output = dir.filePath("out.pst").toStdString();
    std::ofstream(input, std::ios::binary) << Toolpath(static_cast<int>(state.range(0)));
    draw::LayoutPlate plate;
    plate.PlateX = 20 * 120 + 1, plate.PlateY = 10 * 70 + 1;
    NoPreview preview;
    for (auto _ : state) {
        draw::GridLayout layout;
        std::string prompt, error;
        if (!layout.Prepare(input, plate, error) || layout.ProposedX() * layout.ProposedY() != 200 ||
            !layout.Generate(output, false, layout.ProposedX(), layout.ProposedY(), preview, 1, prompt, error) ||
            !layout.Accept(error)) {
            state.SkipWithError(error.empty() ? "not 200 copies" : error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_GridLayout200Copies)->Arg(800)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
