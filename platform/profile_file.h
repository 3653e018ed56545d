#pragma once
// Profile files (the suite settings file, machine setting files): "[Section]" lines open a
// section, "key=value" lines hold keys. Behaves the way every program of the suite expects:
// - section and key names compare case-insensitively and ignoring surrounding blanks;
// - a value is what follows the first "=", blanks trimmed, one pair of enclosing quotes
//   removed; "=" and "," inside it are plain characters;
// - a read returns at most ProfileValueLimit characters; a missing file, section or key
//   reads as the caller's default;
// - every read goes to the file, so a key written by one program is seen by the next read
//   of another;
// - a write keeps every other line (comments, unknown keys, their order, the line ends) and
//   replaces the file only when the new one is complete;
// - a write reads, changes and replaces the file under an advisory lock, so programs that
//   write at once lose none of each other's keys.
#include <string>
#include <utility>
#include <vector>

namespace platform {

inline constexpr size_t ProfileValueLimit = 255;

enum class ProfileWriteStatus {
    Ok,
    ValueTooLong,   // would read back different: refused, file unchanged
    BadText,        // a line break in a name or value, or an empty section name
    WriteFailed,    // read-only file, missing folder, disk full
};

class ProfileFile {
public:
    explicit ProfileFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // The value, cut to `limit` characters; `found` tells whether the key exists.
    std::string Read(const std::string& section, const std::string& key,
                     const std::string& fallback = "", size_t limit = ProfileValueLimit,
                     bool* found = nullptr) const;

    ProfileWriteStatus Write(const std::string& section, const std::string& key, const std::string& value);
    ProfileWriteStatus RemoveKey(const std::string& section, const std::string& key);
    ProfileWriteStatus RemoveSection(const std::string& section);

    // Every key of a section in file order, values as Read gives them.
    std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section) const;
    std::vector<std::string> SectionNames() const;
    bool Exists() const;
    // Why the last write, removal or section removal failed; "" after a success.
    const std::string& LastError() const { return lastError_; }

private:
    ProfileWriteStatus Finish(ProfileWriteStatus status);

    std::string path_;
    std::string lastError_;
};

}  // namespace platform
