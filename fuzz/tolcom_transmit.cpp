// Fuzz target: a file of any bytes sent by Tolcom's "Transmit File" over a virtual line, with
// and without the translation to EIA tape code, the restored NULs and the input log. The
// first byte chooses the options; the rest is the file.
#include "com/core/tolcom.h"
#include "fuzz_scratch.h"
#include "platform/app_store.h"
#include "platform/event_pump.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/ui_host.h"

#include <QFile>
#include <QtGlobal>

namespace {

class SilentUi : public platform::UiHost {
public:
    std::string file;
    platform::MsgAnswer MessageBox(const std::string&, const std::string&, platform::MsgButtons,
                                   platform::MsgIcon) override {
        return platform::MsgAnswer::Ok;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    // The file is chosen once; a second dialog of the same send is cancelled.
    std::optional<std::string> ChooseOpenFile(const platform::FileChoice&) override {
        std::optional<std::string> chosen;
        if (!file.empty()) chosen = file;
        file.clear();
        return chosen;
    }
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void SetStatus(const std::string&) override {}
};

void CopyShipped(const char* name) {
    QFile::remove(QString::fromStdString(fuzz_scratch::ScratchFolder() + name));
    QFile::copy(QString(TOLMARA_FUZZ_DIST "/") + name, QString::fromStdString(fuzz_scratch::ScratchFolder() + name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = [] {
        qputenv("TOLMARA_STORE_DIR", (fuzz_scratch::ScratchFolder() + "store").c_str());
        CopyShipped("asc-eia.tbl");
        CopyShipped("eia-asc.tbl");
        return true;
    }();
    (void)prepared;
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    SilentUi ui;
    ui.file = fuzz_scratch::ScratchFile("fuzz.mc1", data + 1, size - 1);
    platform::VirtualClock clock;
    platform::FakeSerialPort port(clock);
    platform::TickingPump pump(clock, 0.005);
    tolcom::ComHost host;
    platform::AppStore store(tolcom::ApplicationTitle);
    tolcom::Tolcom com(port, clock, pump, ui, host, store, fuzz_scratch::ScratchFolder());
    com.Startup(false);
    com.props.AscEia = flags & 1;
    com.props.Nulls = flags & 2;
    com.props.Discard = flags & 4;
    com.props.MaxBuffer = (flags & 8) ? 0 : 1 + (flags >> 4) * 17;
    com.ReadTables();
    com.TransmitFile();
    return 0;
}
