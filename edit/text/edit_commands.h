#pragma once
// The Edit menu's changes of the bytes that need more than a cursor.
#include "edit/text/byte_document.h"

#include <string>

namespace toledit {

// How many bytes Delete takes at pos without a selection: a CR LF goes as one, nothing at
// the end of the text.
size_t DeleteCountAt(const ByteDocument& doc, size_t pos);
// How many bytes Backspace takes before pos: a CR LF goes as one.
size_t BackspaceCountAt(const ByteDocument& doc, size_t pos);

// The Windows-1252 capitals of the bytes: a-z, the accented small letters and the four
// small letters of 128-255 that have capitals; every other byte, NUL and line ends among
// them, stays.
std::string UpperCaseBytes(std::string bytes);

}  // namespace toledit
