#pragma once
// Text is bytes: files, NC programs and serial data are 8-bit Windows-1252. The core keeps
// them as std::string so that bytes 0 to 255 round-trip, and converts only for display.
#include <QString>
#include <string>

namespace platform {

QString FromWindows1252(const std::string& bytes);
// Characters outside Windows-1252 become "?".
std::string ToWindows1252(const QString& text);

}  // namespace platform
