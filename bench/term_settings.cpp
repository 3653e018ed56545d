// The machine-setting paths a terminal runs often: rebuilding a setting file on Save,
// decoding character specifications at every transfer start, and the virtual line that the
// transfer tests drain byte by byte.
#include "platform/serial/fake_serial_port.h"
#include "term/settings/code_table.h"
#include "term/settings/setting_file.h"

#include <benchmark/benchmark.h>

namespace {

term::MachineSettings SampleValues() {
    term::MachineSettings v;
    for (int k = 1; k <= term::SettingCount; ++k) v[k] = "value" + std::to_string(k);
    return v;
}

void BM_BuildSettingFile(benchmark::State& state) {
    term::MachineSettings v = SampleValues();
    std::string existing = term::BuildSettingFile("; machine\r\n[Other]\r\nA=1\r\n", v);
    v[term::kBaudRate] = "19200";
    for (auto _ : state) benchmark::DoNotOptimize(term::BuildSettingFile(existing, v));
}
BENCHMARK(BM_BuildSettingFile);

void BM_DecodeCharSpec(benchmark::State& state) {
    const std::string spec = "13,10,&H12,%,65,B,67,0,00,-5,20,20,20";
    for (auto _ : state) benchmark::DoNotOptimize(term::DecodeCharSpec(spec));
}
BENCHMARK(BM_DecodeCharSpec);

void BM_FakeLineDrain(benchmark::State& state) {
    platform::VirtualClock clock;
    platform::FakeSerialPort port(clock);
    port.SetOutBufferSize(1 << 20);
    port.SetSettings("19200,n,8,1");
    port.SetPortOpen(true);
    const std::string chunk(state.range(0), 'x');
    for (auto _ : state) {
        port.Output(chunk);
        while (port.OutBufferCount() > 0) {
            clock.Advance(0.001);
            port.Poll();
        }
        port.ClearSent();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FakeLineDrain)->Arg(64)->Arg(4096);

}  // namespace
