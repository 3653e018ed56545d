// Toledit's document: opening and saving an NC program of 2 MB and 20 MB, and inserting one
// character into a document of each size (the byte model with its line index).
#include "edit/editor/nc_file.h"
#include "edit/text/byte_document.h"

#include "toledit_bench_support.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>

namespace {

using toledit_bench::kLarge;
using toledit_bench::kSmall;
using toledit_bench::Program;

void BM_OpenProgram(benchmark::State& st) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/BENCH.NC";
    std::string error;
    if (!toledit::WriteNcProgram(path, Program(st.range(0)), &error)) st.SkipWithError(error.c_str());
    for (auto _ : st) {
        std::string bytes;
        if (!toledit::ReadNcProgram(path, bytes)) st.SkipWithError("read failed");
        toledit::ByteDocument doc(std::move(bytes));
        benchmark::DoNotOptimize(doc.LineCount());
    }
    st.SetBytesProcessed(st.iterations() * st.range(0));
}

void BM_SaveProgram(benchmark::State& st) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/BENCH.NC";
    const toledit::ByteDocument doc(Program(st.range(0)));
    std::string error;
    // Each save after the first also keeps the previous file as the backup.
    for (auto _ : st)
        if (!toledit::WriteNcProgram(path, doc.Bytes(), &error)) st.SkipWithError(error.c_str());
    st.SetBytesProcessed(st.iterations() * st.range(0));
}

void BM_InsertOneCharacter(benchmark::State& st) {
    toledit::ByteDocument doc(Program(st.range(0)));
    const size_t middle = doc.Size() / 2;
    bool insert = true;
    // Insert and take back in turn, so the document keeps its size.
    for (auto _ : st) {
        if (insert) doc.Insert(middle, "X");
        else doc.Erase(middle, 1);
        insert = !insert;
        benchmark::DoNotOptimize(doc.LineCount());
    }
}

BENCHMARK(BM_OpenProgram)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProgram)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertOneCharacter)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

}  // namespace
