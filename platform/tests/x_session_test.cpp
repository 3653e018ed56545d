// The tests' own X session: it must start whatever other servers (or their leftovers) hold
// display numbers, and leave nothing behind that could stop a later run's server.
#include "platform/testing/x_session.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <utility>

using platform::testing::CommandOutput;
using platform::testing::XSession;

namespace {

// The server's socket for a display as one file: its inode and the time it was made, so that
// a socket another server makes for the same number later is told apart. Empty when none.
std::pair<long long, long long> SocketOf(const QString& display) {
    struct stat st {};
    const QByteArray path = ("/tmp/.X11-unix/X" + display.mid(1)).toLocal8Bit();
    if (::stat(path.constData(), &st) != 0) return {0, 0};
    return {static_cast<long long>(st.st_ino), static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

TEST(XSession, TwoAtOnceTakeDisplaysOfTheirOwnAndLeaveNoSocketBehind) {
    if (const QString missing = XSession::Missing(); !missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
    QString displays[2];
    std::pair<long long, long long> sockets[2];
    {
        XSession first, second;
        ASSERT_TRUE(first.Ready()) << "no X server with a window manager";
        ASSERT_TRUE(second.Ready()) << "no X server with a window manager";
        displays[0] = first.Display();
        displays[1] = second.Display();
        EXPECT_NE(displays[0], displays[1]);
        for (int i = 0; i < 2; ++i) {
            sockets[i] = SocketOf(displays[i]);
            EXPECT_NE(sockets[i].first, 0) << displays[i].toStdString();
            EXPECT_TRUE(CommandOutput(first.Xprop(), {"-root", "_NET_SUPPORTING_WM_CHECK"}, displays[i]).contains("window id"));
        }
    }
    // Another run's server may have taken the number since; ours must have gone from it.
    for (int i = 0; i < 2; ++i) EXPECT_NE(SocketOf(displays[i]), sockets[i]) << displays[i].toStdString() << ": the socket was left behind";
}

}  // namespace
