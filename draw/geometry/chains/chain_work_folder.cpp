#include "draw/geometry/chains/chain_work_folder.h"

#include "platform/file_lookup.h"
#include "platform/process_alive.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace draw {

namespace {

constexpr const char* ChainFolderPrefix = "Chains-";

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    std::string host = name;
    // The name becomes part of a file name: nothing in it may separate folders.
    for (char& c : host) {
        if (c == '/' || c == '\\') c = '_';
    }
    return host;
}

// The process id of a chain folder of this host, or 0 for any other name.
long FolderProcess(const std::string& name, const std::string& host) {
    const std::string prefix = std::string(ChainFolderPrefix) + host + "-";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) return 0;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return 0;
    return std::strtol(digits.c_str(), nullptr, 10);
}

void RemoveEndedFolders(const std::filesystem::path& work, const std::string& host, long pid) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(work, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error)) continue;
        const long owner = FolderProcess(it->path().filename().string(), host);
        if (owner == 0 || owner == pid || !platform::ProcessEnded(owner)) continue;
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

}  // namespace

std::string ChainFolderName(const std::string& host, long pid) {
    return std::string(ChainFolderPrefix) + host + "-" + std::to_string(pid);
}

std::string ClaimChainFolder(const std::string& workFolder, long pid) {
    const std::string host = HostName();
    const std::filesystem::path work(workFolder);
    RemoveEndedFolders(work, host, pid);
    const std::string folder = platform::WithTrailingSeparator(workFolder + ChainFolderName(host, pid));
    std::error_code error;
    // A folder of this id is left by an ended copy that had the same id: its chains are not ours.
    std::filesystem::remove_all(folder, error);
    error.clear();
    std::filesystem::create_directory(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) return folder;
    return workFolder;
}

void ReleaseChainFolder(const std::string& workFolder, const std::string& chainFolder) {
    if (chainFolder.empty() || chainFolder == workFolder) return;
    std::error_code error;
    std::filesystem::remove_all(chainFolder, error);
}

}  // namespace draw
