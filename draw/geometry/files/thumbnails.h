#pragma once
// Drawing thumbnails: where a drawing's picture lives and when it is written, and the job
// list of the job window. The picture itself is rendered by the canvas behind FilesHost.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"

#include <string>
#include <vector>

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

struct JobListItem {
    std::string Name, Date, Time;
};

// The list lstFiles of the job window.
struct JobList {
    std::vector<JobListItem> Items;
    const JobListItem* Find(const std::string& name) const;
};

// now is the present date and time as text ("15/12/2026 20:41:07"): the date is the part up
// to and including its first blank, the time the next five characters.
void ListSavedFile(JobList& list, const std::string& filename, const std::string& now);
// The present date and time in the form ListSavedFile takes.
std::string DateTimeNow();

// Loads GeometryFolder/name.Geo behind the drawing without drawing it, writes its thumbnail
// and drops the loaded elements again. The current drawing is left exactly as it was.
void BuildMissingThumbnail(Drawing& d, DrawingFiles& f, const std::string& name);

}  // namespace draw
