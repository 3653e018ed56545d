#include "edit/editor/nc_file.h"

#include "platform/file_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string_view>

namespace toledit {

bool ReadNcProgram(const std::string& path, std::string& bytes) {
    if (!platform::FileExists(path)) return false;
    // Read straight into the string of its size: a 20 MB program read into a buffer and then
    // copied was held twice while it opened.
    const int fd = ::open(platform::ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    std::string content;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) content.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n >= 0;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    content.resize(done);
    // A file that grew while it was read is taken to its end.
    char more[65536];
    while (ok) {
        const ssize_t n = ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR) continue;
        ok = n >= 0;
        if (n <= 0) break;
        content.append(more, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return false;
    bytes = std::move(content);
    return true;
}

std::string BackupPath(const std::string& path) {
    size_t nameStart = path.find_last_of("/\\");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.find('.', nameStart);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".BAK";
}

bool WriteNcProgram(const std::string& path, const std::string& bytes, std::string* error) {
    // The old file is copied, not moved, to the backup: a save that fails later must leave
    // the program where it was.
    const std::string backup = BackupPath(path);
    if (platform::FileExists(path) && platform::ResolvePath(backup) != platform::ResolvePath(path)) {
        std::string old;
        if (!platform::ReadFileBytes(path, old)) {
            if (error) *error = "the file cannot be read for its backup";
            return false;
        }
        if (!platform::WriteFileAtomically(backup, old, error)) return false;
    }
    return platform::WriteFileAtomically(path, bytes, error);
}

DiskStamp StatFile(const std::string& path) {
    DiskStamp stamp;
    struct stat info {};
    if (::stat(platform::ResolvePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.exists = true;
    stamp.size = static_cast<long long>(info.st_size);
    stamp.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

DiskStamp StampFile(const std::string& path, const std::string& bytes) {
    DiskStamp stamp = StatFile(path);
    stamp.hash = std::hash<std::string_view>{}(bytes);
    return stamp;
}

bool ChangedOnDisk(const std::string& path, DiskStamp& known) {
    if (!known.exists) return false;
    const DiskStamp now = StatFile(path);
    if (!now.exists) return false;
    if (now.size == known.size && now.modified == known.modified) return false;
    std::string bytes;
    if (!ReadNcProgram(path, bytes)) return false;
    const DiskStamp read = StampFile(path, bytes);
    if (read.hash != known.hash || read.size != known.size) return true;
    known = read;
    return false;
}

}  // namespace toledit
