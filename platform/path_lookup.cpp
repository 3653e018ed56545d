/*
 * Maps a path onto the entry the disk really holds, whatever the case or separators it was written
 * with. ResolvePath walks the path element by element through directory listings, and the file
 * operations here send their paths through it before touching the disk. Nothing is cached, so a
 * result holds only while the directories stay unchanged. ListFiles resolves the folder the same
 * way, then filters its entries with WildcardMatch.
 */
#include "platform/path_lookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace platform {

namespace {
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toLocal8Bit().toStdString(); }

bool EqualNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

std::string NormalizeSeparators(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string WithTrailingSeparator(const std::string& folder) {
    // An empty folder stays empty: adding "/" would turn a relative name into one under the root.
    if (folder.empty()) return folder;
    char last = folder.back();
    if (last == '/' || last == '\\') return folder;
    return folder + "/";
}

std::string ResolvePath(const std::string& rawPath) {
    const std::string path = NormalizeSeparators(rawPath);
    if (path.empty()) return path;
    // An exact match wins over entries that differ only in case, and skips the directory walk.
    if (QFileInfo::exists(Q(path))) return path;

    const bool absolute = path.front() == '/';
    QStringList parts = Q(path).split('/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    // `current` is the folder searched, `built` the text returned. They differ for relative paths,
    // where the search starts at "." but the result gets no "./" in front.
    QString built = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = current == "/" ? "/" + part : current + "/" + part;
        QString found;
        if (QFileInfo::exists(next)) {
            found = part;
        } else if (part != "." && part != "..") {
            QDir dir(current);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries)
                if (EqualNoCase(e, part)) { found = e; break; }
        }
        if (found.isEmpty()) {
            // Nothing matches from here on: keep the caller's spelling for the rest.
            QStringList rest = parts.mid(i);
            // With "/Work" on disk and no such file in it, "/work/New.geo" gives "/Work/New.geo":
            // matched elements take the disk's spelling, the rest keeps the caller's.
            QString tail = rest.join('/');
            built = built.isEmpty() ? tail : (built.endsWith('/') ? built + tail : built + "/" + tail);
            if (path.back() == '/') built += '/';
            return S(built);
        }
        current = current == "/" ? "/" + found : current + "/" + found;
        built = built.isEmpty() ? found : (built.endsWith('/') ? built + found : built + "/" + found);
    }
    if (path.back() == '/' && !built.endsWith('/')) built += '/';
    return S(built);
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    QFileInfo fi(Q(ResolvePath(path)));
    return fi.exists() && fi.isFile();
}

bool FolderExists(const std::string& path) {
    if (path.empty()) return false;
    QFileInfo fi(Q(ResolvePath(path)));
    return fi.exists() && fi.isDir();
}

bool RemoveFile(const std::string& path) { return QFile::remove(Q(ResolvePath(path))); }

bool RenameFile(const std::string& from, const std::string& to) {
    const QString src = Q(ResolvePath(from));
    const QString dst = Q(ResolvePath(to));
    // POSIX rename replaces an existing target in one step, where QFile::rename would refuse.
    return ::rename(src.toLocal8Bit().constData(), dst.toLocal8Bit().constData()) == 0;
}

bool IsReadOnly(const std::string& path) {
    // The owner's write bit, not access(): the suite may run as root, which may write anyway,
    // and a file the user marked read-only must still be treated as read-only.
    QFileInfo fi(Q(ResolvePath(path)));
    // A missing file or a folder gives false.
    return fi.exists() && fi.isFile() && !fi.permission(QFileDevice::WriteOwner);
}

bool MakeWritable(const std::string& path) {
    QFile f(Q(ResolvePath(path)));
    return f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    // Iterative glob with backtracking over the last "*".
    size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    // The casts matter: tolower is undefined for negative char values, which bytes above 127 can
    // be.
    auto eq = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && eq(pattern[p], name[n])))) {
            ++p; ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes nothing; `mark` is where the text after it begins.
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // On a mismatch the last star takes one more character and matching restarts behind
            // it. "*.geo" on "a.b.geo" fails at "b", then moves `mark` on to 3, where ".geo" fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Leftover stars match nothing; any other leftover means the name was too short.
    return p == pattern.size();
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> out;
    const std::string dir = ResolvePath(folder.empty() ? "." : folder);
    QDir d(Q(dir));
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& e : entries) {
        std::string name = S(e);
        if (WildcardMatch(pattern, name)) out.push_back(name);
    }
    return out;
}

bool ReadFileBytes(const std::string& path, std::string& out) {
    QFile f(Q(ResolvePath(path)));
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray all = f.readAll();
    // readAll cannot signal failure itself, so the error state tells a broken read from an empty
    // file. `out` is untouched on failure.
    if (f.error() != QFileDevice::NoError) return false;
    out.assign(all.constData(), static_cast<size_t>(all.size()));
    return true;
}

std::string PerProcessName(const std::string& stem, const std::string& extension) {
    return stem + "-" + std::to_string(::getpid()) + extension;
}

}  // namespace platform
