/*
 * Turns a drawing's file name into the path of its thumbnail and gets the picture stored there.
 * SaveThumbnail leaves rendering and writing to the host, while WriteThumbnailFile writes bytes it
 * is handed. Both report a failure in a box, but only SaveThumbnail also raises the abort flag.
 */
#include "draw/geometry/files/thumbnail_save.h"

#include "draw/geometry/geometry_support.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "suite/suite_settings.h"

#include <cctype>

namespace draw {

std::string ThumbnailName(const std::string& filename) {
    // The whole file name without its folder: only ".geo" is taken off, so "plate.tlm" keeps
    // its extension in the thumbnail's name.
    const size_t sep = filename.find_last_of("/\\");
    std::string upper = sep == std::string::npos ? filename : filename.substr(sep + 1);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be. With "jobs/plate.geo" the result is "PLATE".
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t geo = upper.find(".GEO");
    if (geo != std::string::npos) upper.erase(geo);
    return upper;
}

std::string ThumbnailPath(const std::string& geometryFolder, const std::string& filename) {
    return platform::WithTrailingSeparator(geometryFolder) + "tmb/" + ThumbnailName(filename) + ".TMB";
}

void SaveThumbnail(Drawing& d, DrawingFiles& f, const std::string& filename) {
    if (f.GeometryFolder.empty()) return;
    const std::string path = ThumbnailPath(f.GeometryFolder, filename);
    std::string error;
    PictureWrite result = f.Host->WriteThumbnailPicture(path, error);
    // Only a missing folder earns a second attempt; the new result then replaces the first, so a
    // repeated failure is still reported below.
    if (result == PictureWrite::FolderMissing) {
        suite::MakeFolder(platform::WithTrailingSeparator(f.GeometryFolder) + "tmb");
        result = f.Host->WriteThumbnailPicture(path, error);
    }
    if (result != PictureWrite::Written) {
        ShowBox(d, error.empty() ? std::string("Path not found") : error, "SaveBMP", platform::MsgIcon::Information);
        d.Command.AbortFlag = -1;
    }
}

bool WriteThumbnailFile(Drawing& d, const std::string& path, const std::string& bytes) {
    std::string error;
    if (platform::WriteFileAtomically(path, bytes, &error)) return true;
    ShowBox(d, error, "SaveBMP", platform::MsgIcon::Information);
    return false;
}

}  // namespace draw
