#pragma once
// An X server of the test's own with a window manager on it, for tests that start a real
// program where its window's frame or keyboard focus matters. Both end with the session.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform::testing {

// Runs a command on the display to its end and gives its output.
QString CommandOutput(const QString& program, const QStringList& args, const QString& display);

// Asks until ready() holds or the seconds have passed. Counted by the clock, not by tries: on
// a loaded machine each try (a command run on the display) may itself take a second.
bool WaitUntil(const std::function<bool()>& ready, int seconds);

class XSession {
public:
    // Empty when Xvfb, openbox, xprop or xdotool is not installed; the test then skips.
    static QString Missing();
    XSession() = default;
    // Ends the window manager and then the server, each with a request to end and a wait,
    // so that the server takes its lock file and socket away with it.
    ~XSession();
    // True once the server answers and the window manager runs on it.
    bool Ready();
    QString Display() const { return display_; }
    QString Xdotool() const;
    QString Xprop() const;

private:
    QString display_;
    QProcess server_, manager_;
};

}  // namespace platform::testing
