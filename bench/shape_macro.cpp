// A shape macro that builds 10,000 elements (1,000 circles with an arc each, then 9,000 lines)
// must run in well under 200 ms; the same at a tenth of the size shows how it scales.
#include "silent_ui.h"
#include "shape/interpreter.h"
#include "shape/shape_messages.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

using bench_support::SilentUi;

// `circles` whole-circle arcs, each on a circle of its own round a point of its own, then
// lines * 4 lines round the first four centres: every table is filled to its limit.
std::string Macro(int circles, int lines) {
    return "V1=1\r\nV2=0\r\n"
           "DO" + std::to_string(circles) + "\r\n"
           "P(V1)R500A(V2)\r\n"
           "C(V1)P(V1)R5\r\n"
           "P((V1)+1000)C(V1)A0\r\n"
           "START P((V1)+1000)\r\n"
           "MOVE C(V1) P((V1)+1000)\r\n"
           "V1=((V1)+1)\r\n"
           "V2=((V2)+0.3)\r\n"
           "ENDDO\r\n"
           "START P1\r\n"
           "DO" + std::to_string(lines) + "\r\n"
           "MOVE P2 P3 P4 P1\r\n"
           "ENDDO\r\n"
           "END\r\n";
}

void RunMacro(benchmark::State& st, int circles, int lines) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    std::ofstream(folder + "BENCH.SHP", std::ios::binary) << Macro(circles, lines);
    SilentUi ui;
    shape::ShapeHost host;
    size_t records = 0;
    for (auto _ : st) {
        shape::ShapeState state;
        state.Messages = shape::BuiltInMessages();
        state.ProgramFolder = state.ShapeFolder = folder;
        shape::Interpreter interpreter(state, host, ui);
        benchmark::DoNotOptimize(interpreter.RunCommand("LOAD BENCH.SHP"));
        records = 0;
        for (char c : state.ExchangeText) records += c == '\n';
    }
    st.counters["records"] = static_cast<double>(records);
}

void BM_MacroTenThousandElements(benchmark::State& st) { RunMacro(st, 1000, 2250); }
void BM_MacroThousandElements(benchmark::State& st) { RunMacro(st, 100, 225); }

}  // namespace

BENCHMARK(BM_MacroTenThousandElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MacroThousandElements)->Unit(benchmark::kMillisecond);
