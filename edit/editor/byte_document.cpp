#include "edit/editor/byte_document.h"

#include <algorithm>

namespace toledit {
namespace {
// Whether a line starts at pos + 1, after the byte at pos: after every LF, and after a CR
// that no LF follows.
bool LineStartsAfter(const std::string& b, size_t pos) {
    if (b[pos] == '\n') return true;
    return b[pos] == '\r' && (pos + 1 == b.size() || b[pos + 1] != '\n');
}
}  // namespace

void ByteDocument::SetBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    selStart_ = selLength_ = 0;
    Reindex();
    changed_ = true;
    canUndo_ = hasSnapshot_;
}

void ByteDocument::Replace(size_t pos, size_t count, std::string_view bytes) {
    pos = std::min(pos, bytes_.size());
    count = std::min(count, bytes_.size() - pos);
    bytes_.replace(pos, count, bytes.data(), bytes.size());

    // Only the line starts next to the edit can change: those after the byte before it,
    // inside it, and after its last byte (a CR whose LF came or went).
    const long delta = static_cast<long>(bytes.size()) - static_cast<long>(count);
    auto first = std::lower_bound(lineStarts_.begin() + 1, lineStarts_.end(), std::max<size_t>(pos, 1));
    auto last = std::upper_bound(first, lineStarts_.end(), pos + count + 1);
    for (auto it = last; it != lineStarts_.end(); ++it) *it = static_cast<size_t>(static_cast<long>(*it) + delta);
    std::vector<size_t> fresh;
    const size_t from = pos == 0 ? 0 : pos - 1;
    const size_t to = std::min(pos + bytes.size() + 1, bytes_.size());
    for (size_t i = from; i < to; ++i)
        if (LineStartsAfter(bytes_, i)) fresh.push_back(i + 1);
    auto at = lineStarts_.erase(first, last);
    lineStarts_.insert(at, fresh.begin(), fresh.end());

    if (selStart_ > bytes_.size()) selStart_ = bytes_.size();
    ClampSelection();
    changed_ = true;
    canUndo_ = hasSnapshot_;
}

void ByteDocument::Select(size_t start, size_t length) {
    selStart_ = std::min(start, bytes_.size());
    selLength_ = length;
    ClampSelection();
}

void ByteDocument::ReplaceSelection(std::string_view bytes) {
    size_t at = selStart_;
    Replace(selStart_, selLength_, bytes);
    Select(at + bytes.size(), 0);
}

size_t ByteDocument::LineStart(size_t line) const {
    return line < lineStarts_.size() ? lineStarts_[line] : bytes_.size();
}

size_t ByteDocument::LineContentLength(size_t line) const {
    if (line >= lineStarts_.size()) return 0;
    size_t start = lineStarts_[line];
    size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : bytes_.size();
    switch (LineEndOf(line)) {
    case LineEnd::CrLf: return end - start - 2;
    case LineEnd::Lf:
    case LineEnd::Cr: return end - start - 1;
    case LineEnd::None: break;
    }
    return end - start;
}

LineEnd ByteDocument::LineEndOf(size_t line) const {
    if (line + 1 >= lineStarts_.size()) return LineEnd::None;
    size_t next = lineStarts_[line + 1];
    if (bytes_[next - 1] == '\r') return LineEnd::Cr;
    if (next - 1 > lineStarts_[line] && bytes_[next - 2] == '\r') return LineEnd::CrLf;
    return LineEnd::Lf;
}

size_t ByteDocument::LineOf(size_t pos) const {
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), std::min(pos, bytes_.size()));
    return static_cast<size_t>(it - lineStarts_.begin()) - 1;
}

void ByteDocument::TakeSnapshot() {
    snapshot_ = bytes_;
    hasSnapshot_ = true;
    canUndo_ = false;
}

bool ByteDocument::Undo() {
    if (!hasSnapshot_) return false;
    SetBytes(snapshot_);
    canUndo_ = false;
    return true;
}

void ByteDocument::Reindex() {
    lineStarts_.assign(1, 0);
    // Only CR and LF can start a line; most bytes are passed over with one comparison.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.data());
    const size_t n = bytes_.size();
    for (size_t i = 0; i < n; ++i)
        if (b[i] <= '\r' && LineStartsAfter(bytes_, i)) lineStarts_.push_back(i + 1);
}

void ByteDocument::ClampSelection() {
    selLength_ = std::min(selLength_, bytes_.size() - selStart_);
}

}  // namespace toledit
