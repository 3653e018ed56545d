#pragma once
// What choosing a job needs of Toldraw's window: the job window, the silent save of the
// drawing under the job's name and the placeholder thumbnail of an empty drawing.
#include "draw/paths/cutting/job_host.h"

#include <string>

namespace draw {

class ToldrawWindow;

class WindowJobHost : public JobHost {
public:
    explicit WindowJobHost(ToldrawWindow& w) : w_(w) {}

    std::optional<JobAnswer> AskJobName(const JobRequest& request) override;
    void ListSavedFile(const std::string& name) override;
    // The drawing's file as the File menu keeps it; "" while it has no folder yet (a bare
    // "New File.Geo" is no file to look for in the current directory).
    std::string DrawingPath() const override;
    void SetDrawingPath(const std::string& path) override;
    bool SaveDrawingSilently(const std::string& path, bool withToolpath) override;
    void WritePlaceholderThumbnail(const std::string& thumbnailPath) override;
    int ShowArranger(const std::string& toolpath) override;
    void ClearArrangerExclusions() override;

    // The job window's title when the request names none; it stays until changed, as the
    // window's caption does.
    std::string Title;

private:
    ToldrawWindow& w_;
};

}  // namespace draw
