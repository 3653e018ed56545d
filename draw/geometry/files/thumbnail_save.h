#pragma once
// Where a drawing's thumbnail picture lives and its writing; the geometry file writes it with
// every save. The picture itself is rendered by the canvas behind FilesHost.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"

#include <string>

namespace draw {

// GeometryFolder + "/tmb/" + the name in upper case + ".TMB"; the name is filename without
// its folder, cut where ".geo" (any case) begins.
std::string ThumbnailName(const std::string& filename);
std::string ThumbnailPath(const std::string& geometryFolder, const std::string& filename);

// Writes the thumbnail of the drawing now in the table; creates the "tmb" folder once when it
// is missing. Another failure shows the error titled "SaveBMP" and sets AbortFlag to -1.
void SaveThumbnail(Drawing& d, DrawingFiles& f, const std::string& filename);

// Writes a picture already encoded (the job window's placeholder of an empty drawing) as the
// thumbnail file at path. On a failure the old picture stays and the error is shown titled
// "SaveBMP"; the command goes on.
bool WriteThumbnailFile(Drawing& d, const std::string& path, const std::string& bytes);

}  // namespace draw
