#pragma once
// Text is bytes: files, NC programs and serial data are 8-bit Windows-1252. The core keeps
// them as std::string so that bytes 0 to 255 round-trip, and converts only for display.
#include <QString>
#include <string>

namespace platform {

QString FromWindows1252(const std::string& bytes);
// Characters outside Windows-1252 become "?".
std::string ToWindows1252(const QString& text);

// Paths are not text of the files: a file name keeps the local 8-bit encoding of the file
// system (UTF-8 on Linux) as the dialogs and the command line give it. These two cross
// between such a path and Qt (a label, a caption, a companion's argument vector).
QString FromLocalPath(const std::string& path);
std::string ToLocalPath(const QString& path);
// A path set into one of the suite's own texts (a caption, a status line): its letters in
// Windows-1252, characters it cannot hold as "?".
std::string PathInText(const std::string& path);

}  // namespace platform
