#pragma once
// A failure for the suite's writers while it lives: with failAfter >= 0 every write fails
// with error (ENOSPC for a full disk, EFBIG for a file-size limit) once that many bytes are
// written; with failAfter < 0 the folder is read-only. The folder is writable again after.
#include "platform/atomic_file.h"

#include <memory>
#include <string>
#include <sys/stat.h>

namespace platform::testing {

class WriteFault {
public:
    WriteFault(const std::string& folder, long long failAfter, int error) : folder_(folder) {
        if (failAfter >= 0) {
            fault_ = std::make_unique<ScopedWriteFailure>(failAfter, error);
        } else {
            ::chmod(folder_.c_str(), 0555);
        }
    }
    ~WriteFault() {
        if (!fault_) ::chmod(folder_.c_str(), 0700);
    }
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

private:
    std::string folder_;
    std::unique_ptr<ScopedWriteFailure> fault_;
};

}  // namespace platform::testing
