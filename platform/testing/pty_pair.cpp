/*
 * Opens a pseudo-terminal whose master end a test reads and writes as the device, and polls /proc
 * to learn when another process has the slave end open. A failed open leaves both descriptors at
 * -1, which ok() reports and the destructor skips.
 */
#include "platform/testing/pty_pair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace platform::testing {

PtyPair::PtyPair() {
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        master = slave = -1;
        return;
    }
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    device = name;
}

PtyPair::~PtyPair() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
}

bool WaitUntilProcessHoldsDevice(long long pid, const std::string& device) {
    const QString fds = QString("/proc/%1/fd").arg(pid);
    const QString target = QString::fromStdString(device);
    // Each entry under /proc/<pid>/fd links to what the descriptor has open. A process that does
    // not exist lists no entries and so counts as not holding the device.
    const auto held = [&] {
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target) return true;
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    int heldChecks = 0;
    while (heldChecks < 3 && waited.elapsed() < 60000) {
        // One miss starts the count again: held, held, missed needs three more hits in a row.
        heldChecks = held() ? heldChecks + 1 : 0;
        QThread::msleep(50);
    }
    return heldChecks == 3;
}

}  // namespace platform::testing
