#include "draw/paths/machining.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "platform/fnlib.h"
#include "platform/pi.h"

namespace draw {

MachiningHost& SilentMachiningHost() {
    static MachiningHost host;
    return host;
}

Machining::Machining(Drawing& drawing, ChainState& chains) : D(drawing), Chains(chains), Host(&SilentMachiningHost()) {}

double EvaluateEntry(Drawing& d, const std::string& text, bool report) {
    fnlib::ValueTable table{};
    table[0] = platform::StatedPi;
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
    // A refusal returns at once; the caller's open then fails and is reported by it.
    if (AllowWriteAccess(m.D, path)) m.D.Host->YieldEvents();
}

}  // namespace draw
