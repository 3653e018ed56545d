#include "draw/paths/machining.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/ui_host.h"

#include <filesystem>

namespace draw {

namespace fs = std::filesystem;

MachiningHost& SilentMachiningHost() {
    static MachiningHost host;
    return host;
}

Machining::Machining(Drawing& drawing, ChainState& chains) : D(drawing), Chains(chains), Host(&SilentMachiningHost()) {}

double EvaluateEntry(Drawing& d, const std::string& text, bool report) {
    fnlib::ValueTable table{};
    table[0] = 3.14159265358979;
    int16_t status = 0;
    const double value = fnlib::KFRVAL(text, table, status);
    if (status <= 0) {
        d.GeometryErrorCode = 0;
        return value;
    }
    if (report) {
        d.GeometryErrorCode = 16;
        ReportGeometryError(d);
    }
    return 0;
}

void EnsureWritable(Machining& m, const std::string& path) {
    std::error_code ec;
    const fs::path onDisk = platform::ResolvePath(path);
    const auto st = fs::status(onDisk, ec);
    if (ec || !fs::is_regular_file(st)) return;
    if ((st.permissions() & fs::perms::owner_write) != fs::perms::none) {
        m.D.Host->YieldEvents();
        return;
    }
    const std::string text = "Tolmara 2000" + Msg(38) + path + Msg(1095);
    const std::string title = Msg(464) + path + Msg(1089);
    platform::MsgAnswer answer = platform::MsgAnswer::No;
    if (m.D.Ui) answer = m.D.Ui->MessageBox(text, title, platform::MsgButtons::YesNo, platform::MsgIcon::Critical);
    if (answer != platform::MsgAnswer::Yes) {
        m.D.Command.AbortFlag = -1;
        return;
    }
    fs::permissions(onDisk, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    m.D.Host->YieldEvents();
}

}  // namespace draw
