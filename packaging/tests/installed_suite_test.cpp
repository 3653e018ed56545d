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
#include <QSize>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <functional>
#include <map>
#include <sys/types.h>

using platform::testing::CommandOutput;
using platform::testing::TempFolder;
using platform::testing::WaitUntil;
using platform::testing::XSession;

namespace {

const QStringList kPrograms = {"toldraw", "tolpost", "toledit", "tolterm", "tolcom", "tolshape"};

// Generous: a loaded machine may take a minute to start a Qt program.
bool WaitFor(const std::function<bool()>& ready, int seconds = 120) { return WaitUntil(ready, seconds); }

// The programs that open a file given on their command line, with the kinds of file that are
// theirs on the desktop.
const std::map<QString, QString> kFileKinds = {
    {"toldraw", "application/x-tolmara-geometry;application/x-tolmara-chains;"},
    {"tolpost", "application/x-tolmara-toolpath;"},
    {"toledit", "text/x.gcode;"},
};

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

struct ToolRun {
    int exitCode = -1;
    QString output;  // standard output and error together
};
ToolRun RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int seconds = 240) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(seconds * 1000)) return {-1, program + " did not end"};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

QString Tool(const char* name) { return QStandardPaths::findExecutable(name); }

// Width and height from a PNG file's header.
QSize PngSize(const QByteArray& png) {
    if (!png.startsWith("\x89PNG\r\n\x1a\n") || png.size() < 24) return {};
    auto number = [&](int at) {
        return (uchar(png[at]) << 24) | (uchar(png[at + 1]) << 16) | (uchar(png[at + 2]) << 8) | uchar(png[at + 3]);
    };
    return QSize(number(16), number(20));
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

TEST(InstalledSuite, PutsTheProgramsTheDistributionAndAnEntryIconAndManualPageEachUnderThePrefix) {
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
            // A program that opens a file takes the one a file manager hands it.
            const bool takesAFile = kFileKinds.count(program) > 0;
            EXPECT_TRUE(entry.contains("\nExec=" + c.quote + c.execFolder + "/" + program + c.quote + (takesAFile ? " %f\n" : "\n")))
                << entry.toStdString();
            EXPECT_TRUE(entry.contains("\nTryExec=" + c.execFolder + "/" + program + "\n")) << entry.toStdString();
            EXPECT_EQ(entry.contains("\nMimeType=" + (takesAFile ? kFileKinds.at(program) : QString()) + "\n"), takesAFile)
                << entry.toStdString();
            EXPECT_FALSE(entry.contains('@')) << entry.toStdString();

            // The menus show the program's own icon at any size, and its manual page is there.
            EXPECT_TRUE(entry.contains("\nIcon=" + program + "\n")) << entry.toStdString();
            const QString icons = there + TOLMARA_INSTALL_DATADIR "/icons/hicolor/";
            EXPECT_TRUE(ReadAll(icons + "scalable/apps/" + program + ".svg").contains("<svg"));
            EXPECT_EQ(PngSize(ReadAll(icons + "48x48/apps/" + program + ".png")), QSize(48, 48));
            const ToolRun page = RunTool(Tool("gzip"), {"-dc", there + TOLMARA_INSTALL_MANDIR "/man1/" + program + ".1.gz"});
            EXPECT_EQ(page.exitCode, 0) << page.output.toStdString();
            EXPECT_TRUE(page.output.startsWith(".TH " + program.toUpper() + " 1 ")) << page.output.left(200).toStdString();
        }
        EXPECT_TRUE(ReadAll(there + TOLMARA_INSTALL_DATADIR "/mime/packages/tolmara.xml").contains("application/x-tolmara-geometry"));
        for (const char* doc : {"copyright", "changelog.gz"})
            EXPECT_FALSE(ReadAll(there + TOLMARA_INSTALL_DATADIR "/doc/tolmara/" + doc).isEmpty()) << doc;
        EXPECT_EQ(FilesUnder(there + TOLMARA_DIST_INSTALL_DIR), shipped);
        // Nothing of the source tree is compiled in for an installed program to fall back on.
        EXPECT_FALSE(ReadAll(there + TOLMARA_INSTALL_BINDIR "/toldraw").contains(TOLMARA_SOURCE_TREE "/dist"));
    }
}

// The missing ones of the tools named, for a test that then skips.
QString MissingTools(const QStringList& tools) {
    QStringList missing;
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
    return missing.join(", ");
}

// A desktop of the test's own on the installed suite: its MIME package and desktop entries in
// the databases a desktop reads, none of the user's own choices, and no desktop session that
// would send xdg-open to a session's own opener.
QProcessEnvironment DesktopEnvironment(const QString& prefix, const QString& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* session : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "XDG_MENU_PREFIX"})
        env.remove(session);
    env.insert("XDG_DATA_HOME", root + "data-home");
    env.insert("XDG_CONFIG_HOME", root + "config-home");
    env.insert("XDG_CONFIG_DIRS", root + "config-dirs");
    // One MIME database, as a package's files and the system's end up in, and the entries.
    env.insert("XDG_DATA_DIRS", root + "desktop:" + prefix + "/" TOLMARA_INSTALL_DATADIR);
    return env;
}

// What a Debian package's triggers run once the files are in: the system's MIME packages and
// the suite's in one database (it knows text/plain and the types beside ours), and the
// entries' types in the application database.
void UpdateDesktopDatabases(const QString& prefix, const QString& root, const QProcessEnvironment& env) {
    const QString packages = root + "desktop/mime/packages/";
    ASSERT_TRUE(QDir().mkpath(packages));
    for (const QFileInfo& system : QDir("/usr/share/mime/packages").entryInfoList({"*.xml"}, QDir::Files))
        QFile::copy(system.filePath(), packages + system.fileName());
    ASSERT_TRUE(QFile::copy(prefix + "/" TOLMARA_INSTALL_DATADIR "/mime/packages/tolmara.xml", packages + "tolmara.xml"));
    const ToolRun mime = RunTool(Tool("update-mime-database"), {root + "desktop/mime"}, env);
    ASSERT_EQ(mime.exitCode, 0) << mime.output.toStdString();
    EXPECT_TRUE(mime.output.trimmed().isEmpty()) << mime.output.toStdString();
    const ToolRun apps = RunTool(Tool("update-desktop-database"), {prefix + "/" TOLMARA_INSTALL_DATADIR "/applications"}, env);
    ASSERT_EQ(apps.exitCode, 0) << apps.output.toStdString();
    EXPECT_TRUE(apps.output.trimmed().isEmpty()) << apps.output.toStdString();
}

const QStringList kDesktopTools = {"desktop-file-validate", "update-desktop-database", "update-mime-database", "xdg-mime",
                                   "xdg-open", "mimetype"};

TEST(InstalledSuite, EachKindOfFileBelongsToTheProgramThatOpensIt) {
    if (const QString missing = MissingTools(kDesktopTools); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.toStdString() << " (Debian: desktop-file-utils, shared-mime-info, xdg-utils, libfile-mimeinfo-perl)";
    TempFolder base;
    const QString root = QString::fromStdString(base.Path()), prefix = root + "prefix";
    Install(prefix);
    const QProcessEnvironment env = DesktopEnvironment(prefix, root);
    for (const QString& program : kPrograms) {
        const ToolRun check = RunTool(Tool("desktop-file-validate"), {prefix + "/" TOLMARA_INSTALL_DATADIR "/applications/" + program + ".desktop"}, env);
        EXPECT_EQ(check.exitCode, 0) << program.toStdString() << ": " << check.output.toStdString();
        EXPECT_TRUE(check.output.trimmed().isEmpty()) << program.toStdString() << ": " << check.output.toStdString();
    }
    UpdateDesktopDatabases(prefix, root, env);

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* type;
        const char* opener;  // the desktop entry a double click starts, "" for none of the suite
    } cases[] = {
        {"PLATE.geo", "ELEMENTS 1 ,0,0\r\nPOINT    1,  2,  0, 7, 0, 1,  0\r\n", "application/x-tolmara-geometry", "toldraw.desktop"},
        {"plate.TLM", "ELEMENTS 0 ,0,0\r\n", "application/x-tolmara-geometry", "toldraw.desktop"},
        {"chains.chn", "CHAIN 00001\r\n", "application/x-tolmara-chains", "toldraw.desktop"},
        {"job.pst", "1\r\n0,0,0\r\n", "application/x-tolmara-toolpath", "tolpost.desktop"},
        {"job.CNK", "1\r\n0,0,0\r\n", "application/x-tolmara-toolpath", "tolpost.desktop"},
        {"O1234.NC", "%\r\nO1234\r\nG00 X0 Y0\r\nM30\r\n%\r\n", "text/x.gcode", "toledit.desktop"},
        {"part.gcode", "G00 X0 Y0\r\n", "text/x.gcode", "toledit.desktop"},
        // A machine setting file is text for any editor; Tolterm takes settings by name only.
        {"GENERIC.SET", "[Setting Data]\r\nBaudRate=9600\r\n", "application/x-tolmara-setting", ""},
        {"o5678.nc", "%\r\nO5678\r\nM30\r\n%\r\n", "text/x.gcode", "toledit.desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root + c.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size());
        f.close();
        const ToolRun type = RunTool(Tool("xdg-mime"), {"query", "filetype", path}, env);
        EXPECT_EQ(type.output.trimmed().section(';', 0, 0), c.type) << type.output.toStdString();
        const ToolRun opener = RunTool(Tool("xdg-mime"), {"query", "default", c.type}, env);
        if (*c.opener) EXPECT_EQ(opener.output.trimmed(), c.opener);
        else EXPECT_FALSE(opener.output.contains("tol")) << opener.output.toStdString();
    }
}

// The package cpack builds from these rules, as Debian's own checker sees it: no error, and no
// warning that is not overridden in the package with its reason.
TEST(InstalledSuite, TheDebianPackagePassesLintian) {
    if (const QString missing = MissingTools({"lintian", "dpkg-deb", "fakeroot"}); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.toStdString() << " (Debian: lintian)";
    TempFolder out;
    const QString folder = QString::fromStdString(out.Path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DESTDIR");
    const ToolRun pack = RunTool(TOLMARA_CPACK, {"-G", "DEB", "--config", TOLMARA_BUILD_TREE "/CPackConfig.cmake", "-B", folder}, env, 600);
    ASSERT_EQ(pack.exitCode, 0) << pack.output.toStdString();
    const QStringList debs = QDir(folder).entryList({"*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << pack.output.toStdString();
    const ToolRun lint = RunTool(Tool("lintian"), {"--fail-on", "error,warning", "--tag-display-limit", "0", folder + "/" + debs[0]}, env, 600);
    QStringList findings;
    for (const QString& line : lint.output.split('\n'))
        if (line.startsWith("E: ") || line.startsWith("W: ")) findings << line;
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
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
    QProcessEnvironment ProgramEnvironment(const QString& display, QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) const {
        for (const char* hint : {"TOLMARA_DIST", "TOLMARA_BIN_DIR"}) env.remove(hint);
        env.insert("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
        if (!display.isEmpty()) env.insert("DISPLAY", display);
        env.insert("TOLMARA_HOME", home);
        env.insert("TOLMARA_STORE_DIR", QString::fromStdString(store.Path()));
        env.insert("TOLMARA_INSTANCE_TAG", tag);
        return env;
    }
    void StartToldraw(const QString& display = QString()) {
        toldraw.setProcessEnvironment(ProgramEnvironment(display));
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

// A double click in a file manager, as xdg-open makes it on a desktop without a session of its
// own: a drawing opens in the installed Toldraw and an NC program in the installed Toledit.
TEST_F(InstalledToldraw, ADrawingAndAnNcProgramOpenFromTheFileManagerInTheirPrograms) {
    if (const QString missing = MissingTools(kDesktopTools); !missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.toStdString() << " (Debian: desktop-file-utils, shared-mime-info, xdg-utils, libfile-mimeinfo-perl)";
    if (const QString missing = XSession::Missing(); !missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
    XSession x;
    ASSERT_TRUE(x.Ready()) << "no X server with a window manager";
    const QString display = x.Display(), xdotool = x.Xdotool();
    Install(prefix);
    // What xdg-open starts is no child of this test: a program that a failed step left running
    // (of this test's own prefix) ends with the test.
    struct EndLeftovers {
        std::function<void()> run;
        ~EndLeftovers() { run(); }
    } leftovers{[&] {
        for (const char* name : {"toldraw", "toledit"})
            for (qint64 pid : ProcessesOf(Installed(name))) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }};
    const QString root = QString::fromStdString(base.Path());
    const QProcessEnvironment env = ProgramEnvironment(display, DesktopEnvironment(prefix, root));
    UpdateDesktopDatabases(prefix, root, env);
    auto windowNamed = [&](const QString& pattern) {
        QString window;
        WaitFor([&] {
            window = CommandOutput(xdotool, {"search", "--onlyvisible", "--name", pattern}, display).section('\n', 0, 0);
            return !window.isEmpty();
        });
        return window;
    };
    // A folder with a blank, as users name them.
    const QString files = QString::fromStdString(base.Path()) + "shop floor/";
    ASSERT_TRUE(QDir().mkpath(files));

    QFile drawing(files + "FLANGE.geo");
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly) && drawing.write("ELEMENTS 1 ,0,0\r\nLINE     0,  0,  0,  10, 0,  0, 3, 1, 1,  0\r\n") > 0);
    drawing.close();
    QProcess opener;
    opener.setProcessEnvironment(env);
    opener.start(Tool("xdg-open"), {drawing.fileName()});
    ASSERT_TRUE(opener.waitForStarted(30000));
    ASSERT_TRUE(WaitFor([] { return platform::Instance::IsRunning("Toldraw"); })) << "Toldraw was not started";
    // The caption names the drawing that was opened.
    EXPECT_FALSE(windowNamed("^Toldraw .*\\[FLANGE").isEmpty()) << "the drawing did not open in Toldraw";
    ASSERT_TRUE(platform::Instance::Send("Toldraw", platform::CloseMessage, 10000));
    EXPECT_TRUE(opener.waitForFinished(60000));

    QFile program(files + "O1234.NC");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly) && program.write("%\r\nO1234\r\nG00 X0 Y0\r\nM30\r\n%\r\n") > 0);
    program.close();
    opener.start(Tool("xdg-open"), {program.fileName()});
    ASSERT_TRUE(opener.waitForStarted(30000));
    QList<qint64> editors;
    ASSERT_TRUE(WaitFor([&] { return !(editors = ProcessesOf(Installed("toledit"))).isEmpty(); })) << "Toledit was not started";
    // A file Toledit opened at start is the first of its recent files.
    EXPECT_TRUE(WaitFor([&] { return ReadAll(home + "Tolmara 2000.INI").contains(program.fileName().toUtf8()); }))
        << "the NC program did not open in Toledit";
    for (qint64 pid : editors) ::kill(static_cast<pid_t>(pid), SIGTERM);
    if (!opener.waitForFinished(60000))
        for (qint64 pid : editors) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
