// Tolterm as a user starts it, with "/S" and a machine's setting file, against a machine
// control on the other end of a pseudo-terminal: the machine asks for a program by name and
// gets it, then announces one and Tolterm stores it beside the existing one.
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
#include <fstream>
#include <pty.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ToltermProgram, MachineAsksForAndAnnouncesPrograms) {
    platform::testing::TempFolder home, store;
    int master = -1, slave = -1;
    char device[128] = {};
    ASSERT_EQ(::openpty(&master, &slave, device, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    std::ofstream(home.File("FANUC.SET"), std::ios::binary) << Slurp(TEST_DATA_DIR "/FANUC.SET");
    std::ofstream(home.File("O1234.NC"), std::ios::binary) << "O1234\r\nG1 X10\r\nM30\r\n";
    std::ofstream(home.File("O5.NC"), std::ios::binary) << "old";

    QProcess tolterm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOLMARA_HOME", QString::fromStdString(home.Path()));
    env.insert("TOLMARA_STORE_DIR", QString::fromStdString(store.Path()));
    env.insert("TOLMARA_INSTANCE_TAG", QString("tolterm-program-test-%1").arg(::getpid()));
    env.insert("TOLMARA_PORTS", QString("1=") + device);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    tolterm.setProcessEnvironment(env);
    tolterm.start(TOLMARA_BIN_DIR "/tolterm", {"/S", "fanuc"});
    ASSERT_TRUE(tolterm.waitForStarted(5000));

    std::string got;
    auto readFor = [&](int ms, const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !done()) {
            char buf[4096];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) got.append(buf, static_cast<size_t>(n));
            else QThread::msleep(20);
        }
    };
    // The setting file configures machine requests, so Tolterm opens the port for them once
    // it runs. Its start-up probe opens and closes the port before that, and a close throws
    // away what came in, so the machine speaks only once the port stays open.
    ASSERT_TRUE(platform::testing::WaitUntilProcessHoldsDevice(tolterm.processId(), device))
        << "Tolterm never opened " << device;
    // A machine control asks again when nothing comes back: on a loaded machine the request
    // can still meet the port being set up anew by the start-up, which empties its input.
    const std::string ask = "%O1234\r";
    const std::string program = "O1234\r\nG1 X10\r\nM30";
    for (int tries = 0; tries < 10 && got.empty(); ++tries) {
        ASSERT_EQ(::write(master, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
        readFor(3000, [&] { return !got.empty(); });
    }
    readFor(30000, [&] { return got.size() >= program.size(); });
    EXPECT_EQ(got.substr(0, program.size()), program);
    // An answer to a repeated request ends before the machine goes on.
    for (size_t before = 0; before != got.size();) {
        before = got.size();
        readFor(1500, [] { return false; });
    }

    const std::string announce = "UP O5\nO5\r\nG2\r\nM30\r\n";
    ASSERT_EQ(::write(master, announce.data(), announce.size()), static_cast<ssize_t>(announce.size()));
    readFor(30000, [&] { return Slurp(home.File("O5.001")) == "O5\r\nG2\r\nM30"; });
    EXPECT_EQ(Slurp(home.File("O5.001")), "O5\r\nG2\r\nM30");
    EXPECT_EQ(Slurp(home.File("O5.NC")), "old");

    tolterm.kill();
    tolterm.waitForFinished(3000);
    // A killed program leaves its socket and lock file behind; nobody else will take them away.
    const QString name = QString("tolmara-tolterm-%1-tolterm-program-test-%2").arg(::getuid()).arg(::getpid());
    QLocalServer::removeServer(name);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    QFile::remove(runtime + "/" + name + ".lock");
    ::close(slave);
    ::close(master);
}

}  // namespace
