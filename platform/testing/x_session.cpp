#include "platform/testing/x_session.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace platform::testing {

namespace {
QString Tool(const char* name) { return QStandardPaths::findExecutable(name); }

// What a machine under heavy load (several builds and test runs beside this one) takes to
// start a server or a window manager, with room to spare; a quiet machine takes a second.
constexpr int kStartSeconds = 120;
// What an X server or a window manager takes to end when asked.
constexpr int kEndMilliseconds = 30000;
}  // namespace

QString CommandOutput(const QString& program, const QStringList& args, const QString& display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool WaitUntil(const std::function<bool()>& ready, int seconds) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (ready()) return true;
        if (clock.hasExpired(qint64(seconds) * 1000)) return false;
        QThread::msleep(50);
    }
}

QString XSession::Missing() {
    QStringList missing;
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
        if (Tool(tool).isEmpty()) missing << tool;
    return missing.join(", ");
}

XSession::~XSession() {
    // A server that is killed leaves its lock file and socket behind; a later server whose
    // number meets them cannot start when the process id in the lock is alive again.
    for (QProcess* p : {&manager_, &server_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (p->waitForFinished(kEndMilliseconds)) continue;
        p->kill();
        p->waitForFinished();
    }
}

bool XSession::Ready() {
    // The server takes the first display number that no other server holds and writes it on
    // its output once it accepts clients; a number of our own choosing could meet another
    // run's server or its leftovers.
    server_.start(Tool("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(kEndMilliseconds)) return false;
    QByteArray said;
    if (!WaitUntil([&] {
            server_.waitForReadyRead(200);
            said += server_.readAllStandardOutput();
            return said.contains('\n') || server_.state() == QProcess::NotRunning;
        }, kStartSeconds))
        return false;
    bool number = false;
    const int displayNumber = said.left(said.indexOf('\n')).trimmed().toInt(&number);
    if (!number) return false;
    display_ = QStringLiteral(":%1").arg(displayNumber);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    manager_.setProcessEnvironment(env);
    manager_.start(Tool("openbox"), {});
    if (!manager_.waitForStarted(kEndMilliseconds)) return false;
    return WaitUntil([&] {
        return CommandOutput(Xprop(), {"-root", "_NET_SUPPORTING_WM_CHECK"}, display_).contains("window id");
    }, kStartSeconds);
}

QString XSession::Xdotool() const { return Tool("xdotool"); }
QString XSession::Xprop() const { return Tool("xprop"); }

}  // namespace platform::testing
