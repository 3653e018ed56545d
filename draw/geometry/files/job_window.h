#pragma once
// The job window's logic, headless: the jobs of the drawing folder, the name it proposes,
// the name checks, and renaming and deleting a job's drawing, thumbnail and toolpath
// together. The window (frmFiles) shows the list and calls these.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/thumbnails.h"

#include <string>
#include <vector>

namespace draw {

inline constexpr int FileListOpen = 0;
inline constexpr int FileListSave = 1;

// The jobs: every "*.Geo" of the folder, the name without its last four characters, with
// the file's date and time.
JobList ListJobs(const std::string& geometryFolder);

// Drops thumbnails whose drawing is gone and gives old ".tlm" drawings the ".Geo" ending.
void TidyGeometryFolder(const std::string& geometryFolder);

// The name the window proposes for the current file name.
std::string ProposedJobName(const std::string& currentFileName);

// false, with the forbidden-character message shown, when name holds \ / : * ? " < > |.
bool CheckJobName(Drawing& d, const std::string& name);

// OK of the window: whether it may close with name.
bool JobWindowOk(Drawing& d, int fileListMode, const JobList& list, const std::string& name);

// Column click: the first click sorts descending, the next reverses; by name (0), date (1) or
// time (2), as text.
struct JobSort {
    int Column = 0;
    bool Descending = false;
};
void SortJobs(JobList& list, JobSort& sort, int column);

struct JobFolders {
    std::string Geometry, Toolpath;
};

// Renames every file of the job that exists. Checks every target first and puts back what it
// renamed when a rename fails, so a job never ends up split across two names.
bool RenameJob(Drawing& d, const JobFolders& folders, const std::string& oldName, const std::string& newName);

// Asks once for the named job and deletes its files and its list item. Returns whether it
// was deleted.
bool DeleteJob(Drawing& d, const JobFolders& folders, JobList& list, const std::string& name);

}  // namespace draw
