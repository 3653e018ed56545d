#pragma once
// Drawing thumbnails: where a drawing's picture lives and when it is written (thumbnail_save.h),
// the job list of the job window, and the pictures of jobs that have none.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"
#include "draw/geometry/files/thumbnail_save.h"

#include <string>
#include <vector>

namespace draw {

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
