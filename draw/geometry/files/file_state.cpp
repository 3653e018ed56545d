#include "draw/geometry/files/file_state.h"

#include "draw/geometry/files/arc_angles.h"
#include "platform/fnlib.h"

#include <cmath>

namespace draw {

FilesHost& SilentFilesHost() {
    static FilesHost host;
    return host;
}

DrawingFiles::DrawingFiles() : Host(&SilentFilesHost()) {}

std::string BaseFileName(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    // Only a three-letter extension is dropped: the point must stand fourth from the end.
    if (name.size() >= 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
    return name;
}

bool LayerNameAcceptable(const std::string& name) { return name.find(',') == std::string::npos; }

void NormaliseAngles(double& start, double& end) {
    // Values beyond any drawing (a garbage file) would loop for ever one turn at a time.
    if (!(start > -1e9 && start < 1e9) || !(end > -1e9 && end < 1e9)) {
        start = 0;
        end = 360;
        return;
    }
    if (end < 0) end += 360.0 * std::ceil(-end / 360.0);
    if (start < 0) start += 360.0 * std::ceil(-start / 360.0);
    if (end < start) end += 360.0 * std::ceil((start - end) / 360.0);
    if (fnlib::KFROUND(end, 3) == fnlib::KFROUND(start, 3)) end += 360;
    if (start >= 720) {
        const double turns = std::floor(start / 360.0) - 1;
        start -= 360 * turns;
        end -= 360 * turns;
    }
    while (fnlib::KFROUND(start, 3) >= 360 && fnlib::KFROUND(end, 3) >= 360) {
        start -= 360;
        end -= 360;
    }
}

}  // namespace draw
