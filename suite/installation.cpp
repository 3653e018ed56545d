#include "suite/installation.h"

#include "platform/file_lookup.h"
#include "platform/instance.h"
#include "platform/launcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef TOLMARA_FIRST_RUN_FOLDERS
#define TOLMARA_FIRST_RUN_FOLDERS ""
#endif

namespace suite {

namespace {
std::string WithSlash(const QString& p) { return platform::WithTrailingSeparator(p.toLocal8Bit().toStdString()); }

// Copies every file of the distribution that the installation lacks, each written whole
// before it takes its name; what the user already has (in any case of its name) is kept.
// True when the suite settings file was among the files copied: a first run.
bool FillFromDistribution(const QString& from, const std::string& home, bool& ok) {
    bool settingsArrived = false;
    const std::string settingsName = BaseEditionName + ".INI";
    // A folder that keeps its settings under the USA edition's name already has its settings
    // file: a plain-named one beside it would take precedence and hide every setting the user made.
    const bool usaSettings = platform::FileExists(platform::ResolvePath(home + BaseEditionName + "-USA.INI"));
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const std::string rel = QDir(from).relativeFilePath(src).toLocal8Bit().toStdString();
        const std::string dst = platform::ResolvePath(home + rel);
        if (platform::FileExists(dst) || (usaSettings && rel == settingsName)) continue;
        std::string bytes;
        const bool copied = QDir().mkpath(QFileInfo(QString::fromLocal8Bit(dst.c_str())).absolutePath()) &&
                            platform::ReadFileBytes(src.toLocal8Bit().toStdString(), bytes) &&
                            platform::WriteFileAtomically(dst, bytes);
        ok = copied && ok;
        if (copied && rel == settingsName) settingsArrived = true;
    }
    return settingsArrived;
}
}  // namespace

std::string InstallationFolder() {
    QByteArray env = qgetenv("TOLMARA_HOME");
    if (!env.isEmpty()) return WithSlash(QDir(QString::fromLocal8Bit(env)).absolutePath());
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    return WithSlash(base + "/Tolmara");
}

void ScopeProgramsToInstallation() {
    platform::Instance::SetScope(QString::fromLocal8Bit(InstallationFolder().c_str()));
}

namespace {
// Where the distribution should be, whether or not it is there.
QString ExpectedDistribution() {
    QByteArray env = qgetenv("TOLMARA_DIST");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // Found from the programs' own folder, so an installation moved to another prefix (or
    // unpacked from a package's staging folder) seeds from its own copy, never the build's.
    const QString programs = platform::Launcher::ProgramFolder();
    if (programs.isEmpty()) return {};
    return QDir::cleanPath(QDir(programs).absoluteFilePath(QStringLiteral(TOLMARA_DIST_FROM_PROGRAMS)));
}
}  // namespace

std::string DistributionFolder() {
    const QString expected = ExpectedDistribution();
    return !expected.isEmpty() && QFileInfo(expected).isDir() ? WithSlash(expected) : std::string();
}

std::vector<std::string> FirstRunFolders() {
    std::vector<std::string> folders;
    for (const QString& f : QString::fromUtf8(TOLMARA_FIRST_RUN_FOLDERS).split('|', Qt::SkipEmptyParts))
        folders.push_back(f.toStdString());
    return folders;
}

bool EnsureInstallation(std::string* error) {
    const std::string homePath = InstallationFolder();
    const QString home = QString::fromLocal8Bit(homePath.c_str());
    const QString dist = QString::fromLocal8Bit(DistributionFolder().c_str());
    // A new folder (or one that shows nothing) with nothing to fill it from would start the
    // programs without settings, posts or tables, and nothing would say why.
    const QDir homeDir(home);
    if (dist.isEmpty() && (!homeDir.exists() || homeDir.isEmpty())) {
        const QString expected = ExpectedDistribution();
        if (error)
            *error = "The distribution that a new installation folder is filled from was not found" +
                     (expected.isEmpty() ? std::string() : " at " + expected.toLocal8Bit().toStdString()) +
                     ", so " + home.toLocal8Bit().toStdString() +
                     " was not set up. Set TOLMARA_DIST to the distribution's folder, or start the "
                     "program from its installation.";
        return false;
    }
    bool ok = QDir().mkpath(home);
    // The drawing and toolpath folders come with the settings that name them, so a first
    // start does not ask for them; later a missing folder is the user's to decide on.
    if (ok && !dist.isEmpty() && FillFromDistribution(dist, homePath, ok)) {
        for (const std::string& folder : FirstRunFolders()) {
            const std::string path = platform::ResolvePath(homePath + folder);
            if (!platform::FolderExists(path)) ok = QDir().mkpath(QString::fromLocal8Bit(path.c_str())) && ok;
        }
    }
    if (!ok && error) *error = "cannot fill the installation folder " + home.toStdString();
    return QFileInfo(home).isDir();
}

std::string SystemFolder() { return InstallationFolder(); }

}  // namespace suite
