#include "platform/process_alive.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {
// The state letter of /proc/<pid>/stat: the field after the name, which stands in brackets
// and may itself hold blanks and brackets. 0 when the file cannot be read.
char ProcessState(long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    std::FILE* file = std::fopen(path, "re");
    if (!file) return 0;
    char line[512];
    const size_t size = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[size] = '\0';
    const char* close = std::strrchr(line, ')');
    return close && close[1] == ' ' ? close[2] : 0;
}
}  // namespace

bool ProcessEnded(long pid) {
    if (pid <= 0 || pid > INT_MAX) return true;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    // 'Z' a zombie, 'X' dead while it is taken away.
    const char state = ProcessState(pid);
    return state == 'Z' || state == 'X';
}

}  // namespace platform
