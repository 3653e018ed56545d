/*
 * Converts program text to and from the marked layout, leaving the byte codes to fnlib and
 * handling marks and line ends here. IntoEasyView cuts a text after each LF and passes every piece
 * through IntoLayout, which writes one mark per call.
 */
#include "edit/tools/easy_view.h"

#include "platform/fnlib.h"

namespace edit_tools {
namespace {
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The layout of a line: the mark, then the bytes in their readable form; CR and LF are kept
// as bytes so that the lines stay lines.
std::string IntoLayout(const std::string& text) {
    std::string out(EasyViewMark);
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        while (j < text.size() && !IsLineEnd(text[j])) ++j;
        out += fnlib::ToEasyView(text.substr(i, j - i));
        while (j < text.size() && IsLineEnd(text[j])) out += text[j++];
        i = j;
    }
    return out;
}

std::string WithoutMarks(const std::string& text) { return fnlib::REPLACEALL(text, std::string(EasyViewMark), ""); }
}  // namespace

std::string EasyView(const std::string& text, EasyViewMode mode) {
    switch (mode) {
    case EasyViewMode::Into: return IntoLayout(text);
    // The marks go first, so that decoding does not take them for program text.
    case EasyViewMode::Back: return fnlib::FromEasyView(WithoutMarks(text));
    case EasyViewMode::ForSaving: return WithoutMarks(text);
    }
    return text;
}

bool HasEasyViewMark(std::string_view text) { return text.find(EasyViewMark) != std::string_view::npos; }

std::optional<std::string> IntoEasyView(const std::string& text, const std::function<bool(int percent)>& step) {
    std::string out;
    size_t f = 0;
    while (f < text.size()) {
        // A lone CR ends no piece: "A\rB\n" gets one mark.
        size_t g = text.find('\n', f);
        const size_t end = g == std::string::npos ? text.size() : g + 1;
        out += IntoLayout(text.substr(f, end - f));
        f = end;
        // f is already past the piece, so the last call reports 100; an empty text makes no call
        // and gives an empty string.
        if (!step(static_cast<int>(static_cast<double>(f) * 100.0 / static_cast<double>(text.size())))) return std::nullopt;
    }
    return out;
}

}  // namespace edit_tools
