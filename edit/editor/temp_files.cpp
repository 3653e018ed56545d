/*
 * Marks what a run leaves on disk with its process id, so that a later run can tell leftovers from
 * things in use. OwnTempFolder and SaveNote create their item, enter it in a shared set and take
 * it out again when destroyed. RemoveDeadTempFolders and ClearKilledSaves list a folder, read the
 * id from each name and ask RunGone before they remove anything. The set, guarded by ownMutex,
 * settles the case where an old item carries this run's id.
 */
#include "edit/editor/temp_files.h"

#include "platform/atomic_file.h"
#include "platform/process_alive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace toledit {
namespace {
namespace fs = std::filesystem;

const std::string kFolderPrefix = "toledit-";
const std::string kNotePrefix = "toledit-save-";
const std::string kNoteSuffix = ".note";

// What this run holds now: a folder or note of its own id that it did not make is one that
// an earlier run of the same id left.
std::mutex ownMutex;
// Hands out a reference to the shared set, so the caller must hold ownMutex for as long as it uses
// it.
std::set<std::string>& Own() {
    static std::set<std::string> own;
    return own;
}
// One spelling per path: "a//b" as a folder listing gives it, "a/b".
std::string Key(const std::string& path) { return fs::path(path).lexically_normal().string(); }
bool IsOwn(const std::string& path) {
    std::lock_guard<std::mutex> lock(ownMutex);
    return Own().count(Key(path)) != 0;
}
void SetOwn(const std::string& path, bool own) {
    std::lock_guard<std::mutex> lock(ownMutex);
    if (own) Own().insert(Key(path));
    else Own().erase(Key(path));
}

// The id after prefix in name, up to the next "-"; -1 when there is none.
long IdAfter(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return -1;
    size_t end = prefix.size();
    while (end < name.size() && end - prefix.size() < 10 && name[end] >= '0' && name[end] <= '9') ++end;
    // "toledit-41-abc" gives 41. A note's name tested with the folder prefix gives -1, as "s" is
    // no digit, and so does an id of more than ten digits.
    if (end == prefix.size() || end >= name.size() || name[end] != '-') return -1;
    return std::strtol(name.substr(prefix.size(), end - prefix.size()).c_str(), nullptr, 10);
}

// An id that is missing (-1) or too large for a process id counts as not gone, so items with
// foreign names are left alone.
bool RunGone(long pid, const std::string& path) {
    if (pid <= 0 || pid > INT_MAX) return false;
    // This process is plainly alive, so asking the system about its id would keep an earlier run's
    // leftovers for good; the set decides instead.
    if (pid == ::getpid()) return !IsOwn(path);
    return platform::ProcessEnded(pid);
}

// Notes need absolute paths because the run that reads them may have another working directory. An
// empty folder means the current one.
std::string Absolute(const std::string& folder) {
    std::error_code ec;
    const fs::path path = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    return ec ? folder : path.lexically_normal().string();
}
}  // namespace

OwnTempFolder::OwnTempFolder(const std::string& base) {
    std::string pattern = base + "/" + kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp makes it for the user alone; the mode is set again in case the system's differs.
    if (::mkdtemp(pattern.data()) == nullptr) return;
    ::chmod(pattern.c_str(), S_IRWXU);
    // mkdtemp has replaced the X's in place, so pattern now holds the real name. After a failure
    // path_ stays empty and the destructor does nothing.
    path_ = pattern;
    SetOwn(path_, true);
}

OwnTempFolder::~OwnTempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    SetOwn(path_, false);
}

std::vector<std::string> RemoveDeadTempFolders(const std::string& base) {
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string path = it->path().string();
        struct stat info {};
        // lstat looks at a link itself, not its target, so a link is no directory here and is
        // skipped.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
        if (!RunGone(IdAfter(name, kFolderPrefix), path)) continue;
        // A separate error code keeps one failed removal from ending the loop, which stops once ec
        // is set.
        std::error_code gone;
        fs::remove_all(path, gone);
        if (!gone) removed.push_back(name);
    }
    return removed;
}

SaveNote::SaveNote(const std::string& noteFolder, const std::vector<std::string>& folders) {
    if (noteFolder.empty()) return;
    static std::mutex counterMutex;
    static int counter = 0;
    int n;
    {
        std::lock_guard<std::mutex> lock(counterMutex);
        // The number gives each save of this process its own note, even when several run at once.
        n = ++counter;
    }
    const std::string path =
        noteFolder + "/" + kNotePrefix + std::to_string(::getpid()) + "-" + std::to_string(n) + kNoteSuffix;
    std::error_code made;
    fs::create_directories(noteFolder, made);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& folder : folders) out << Absolute(folder) << '\n';
    // Buffered text may fail only when written out, so the flush must come before the test of the
    // stream.
    out.flush();
    if (!out) {
        std::error_code ec;
        fs::remove(path, ec);
        return;
    }
    note_ = path;
    SetOwn(note_, true);
}

SaveNote::~SaveNote() {
    if (note_.empty()) return;
    ::unlink(note_.c_str());
    SetOwn(note_, false);
}

std::vector<std::string> ClearKilledSaves(const std::string& noteFolder) {
    std::vector<std::string> cleared;
    if (noteFolder.empty()) return cleared;
    std::error_code ec;
    for (fs::directory_iterator it(noteFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string path = it->path().string();
        if (name.size() <= kNoteSuffix.size() ||
            name.compare(name.size() - kNoteSuffix.size(), kNoteSuffix.size(), kNoteSuffix) != 0)
            continue;
        if (!RunGone(IdAfter(name, kNotePrefix), path)) continue;
        std::ifstream in(path, std::ios::binary);
        for (std::string folder; std::getline(in, folder);) {
            if (folder.empty()) continue;
            platform::RemoveStaleTemporaries(folder);
            cleared.push_back(folder);
        }
        // The note goes last: if this run is killed while clearing, the note is still there for
        // the next start.
        in.close();
        ::unlink(path.c_str());
    }
    return cleared;
}

}  // namespace toledit
