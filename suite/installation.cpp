#include "suite/installation.h"

#include "platform/file_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef TOLMARA_SOURCE_DIST
#define TOLMARA_SOURCE_DIST ""
#endif

namespace suite {

namespace {
std::string WithSlash(const QString& p) { return platform::WithTrailingSeparator(p.toLocal8Bit().toStdString()); }

bool CopyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        QString src = it.next();
        QString rel = QDir(from).relativeFilePath(src);
        QString dst = to + "/" + rel;
        if (it.fileInfo().isDir()) ok = QDir().mkpath(dst) && ok;
        else ok = QFile::copy(src, dst) && ok;
    }
    return ok;
}
}  // namespace

std::string InstallationFolder() {
    QByteArray env = qgetenv("TOLMARA_HOME");
    if (!env.isEmpty()) return WithSlash(QDir(QString::fromLocal8Bit(env)).absolutePath());
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    return WithSlash(base + "/Tolmara");
}

std::string DistributionFolder() {
    QByteArray env = qgetenv("TOLMARA_DIST");
    if (!env.isEmpty()) return WithSlash(QString::fromLocal8Bit(env));
    if (QCoreApplication::instance()) {
        QString share = QCoreApplication::applicationDirPath() + "/../share/tolmara/dist";
        if (QFileInfo(share).isDir()) return WithSlash(QDir(share).absolutePath());
    }
    return WithSlash(QString::fromLocal8Bit(TOLMARA_SOURCE_DIST));
}

bool EnsureInstallation(std::string* error) {
    const QString home = QString::fromLocal8Bit(InstallationFolder().c_str());
    if (QFileInfo(home).isDir()) return true;
    const QString dist = QString::fromLocal8Bit(DistributionFolder().c_str());
    bool ok = QFileInfo(dist).isDir() ? CopyTree(dist, home) : QDir().mkpath(home);
    if (!ok && error) *error = "cannot create the installation folder " + home.toStdString();
    return QFileInfo(home).isDir();
}

std::string SystemFolder() { return InstallationFolder(); }

}  // namespace suite
