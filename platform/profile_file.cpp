#include "platform/profile_file.h"

#include "platform/file_lookup.h"
#include "platform/text_lines.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

std::string TrimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

using Line = TextLine;

// "[name]" gives name; other lines give false.
bool SectionOf(const std::string& line, std::string& name) {
    std::string t = TrimBlanks(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = TrimBlanks(t.substr(1, close - 1));
    return true;
}

bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    std::string t = TrimBlanks(line);
    if (t.empty() || t[0] == ';') return false;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = TrimBlanks(line.substr(0, eq));
    std::string v = TrimBlanks(line.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    value = v;
    return !key.empty();
}

// The line end of the file's first whole line. A last line cut after its CR does not count:
// a CR alone does not end a line for the reader.
std::string DominantLineEnd(const std::vector<Line>& lines) {
    for (const auto& l : lines)
        if (!l.end.empty() && l.end.back() == '\n') return l.end;
    return "\r\n";
}

// A line that a new line follows needs a whole line end first; a lone CR would glue the new
// line onto it.
void EndLine(Line& line, const std::string& eol) {
    if (line.end.empty() || line.end.back() != '\n') line.end = eol;
}

std::string Join(const std::vector<Line>& lines) {
    std::string out;
    for (const auto& l : lines) out += l.text + l.end;
    return out;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

bool ProfileFile::Exists() const { return FileExists(path_); }

namespace {
// Calls visit(key, value) for each key of the named section, in file order, until it
// returns false. False when the file cannot be read.
template <class Visit>
bool ForEachKey(const std::string& path, const std::string& section, Visit visit) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    const std::string want = TrimBlanks(section);
    bool inSection = false;
    for (const auto& line : SplitTextLines(bytes)) {
        std::string name, k, v;
        if (SectionOf(line.text, name)) {
            inSection = SameName(name, want);
        } else if (inSection && KeyOf(line.text, k, v) && !visit(k, v)) {
            break;
        }
    }
    return true;
}
}  // namespace

std::string ProfileFile::Read(const std::string& section, const std::string& key, const std::string& fallback,
                              size_t limit, bool* found) const {
    if (found) *found = false;
    const std::string wantKey = TrimBlanks(key);
    std::string result = fallback;
    ForEachKey(path_, section, [&](const std::string& k, const std::string& v) {
        if (!SameName(k, wantKey)) return true;
        if (found) *found = true;
        result = v;
        return false;
    });
    return result.size() > limit ? result.substr(0, limit) : result;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::ReadSection(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> out;
    ForEachKey(path_, section, [&](const std::string& k, const std::string& v) {
        out.emplace_back(k, v.size() > ProfileValueLimit ? v.substr(0, ProfileValueLimit) : v);
        return true;
    });
    return out;
}

std::vector<std::string> ProfileFile::SectionNames() const {
    std::vector<std::string> out;
    std::string bytes;
    if (!ReadFileBytes(path_, bytes)) return out;
    for (const auto& line : SplitTextLines(bytes)) {
        std::string name;
        if (SectionOf(line.text, name)) out.push_back(name);
    }
    return out;
}

namespace {

enum class Op { Set, RemoveKey, RemoveSection };

// An advisory lock on "<file>.lock" beside the profile file, held from the read to the
// rename. The file itself cannot carry the lock: each write replaces it with a new one.
// When no lock file can be made (a read-only folder) the edit goes on unlocked, and its
// write reports the folder's error.
class ProfileLock {
public:
    explicit ProfileLock(const std::string& path) {
        const std::string lockPath = ResolvePath(path) + ".lock";
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~ProfileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    int fd_ = -1;
};

ProfileWriteStatus Edit(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value, Op op, std::string& error) {
    const std::string wantSection = TrimBlanks(section), wantKey = TrimBlanks(key);
    if (wantSection.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        (op != Op::RemoveSection && wantKey.empty()))
        return ProfileWriteStatus::BadText;
    if (op == Op::Set && TrimBlanks(value).size() > ProfileValueLimit) return ProfileWriteStatus::ValueTooLong;

    // Read, change and replace under the lock, so a key another program writes meanwhile is
    // not lost with the old content.
    ProfileLock lock(path);
    std::string bytes;
    const bool existed = ReadFileBytes(path, bytes);
    if (!existed && op != Op::Set) return ProfileWriteStatus::Ok;  // nothing to remove
    std::vector<Line> lines = SplitTextLines(bytes);
    const std::string eol = DominantLineEnd(lines);

    // Locate the section: its header line and the line after its last key.
    long header = -1, lastContent = -1;
    long keyLine = -1;
    long sectionEnd = -1;  // first line of the next section
    for (long i = 0; i < static_cast<long>(lines.size()); ++i) {
        std::string name, k, v;
        if (SectionOf(lines[i].text, name)) {
            if (header >= 0 && sectionEnd < 0) sectionEnd = i;
            if (header < 0 && SameName(name, wantSection)) { header = i; lastContent = i; }
            continue;
        }
        if (header >= 0 && sectionEnd < 0) {
            if (!TrimBlanks(lines[i].text).empty()) lastContent = i;
            if (keyLine < 0 && KeyOf(lines[i].text, k, v) && SameName(k, wantKey)) keyLine = i;
        }
    }
    if (header >= 0 && sectionEnd < 0) sectionEnd = static_cast<long>(lines.size());

    switch (op) {
    case Op::RemoveSection:
        if (header < 0) return ProfileWriteStatus::Ok;
        lines.erase(lines.begin() + header, lines.begin() + sectionEnd);
        break;
    case Op::RemoveKey:
        if (keyLine < 0) return ProfileWriteStatus::Ok;
        lines.erase(lines.begin() + keyLine);
        break;
    case Op::Set: {
        Line entry{wantKey + "=" + value, eol};
        if (keyLine >= 0) {
            // Keep the key's own spelling; only the value changes.
            size_t eq = lines[keyLine].text.find('=');
            lines[keyLine].text = lines[keyLine].text.substr(0, eq) + "=" + value;
        } else if (header >= 0) {
            EndLine(lines[lastContent], eol);
            lines.insert(lines.begin() + lastContent + 1, entry);
        } else {
            if (!lines.empty()) EndLine(lines.back(), eol);
            lines.push_back({"[" + wantSection + "]", eol});
            lines.push_back(entry);
        }
        break;
    }
    }
    return WriteFileAtomically(path, Join(lines), &error) ? ProfileWriteStatus::Ok : ProfileWriteStatus::WriteFailed;
}

}  // namespace

ProfileWriteStatus ProfileFile::Write(const std::string& section, const std::string& key, const std::string& value) {
    return Finish(Edit(path_, section, key, value, Op::Set, lastError_));
}
ProfileWriteStatus ProfileFile::RemoveKey(const std::string& section, const std::string& key) {
    return Finish(Edit(path_, section, key, "", Op::RemoveKey, lastError_));
}
ProfileWriteStatus ProfileFile::RemoveSection(const std::string& section) {
    return Finish(Edit(path_, section, "", "", Op::RemoveSection, lastError_));
}

ProfileWriteStatus ProfileFile::Finish(ProfileWriteStatus status) {
    switch (status) {
    case ProfileWriteStatus::Ok: lastError_.clear(); break;
    case ProfileWriteStatus::ValueTooLong: lastError_ = "the value is longer than 255 characters"; break;
    case ProfileWriteStatus::BadText: lastError_ = "a name or value holds a line break"; break;
    case ProfileWriteStatus::WriteFailed: break;  // the system's text is already there
    }
    return status;
}

}  // namespace platform
