#include "platform/atomic_file.h"

#include "platform/path_lookup.h"
#include "platform/process_alive.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Writes are gathered up to this size before they go to the file; each flush is checked.
constexpr size_t kFlushSize = 64 * 1024;

// The test seam: bytes the writes may still take, or -1 when no failure is set.
std::atomic<long long> faultBudget{-1};
std::atomic<long long> fileSyncs{0};
std::atomic<int> syncsSkipped{0};
std::atomic<int> faultError{0};

ssize_t LowWrite(int fd, const char* data, size_t size) {
    long long budget = faultBudget.load();
    if (budget >= 0) {
        if (budget == 0) {
            errno = faultError.load();
            return -1;
        }
        if (static_cast<long long>(size) > budget) size = static_cast<size_t>(budget);
        faultBudget.store(budget - static_cast<long long>(size));
    }
    return ::write(fd, data, size);
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is only lasting once the folder entry is on disk too.
void SyncFolder(const std::string& folder) {
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

bool ProcessGone(long pid) {
    if (pid == ::getpid()) return true;  // a new run cannot have made it yet
    return ProcessEnded(pid);
}

// The digits that follow mark in name, as a process id; -1 when there are none.
long PidAfter(const std::string& name, const std::string& mark) {
    size_t at = name.rfind(mark);
    if (at == std::string::npos) return -1;
    size_t b = at + mark.size(), e = b;
    while (e < name.size() && e - b < 10 && name[e] >= '0' && name[e] <= '9') ++e;
    if (e == b) return -1;
    return std::strtol(name.substr(b, e - b).c_str(), nullptr, 10);
}

// Renames a Through-mode temporary to the first free "<stem>.recovered<ext>" beside target
// ("<stem>.recovered-2<ext>", ...), so that the file dialogs of its kind show it. The new
// path, or empty when it could not be renamed.
std::string RenameAsRecovered(const std::string& from, const std::string& target) {
    const std::string dir = FolderOf(target) + "/";
    const std::string name = NameOf(target);
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    for (int n = 1; n < 1000; ++n) {
        const std::string to = dir + stem + ".recovered" + (n > 1 ? "-" + std::to_string(n) : "") + ext;
        struct stat other {};
        if (::lstat(ResolvePath(to).c_str(), &other) == 0) continue;
        return ::rename(from.c_str(), to.c_str()) == 0 ? to : std::string();
    }
    return {};
}

}  // namespace

std::string SystemErrorText(int error) { return std::strerror(error); }

std::string TemporaryOwner() {
    std::string name = program_invocation_short_name ? program_invocation_short_name : "";
    std::string out;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') out += c;
    return out.empty() ? std::string("tolmara") : out;
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Fail(int error) {
    if (errno_ == 0) {
        errno_ = error;
        error_ = SystemErrorText(error);
    }
    return false;
}

bool AtomicFileWriter::Open(const std::string& path, PathSpelling spelling, WriteMode mode) {
    Abandon();
    mode_ = mode;
    written_ = 0;
    errno_ = 0;
    error_.clear();
    buffer_.clear();
    target_ = spelling == PathSpelling::AsGiven ? NormalizeSeparators(path) : ResolvePath(path);
    if (target_.empty()) return Fail(ENOENT);

    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) return Fail(EINVAL);
    // The owner's write bit, not access(): the suite may run as root, and a file the user
    // marked read-only stays read-only. A rename would otherwise replace it regardless.
    if (exists && !(st.st_mode & S_IWUSR)) return Fail(EACCES);
    // A folder without any write bit is read-only for the suite, as a file is (see above).
    struct stat folder {};
    if (::stat(FolderOf(target_).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
        !(folder.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return Fail(EACCES);
    // A link is followed: the file it names gets the new content, the link stays a link.
    char real[PATH_MAX];
    if (exists && ::realpath(target_.c_str(), real)) target_ = real;

    static std::atomic<unsigned> sequence{0};
    const unsigned n = sequence++;
    const std::string suffix = "." + TemporaryOwner() + "~" + std::to_string(::getpid()) +
                               (n ? "-" + std::to_string(n) : std::string()) +
                               (mode == WriteMode::Through ? ".part" : ".tmp");
    // A target whose name is near the file system's limit gets a temporary with a shortened
    // name; it still ends in the owner's mark, so a stale one is found and removed.
    std::string name = NameOf(target_);
    if (name.size() + suffix.size() > NAME_MAX) name.resize(suffix.size() < NAME_MAX ? NAME_MAX - suffix.size() : 0);
    temp_ = FolderOf(target_) + "/" + name + suffix;
    const mode_t permissions = exists ? (st.st_mode & 07777) : 0666;
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd_ < 0) {
        int e = errno;
        temp_.clear();
        return Fail(e);
    }
    // Keep the old file's permissions (umask applied to new files only).
    if (exists) ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        ssize_t n = LowWrite(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            // What reached the file is not kept for a retry, so a retry never doubles it.
            buffer_.erase(0, done);
            written_ += static_cast<long long>(done);
            return Fail(e);
        }
        done += static_cast<size_t>(n);
    }
    written_ += static_cast<long long>(done);
    buffer_.clear();
    return true;
}

void AtomicFileWriter::DropUnwritten() {
    if (mode_ != WriteMode::Through) return;
    buffer_.clear();
    errno_ = 0;
    error_.clear();
}

bool AtomicFileWriter::Resume() {
    if (fd_ < 0 || mode_ != WriteMode::Through) return false;
    errno_ = 0;
    error_.clear();
    return Flush();
}

bool AtomicFileWriter::Write(const char* data, size_t size) {
    if (fd_ < 0) return Fail(EBADF);
    if (errno_ != 0) return false;
    buffer_.append(data, size);
    return (mode_ == WriteMode::Gathered && buffer_.size() < kFlushSize) || Flush();
}

bool AtomicFileWriter::Commit(FileDurability durability) {
    if (fd_ < 0) return Fail(EBADF);
    const bool sync = durability == FileDurability::Synced;
    bool ok = errno_ == 0 && Flush();
    if (ok && sync) {
        fileSyncs.fetch_add(1);
        if (syncsSkipped.load() == 0 && ::fsync(fd_) != 0) ok = Fail(errno);
    }
    if (::close(fd_) != 0 && ok) ok = Fail(errno);
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = Fail(errno);
    if (!ok) {
        // What arrived is not the program's to throw away: the caller keeps it or drops it.
        if (mode_ == WriteMode::Through) return false;
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    if (sync && syncsSkipped.load() == 0) SyncFolder(FolderOf(target_));
    return true;
}

std::string AtomicFileWriter::KeepPart() {
    if (mode_ != WriteMode::Through || temp_.empty()) return {};
    // Whatever is still given and unwritten would only fail again.
    buffer_.clear();
    if (fd_ >= 0) {
        if (syncsSkipped.load() == 0) ::fsync(fd_);
        ::close(fd_);
    }
    fd_ = -1;
    const std::string from = temp_;
    temp_.clear();
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return {};
    if (st.st_size == 0) {
        ::unlink(from.c_str());
        return {};
    }
    const std::string kept = RenameAsRecovered(from, target_);
    return kept.empty() ? from : kept;
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    buffer_.clear();
}

void AtomicFileWriter::Retarget(const std::string& path) { target_ = NormalizeSeparators(path); }

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error,
                         FileDurability durability, PathSpelling spelling) {
    AtomicFileWriter w;
    bool ok = w.Open(path, spelling) && w.Write(bytes) && w.Commit(durability);
    if (!ok && error) *error = w.Error();
    return ok;
}

std::vector<std::string> RemoveStaleProcessFiles(const std::string& folder, const std::string& pattern,
                                                 const std::string& pidMark) {
    std::vector<std::string> removed;
    if (folder.empty() || !FolderExists(folder)) return removed;
    const std::string dir = WithTrailingSeparator(ResolvePath(folder));
    for (const std::string& name : ListFiles(dir, pattern)) {
        long pid = PidAfter(name, pidMark);
        if (pid < 0 || !ProcessGone(pid)) continue;
        if (::unlink((dir + name).c_str()) == 0) removed.push_back(name);
    }
    return removed;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder) {
    const std::string mark = "." + TemporaryOwner() + "~";
    return RemoveStaleProcessFiles(folder, "*" + mark + "*.tmp", mark);
}

std::vector<RecoveredFile> RecoverPartialFiles(const std::string& folder) {
    std::vector<RecoveredFile> recovered;
    if (folder.empty() || !FolderExists(folder)) return recovered;
    const std::string dir = WithTrailingSeparator(ResolvePath(folder));
    const std::string mark = "." + TemporaryOwner() + "~";
    for (const std::string& name : ListFiles(dir, "*" + mark + "*.part")) {
        long pid = PidAfter(name, mark);
        if (pid < 0 || !ProcessGone(pid)) continue;
        const std::string from = dir + name;
        struct stat st {};
        if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (st.st_size == 0) {
            ::unlink(from.c_str());
            continue;
        }
        const std::string target = dir + name.substr(0, name.rfind(mark));
        const std::string to = RenameAsRecovered(from, target);
        if (!to.empty()) recovered.push_back({to, target, static_cast<long long>(st.st_size)});
    }
    return recovered;
}

FileLock::FileLock(const std::string& path) {
    const std::string lockPath = ResolvePath(path) + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

ScopedWriteFailure::ScopedWriteFailure(long long afterBytes, int error) {
    faultError.store(error);
    faultBudget.store(afterBytes < 0 ? 0 : afterBytes);
}

ScopedWriteFailure::~ScopedWriteFailure() { faultBudget.store(-1); }

long long FileSyncCount() { return fileSyncs.load(); }

ScopedSyncsSkipped::ScopedSyncsSkipped() { syncsSkipped.fetch_add(1); }

ScopedSyncsSkipped::~ScopedSyncsSkipped() { syncsSkipped.fetch_sub(1); }

}  // namespace platform
