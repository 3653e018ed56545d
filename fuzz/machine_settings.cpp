// Fuzz target: a machine setting file (.SET) of any bytes is read and its values go through
// the checks and the conversions the loaders make; its text is rebuilt for a save; the same
// bytes are imported as an older control file (.CON).
#include "fuzz_scratch.h"
#include "term/settings/setting_file.h"
#include "term/transfer/transfer_settings.h"

namespace {
void UseValues(const term::MachineSettings& values) {
    using namespace term;
    tolterm::TransferSettings transfer;
    for (int k = 1; k <= SettingCount; ++k) {
        const std::string& v = values[k];
        transfer.Value(k) = v;
        WholeNumber(NumericValue(v));
        CheckState(v);
        TruthValue(v);
        DecodeCharSpec(v);
        IsValidBaud(v), IsValidDataBits(v), IsValidStopBits(v), IsValidParity(v), IsValidHandshake(v);
    }
    transfer.Derive();
    for (int k = 1; k <= SettingCount; ++k) transfer.Rounded(k);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace term;
    const std::string path = fuzz_scratch::ScratchFile("FUZZ.SET", data, size);
    MachineSettings values;
    ReadSettingFile(path, values);
    UseValues(values);
    BuildSettingFile(std::string(reinterpret_cast<const char*>(data), size), values);

    const std::string control = fuzz_scratch::ScratchFile("FUZZ.CON", data, size);
    MachineSettings imported;
    ImportLegacyControlFile(control, "FUZZ.CON", imported);
    UseValues(imported);
    NamesLegacyFile(imported[34]);
    return 0;
}
