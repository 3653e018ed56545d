#include "platform/testing/temp_folder.h"

#include <fstream>
#include <sstream>

namespace platform::testing {

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream f(File(name), std::ios::binary);
    f << bytes;
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream f(File(name), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace platform::testing
