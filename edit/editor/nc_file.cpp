#include "edit/editor/nc_file.h"

#include "platform/file_lookup.h"

namespace toledit {

bool ReadNcProgram(const std::string& path, std::string& bytes) {
    if (!platform::FileExists(path)) return false;
    return platform::ReadFileBytes(path, bytes);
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

}  // namespace toledit
