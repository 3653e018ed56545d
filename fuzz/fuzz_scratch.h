#pragma once
// A scratch folder for the fuzz targets, and the input written there as a file, because the
// readers under test open files by name. Its writes are never synced.
#include "platform/atomic_file.h"

#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <string>

namespace fuzz_scratch {

inline const std::string& ScratchFolder() {
    // Nothing written here has to outlive a crash of the target.
    static platform::ScopedSyncsSkipped noSyncs;
    static QTemporaryDir dir;
    static const std::string path = dir.path().toStdString() + "/";
    return path;
}

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The input as the file name in the scratch folder; returns its path.
inline std::string ScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchFolder() + name;
    WriteBytes(path, data, size);
    return path;
}

}  // namespace fuzz_scratch
