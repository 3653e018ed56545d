#include "edit/editor/nc_file.h"

#include "platform/atomic_file.h"
#include "platform/file_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>

namespace toledit {

std::string BackupPath(const std::string& path) {
    size_t nameStart = path.find_last_of("/\\");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.find('.', nameStart);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".BAK";
}

ByteRuns RunsOf(const std::string& bytes) {
    return [&bytes](const std::function<bool(std::string_view)>& visit) { visit(bytes); };
}

namespace {
// The writer takes its bytes in steps of this size: handed one large run, it would first
// copy all of it into its own buffer.
constexpr size_t kWriteStep = 64 * 1024;

bool WriteRuns(platform::AtomicFileWriter& out, const ByteRuns& bytes) {
    bool ok = true;
    bytes([&](std::string_view run) {
        for (size_t at = 0; ok && at < run.size(); at += kWriteStep)
            ok = out.Write(run.data() + at, std::min(kWriteStep, run.size() - at));
        return ok;
    });
    return ok;
}

// The file's bytes in runs of a buffer's size, so that a large file is never held whole;
// false when it cannot be read to its end.
bool ReadRuns(const std::string& path, const std::function<bool(std::string_view)>& visit) {
    const int fd = ::open(platform::ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string buffer(kWriteStep, '\0');
    bool ok = true;
    while (ok) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        ok = n >= 0;
        if (n <= 0) break;
        ok = visit(std::string_view(buffer.data(), static_cast<size_t>(n)));
    }
    ::close(fd);
    return ok;
}

// A hash that runs can be fed to one after another: the same bytes give the same hash however
// they are split. The bytes are taken eight at a time, a word left over from one run being
// finished by the next, so a program of many megabytes is hashed at the speed it is read.
class RunHash {
public:
    void Add(std::string_view run) {
        size_t i = 0;
        for (; pendingBytes_ != 0 && i < run.size(); ++i) Take(static_cast<unsigned char>(run[i]));
        for (; i + 8 <= run.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, run.data() + i, 8);
            Mix(word);
        }
        for (; i < run.size(); ++i) Take(static_cast<unsigned char>(run[i]));
    }
    uint64_t Value() const {
        uint64_t h = (value_ ^ pending_ ^ (pendingBytes_ * 0x9E3779B97F4A7C15ULL)) * 0xBF58476D1CE4E5B9ULL;
        return h ^ (h >> 31);
    }

private:
    void Take(unsigned char b) {
        pending_ |= static_cast<uint64_t>(b) << (8 * pendingBytes_);
        if (++pendingBytes_ == 8) {
            Mix(pending_);
            pending_ = 0;
            pendingBytes_ = 0;
        }
    }
    void Mix(uint64_t word) {
        value_ = (value_ ^ (word * 0x87C37B91114253D5ULL)) * 0x4CF5AD432745937FULL;
        value_ ^= value_ >> 29;
    }
    uint64_t value_ = 0x6A09E667F3BCC909ULL;
    uint64_t pending_ = 0;
    uint64_t pendingBytes_ = 0;
};
}  // namespace

bool ReadNcProgram(const std::string& path, std::string& bytes) {
    if (!platform::FileExists(path)) return false;
    // Read into a string of the file's size: a 20 MB program read whole into a buffer and
    // then copied was held twice while it opened.
    std::string content;
    content.reserve(static_cast<size_t>(StatFile(path).size));
    if (!ReadRuns(path, [&content](std::string_view run) {
            content.append(run);
            return true;
        }))
        return false;
    bytes = std::move(content);
    return true;
}

bool WriteNcProgram(const std::string& path, const std::string& bytes, std::string* error) {
    return WriteNcProgram(path, RunsOf(bytes), error);
}

bool WriteNcProgram(const std::string& path, const ByteRuns& bytes, std::string* error) {
    // The old file is copied, not moved, to the backup: a save that fails later must leave
    // the program where it was.
    const std::string backup = BackupPath(path);
    if (platform::FileExists(path) && platform::ResolvePath(backup) != platform::ResolvePath(path)) {
        platform::AtomicFileWriter copy;
        if (!copy.Open(backup)) {
            if (error) *error = copy.Error();
            return false;
        }
        bool written = true;
        if (!ReadRuns(path, [&](std::string_view run) { return written = copy.Write(run.data(), run.size()); })) {
            if (error) *error = written ? "the file cannot be read for its backup" : copy.Error();
            return false;
        }
        if (!copy.Commit()) {
            if (error) *error = copy.Error();
            return false;
        }
    }
    platform::AtomicFileWriter out;
    const bool ok = out.Open(path) && WriteRuns(out, bytes) && out.Commit();
    if (!ok && error) *error = out.Error();
    return ok;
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

DiskStamp StampFile(const std::string& path, const std::string& bytes) { return StampFile(path, RunsOf(bytes)); }

DiskStamp StampFile(const std::string& path, const ByteRuns& bytes) {
    DiskStamp stamp = StatFile(path);
    RunHash hash;
    bytes([&hash](std::string_view run) {
        hash.Add(run);
        return true;
    });
    stamp.hash = hash.Value();
    return stamp;
}

bool ChangedOnDisk(const std::string& path, DiskStamp& known) {
    if (!known.exists) return false;
    const DiskStamp now = StatFile(path);
    if (!now.exists) return false;
    if (now.size == known.size && now.modified == known.modified) return false;
    // The file is hashed as it is read, not held: it may be a program of many megabytes.
    DiskStamp read = now;
    RunHash hash;
    long long size = 0;
    if (!ReadRuns(path, [&](std::string_view run) {
            hash.Add(run);
            size += static_cast<long long>(run.size());
            return true;
        }))
        return false;
    read.hash = hash.Value();
    read.size = size;
    if (read.hash != known.hash || read.size != known.size) return true;
    known = read;
    return false;
}

}  // namespace toledit
