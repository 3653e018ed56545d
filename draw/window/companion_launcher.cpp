/*
 * Passes requests about other programs on to the launcher and the instance sockets, converting the
 * text on the way. Titles, names and arguments come in as Windows-1252, but program and document
 * paths are UTF-8. Start returns the task id that IsRunning, Close and Forget take.
 */
#include "draw/window/companion_launcher.h"

#include "platform/instance.h"
#include "platform/text8.h"

#include <QStandardPaths>
#include <QStringList>

namespace draw {

using platform::FromWindows1252;

bool LauncherCompanions::RaiseProgram(const std::string& programTitle) {
    if (programTitle.empty()) return false;
    // An empty command line after the bar: the program comes forward and opens nothing.
    return platform::Instance::Send(FromWindows1252(programTitle), platform::RaiseMessage + "|", 1000);
}

bool LauncherCompanions::IsRunning(int64_t taskId) { return launcher_.IsRunning(taskId); }

std::string LauncherCompanions::ProgramPath(const std::string& name) {
    // Returned as UTF-8, the form in which Start reads its program path.
    return platform::Launcher::ProgramPath(FromWindows1252(name)).toStdString();
}

int64_t LauncherCompanions::Start(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const auto& a : arguments) args << FromWindows1252(a);
    return launcher_.Start(QString::fromStdString(program), args);
}

bool LauncherCompanions::OpenDocument(const std::string& path) {
    const QString viewer = QStandardPaths::findExecutable("xdg-open");
    if (viewer.isEmpty()) return false;
    const qint64 task = launcher_.Start(viewer, {QString::fromStdString(path)});
    // The viewer is not one of the companions the shutdown closes.
    if (task != 0) launcher_.Forget(task);
    // A task of 0 means the viewer did not start. True says that it started, not that the document
    // opened.
    return task != 0;
}

void LauncherCompanions::Close(int64_t taskId, const std::string& programTitle) {
    launcher_.Close(taskId, FromWindows1252(programTitle));
}

void LauncherCompanions::Forget(int64_t taskId) { launcher_.Forget(taskId); }

}  // namespace draw
