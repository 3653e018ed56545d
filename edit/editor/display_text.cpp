#include "edit/editor/display_text.h"

#include "platform/text8.h"

#include <algorithm>
#include <array>

namespace toledit {

DisplayStyle MakeDisplayStyle(int asciiNullChar) {
    // A NUL character of 0 or beyond one byte would hide NUL bytes; the usual 248 stands in.
    if (asciiNullChar < 1 || asciiNullChar > 255) asciiNullChar = 248;
    QString c = platform::FromWindows1252(std::string(1, static_cast<char>(asciiNullChar)));
    return DisplayStyle{c.isEmpty() ? QChar(0xF8) : c[0]};
}

QString DisplayLines(const ByteDocument& doc, size_t first, size_t last, const DisplayStyle& style) {
    // One pass over the bytes through a table of their characters: a string per line made
    // showing a large program slow.
    std::array<char16_t, 256> shown;
    for (int c = 0; c < 256; ++c) shown[static_cast<size_t>(c)] = platform::FromWindows1252(std::string(1, static_cast<char>(c)))[0].unicode();
    shown[0] = style.nul.unicode();
    last = std::min(last, doc.LineCount() - 1);
    if (first > last) return {};
    const std::string& b = doc.Bytes();
    const size_t end = last + 1 < doc.LineCount() ? doc.LineStart(last + 1) : b.size();
    QString out(static_cast<qsizetype>(end - doc.LineStart(first) + (last - first) + 1), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = to;
    for (size_t line = first; line <= last; ++line) {
        if (line > first) *to++ = u'\n';
        const unsigned char* from = reinterpret_cast<const unsigned char*>(b.data()) + doc.LineStart(line);
        for (const unsigned char* stop = from + doc.LineContentLength(line); from != stop; ++from) *to++ = shown[*from];
        if (doc.LineEndOf(line) == LineEnd::Cr) *to++ = LoneCrGlyph;
    }
    out.truncate(static_cast<qsizetype>(to - begin));
    return out;
}

QString DisplayAll(const ByteDocument& doc, const DisplayStyle& style) { return DisplayLines(doc, 0, doc.LineCount() - 1, style); }

size_t BytePosition(const ByteDocument& doc, size_t line, size_t column) {
    if (line >= doc.LineCount()) return doc.Size();
    size_t reach = doc.LineContentLength(line) + (doc.LineEndOf(line) == LineEnd::Cr ? 1 : 0);
    return doc.LineStart(line) + std::min(column, reach);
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
