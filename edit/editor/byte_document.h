#pragma once
// One open NC program as bytes. The bytes are the document: CR, LF, CR LF, NUL and 128-255
// are ordinary characters of a program, and a program that is opened and saved without an
// edit is written back byte for byte. Windows show the bytes; they change them only here.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace toledit {

enum class LineEnd { None, CrLf, Lf, Cr };

class ByteDocument {
public:
    ByteDocument() { Reindex(); }
    explicit ByteDocument(std::string bytes) : bytes_(std::move(bytes)) { Reindex(); }

    const std::string& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }
    // The whole text replaced at once (a tool writing its result back, Undo, All Upper Case).
    void SetBytes(std::string bytes);

    // Positions are byte offsets 0..Size(); positions and counts beyond the end are clamped,
    // so no caller can reach outside the text.
    void Replace(size_t pos, size_t count, std::string_view bytes);
    void Insert(size_t pos, std::string_view bytes) { Replace(pos, 0, bytes); }
    void Erase(size_t pos, size_t count) { Replace(pos, count, {}); }

    // The selection: start and length in bytes; an empty one is the cursor.
    size_t SelStart() const { return selStart_; }
    size_t SelLength() const { return selLength_; }
    void Select(size_t start, size_t length);
    std::string SelectedBytes() const { return bytes_.substr(selStart_, selLength_); }
    // The selection replaced by bytes; the cursor then stands after them.
    void ReplaceSelection(std::string_view bytes);

    // Lines: each is its content and its line end (CR LF, a lone LF, a lone CR, or none for
    // the last). Line 0 is the first; there is always at least one line.
    size_t LineCount() const { return lineStarts_.size(); }
    size_t LineStart(size_t line) const;
    size_t LineContentLength(size_t line) const;
    LineEnd LineEndOf(size_t line) const;
    size_t LineOf(size_t pos) const;

    // The one-level undo of this document: a snapshot of its bytes taken at a known moment,
    // restored by Undo. It belongs to this document alone.
    void TakeSnapshot();
    bool CanUndo() const { return canUndo_; }
    // Restores the snapshot; false when there is none.
    bool Undo();

    // Raised after every change of the bytes, by any route.
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }

private:
    void Reindex();
    void ClampSelection();

    std::string bytes_;
    std::vector<size_t> lineStarts_;
    size_t selStart_ = 0, selLength_ = 0;
    std::string snapshot_;
    bool hasSnapshot_ = false;
    bool canUndo_ = false;
    bool changed_ = false;
};

}  // namespace toledit
