#pragma once
// How a document's bytes look in its text window, and where a window position falls in the
// bytes. Each line shows as one paragraph; its line end is the paragraph break, except that a
// lone CR also shows a glyph, so CR-only programs keep their line structure and show it.
// NUL shows as the editor's NUL character; all other bytes as their Windows-1252 character.
// The window's text is only ever made from the bytes, never read back into them.
#include "edit/text/byte_document.h"

#include <QChar>
#include <QString>

#include <array>
#include <string>

namespace toledit {

inline constexpr char16_t LoneCrGlyph = u'\u2190';  // a left arrow: back to the line's start

struct DisplayStyle {
    QChar nul;  // the NUL character, from AsciiNullChar
    // The character each byte shows as, NUL as nul.
    std::array<char16_t, 256> shown{};
};

DisplayStyle MakeDisplayStyle(int asciiNullChar);

// Lines first..last (inclusive) joined by paragraph breaks ("\n").
QString DisplayLines(const ByteDocument& doc, size_t first, size_t last, const DisplayStyle& style);
QString DisplayAll(const ByteDocument& doc, const DisplayStyle& style);

// A column of a displayed line as a byte position: any column past the line's content, the
// lone-CR glyph's far side among them, stands at the end of the content, before the line end.
size_t BytePosition(const ByteDocument& doc, size_t line, size_t column);
// The byte position as line and column of the display (a position inside CR LF stands at
// the end of the line's content).
void DisplayPosition(const ByteDocument& doc, size_t pos, size_t& line, size_t& column);

// Typed or pasted window text as bytes: paragraph breaks become lineEnd, other characters
// their Windows-1252 byte.
std::string TypedBytes(const QString& text, const std::string& lineEnd);
// The line end that Enter inserts: the first line's own, or CR LF in a text without one.
std::string NewLineBytes(const ByteDocument& doc);

}  // namespace toledit
