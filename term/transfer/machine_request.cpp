/*
 * Finds machine requests in received text and turns the names in them into file paths.
 * RecognizeRequest cuts a request out of the caller's buffer, and SplitRequestPath supplies the
 * folder and extension that the download and upload functions join to its name. Those functions
 * check only the variant without leading zeros themselves, so the name passed in must already have
 * been accepted by RefuseName. No state is kept between calls: an unfinished request simply stays
 * in the buffer until more bytes arrive.
 */
#include "term/transfer/machine_request.h"

#include "platform/file_lookup.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolterm {

namespace {

// Cuts one request out of the buffer. With identifier "<" and start string ">", the buffer
// "ab<NC/12>cd" gives p = 2 and s = 8; the first erase leaves "NC/12>cd", n is 5, the name is
// reduced to "12" and "cd" remains.
std::string Match(std::string& buffer, const std::string& ident, const std::string& start, const RequestRules& rules,
                  bool& matched) {
    matched = false;
    // An empty string would be found at any position, so a request kind lacking either text is
    // switched off.
    if (ident.empty() || start.empty()) return {};
    size_t p = buffer.find(ident);
    if (p == std::string::npos) return {};
    size_t s = buffer.find(start, p + ident.size());
    // Nothing has been erased up to here, so a request split over several reads stays whole until
    // its start string arrives.
    if (s == std::string::npos) return {};
    buffer.erase(0, p + ident.size());
    size_t n = s - (p + ident.size());
    if (n == 0) return {};  // the identifier is consumed, but there is no name
    std::string name = buffer.substr(0, n);
    // Trailing control characters such as a CR go before translation; one character is always
    // left, even if it is a control character.
    if (rules.evaluateFile)
        while (name.size() > 1 && static_cast<unsigned char>(name.back()) < 32) name.pop_back();
    if (rules.nameTable)
        for (char& c : name) c = static_cast<char>((*rules.nameTable)[static_cast<unsigned char>(c)] & 0xFF);
    // This runs after translation, so a separator produced by the table is cut as well. A name
    // ending in a separator becomes empty but still counts as matched, and RefuseName then rejects
    // it.
    size_t cut = name.find_last_of("\\/:");
    if (cut != std::string::npos) name.erase(0, cut + 1);
    // The whole start string is consumed, so none of it is taken for the next request.
    buffer.erase(0, n + start.size());
    matched = true;
    return name;
}

// "0012" becomes "12", but "000" becomes empty, which callers must test before using the result.
std::string StripLeadingZeros(const std::string& name) {
    size_t i = name.find_first_not_of('0');
    return i == std::string::npos ? std::string() : name.substr(i);
}

std::string WithExtension(const std::string& name, const PathPattern& path) {
    return name.find('.') == std::string::npos ? name + path.extension : name;
}

std::string Numbered(const std::string& stem, int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return stem + buf;
}

}  // namespace

MachineRequest RecognizeRequest(std::string& buffer, const RequestRules& rules) {
    MachineRequest request;
    bool matched = false;
    // An upload announced before any download identifier is taken by itself: the program
    // after it may well hold that identifier ("%" starts many programs), and a download
    // search would consume the announcement together with everything else before it.
    size_t up = rules.uploadIdent.empty() ? std::string::npos : buffer.find(rules.uploadIdent);
    bool uploadComplete = up != std::string::npos && !rules.uploadStart.empty() &&
                          buffer.find(rules.uploadStart, up + rules.uploadIdent.size()) != std::string::npos;
    size_t down = rules.downloadIdent.empty() ? std::string::npos : buffer.find(rules.downloadIdent);
    // Positions decide only when the upload is complete; an announcement still lacking its start
    // string does not hold back a download.
    bool uploadFirst = uploadComplete && (down == std::string::npos || up < down);
    std::string name;
    if (!uploadFirst) {
        name = Match(buffer, rules.downloadIdent, rules.downloadStart, rules, matched);
        if (matched) request = {RequestKind::Download, name};
    }
    // Runs on what the download search left in the buffer, and replaces the download's result if
    // it matches.
    name = Match(buffer, rules.uploadIdent, rules.uploadStart, rules, matched);
    if (matched) request = {RequestKind::Upload, name};
    return request;
}

std::string RefuseName(const std::string& name) {
    if (name.empty()) return "empty name";
    if (name == "." || name == "..") return "not a file name";
    for (char c : name) {
        // Compared as unsigned, so bytes from 128 up are not mistaken for control characters.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return "control character in the name";
        if (c == '*' || c == '?') return "wildcard in the name";
        if (c == '/' || c == '\\' || c == ':') return "folder in the name";
    }
    return {};
}

namespace {
// "C:", "C:\NC" and "\\server\share" name places on another system.
bool ForeignFolder(const std::string& folder) {
    if (folder.size() >= 2 && folder[1] == ':' && std::isalpha(static_cast<unsigned char>(folder[0]))) return true;
    return folder.size() >= 2 && (folder[0] == '\\' || folder[0] == '/') && (folder[1] == '\\' || folder[1] == '/');
}
}  // namespace

SettingPath ResolveSettingPath(const std::string& value, const std::string& programFolder) {
    SettingPath path;
    const std::string home = platform::WithTrailingSeparator(programFolder);
    size_t cut = value.find_last_of("\\/");
    path.pattern = cut == std::string::npos ? value : value.substr(cut + 1);
    std::string folder = cut == std::string::npos ? std::string() : value.substr(0, cut + 1);
    path.folder = home;
    if (folder.empty()) return path;
    if (ForeignFolder(folder)) {
        path.refused = "Path [" + folder + "] is a Windows drive path and is not used here: name a folder of the "
                       "installation folder";
        return path;
    }
    path.named = true;
    std::string local = platform::NormalizeSeparators(folder);
    // The folder cannot be empty here because of the early return above, so front() is valid.
    if (local.front() != '/') local = home + local;
    path.folder = platform::WithTrailingSeparator(platform::ResolvePath(local));
    return path;
}

PathPattern SplitRequestPath(const std::string& value, const std::string& programFolder) {
    PathPattern path;
    SettingPath resolved = ResolveSettingPath(value, programFolder);
    path.folder = resolved.folder;
    path.refused = resolved.refused;
    std::string pattern = resolved.pattern;
    // Drops the leading "*": "*.NC" gives ".NC". A pattern ending in "*" is left whole, so the
    // wildcard test below finds it and the extension stays empty.
    if (!pattern.empty() && pattern.back() != '*') pattern.erase(0, 1);
    // A pattern like "*.*" would turn a machine's name into a wildcard search: such a name
    // is used as it is.
    if (pattern.find_first_of("*?") == std::string::npos) path.extension = pattern;
    return path;
}

namespace {
// A regular file reached without a symbolic link as its last step.
bool PlainFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// With extension ".NC", the name "0012" is looked up as "0012.NC" first and, with evaluateFile, as
// "12.NC" second.
std::optional<std::string> FindDownload(const PathPattern& path, const std::string& name, bool evaluateFile) {
    std::string first = platform::ResolvePath(path.folder + WithExtension(name, path));
    if (PlainFile(first)) return first;
    if (evaluateFile) {
        std::string bare = StripLeadingZeros(name);
        // Stripping can turn an accepted name into a refused one: "0.." becomes "..".
        if (!bare.empty() && RefuseName(bare).empty()) {
            std::string second = platform::ResolvePath(path.folder + WithExtension(bare, path));
            if (PlainFile(second)) return second;
        }
    }
    return std::nullopt;
}

std::string WhyNoDownload(const PathPattern& path, const std::string& name) {
    const std::string file = WithExtension(name, path);
    struct stat st {};
    if (::lstat(platform::ResolvePath(path.folder + file).c_str(), &st) != 0)
        return "no program " + file + " in " + path.folder;
    if (S_ISLNK(st.st_mode)) return file + " is a symbolic link";
    return file + " is not a regular file";
}

// If "0012.NC" is taken, the result is "0012.001". If only "12.NC" exists and evaluateFile is set,
// numbering follows that file instead and gives "12.001".
std::optional<std::string> UploadTarget(const PathPattern& path, const std::string& name, bool evaluateFile) {
    std::string file = WithExtension(name, path);
    std::string full = path.folder + file;
    // Anything of that name counts, a dangling link too: the upload never goes through it.
    bool exists = EntryExists(full);
    if (!exists && evaluateFile) {
        std::string bare = StripLeadingZeros(name);
        if (!bare.empty() && RefuseName(bare).empty()) {
            std::string other = path.folder + WithExtension(bare, path);
            if (EntryExists(other)) {
                file = WithExtension(bare, path);
                exists = true;
            }
        }
    }
    if (!exists) return full;
    size_t dot = file.find('.');
    // The number replaces everything after the first dot; a name without a dot gets one, so "12"
    // also leads to "12.001".
    std::string stem = dot == std::string::npos ? file + "." : file.substr(0, dot + 1);
    for (int n = 1; n <= 999; ++n) {
        std::string candidate = path.folder + Numbered(stem, n);
        if (!EntryExists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> FallbackUploadTarget(const std::string& folder) {
    for (int n = 1; n <= 999; ++n) {
        std::string candidate = folder + Numbered("UPLOAD.", n);
        if (!EntryExists(candidate)) return candidate;
    }
    return std::nullopt;
}

bool EntryExists(const std::string& path) {
    // Any lstat failure counts as absent here, whereas RegularOrFree accepts only ENOENT as free.
    struct stat st {};
    return ::lstat(platform::ResolvePath(path).c_str(), &st) == 0;
}

bool RegularOrFree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

std::FILE* OpenRequestedFile(const std::string& path, RequestOpen how) {
    int flags = O_NOFOLLOW | O_CLOEXEC;
    switch (how) {
    // O_EXCL makes the existence check and the creation one step, so a file that appeared after
    // UploadTarget looked is not overwritten.
    case RequestOpen::Create: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
    case RequestOpen::Truncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case RequestOpen::Read: flags |= O_RDONLY; break;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // will be used, whatever happens to the name meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, which could itself change errno.
        errno = EINVAL;
        return nullptr;
    }
    // In fdopen "wb" does not empty the file; truncation comes from O_TRUNC alone. On success the
    // stream owns the descriptor, and fclose releases both.
    std::FILE* file = ::fdopen(fd, how == RequestOpen::Read ? "rb" : "wb");
    if (!file) ::close(fd);
    return file;
}

}  // namespace tolterm
