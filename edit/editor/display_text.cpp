#include "edit/editor/display_text.h"

#include "platform/text8.h"

#include <algorithm>
#include <array>

namespace toledit {

DisplayStyle MakeDisplayStyle(int asciiNullChar) {
    // A NUL character of 0 or beyond one byte would hide NUL bytes; the usual 248 stands in.
    if (asciiNullChar < 1 || asciiNullChar > 255) asciiNullChar = 248;
    QString c = platform::FromWindows1252(std::string(1, static_cast<char>(asciiNullChar)));
    DisplayStyle style{c.isEmpty() ? QChar(0xF8) : c[0]};
    // Made once: the text is shown anew on every key, and a string per byte made that slow.
    for (int b = 0; b < 256; ++b)
        style.shown[static_cast<size_t>(b)] = platform::FromWindows1252(std::string(1, static_cast<char>(b)))[0].unicode();
    style.shown[0] = style.nul.unicode();
    return style;
}

QString DisplayLines(const ByteDocument& doc, size_t first, size_t last, const DisplayStyle& style) {
    last = std::min(last, doc.LineCount() - 1);
    if (first > last) return {};
    // The bytes from the first line's start to the end of the last line's content, line ends
    // among them turned into paragraph breaks as the pieces pass.
    const size_t from = doc.LineStart(first), to = doc.LineStart(last) + doc.LineContentLength(last);
    QString out(static_cast<qsizetype>(to - from + (last - first) + 1), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* at = begin;
    bool pendingCr = false;
    doc.Visit(from, to - from, [&](std::string_view run) {
        for (const char ch : run) {
            const unsigned char b = static_cast<unsigned char>(ch);
            if (pendingCr) {
                pendingCr = false;
                if (b == '\n') {
                    *at++ = u'\n';
                    continue;
                }
                *at++ = LoneCrGlyph;
                *at++ = u'\n';
            }
            if (b == '\r') pendingCr = true;
            else if (b == '\n') *at++ = u'\n';
            else *at++ = style.shown[b];
        }
        return true;
    });
    // A CR just before the end is a lone one: an empty last line starts after it.
    if (pendingCr) {
        *at++ = LoneCrGlyph;
        *at++ = u'\n';
    }
    if (doc.LineEndOf(last) == LineEnd::Cr) *at++ = LoneCrGlyph;
    out.truncate(static_cast<qsizetype>(at - begin));
    return out;
}

QString DisplayAll(const ByteDocument& doc, const DisplayStyle& style) { return DisplayLines(doc, 0, doc.LineCount() - 1, style); }

size_t BytePosition(const ByteDocument& doc, size_t line, size_t column) {
    if (line >= doc.LineCount()) return doc.Size();
    // The lone CR's glyph is drawn, but it is the line end: text typed at either side of it
    // goes before the CR, or it would begin the next block on the machine.
    return doc.LineStart(line) + std::min(column, doc.LineContentLength(line));
}

void DisplayPosition(const ByteDocument& doc, size_t pos, size_t& line, size_t& column) {
    line = doc.LineOf(pos);
    column = std::min(pos - doc.LineStart(line), doc.LineContentLength(line));
}

std::string TypedBytes(const QString& text, const std::string& lineEnd) {
    std::string out;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const QChar c = end ? QChar() : text[i];
        if (!end && c != QChar('\n') && c != QChar('\r') && c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            continue;
        out += platform::ToWindows1252(text.mid(from, i - from));
        if (end) break;
        // A pasted CR LF is one break, not two.
        if (c == QChar('\r') && i + 1 < text.size() && text[i + 1] == QChar('\n')) ++i;
        out += lineEnd;
        from = i + 1;
    }
    return out;
}

std::string NewLineBytes(const ByteDocument& doc) {
    switch (doc.LineEndOf(0)) {
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::CrLf:
    case LineEnd::None: break;
    }
    return "\r\n";
}

}  // namespace toledit
