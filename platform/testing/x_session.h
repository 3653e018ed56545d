#pragma once
// An X server of the test's own with a window manager on it, for tests that start a real
// program where its window's frame or keyboard focus matters. Both end with the session.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform::testing {

// Runs a command on the display to its end and gives its output.
QString CommandOutput(const QString& program, const QStringList& args, const QString& display);

class XSession {
public:
    // Empty when Xvfb, openbox, xprop or xdotool is not installed; the test then skips.
    static QString Missing();
    // displayBase keeps tests that run at once on different display numbers.
    explicit XSession(int displayBase);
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
