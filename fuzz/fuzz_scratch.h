#pragma once
// A scratch folder for the fuzz targets, and the input written there as a file, because the
// readers under test open files by name. Its writes are never synced.
#include "platform/atomic_file.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fuzz_scratch {

inline const std::string& ScratchFolder() {
    // Nothing written here has to outlive a crash of the target.
    static platform::ScopedSyncsSkipped noSyncs;
    static QTemporaryDir dir;
    static const std::string path = dir.path().toStdString() + "/";
    return path;
}

// Plain calls: a stream would take and give back its buffers and locale on every input.
inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) break;
        data += n;
        size -= static_cast<size_t>(n);
    }
    ::close(fd);
}

// The input as the file name in the scratch folder; returns its path.
inline std::string ScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchFolder() + name;
    WriteBytes(path, data, size);
    return path;
}

}  // namespace fuzz_scratch
