#pragma once
// The requests by which a machine asks for a program (download) or announces one (upload):
// identifier, file name, start string. Names from the line are checked before any file is
// touched: only a plain file name inside the configured folder is ever used.
#include "term/transfer/transfer_settings.h"

#include <cstdio>
#include <optional>
#include <string>

namespace tolterm {

enum class RequestKind { None = 0, Download = 1, Upload = 2 };

struct MachineRequest {
    RequestKind kind = RequestKind::None;
    std::string name;  // as the machine gave it, reduced to its last path part
};

struct RequestRules {
    std::string downloadIdent, downloadStart, uploadIdent, uploadStart;
    bool evaluateFile = false;
    const XlatTable* nameTable = nullptr;  // null: names are not translated
};

// Searches buffer for a request and consumes what it used (the identifier and everything
// before it, the name and the whole start string). An upload found after a download wins.
MachineRequest RecognizeRequest(std::string& buffer, const RequestRules& rules);

// The longest part of a requested name that status texts show.
inline constexpr size_t ShownNameLength = 128;

// Why a requested name is refused, or empty when it is a plain file name: not empty, not
// "." or "..", no wildcard, no control character, no separator. How long a name may be is
// the file system's to say.
std::string RefuseName(const std::string& name);

// The folder and file pattern of a SendPath or ReceivePath value, resolved for this system:
// a folder without a leading "/" lies in the program folder, a value without a folder means
// the program folder itself. A Windows drive or network path ("C:\NC\", "\\srv\nc\")
// from an old setting file is never taken for a file name here: refused says why, and
// folder is then the program folder.
struct SettingPath {
    std::string folder;   // absolute, with its separator
    std::string pattern;  // the text after the last separator ("*.NC")
    bool named = false;   // the value names a folder of its own
    std::string refused;
};
SettingPath ResolveSettingPath(const std::string& value, const std::string& programFolder);

// Folder and extension of a SendPath or ReceivePath value for a machine's request.
struct PathPattern {
    std::string folder;     // as ResolveSettingPath gives it
    std::string extension;  // ".NC"; empty when the pattern holds a wildcard after its first character
    std::string refused;    // the folder cannot be used: the request is refused with this text
};
PathPattern SplitRequestPath(const std::string& value, const std::string& programFolder);

// Whether anything at all has this name: a file, a folder, or a symbolic link even when it
// points nowhere.
bool EntryExists(const std::string& path);

// Files named by a machine are opened without following a symbolic link. Create makes a new
// file and fails when anything of that name is there; Truncate empties (or makes) a file;
// Read opens a regular file. Null on failure, with errno set.
enum class RequestOpen { Create, Truncate, Read };
// Whether a file may be written at path without going through a link: nothing is there, or
// a regular file.
bool RegularOrFree(const std::string& path);
std::FILE* OpenRequestedFile(const std::string& path, RequestOpen how);

// The file to send for a download, or nothing: the name (with the extension when it has no
// "."), then, with evaluateFile, the name without its leading zeros.
std::optional<std::string> FindDownload(const PathPattern& path, const std::string& name, bool evaluateFile);

// Why FindDownload found nothing for name: the program is missing, or what has its name is
// a symbolic link or no regular file (which a machine is never sent).
std::string WhyNoDownload(const PathPattern& path, const std::string& name);

// The file to store an upload in: the name itself when it does not exist yet, else the first
// free "<name up to its first dot>.001" .. ".999". Nothing when all 999 numbers are taken.
std::optional<std::string> UploadTarget(const PathPattern& path, const std::string& name, bool evaluateFile);

// "UPLOAD.001" .. "UPLOAD.999" in folder: the first that does not exist.
std::optional<std::string> FallbackUploadTarget(const std::string& folder);

}  // namespace tolterm
