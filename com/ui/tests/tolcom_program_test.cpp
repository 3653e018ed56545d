// Tolcom as a user starts it, against a machine control on the other end of a
// pseudo-terminal: the stored properties open the port with echo on, and what the machine
// sends comes back to it byte for byte.
#include "platform/app_store.h"
#include "platform/testing/pty_pair.h"
#include "platform/testing/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The test plays the machine on the master side while Tolcom gets the slave's device name as its
// port 1. Bytes written to the master must come back through Tolcom's echo.
TEST(TolcomProgram, OpensTheStoredPortAndEchoesTheMachine) {
    platform::testing::TempFolder home, store;
    int master = -1, slave = -1;
    char device[128] = {};
    ASSERT_EQ(::openpty(&master, &slave, device, nullptr, nullptr), 0);
    // Raw mode stops the terminal layer from echoing or changing carriage returns itself, which
    // would blur what Tolcom does. Non-blocking reads let the loop below watch its time limit.
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    {
        // The variable points the store at the temporary folder just for these writes, and the
        // block ends the store object before the program starts.
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(store.Path()));
        platform::AppStore properties("Tolmara Terminal");
        properties.Write("Properties", "Echo", "True");
        properties.Write("Properties", "Settings", "115200,n,8,1");
        qunsetenv("TOLMARA_STORE_DIR");
    }

    QProcess tolcom;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOLMARA_HOME", QString::fromStdString(home.Path()));
    env.insert("TOLMARA_STORE_DIR", QString::fromStdString(store.Path()));
    // The process id keeps test runs side by side from sharing one instance name.
    env.insert("TOLMARA_INSTANCE_TAG", QString("tolcom-program-test-%1").arg(::getpid()));
    env.insert("TOLMARA_PORTS", QString("1=") + device);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    tolcom.setProcessEnvironment(env);
    tolcom.start(TOLMARA_BIN_DIR "/tolcom", {});
    ASSERT_TRUE(tolcom.waitForStarted(5000));

    // Start-up tries the port, closes it and opens it for good: speak once it stays open.
    ASSERT_TRUE(platform::testing::WaitUntilProcessHoldsDevice(tolcom.processId(), device))
        << "Tolcom never opened " << device;

    // Eleven ASCII bytes and 0xB0 make twelve. The high byte would come back as two if it were
    // converted to UTF-8 on the way.
    std::string line = "N10 G01 X5\r";
    line += static_cast<char>(0xB0);
    std::string got;
    // Each try starts with an empty result and waits up to three seconds, so a partial echo is not
    // joined to the next one.
    for (int tries = 0; tries < 10 && got.size() < line.size(); ++tries) {
        got.clear();
        ASSERT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && got.size() < line.size()) {
            char buf[256];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) got.append(buf, static_cast<size_t>(n));
            else QThread::msleep(20);
        }
    }
    EXPECT_EQ(got, line);

    tolcom.kill();
    // A killed process cannot tidy up after itself, so its socket and lock file are removed here
    // by name.
    tolcom.waitForFinished(3000);
    const QString name = QString("tolmara-tolcom-%1-tolcom-program-test-%2").arg(::getuid()).arg(::getpid());
    QLocalServer::removeServer(name);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    QFile::remove(runtime + "/" + name + ".lock");
    ::close(slave);
    ::close(master);
}

}  // namespace
