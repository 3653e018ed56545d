// The suite as a user installs it: cmake --install into a fresh prefix or into a package's
// staging folder, then the installed programs started from there, with nothing of the build
// tree to lean on.
#include "platform/instance.h"
#include "platform/testing/temp_folder.h"
#include "platform/testing/x_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <functional>
#include <map>
#include <sys/types.h>

using platform::testing::CommandOutput;
using platform::testing::TempFolder;
using platform::testing::XSession;

namespace {

const QStringList kPrograms = {"toldraw", "tolpost", "toledit", "tolterm", "tolcom", "tolshape"};

// Generous: a loaded machine may take many seconds to start a Qt program.
bool WaitFor(const std::function<bool()>& ready, int seconds = 60) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (ready()) return true;
        QThread::msleep(50);
    }
    return false;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under a folder by its relative path, with its bytes.
std::map<QString, QByteArray> FilesUnder(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

// Runs cmake --install on the build tree; DESTDIR stages it as a package build does.
void Install(const QString& prefix, const QString& destdir = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (destdir.isEmpty()) env.remove("DESTDIR");
    else env.insert("DESTDIR", destdir);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TOLMARA_CMAKE, {"--install", TOLMARA_BUILD_TREE, "--prefix", prefix});
    ASSERT_TRUE(p.waitForFinished(240000)) << "cmake --install did not end";
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

QString Title(const QString& program) { return program.left(1).toUpper() + program.mid(1); }

// Whether any process of this machine runs the executable at path.
QList<qint64> ProcessesOf(const QString& path) {
    const QString wanted = QFileInfo(path).canonicalFilePath();
    QList<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == wanted) pids << pid;
    }
    return pids;
}

TEST(InstalledSuite, PutsTheProgramsTheDistributionAndADesktopEntryEachUnderThePrefix) {
    TempFolder base;
    const QString root = QString::fromStdString(base.Path());
    struct Case {
        const char* what;
        QString prefix, destdir;
        QString execFolder, quote;  // how the Exec line writes the program's path
    } cases[] = {
        {"a prefix", root + "local", "", root + "local/" TOLMARA_INSTALL_BINDIR, ""},
        // A package build stages the files; the entries name the folder the package installs to.
        {"a staging folder", "/opt/Tolmara 2000", root + "stage", "/opt/Tolmara 2000/" TOLMARA_INSTALL_BINDIR, "\""},
    };
    const std::map<QString, QByteArray> shipped = FilesUnder(TOLMARA_SOURCE_TREE "/dist");
    ASSERT_FALSE(shipped.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install(c.prefix, c.destdir);
        const QString there = c.destdir + c.prefix + "/";
        for (const QString& program : kPrograms) {
            SCOPED_TRACE(program.toStdString());
            const QFileInfo exe(there + TOLMARA_INSTALL_BINDIR "/" + program);
            EXPECT_TRUE(exe.isFile() && exe.isExecutable());
            const QString entry = QString::fromUtf8(ReadAll(there + TOLMARA_INSTALL_DATADIR "/applications/" + program + ".desktop"));
            EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << entry.toStdString();
            EXPECT_TRUE(entry.contains("\nType=Application\n"));
            EXPECT_TRUE(entry.contains("\nName=" + Title(program) + "\n")) << entry.toStdString();
            EXPECT_TRUE(entry.contains("\nExec=" + c.quote + c.execFolder + "/" + program + c.quote + "\n")) << entry.toStdString();
            EXPECT_FALSE(entry.contains('@')) << entry.toStdString();
        }
        EXPECT_EQ(FilesUnder(there + TOLMARA_DIST_INSTALL_DIR), shipped);
        // Nothing of the source tree is compiled in for an installed program to fall back on.
        EXPECT_FALSE(ReadAll(there + TOLMARA_INSTALL_BINDIR "/toldraw").contains(TOLMARA_SOURCE_TREE "/dist"));
    }
}

class InstalledToldraw : public ::testing::Test {
protected:
    InstalledToldraw() {
        tag = QStringLiteral("i%1").arg(QCoreApplication::applicationPid());
        qputenv("TOLMARA_INSTANCE_TAG", tag.toUtf8());
        prefix = QString::fromStdString(base.Path()) + "prefix";
        home = QString::fromStdString(base.Path()) + "home/";
        platform::Instance::SetScope(home);
    }
    ~InstalledToldraw() override {
        for (QProcess* p : {&toldraw}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished();
        }
        qunsetenv("TOLMARA_INSTANCE_TAG");
    }

    QString Installed(const QString& name) const { return prefix + "/" TOLMARA_INSTALL_BINDIR "/" + name; }
    QString InstalledDist() const { return prefix + "/" TOLMARA_DIST_INSTALL_DIR "/"; }

    // The installed Toldraw on a new installation folder, with no hint of where the build is.
    void StartToldraw(const QString& display = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* hint : {"TOLMARA_DIST", "TOLMARA_BIN_DIR"}) env.remove(hint);
        env.insert("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
        if (!display.isEmpty()) env.insert("DISPLAY", display);
        env.insert("TOLMARA_HOME", home);
        env.insert("TOLMARA_STORE_DIR", QString::fromStdString(store.Path()));
        env.insert("TOLMARA_INSTANCE_TAG", tag);
        toldraw.setProcessEnvironment(env);
        toldraw.setWorkingDirectory(QString::fromStdString(base.Path()));
        toldraw.start(Installed("toldraw"), {});
        ASSERT_TRUE(toldraw.waitForStarted(30000));
        ASSERT_TRUE(WaitFor([] { return platform::Instance::IsRunning("Toldraw"); })) << "Toldraw never listened";
    }
    void CloseToldraw() {
        ASSERT_TRUE(platform::Instance::Send("Toldraw", platform::CloseMessage, 10000));
        ASSERT_TRUE(toldraw.waitForFinished(60000));
        EXPECT_EQ(toldraw.exitCode(), 0);
    }

    TempFolder base, store;
    QString tag, prefix, home;
    QProcess toldraw;
};

TEST_F(InstalledToldraw, SeedsANewInstallationFolderFromTheInstalledDistribution) {
    Install(prefix);
    // Only the installed distribution has this file: the folder must be seeded from there.
    QFile marker(InstalledDist() + "Posts/Installed.CFG");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly) && marker.write("installed\r\n") > 0);
    marker.close();

    StartToldraw();
    // The drawing folders come last, once every shipped file is in.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(home + "Burn Geometry").isDir(); })) << "the folder was never seeded";
    EXPECT_EQ(ReadAll(home + "Posts/Installed.CFG"), "installed\r\n");
    EXPECT_EQ(ReadAll(home + "Posts/ISO Burn.CFG"), ReadAll(InstalledDist() + "Posts/ISO Burn.CFG"));
    EXPECT_FALSE(ReadAll(home + "Posts/ISO Burn.CFG").isEmpty());
    EXPECT_TRUE(ReadAll(home + "Tolmara 2000.INI").startsWith(ReadAll(InstalledDist() + "Tolmara 2000.INI").left(40)));
    CloseToldraw();
}

// File > Macro of the installed Toldraw starts Tolshape from the same prefix, not one of the
// build tree or the PATH.
TEST_F(InstalledToldraw, StartsTheInstalledCompanion) {
    if (const QString missing = XSession::Missing(); !missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
    Install(prefix);
    XSession x;
    ASSERT_TRUE(x.Ready()) << "no X server with a window manager";
    const QString display = x.Display(), xdotool = x.Xdotool();

    StartToldraw(display);
    QString window;
    ASSERT_TRUE(WaitFor([&] {
        window = CommandOutput(xdotool, {"search", "--onlyvisible", "--name", "^Toldraw"}, display).section('\n', 0, 0);
        return !window.isEmpty();
    }));
    // The menu opens from the keyboard once the window has the focus; a key that came too
    // early is sent again. Chain and Macro share their mnemonic: the second "c" is Macro.
    auto visibleWindows = [&] {
        return CommandOutput(xdotool, {"search", "--onlyvisible", "--class", "toldraw"}, display).count('\n');
    };
    QList<qint64> shapes;
    for (int attempt = 0; attempt < 10 && shapes.isEmpty(); ++attempt) {
        const int before = visibleWindows();
        CommandOutput(xdotool, {"windowactivate", "--sync", window}, display);
        CommandOutput(xdotool, {"key", "--clearmodifiers", "alt+f"}, display);
        if (WaitFor([&] { return visibleWindows() > before; }, 10)) {
            CommandOutput(xdotool, {"key", "--clearmodifiers", "c", "c", "Return"}, display);
            WaitFor([&] { return !(shapes = ProcessesOf(Installed("tolshape"))).isEmpty(); }, 20);
        }
        if (shapes.isEmpty()) CommandOutput(xdotool, {"key", "Escape", "Escape"}, display);
    }
    ASSERT_EQ(shapes.size(), 1) << "the installed Tolshape was not started";
    EXPECT_TRUE(WaitFor([] { return platform::Instance::IsRunning("Tolshape"); }));
    platform::Instance::Send("Tolshape", platform::CloseMessage, 10000);
    if (!WaitFor([&] { return ::kill(static_cast<pid_t>(shapes[0]), 0) != 0; }, 30)) ::kill(static_cast<pid_t>(shapes[0]), SIGKILL);
    CloseToldraw();
}

}  // namespace
