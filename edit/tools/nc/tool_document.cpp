/*
 * Gives the NC tools line walking, reading of address values, progress reporting and the
 * write-back of a finished text. The line and address helpers take views and offsets and keep no
 * state, so a caller can walk a program by passing each line end back in as the next start. Only
 * the throttle remembers anything between calls.
 */
#include "edit/tools/nc/tool_document.h"

#include "platform/number_format.h"

#include <algorithm>

namespace edit_tools {

void PutToolResult(toledit::ByteDocument& doc, std::string bytes, size_t caret) {
    doc.TakeSnapshot();
    doc.SetBytes(std::move(bytes));
    doc.Select(caret, 0);
}

size_t LineEndAfter(std::string_view text, size_t pos) {
    for (size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '\n') return i + 1;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return i + 1;
    }
    return text.size();
}

size_t ContentLength(std::string_view line) {
    size_t n = line.size();
    if (n > 0 && line[n - 1] == '\n') --n;
    if (n > 0 && line[n - 1] == '\r') --n;
    return n;
}

double ValueAt(std::string_view text, size_t at) {
    size_t i = std::min(at, text.size());
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    auto digits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    digits();
    if (i < text.size() && text[i] == '.') ++i;
    digits();
    return platform::Val(std::string(text.substr(start, i - start)));
}

size_t FindAddress(std::string_view line, char letter, size_t from) {
    bool inComment = false;
    // Starts at 0 rather than at from, so that a comment opened earlier is known: in "(X1) X2"
    // with from 1, the X at 1 is passed over and 5 is returned.
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inComment) {
            inComment = c != ')';
        } else if (c == '(') {
            inComment = true;
        } else if (c == ';') {
            return std::string_view::npos;
        } else if (c == letter && i >= from) {
            return i;
        }
    }
    return std::string_view::npos;
}

int Percent(size_t done, size_t total) {
    if (total == 0) return 100;
    return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
}

bool StepThrottle::operator()(size_t done) {
    if (!step_) return false;
    // Every 64th line: often enough that Esc answers at once, rarely enough not to cost.
    constexpr unsigned kLinesPerYield = 64;
    const int percent = Percent(done, total_);
    // The counter moves only while the percentage stands still. lastPercent_ begins at -1, so the
    // first call reaches step_.
    if (percent == lastPercent_ && ++calls_ % kLinesPerYield != 0) return false;
    lastPercent_ = percent;
    return step_(percent);
}

}  // namespace edit_tools
