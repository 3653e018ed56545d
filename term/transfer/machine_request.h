#pragma once
// The requests by which a machine asks for a program (download) or announces one (upload):
// identifier, file name, start string. Names from the line are checked before any file is
// touched: only a plain file name inside the configured folder is ever used.
#include "term/transfer/transfer_settings.h"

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

// The longest name a machine may give.
inline constexpr size_t MaxRequestedName = 128;

// Why a requested name is refused, or empty when it is a plain file name: not empty, not
// "." or "..", no wildcard, no control character, no separator, not too long.
std::string RefuseName(const std::string& name);

// Folder and extension of a SendPath or ReceivePath value ("C:\NC\*.NC").
struct PathPattern {
    std::string folder;     // with its separator; the program folder when the value has none
    std::string extension;  // ".NC"; empty when the pattern holds a wildcard after its first character
};
PathPattern SplitRequestPath(const std::string& value, const std::string& programFolder);

// The file to send for a download, or nothing: the name (with the extension when it has no
// "."), then, with evaluateFile, the name without its leading zeros.
std::optional<std::string> FindDownload(const PathPattern& path, const std::string& name, bool evaluateFile);

// The file to store an upload in: the name itself when it does not exist yet, else the first
// free "<name up to its first dot>.001" .. ".999". Nothing when all 999 numbers are taken.
std::optional<std::string> UploadTarget(const PathPattern& path, const std::string& name, bool evaluateFile);

// "UPLOAD.001" .. "UPLOAD.999" in folder: the first that does not exist.
std::optional<std::string> FallbackUploadTarget(const std::string& folder);

}  // namespace tolterm
