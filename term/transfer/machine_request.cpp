#include "term/transfer/machine_request.h"

#include "platform/file_lookup.h"

#include <cstdio>

namespace tolterm {

namespace {

std::string Match(std::string& buffer, const std::string& ident, const std::string& start, const RequestRules& rules,
                  bool& matched) {
    matched = false;
    if (ident.empty() || start.empty()) return {};
    size_t p = buffer.find(ident);
    if (p == std::string::npos) return {};
    size_t s = buffer.find(start, p + ident.size());
    if (s == std::string::npos) return {};
    buffer.erase(0, p + ident.size());
    size_t n = s - (p + ident.size());
    if (n == 0) return {};  // the identifier is consumed, but there is no name
    std::string name = buffer.substr(0, n);
    if (rules.evaluateFile)
        while (name.size() > 1 && static_cast<unsigned char>(name.back()) < 32) name.pop_back();
    if (rules.nameTable)
        for (char& c : name) c = static_cast<char>((*rules.nameTable)[static_cast<unsigned char>(c)] & 0xFF);
    size_t cut = name.find_last_of("\\/:");
    if (cut != std::string::npos) name.erase(0, cut + 1);
    // The whole start string is consumed, so none of it is taken for the next request.
    buffer.erase(0, n + start.size());
    matched = true;
    return name;
}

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
    std::string name = Match(buffer, rules.downloadIdent, rules.downloadStart, rules, matched);
    if (matched) request = {RequestKind::Download, name};
    name = Match(buffer, rules.uploadIdent, rules.uploadStart, rules, matched);
    if (matched) request = {RequestKind::Upload, name};
    return request;
}

std::string RefuseName(const std::string& name) {
    if (name.empty()) return "empty name";
    if (name == "." || name == "..") return "not a file name";
    if (name.size() > MaxRequestedName) return "name too long";
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) return "control character in the name";
        if (c == '*' || c == '?') return "wildcard in the name";
        if (c == '/' || c == '\\' || c == ':') return "folder in the name";
    }
    return {};
}

PathPattern SplitRequestPath(const std::string& value, const std::string& programFolder) {
    PathPattern path;
    size_t cut = value.find_last_of("\\/");
    std::string pattern = cut == std::string::npos ? value : value.substr(cut + 1);
    path.folder = cut == std::string::npos ? platform::WithTrailingSeparator(programFolder) : value.substr(0, cut + 1);
    if (!pattern.empty() && pattern.back() != '*') pattern.erase(0, 1);
    // A pattern like "*.*" would turn a machine's name into a wildcard search: such a name
    // is used as it is.
    if (pattern.find_first_of("*?") == std::string::npos) path.extension = pattern;
    return path;
}

std::optional<std::string> FindDownload(const PathPattern& path, const std::string& name, bool evaluateFile) {
    std::string first = path.folder + WithExtension(name, path);
    if (platform::FileExists(first)) return platform::ResolvePath(first);
    if (evaluateFile) {
        std::string bare = StripLeadingZeros(name);
        if (!bare.empty() && RefuseName(bare).empty()) {
            std::string second = path.folder + WithExtension(bare, path);
            if (platform::FileExists(second)) return platform::ResolvePath(second);
        }
    }
    return std::nullopt;
}

std::optional<std::string> UploadTarget(const PathPattern& path, const std::string& name, bool evaluateFile) {
    std::string file = WithExtension(name, path);
    std::string full = path.folder + file;
    bool exists = platform::FileExists(full);
    if (!exists && evaluateFile) {
        std::string bare = StripLeadingZeros(name);
        if (!bare.empty() && RefuseName(bare).empty()) {
            std::string other = path.folder + WithExtension(bare, path);
            if (platform::FileExists(other)) {
                file = WithExtension(bare, path);
                exists = true;
            }
        }
    }
    if (!exists) return full;
    size_t dot = file.find('.');
    std::string stem = dot == std::string::npos ? file + "." : file.substr(0, dot + 1);
    for (int n = 1; n <= 999; ++n) {
        std::string candidate = path.folder + Numbered(stem, n);
        if (!platform::FileExists(candidate) && !platform::FolderExists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> FallbackUploadTarget(const std::string& folder) {
    for (int n = 1; n <= 999; ++n) {
        std::string candidate = folder + Numbered("UPLOAD.", n);
        if (!platform::FileExists(candidate) && !platform::FolderExists(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace tolterm
