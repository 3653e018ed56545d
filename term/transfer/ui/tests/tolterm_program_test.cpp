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

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts Tolterm on the FANUC setting in home, its COM1 the given device.
void StartTolterm(QProcess& tolterm, const platform::testing::TempFolder& home,
                  const platform::testing::TempFolder& store, const char* device) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOLMARA_HOME", QString::fromStdString(home.Path()));
    env.insert("TOLMARA_STORE_DIR", QString::fromStdString(store.Path()));
    env.insert("TOLMARA_INSTANCE_TAG", QString("tolterm-program-test-%1").arg(::getpid()));
    env.insert("TOLMARA_PORTS", QString("1=") + device);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    tolterm.setProcessEnvironment(env);
    tolterm.start(TOLMARA_BIN_DIR "/tolterm", {"/S", "fanuc"});
}

// A killed program leaves its socket and lock file behind; nobody else will take them away.
void RemoveInstanceFiles() {
    const QString name = QString("tolmara-tolterm-%1-tolterm-program-test-%2").arg(::getuid()).arg(::getpid());
    QLocalServer::removeServer(name);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    QFile::remove(runtime + "/" + name + ".lock");
}

// The machine's end of a pseudo-terminal pair, raw and non-blocking.
struct MachineLine {
    int master = -1, slave = -1;
    char device[128] = {};
    MachineLine() {
        if (::openpty(&master, &slave, device, nullptr, nullptr) != 0) return;
        termios raw{};
        ::tcgetattr(master, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~MachineLine() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
};

TEST(ToltermProgram, MachineAsksForAndAnnouncesPrograms) {
    platform::testing::TempFolder home, store;
    MachineLine line;
    ASSERT_GE(line.master, 0);
    const int master = line.master;
    const char* device = line.device;

    std::ofstream(home.File("FANUC.SET"), std::ios::binary) << Slurp(TEST_DATA_DIR "/FANUC.SET");
    std::ofstream(home.File("O1234.NC"), std::ios::binary) << "O1234\r\nG1 X10\r\nM30\r\n";
    std::ofstream(home.File("O5.NC"), std::ios::binary) << "old";

    QProcess tolterm;
    StartTolterm(tolterm, home, store, device);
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
    RemoveInstanceFiles();
}

// Files of home whose names contain the given text.
QStringList FilesWith(const platform::testing::TempFolder& home, const QString& part) {
    return QDir(QString::fromStdString(home.Path())).entryList({"*" + part + "*"}, QDir::Files);
}

TEST(ToltermProgram, AKilledReceiveLeavesWhatArrivedAndTheNextStartKeepsIt) {
    platform::testing::TempFolder home, store;
    MachineLine line;
    ASSERT_GE(line.master, 0);
    std::ofstream(home.File("FANUC.SET"), std::ios::binary) << Slurp(TEST_DATA_DIR "/FANUC.SET");
    std::ofstream(home.File("O5.NC"), std::ios::binary) << "old";
    std::string program;
    for (long n = 0; program.size() < 64 * 1024; ++n) program += "N" + std::to_string(n) + " G1 X" + std::to_string(n % 977) + "\r\n";
    const std::string arrived = program.substr(0, 40 * 1024);

    QProcess tolterm;
    StartTolterm(tolterm, home, store, line.device);
    ASSERT_TRUE(tolterm.waitForStarted(5000));
    ASSERT_TRUE(platform::testing::WaitUntilProcessHoldsDevice(tolterm.processId(), line.device));
    // The machine announces the program and has sent 40 kB of it when Tolterm is killed. It
    // announces again while nothing comes of it: the start-up may set the port up anew and
    // throw away what came in.
    auto writeAll = [&](const std::string& bytes) {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(line.master, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += static_cast<size_t>(n);
            else QThread::msleep(5);
        }
    };
    const size_t head = arrived.find("\r\n", 100) + 2;
    bool started = false;
    // A second announce after a taken first one would land in the program. So the machine
    // waits until Tolterm has taken the bytes off the line, however long a loaded machine
    // keeps it from reading, and announces again only when they bring no part file within
    // a minute.
    for (int tries = 0; tries < 6 && !started; ++tries) {
        writeAll("UP O5\n" + arrived.substr(0, head));
        auto partMade = [&] { return !FilesWith(home, ".part").isEmpty(); };
        QElapsedTimer wait;
        wait.start();
        int queued = 1;
        while (wait.elapsed() < 60000 && !(started = partMade()) && queued > 0) {
            if (::ioctl(line.slave, FIONREAD, &queued) != 0) queued = 0;
            QThread::msleep(20);
        }
        wait.restart();
        while (wait.elapsed() < 60000 && !(started = partMade())) QThread::msleep(20);
    }
    ASSERT_TRUE(started) << "the announced program never started to arrive";
    writeAll(arrived.substr(head));
    // The last line end may wait for what follows it; everything before it is on disk.
    const size_t least = arrived.size() - 2;
    QString part;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        const QStringList parts = FilesWith(home, ".part");
        if (!parts.isEmpty() && QFileInfo(QDir(QString::fromStdString(home.Path())).filePath(parts[0])).size() >=
                                    static_cast<qint64>(least)) {
            part = parts[0];
            break;
        }
        QThread::msleep(20);
    }
    ASSERT_FALSE(part.isEmpty()) << "what arrived never reached the disk";
    ::kill(static_cast<pid_t>(tolterm.processId()), SIGKILL);
    tolterm.waitForFinished(5000);
    RemoveInstanceFiles();

    const std::string onDisk = Slurp(home.File(part.toStdString()));
    EXPECT_GE(onDisk.size(), least);
    EXPECT_TRUE(arrived.compare(0, onDisk.size(), onDisk) == 0) << "the bytes on disk are not what arrived: [" << onDisk.substr(0, 300) << "] size " << onDisk.size();
    EXPECT_EQ(Slurp(home.File("O5.NC")), "old");
    EXPECT_TRUE(part.startsWith("O5.001")) << part.toStdString();
    // The name the upload was given is held, empty, from the start of the upload; the
    // unfinished program never takes it.
    EXPECT_EQ(Slurp(home.File("O5.001")), "");

    // The next start keeps the part under a name the operator finds beside the program.
    QProcess again;
    StartTolterm(again, home, store, line.device);
    ASSERT_TRUE(again.waitForStarted(5000));
    QStringList recovered;
    t.restart();
    while (t.elapsed() < 60000 && (recovered = FilesWith(home, "recovered")).isEmpty()) QThread::msleep(20);
    ASSERT_EQ(recovered.size(), 1) << FilesWith(home, "O5").join(", ").toStdString();
    EXPECT_EQ(recovered[0].toStdString(), "O5.recovered.001");
    EXPECT_EQ(Slurp(home.File(recovered[0].toStdString())), onDisk);
    EXPECT_TRUE(FilesWith(home, ".part").isEmpty());
    again.kill();
    again.waitForFinished(3000);
    RemoveInstanceFiles();
}

}  // namespace
