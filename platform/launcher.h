#pragma once
// Starting the suite's other programs and outside helpers. Always an argument vector, never
// a shell string. The processes started here are kept, so that a program can close at its
// exit exactly the companions it started itself and still holds.
#include <QObject>
#include <QString>
#include <QStringList>

#include <set>

namespace platform {

class Launcher : public QObject {
    Q_OBJECT
public:
    explicit Launcher(QObject* parent = nullptr);
    ~Launcher() override;

    // The folder this program's executable is in, symbolic links resolved: where an
    // installation (or the build tree, laid out the same way) keeps the suite's programs.
    // Empty when it cannot be told.
    static QString ProgramFolder();

    // The executable for a suite program name as the settings and command lines spell it
    // ("Tolpost.exe", "Toledit.EXE", "tolterm"): the lower-case stem, looked for beside this
    // program, then in TOLMARA_BIN_DIR. Empty when it is not installed.
    static QString ProgramPath(const QString& name);

    // Starts the program; returns a task id above 0, or 0 when it could not be started.
    // Virtual so that a test can see what a window hands its companions.
    virtual qint64 Start(const QString& program, const QStringList& arguments);
    bool IsRunning(qint64 taskId) const;
    // Asks the task to close the way its close box would (through its instance socket, so
    // its own save question runs); a task that has no socket to ask is ended. Does not wait
    // for the task to go.
    void Close(qint64 taskId, const QString& programTitle);
    // Forgets a task without closing it.
    void Forget(qint64 taskId);

private:
    std::set<qint64> tasks_;
};

}  // namespace platform
