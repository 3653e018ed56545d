#pragma once
// Writes the thumbnail picture of the drawing: renders it into the renderer's thumbnail
// canvas (a private one of the standard size when the window has wired none) and saves it
// as a Windows bitmap, replacing the old picture only once the new one is complete.
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/files/file_state.h"

#include <string>

namespace draw {

inline constexpr int ThumbnailPixelsWide = 160;
inline constexpr int ThumbnailPixelsHigh = 120;

// thumbnailBase: 0 for the whole drawing, else the last slot before the elements to picture.
PictureWrite WriteThumbnailPicture(Renderer& r, int32_t thumbnailBase, const std::string& path, std::string& error);

// A FilesHost that only writes thumbnails: what the job window hands the loader while it
// builds a missing thumbnail.
class ThumbnailFilesHost : public FilesHost {
public:
    ThumbnailFilesHost(Renderer& r, const DrawingFiles& f) : r_(r), f_(f) {}
    PictureWrite WriteThumbnailPicture(const std::string& path, std::string& error) override {
        return draw::WriteThumbnailPicture(r_, f_.ThumbnailBase, path, error);
    }

private:
    Renderer& r_;
    const DrawingFiles& f_;
};

}  // namespace draw
