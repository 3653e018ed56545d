#include "draw/window/ui/window_job_host.h"

#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/thumbnails.h"
#include "draw/window/jobs/job_window_dialog.h"
#include "draw/window/ui/backplot_window.h"
#include "draw/window/ui/toldraw_window.h"
#include "platform/file_lookup.h"

#include <QBuffer>
#include <QImage>

namespace draw {

std::optional<JobAnswer> WindowJobHost::AskJobName(const JobRequest& request) {
    JobWindowDialog& jobs = w_.JobWindow();
    // The window proposes its name from the drawing's file name; a caller's default goes in
    // its place for this one choice.
    ToldrawState& state = w_.State();
    const std::string drawing = w_.FileState().CurrentFileName;
    state.CurrentFileName = request.DefaultName.empty() ? drawing : request.DefaultName;
    if (!request.Title.empty()) Title = request.Title;
    const std::string name = jobs.Choose(request.FileListMode, request.ShowProgramNumber, Title);
    state.CurrentFileName = drawing;
    if (name.empty()) return std::nullopt;
    return JobAnswer{name, jobs.ProgramNumber()};
}

void WindowJobHost::ListSavedFile(const std::string& name) { w_.JobWindow().ListSavedFile(name); }

std::string WindowJobHost::DrawingPath() const {
    const std::string& name = w_.FileState().CurrentFileName;
    return name.find_first_of("/\\") == std::string::npos ? std::string() : name;
}

void WindowJobHost::SetDrawingPath(const std::string& path) {
    w_.FileState().CurrentFileName = path;
    w_.State().CurrentFileName = path;
}

bool WindowJobHost::SaveDrawingSilently(const std::string& path, bool /*withToolpath*/) {
    // A copy under the job's name: no compaction, the undelete stack, the status line and
    // the modified mark stay as they are, and no replace question.
    DrawingFiles& f = w_.Files();
    const int16_t copyOnly = f.SaveCopyOnly, silent = f.SilentOverwrite;
    f.SaveCopyOnly = -1;
    f.SilentOverwrite = 1;
    const bool written = SaveGeometryFile(w_.TheDrawing(), f, path);
    f.SaveCopyOnly = copyOnly;
    f.SilentOverwrite = silent;
    return written;
}

void WindowJobHost::WritePlaceholderThumbnail(const std::string& thumbnailPath) {
    QImage picture = w_.JobWindow().PlaceholderPicture();
    if (picture.isNull()) {
        picture = QImage(160, 120, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        WriteThumbnailFile(w_.TheDrawing(), thumbnailPath, bytes.toStdString());
}

// The job's toolpath is the arranger's current job when it opens.
int WindowJobHost::ShowArranger(const std::string&) { return w_.Backplots() ? w_.Backplots()->RunArranger() : 0; }

void WindowJobHost::ClearArrangerExclusions() {
    if (w_.Backplots()) w_.Backplots()->ClearArrangerExclusions();
}

}  // namespace draw
