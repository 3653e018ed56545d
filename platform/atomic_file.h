#pragma once
// The one way the suite replaces a file. The new content goes to a temporary file in the
// target's folder; every write to it is checked (nothing is left to a library buffer that
// might fail unseen on a full disk), the file is synced, and only then renamed over the
// target. On any failure the temporary file is removed, the old file stays byte-identical,
// and Error() holds the system's text ("No space left on device").
//
// Temporary files are named "<target name>.<program>~<pid>.tmp", so that the program that
// made them can find and remove the ones a killed run left behind (RemoveStaleTemporaries).
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Synced: the content is on the disk before it replaces the old file. Scratch: files that a
// session remakes whenever needed (thousands in one command) skip the sync; their writes are
// still checked and the rename still waits for a complete file.
enum class FileDurability { Synced, Scratch };

// AnyCase: an existing file whose name differs only in case is the one replaced, which costs
// a read of the folder when the name is new. AsGiven: the caller has looked for the other
// spellings already (thousands of new files in one folder would make that read quadratic).
enum class PathSpelling { AnyCase, AsGiven };

// Gathered: writes are collected and go to the temporary in large steps. Through: every
// write goes to the temporary at once, so a program that is killed leaves on disk what it
// was given; such a temporary ends in ".part" (not ".tmp"), is never taken for a scratch
// file to be removed, and the next start of the program recovers it (RecoverPartialFiles).
enum class WriteMode { Gathered, Through };

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Starts a new content for path. Fails at once when path is a folder, a read-only file or
    // in a folder where no file can be made.
    bool Open(const std::string& path, PathSpelling spelling = PathSpelling::AnyCase,
              WriteMode mode = WriteMode::Gathered);
    bool IsOpen() const { return fd_ >= 0; }
    // False once any write has failed; later writes are refused, so a short file can never
    // be committed.
    bool Write(const char* data, size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    bool Put(char c) { return Write(&c, 1); }
    // Through mode: after a failed write, tries again from the first byte that did not reach
    // the file (nothing is written twice). True once everything given is in the file.
    bool Resume();
    // Through mode: gives up what a failed write could not place; a Commit then keeps what
    // reached the file.
    void DropUnwritten();
    // Bytes given to the writer that are in the file now.
    long long Written() const { return written_; }
    // Flushes, syncs and renames over the target. False (target unchanged) after any failure;
    // the temporary is removed then, except in Through mode, where it stays on disk as it is
    // for KeepPart (or is removed by Abandon, or when the writer goes).
    bool Commit(FileDurability durability = FileDurability::Synced);
    // Through mode: ends the write, keeping what reached the file under the name the next
    // start would give it ("O1234.recovered.NC" beside "O1234.NC"), also after a failed
    // Commit. The path it is kept at: the temporary's own when the rename fails, empty when
    // nothing had reached the file (the empty temporary is removed).
    std::string KeepPart();
    // Drops the new content; the target stays as it was.
    void Abandon();
    // The content goes to path at Commit instead of the file Open named, which stays as it
    // was: a partial result kept beside the file it was meant to replace. path is in the
    // same folder, so the rename stays on one file system.
    void Retarget(const std::string& path);

    const std::string& Error() const { return error_; }
    int ErrorNumber() const { return errno_; }
    const std::string& TargetPath() const { return target_; }
    const std::string& TemporaryPath() const { return temp_; }

private:
    bool Fail(int error);
    bool Flush();

    int fd_ = -1;
    std::string target_, temp_, buffer_;
    WriteMode mode_ = WriteMode::Gathered;
    long long written_ = 0;
    std::string error_;
    int errno_ = 0;
};

// Writes bytes through an AtomicFileWriter in one go.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                         FileDurability durability = FileDurability::Synced,
                         PathSpelling spelling = PathSpelling::AnyCase);

// The system's text for an error number.
std::string SystemErrorText(int error);

// The program name that temporary files of this process carry ("toldraw", "tolpost").
std::string TemporaryOwner();

// Removes temporary files of this program's naming in folder whose process is gone.
// Returns the names removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder);

// Removes files of the given "*"/"?" pattern whose name carries, after `pidMark`, the id of a
// process that no longer runs (or this process's own id, which no live run can be using
// yet at start). For fixed-name temporaries such as "POST-S-<pid>-<n>.$$$".
std::vector<std::string> RemoveStaleProcessFiles(const std::string& folder, const std::string& pattern,
                                                 const std::string& pidMark);

// A temporary that a killed program left in Through mode, kept under a name that says so.
struct RecoveredFile {
    std::string path;    // where it is now: "O1234.recovered.NC" beside "O1234.NC"
    std::string target;  // the file it was to replace
    long long size = 0;
};
// Looks in folder for Through-mode temporaries of this program whose process is gone: an
// empty one is removed, any other is renamed to the first free "<stem>.recovered<ext>"
// ("<stem>.recovered-2<ext>", ...) so that the file dialogs of its kind show it.
std::vector<RecoveredFile> RecoverPartialFiles(const std::string& folder);

// An advisory lock on "<path>.lock", held while it lives: a read, change and replace of a file
// that several programs write goes under it. The file itself cannot carry the lock, as each
// write replaces it. When no lock file can be made (a read-only folder) nothing is locked,
// and the write that follows reports the folder's error.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// Test seam: while one lives, the low-level writes of every AtomicFileWriter in this process
// accept `afterBytes` bytes in all and then fail with `error` (ENOSPC for a full disk, EFBIG
// for a file-size limit).
class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(long long afterBytes, int error);
    ~ScopedWriteFailure();
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;
};

// Test seam: how many file contents the writers of this process have synced so far. A sync
// can take seconds on a loaded disk, so tests hold writers to the syncs they need.
long long FileSyncCount();

// Fuzz seam: while one lives, the writers of this process leave out the syncs; the checked
// writes and the rename after a complete file stay. A fuzz target makes thousands of writes a
// second that no crash has to survive, and a sync can take longer than the whole input.
class ScopedSyncsSkipped {
public:
    ScopedSyncsSkipped();
    ~ScopedSyncsSkipped();
    ScopedSyncsSkipped(const ScopedSyncsSkipped&) = delete;
    ScopedSyncsSkipped& operator=(const ScopedSyncsSkipped&) = delete;
};

}  // namespace platform
