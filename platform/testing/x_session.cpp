#include "platform/testing/x_session.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace platform::testing {

namespace {
QString Tool(const char* name) { return QStandardPaths::findExecutable(name); }

// Generous: a loaded machine may take many seconds to start a server.
bool Until(const std::function<bool()>& ready) {
    for (int i = 0; i < 400; ++i) {
        if (ready()) return true;
        QThread::msleep(50);
    }
    return false;
}
}  // namespace

QString CommandOutput(const QString& program, const QStringList& args, const QString& display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString XSession::Missing() {
    QStringList missing;
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
        if (Tool(tool).isEmpty()) missing << tool;
    return missing.join(", ");
}

XSession::XSession(int displayBase)
    : display_(QStringLiteral(":%1").arg(displayBase + QCoreApplication::applicationPid() % 200)) {}

XSession::~XSession() {
    for (QProcess* p : {&manager_, &server_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->kill();
        p->waitForFinished();
    }
}

bool XSession::Ready() {
    server_.start(Tool("Xvfb"), {display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(10000)) return false;
    if (!Until([&] { return !CommandOutput(Xprop(), {"-root"}, display_).isEmpty(); })) return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    manager_.setProcessEnvironment(env);
    manager_.start(Tool("openbox"), {});
    return Until([&] { return CommandOutput(Xprop(), {"-root", "_NET_SUPPORTING_WM_CHECK"}, display_).contains("window id"); });
}

QString XSession::Xdotool() const { return Tool("xdotool"); }
QString XSession::Xprop() const { return Tool("xprop"); }

}  // namespace platform::testing
