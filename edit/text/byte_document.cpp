#include "edit/text/byte_document.h"

#include <algorithm>

namespace toledit {
namespace {
// A piece is made anew on every key typed into it, so it stays small enough to copy at once;
// a 20 MB program is then some six hundred pieces, few enough to count through per edit.
constexpr size_t kPieceTarget = 32 * 1024;
constexpr size_t kPieceMax = 64 * 1024;
// Below this an edited piece takes in a neighbour, so that deleting does not leave crumbs.
constexpr size_t kPieceMin = 8 * 1024;
}  // namespace

ByteDocument::PiecePtr ByteDocument::MakePiece(std::shared_ptr<const std::string> store, size_t offset, size_t length) {
    auto piece = std::make_shared<Piece>();
    piece->store = std::move(store);
    piece->offset = offset;
    piece->length = length;
    // A line starts after every LF, and after a CR that no LF follows.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(piece->store->data() + offset);
    for (size_t i = 0; i < length; ++i) {
        if (b[i] > '\r') continue;  // only CR and LF can end a line
        if (b[i] == '\n') piece->starts.push_back(static_cast<uint32_t>(i + 1));
        else if (b[i] == '\r' && i + 1 < length && b[i + 1] != '\n') piece->starts.push_back(static_cast<uint32_t>(i + 1));
    }
    piece->starts.shrink_to_fit();
    piece->endsWithCr = length > 0 && b[length - 1] == '\r';
    return piece;
}

void ByteDocument::AppendPieces(std::vector<PiecePtr>& out, std::string bytes) {
    const size_t size = bytes.size();
    if (size == 0) return;
    auto store = std::make_shared<const std::string>(std::move(bytes));
    const size_t count = size <= kPieceMax ? 1 : (size + kPieceTarget - 1) / kPieceTarget;
    for (size_t k = 0, offset = 0; k < count; ++k) {
        const size_t end = size * (k + 1) / count;
        out.push_back(MakePiece(store, offset, end - offset));
        offset = end;
    }
}

void ByteDocument::Build(std::string bytes) {
    pieces_.clear();
    AppendPieces(pieces_, std::move(bytes));
    Reindex(0);
}

bool ByteDocument::TailBreak(size_t i) const {
    return pieces_[i]->endsWithCr && (i + 1 == pieces_.size() || pieces_[i + 1]->Text()[0] != '\n');
}

void ByteDocument::Reindex(size_t from) {
    const size_t n = pieces_.size();
    byteBefore_.resize(n + 1);
    lineBefore_.resize(n + 1);
    byteBefore_[0] = lineBefore_[0] = 0;
    for (size_t i = std::min(from, n); i < n; ++i) {
        byteBefore_[i + 1] = byteBefore_[i] + pieces_[i]->length;
        lineBefore_[i + 1] = lineBefore_[i] + pieces_[i]->starts.size() + (TailBreak(i) ? 1 : 0);
    }
    size_ = byteBefore_[n];
}

size_t ByteDocument::PieceAt(size_t pos) const {
    const auto it = std::upper_bound(byteBefore_.begin(), byteBefore_.end() - 1, pos);
    return std::min(static_cast<size_t>(it - byteBefore_.begin()) - 1, pieces_.size() - 1);
}

std::string ByteDocument::Bytes() const {
    std::string out;
    out.reserve(size_);
    for (const PiecePtr& p : pieces_) out.append(p->Text());
    return out;
}

char ByteDocument::At(size_t pos) const {
    if (pos >= size_) return 0;
    const size_t i = PieceAt(pos);
    return pieces_[i]->Text()[pos - byteBefore_[i]];
}

void ByteDocument::Visit(size_t pos, size_t count, const std::function<bool(std::string_view)>& visit) const {
    pos = std::min(pos, size_);
    count = std::min(count, size_ - pos);
    if (count == 0) return;
    for (size_t i = PieceAt(pos); count > 0; ++i) {
        const std::string_view run = pieces_[i]->Text().substr(pos - byteBefore_[i], count);
        if (!visit(run)) return;
        pos += run.size();
        count -= run.size();
    }
}

std::string ByteDocument::Slice(size_t pos, size_t count) const {
    std::string out;
    out.reserve(std::min(count, size_ - std::min(pos, size_)));
    Visit(pos, count, [&out](std::string_view run) {
        out.append(run);
        return true;
    });
    return out;
}

bool ByteDocument::Contains(std::string_view text) const {
    if (text.empty()) return true;
    // A match may begin in one piece and end in the next: the last bytes seen are kept and
    // searched together with the start of each new piece.
    const size_t keep = text.size() - 1;
    std::string carry;
    for (const PiecePtr& p : pieces_) {
        const std::string_view run = p->Text();
        if (!carry.empty() && (carry + std::string(run.substr(0, keep))).find(text) != std::string::npos) return true;
        if (run.find(text) != std::string_view::npos) return true;
        carry += run.substr(run.size() > keep ? run.size() - keep : 0);
        if (carry.size() > keep) carry.erase(0, carry.size() - keep);
    }
    return false;
}

void ByteDocument::SetBytes(std::string bytes) {
    Build(std::move(bytes));
    selStart_ = selLength_ = 0;
    MarkChanged();
}

void ByteDocument::Replace(size_t pos, size_t count, std::string_view bytes) {
    pos = std::min(pos, size_);
    count = std::min(count, size_ - pos);
    if (pieces_.empty()) {
        AppendPieces(pieces_, std::string(bytes));
        Reindex(0);
    } else {
        // The pieces the edit touches; typing at the start of a piece grows the one before it.
        size_t first = PieceAt(pos);
        if (count == 0 && first > 0 && pos == byteBefore_[first]) --first;
        size_t last = count == 0 ? first : PieceAt(pos + count - 1);
        const size_t result = byteBefore_[last + 1] - byteBefore_[first] - count + bytes.size();
        if (result < kPieceMin) {
            if (last + 1 < pieces_.size()) ++last;
            else if (first > 0) --first;
        }
        const size_t from = byteBefore_[first], to = byteBefore_[last + 1];
        std::string merged = Slice(from, pos - from);
        merged.reserve(pos - from + bytes.size() + (to - pos - count));
        merged.append(bytes);
        merged += Slice(pos + count, to - pos - count);
        std::vector<PiecePtr> fresh;
        AppendPieces(fresh, std::move(merged));
        auto at = pieces_.erase(pieces_.begin() + static_cast<long>(first), pieces_.begin() + static_cast<long>(last) + 1);
        pieces_.insert(at, fresh.begin(), fresh.end());
        // The piece before the edit may end in a CR whose LF came or went.
        Reindex(first > 0 ? first - 1 : 0);
    }
    if (selStart_ > size_) selStart_ = size_;
    ClampSelection();
    MarkChanged();
}

void ByteDocument::Select(size_t start, size_t length) {
    selStart_ = std::min(start, size_);
    selLength_ = length;
    ClampSelection();
}

void ByteDocument::ReplaceSelection(std::string_view bytes) {
    size_t at = selStart_;
    Replace(selStart_, selLength_, bytes);
    Select(at + bytes.size(), 0);
}

size_t ByteDocument::LineStart(size_t line) const {
    if (line == 0) return 0;
    if (line >= LineCount()) return size_;
    // The piece whose line ends bring the count to `line`.
    const size_t i = static_cast<size_t>(std::lower_bound(lineBefore_.begin() + 1, lineBefore_.end(), line) - lineBefore_.begin()) - 1;
    const size_t k = line - lineBefore_[i] - 1;
    const Piece& p = *pieces_[i];
    return k < p.starts.size() ? byteBefore_[i] + p.starts[k] : byteBefore_[i + 1];
}

size_t ByteDocument::LineContentLength(size_t line) const {
    if (line >= LineCount()) return 0;
    const size_t start = LineStart(line);
    const size_t end = line + 1 < LineCount() ? LineStart(line + 1) : size_;
    switch (LineEndOf(line)) {
    case LineEnd::CrLf: return end - start - 2;
    case LineEnd::Lf:
    case LineEnd::Cr: return end - start - 1;
    case LineEnd::None: break;
    }
    return end - start;
}

LineEnd ByteDocument::LineEndOf(size_t line) const {
    if (line + 1 >= LineCount()) return LineEnd::None;
    const size_t next = LineStart(line + 1);
    if (At(next - 1) == '\r') return LineEnd::Cr;
    if (next - 1 > LineStart(line) && At(next - 2) == '\r') return LineEnd::CrLf;
    return LineEnd::Lf;
}

size_t ByteDocument::LineOf(size_t pos) const {
    pos = std::min(pos, size_);
    if (pos == 0) return 0;
    // The line starts at or before pos: those of the pieces before pos's piece, then its own.
    const size_t i = static_cast<size_t>(std::lower_bound(byteBefore_.begin(), byteBefore_.end(), pos) - byteBefore_.begin()) - 1;
    const Piece& p = *pieces_[i];
    const size_t at = pos - byteBefore_[i];
    const size_t inside = static_cast<size_t>(std::upper_bound(p.starts.begin(), p.starts.end(), at) - p.starts.begin());
    return lineBefore_[i] + inside + (at == p.length && TailBreak(i) ? 1 : 0);
}

void ByteDocument::TakeSnapshot() {
    snapshot_ = pieces_;
    hasSnapshot_ = true;
    canUndo_ = false;
}

bool ByteDocument::Undo() {
    if (!hasSnapshot_) return false;
    pieces_ = snapshot_;
    Reindex(0);
    selStart_ = selLength_ = 0;
    MarkChanged();
    canUndo_ = false;
    return true;
}

void ByteDocument::MarkChanged() {
    changed_ = true;
    canUndo_ = hasSnapshot_;
}

void ByteDocument::ClampSelection() {
    selLength_ = std::min(selLength_, size_ - selStart_);
}

}  // namespace toledit
