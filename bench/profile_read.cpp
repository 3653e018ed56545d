// A key read from the suite settings file is a file read, every time, so that one program
// sees what another wrote. On a file of 2,000 keys it must still cost well under a
// millisecond.
#include "platform/profile_file.h"
#include "platform/file_lookup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

static void BM_ReadKeyFrom2000KeyFile(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/Tolmara 2000.INI";
    std::string text;
    for (int s = 0; s < 20; ++s) {
        text += "[Section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 100; ++k)
            text += "Key" + std::to_string(k) + "=value of key " + std::to_string(s * 100 + k) + ",with=signs\r\n";
    }
    platform::WriteFileAtomically(path, text);
    platform::ProfileFile file(path);
    for (auto _ : state) {
        // The last key of the last section: the worst case for a linear scan.
        benchmark::DoNotOptimize(file.Read("section19", "KEY99"));
    }
}
BENCHMARK(BM_ReadKeyFrom2000KeyFile)->Unit(benchmark::kMicrosecond);
