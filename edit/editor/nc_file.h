#pragma once
// NC programs on disk: read whole as bytes, written whole as bytes, the previous file kept as
// ".BAK". Nothing is converted either way, so an unedited program is written back identical.
#include <string>

namespace toledit {

// The file's bytes; false (bytes untouched) for a missing file, a folder or one that cannot
// be read.
bool ReadNcProgram(const std::string& path, std::string& bytes);

// The path with everything from the first "." of its file name on replaced by ".BAK" (a name
// without "." gets ".BAK" appended). Dots in folder names do not count.
std::string BackupPath(const std::string& path);

// Writes bytes as the whole file at path. An existing file is first copied to its backup
// name, replacing an older backup; then the new file replaces it only when complete. On
// failure error holds the system's reason, and the file at path is as it was.
bool WriteNcProgram(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace toledit
