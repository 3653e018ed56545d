/*
 * Finds the suite's executables by name, starts programs detached and uses their process ids as
 * task ids. Start enters an id in tasks_, Close and Forget take it out, and both IsRunning and
 * Close ignore an id that is not there.
 */
#include "platform/launcher.h"

#include "platform/instance.h"
#include "platform/process_alive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

namespace platform {

Launcher::Launcher(QObject* parent) : QObject(parent) {}

// Companions outlive the launcher unless closed on purpose.
Launcher::~Launcher() = default;

QString Launcher::ProgramFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // A benchmark or tool without an application object is still one of the build's programs.
    const QFileInfo self(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    return self.fileName().isEmpty() ? QString() : self.absolutePath();
}

QString Launcher::ProgramPath(const QString& name) {
    // Backslashes are turned first so that fileName() drops Windows-style folders too:
    // "C:\Tol\Tolpost.EXE" ends up as "tolpost".
    QString stem = QFileInfo(QString(name).replace('\\', '/')).fileName();
    if (stem.endsWith(".exe", Qt::CaseInsensitive)) stem.chop(4);
    stem = stem.toLower();
    if (stem.isEmpty()) return {};
    QStringList folders;
    if (const QString here = ProgramFolder(); !here.isEmpty()) folders << here;
    QByteArray env = qgetenv("TOLMARA_BIN_DIR");
    if (!env.isEmpty()) folders << QString::fromLocal8Bit(env);
    for (const QString& f : folders) {
        QFileInfo fi(f + "/" + stem);
        if (fi.isFile() && fi.isExecutable()) return fi.absoluteFilePath();
    }
    return {};
}

qint64 Launcher::Start(const QString& program, const QStringList& arguments) {
    qint64 pid = 0;
    // 0 is the failure result, so only a positive process id may enter the set.
    if (program.isEmpty() || !QProcess::startDetached(program, arguments, QString(), &pid) || pid <= 0) return 0;
    tasks_.insert(pid);
    return pid;
}

bool Launcher::IsRunning(qint64 taskId) const {
    if (!tasks_.count(taskId)) return false;
    return !ProcessEnded(taskId);
}

void Launcher::Close(qint64 taskId, const QString& programTitle) {
    if (!tasks_.count(taskId)) return;
    // Dropped before the request goes out, so a second Close for the same task does nothing.
    tasks_.erase(taskId);
    if (ProcessEnded(taskId)) return;  // the user closed it meanwhile
    // True means the message was delivered, not that the program has gone. The signal below is for
    // a task without a title or one whose socket gives no answer in time.
    if (!programTitle.isEmpty() && Instance::Send(programTitle, CloseMessage, 1000)) return;
    ::kill(static_cast<pid_t>(taskId), SIGTERM);
}

void Launcher::Forget(qint64 taskId) { tasks_.erase(taskId); }

}  // namespace platform
