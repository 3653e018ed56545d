#pragma once
// Text is bytes: files, NC programs and serial data are 8-bit Windows-1252. The core keeps
// them as std::string so that bytes 0 to 255 round-trip, and converts only for display.
#include <QString>
#include <string>
#include <string_view>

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

// The 8-bit code pages other programs name their texts by ("ANSI_1250", "DOS850"): bytes
// below 0x80 are ASCII in all of them, the upper half is the page's own.
struct CodePage {
    const char* Name;
    char16_t Upper[128];  // bytes 0x80 to 0xFF; U+FFFD for a byte the page leaves unassigned
};
// The code page of that name (any case), or nullptr for one not known here; "ANSI_1252" is
// the suite's own and needs no conversion, so it is not among them.
const CodePage* FindCodePage(std::string_view name);
QString FromCodePage(std::string_view bytes, const CodePage& page);

}  // namespace platform
