#include "draw/geometry/geometry_support.h"

#include "draw/geometry/drawing_host.h"
#include "platform/fnlib.h"

#include <cmath>

namespace draw {

double RoundAt(double value, int places) {
    // From 10^(17 - places) on, the decimal text with that many places carries at least 17
    // significant digits, which always reads back as the same double.
    if (value == 0 || !std::isfinite(value)) return value;
    if (places >= 0 && places <= 15 && std::fabs(value) >= std::pow(10.0, 17 - places)) return value;
    return fnlib::KFROUND(value, places);
}

bool RoundsToZero(double value, int places) {
    if (value == 0) return true;
    if (std::fabs(value) >= std::pow(10.0, -places)) return false;
    return fnlib::KFROUND(value, places) == 0;
}

platform::MsgAnswer ShowBox(Drawing& d, const std::string& text, const std::string& title, platform::MsgIcon icon,
                            platform::MsgButtons buttons) {
    if (d.Ui == nullptr) return platform::MsgAnswer::Ok;
    return d.Ui->MessageBox(text, title, buttons, icon);
}

DrawingHost& SilentDrawingHost() {
    static DrawingHost host;
    return host;
}

TextMetrics& NoTextMetrics() {
    static TextMetrics metrics;
    return metrics;
}

}  // namespace draw
