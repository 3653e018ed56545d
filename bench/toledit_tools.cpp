// Toledit's NC tools over a program of 100,000 and 1,000,000 lines: renumbering, the axis
// transform, the extents scan, Replace All of a common word and the EIA/ISO conversion both
// ways (through the library and through the code tables).
#include "edit/text/byte_document.h"
#include "edit/tools/nc/axis_transform.h"
#include "edit/tools/nc/block_renumber.h"
#include "edit/tools/nc/extents_scan.h"
#include "edit/tools/nc/find_replace.h"
#include "edit/tools/tape_code.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// The smaller size; TOOL_BENCH also runs ten times as many lines, so a tool whose time grows
// faster than its input shows a falling rate of lines per second.
constexpr long kLines = 100'000;

// A program of `lines` blocks such as a post writes them, CR LF line ends, upper case only.
std::string ProgramOfLines(long lines) {
    std::string s;
    // The longest line written for up to 1,000,000 blocks has 35 bytes, as in "N9999990 G01
    // X999.25 Y-776.5 F500" with its CR LF, so 36 a line spares the string from growing on the
    // way.
    s.reserve(static_cast<size_t>(lines) * 36);
    char line[64];
    for (long n = 1; n <= lines; ++n) {
        // Block 1234 reads "N12340 G01 X234.25 Y-457.5 F500": the two remainders keep the
        // coordinates short and changing from line to line.
        std::snprintf(line, sizeof line, "N%ld G01 X%ld.25 Y-%ld.5 F500\r\n", n * 10, n % 1000, n % 777);
        s += line;
    }
    return s;
}

// Called after the timing loop, when the iteration count is final. An item is one program line, so
// the rates of both sizes can be compared.
void Lines(benchmark::State& st, const std::string& program) {
    st.SetItemsProcessed(st.iterations() * st.range(0));
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(program.size()));
}

void BM_Renumber(benchmark::State& st) {
    const std::string program = ProgramOfLines(st.range(0));
    edit_tools::BlockNumbering numbering = edit_tools::NumberingFromFields("10", "5", "0", false);
    for (auto _ : st) {
        edit_tools::RenumberResult r = edit_tools::RenumberText(program, 0, numbering);
        if (r.outcome != edit_tools::RenumberOutcome::Done) st.SkipWithError("renumber refused");
        benchmark::DoNotOptimize(r.text.data());
    }
    Lines(st, program);
}

void BM_AxisTransform(benchmark::State& st) {
    const std::string program = ProgramOfLines(st.range(0));
    edit_tools::AxisSettings settings;
    settings.AxisLetters = "XY";
    settings.AxisFactor = 2;
    settings.AxisOperation = edit_tools::ScaleMultiply;
    // Answers at once, so no question can hold up the timed loop.
    const edit_tools::FormatWarning accept = [] { return true; };
    for (auto _ : st) {
        edit_tools::AxisResult r = edit_tools::ApplyAxisTransform(program, settings, accept);
        if (r.outcome != edit_tools::AxisOutcome::Done) st.SkipWithError("transform refused");
        benchmark::DoNotOptimize(r.text.data());
    }
    Lines(st, program);
}

void BM_Extents(benchmark::State& st) {
    const std::string program = ProgramOfLines(st.range(0));
    for (auto _ : st) {
        // The callback does nothing, which leaves the scan itself to be timed.
        edit_tools::ExtentsScan scan = edit_tools::ScanExtents(program, [](const edit_tools::AxisExtents&) {});
        benchmark::DoNotOptimize(scan.extents);
    }
    Lines(st, program);
}

void BM_ReplaceAll(benchmark::State& st) {
    const std::string program = ProgramOfLines(st.range(0));
    edit_tools::SearchState search;
    search.FindText = "G01";
    search.ReplacementText = "G1";
    search.MatchCase = -1;
    for (auto _ : st) {
        // Replacing changes the document, and a second pass over it would find no "G01" left. So
        // each iteration gets a fresh one, built while the clock stands still.
        st.PauseTiming();
        toledit::ByteDocument doc(program);
        st.ResumeTiming();
        // Each block holds "G01" exactly once, so the count must equal the number of lines:
        // 100,000 for the small program.
        if (edit_tools::ReplaceAllText(doc, search) != static_cast<size_t>(st.range(0)))
            st.SkipWithError("not every G01 replaced");
        benchmark::DoNotOptimize(doc.Size());
    }
    Lines(st, program);
}

// To EIA and back; realEia picks the code tables (the built-in ones, the folder has none).
void CodeRoundTrip(benchmark::State& st, bool realEia) {
    const std::string program = ProgramOfLines(st.range(0));
    // Must outlive the loop, as the run names this folder; Qt removes it when the function ends.
    QTemporaryDir folder;
    edit_tools::CodeConversionRun run;
    run.realEia = realEia;
    run.programFolder = folder.path().toStdString();
    for (auto _ : st) {
        std::optional<std::string> eia = edit_tools::ConvertToEia(program, run);
        if (!eia) st.SkipWithError("to EIA refused");
        std::optional<std::string> iso = edit_tools::ConvertToIso(*eia, run);
        if (!iso) st.SkipWithError("to ISO refused");
        benchmark::DoNotOptimize(iso->data());
    }
    // The program is counted once although each iteration converts it twice, so the rate is that
    // of a full round trip.
    Lines(st, program);
}

void BM_EiaBothWaysLibrary(benchmark::State& st) { CodeRoundTrip(st, false); }
void BM_EiaBothWaysTables(benchmark::State& st) { CodeRoundTrip(st, true); }

#define TOOL_BENCH(fn) BENCHMARK(fn)->Arg(kLines)->Arg(kLines * 10)->Unit(benchmark::kMillisecond)
TOOL_BENCH(BM_Renumber);
TOOL_BENCH(BM_AxisTransform);
TOOL_BENCH(BM_Extents);
TOOL_BENCH(BM_ReplaceAll);
TOOL_BENCH(BM_EiaBothWaysLibrary);
TOOL_BENCH(BM_EiaBothWaysTables);

}  // namespace
