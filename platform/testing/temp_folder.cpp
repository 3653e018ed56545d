/*
 * Reads and writes whole files as raw bytes, both in the temporary folder and among a test's data
 * files.
 */
#include "platform/testing/temp_folder.h"

#include "platform/file_lookup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace platform::testing {

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream f(File(name), std::ios::binary);
    f << bytes;
}

// A missing file reads as "", the same as an empty one.
std::string TempFolder::Read(const std::string& name) const {
    std::ifstream f(File(name), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string ReadTestData(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(path, bytes)) << path;
    return bytes;
}

}  // namespace platform::testing
