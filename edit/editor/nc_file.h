#pragma once
// NC programs on disk: read whole as bytes, written whole as bytes, the previous file kept as
// ".BAK". Nothing is converted either way, so an unedited program is written back identical.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace toledit {

// The file's bytes; false (bytes untouched) for a missing file, a folder or one that cannot
// be read.
bool ReadNcProgram(const std::string& path, std::string& bytes);

// The path with everything from the first "." of its file name on replaced by ".BAK" (a name
// without "." gets ".BAK" appended). Dots in folder names do not count.
std::string BackupPath(const std::string& path);

// A program's bytes handed over in runs, in order (a document's pieces): each run goes to
// visit, which returns false to stop. No run need hold the whole program.
using ByteRuns = std::function<void(const std::function<bool(std::string_view)>& visit)>;
ByteRuns RunsOf(const std::string& bytes);

// Writes bytes as the whole file at path. An existing file is first copied to its backup
// name, replacing an older backup; then the new file replaces it only when complete. On
// failure error holds the system's reason, and the file at path is as it was.
bool WriteNcProgram(const std::string& path, const std::string& bytes, std::string* error);
bool WriteNcProgram(const std::string& path, const ByteRuns& bytes, std::string* error);

// A program's file as this editor last read or wrote it. Several copies of the editor may
// have one file open: before one of them writes over a file that another copy (or any
// program) changed since, the user is asked.
struct DiskStamp {
    bool exists = false;
    long long size = 0;
    long long modified = 0;  // nanoseconds of the last write
    uint64_t hash = 0;       // of the bytes
};

// The stamp of the file at path, which holds bytes (as just read or written).
DiskStamp StampFile(const std::string& path, const std::string& bytes);
DiskStamp StampFile(const std::string& path, const ByteRuns& bytes);

// Whether the file at path differs from the known stamp. A file whose time moved but whose
// bytes are still the same is no change; known then takes the new time, so the file is read
// once per change, not once per question. A file that is gone is no change either: writing
// it again loses nothing.
bool ChangedOnDisk(const std::string& path, DiskStamp& known);

// Size and time of the file now, without reading it (hash 0).
DiskStamp StatFile(const std::string& path);

}  // namespace toledit
