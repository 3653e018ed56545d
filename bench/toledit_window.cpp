// Toledit's document window: putting a 2 MB and a 20 MB program into the text control, one
// typed character there (the bytes and the display brought up to date together), and a jump
// of the view to a far line.
#include "edit/editor/ui/nc_text_edit.h"
#include "edit/text/byte_document.h"

#include "toledit_bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

namespace {

using toledit_bench::kLarge;
using toledit_bench::kSmall;
using toledit_bench::Program;

// The widgets need an application; the bench runs without a display.
void NeedApplication() {
    static int argc = 1;
    static char name[] = "bench_toledit_window";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app;
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
}

void BM_ShowProgram(benchmark::State& st) {
    NeedApplication();
    toledit::ByteDocument doc(Program(st.range(0)));
    const toledit::DisplayStyle style = toledit::MakeDisplayStyle(248);
    for (auto _ : st) {
        toledit::NcTextEdit edit(doc, style);
        benchmark::DoNotOptimize(edit.blockCount());
    }
}

void BM_TypeOneCharacter(benchmark::State& st) {
    NeedApplication();
    toledit::ByteDocument doc(Program(st.range(0)));
    toledit::NcTextEdit edit(doc, toledit::MakeDisplayStyle(248));
    const size_t middle = doc.Size() / 2;
    // Only the insertion is timed; taking the character back keeps the document's size.
    for (auto _ : st) {
        edit.EditBytes(middle, 0, "X");
        st.PauseTiming();
        edit.EditBytes(middle, 1, {});
        st.ResumeTiming();
    }
}

// A jump of the view to a far line (the scroll bar dragged, Find, Ctrl+End): the control is
// filled anew there.
void BM_ScrollFar(benchmark::State& st) {
    NeedApplication();
    toledit::ByteDocument doc(Program(st.range(0)));
    toledit::NcTextEdit edit(doc, toledit::MakeDisplayStyle(248));
    const size_t lines = doc.LineCount();
    size_t n = 0;
    for (auto _ : st) edit.ScrollToLine(++n % 2 ? lines - 1 : lines / 3);
}

BENCHMARK(BM_ShowProgram)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TypeOneCharacter)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFar)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace
