#pragma once
// What choosing a job needs of the window: the job window (frmFiles), the silent save of the
// drawing under the job's name, the placeholder thumbnail of an empty drawing and the
// operation arranger. The window implements it; tests script it.
#include <optional>
#include <string>

namespace draw {

struct JobRequest {
    int FileListMode = 1;            // 1 save, 0 open
    std::string DefaultName;         // put into txtFilename
    bool ShowProgramNumber = false;  // the program-number frame
    std::string Title;               // the window's title; empty keeps its own
};

struct JobAnswer {
    std::string Name;                // txtFilename as typed, no folder, no extension
    std::string ProgramNumber = "123";  // txtProgNo
};

class JobHost {
public:
    virtual ~JobHost() = default;
    // Shows frmFiles modally; no value when cancelled.
    virtual std::optional<JobAnswer> AskJobName(const JobRequest& request) = 0;
    // Adds a saved job name with today's date and time to the job list unless listed.
    virtual void ListSavedFile(const std::string& /*name*/) {}
    // DrawingPath, the current drawing file ("" or a name without a folder when it has none
    // yet), and its change when a job names the drawing anew.
    virtual std::string DrawingPath() const { return ""; }
    virtual void SetDrawingPath(const std::string& /*path*/) {}
    // Writes the drawing to path without a completion prompt or overwrite question; with
    // withToolpath the drawing is marked as saved together with its toolpath.
    virtual bool SaveDrawingSilently(const std::string& path, bool withToolpath) = 0;
    // The job window's preview picture saved as the thumbnail file of an empty drawing.
    virtual void WritePlaceholderThumbnail(const std::string& thumbnailPath) = 0;
    // frmScroll, modally; the tool number the arranger found last (0 when none).
    virtual int ShowArranger(const std::string& /*toolpath*/) { return 0; }
    // Clears the exclusion marks of the arranger's operations.
    virtual void ClearArrangerExclusions() {}
};

}  // namespace draw
