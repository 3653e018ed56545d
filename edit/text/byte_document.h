#pragma once
// One open NC program as bytes. The bytes are the document: CR, LF, CR LF, NUL and 128-255
// are ordinary characters of a program, and a program that is opened and saved without an
// edit is written back byte for byte. Windows show the bytes; they change them only here.
//
// The bytes are kept in pieces of a few ten kilobytes, each with the line starts inside it.
// An edit makes new pieces for the bytes it touches and leaves every other piece, and every
// later line start, as it is: a key costs the same at the top of a 20 MB program as at its
// end. Pieces are never changed once made, so the undo snapshot shares them with the text,
// and a program opened from a file is held once, the file's own bytes sliced into pieces.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toledit {

enum class LineEnd { None, CrLf, Lf, Cr };

class ByteDocument {
public:
    ByteDocument() { Reindex(0); }
    explicit ByteDocument(std::string bytes) { Build(std::move(bytes)); }

    // The whole text as one string, made afresh from the pieces (a save, a tool's run).
    std::string Bytes() const;
    size_t Size() const { return size_; }
    // The byte at pos; 0 at or beyond the end.
    char At(size_t pos) const;
    // Bytes pos..pos+count, clamped to the text.
    std::string Slice(size_t pos, size_t count) const;
    // Calls visit with the text's bytes from pos on, in runs, until it returns false or the
    // end of the text or of count bytes.
    void Visit(size_t pos, size_t count, const std::function<bool(std::string_view)>& visit) const;
    // Whether the bytes hold text anywhere, also across pieces.
    bool Contains(std::string_view text) const;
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
    std::string SelectedBytes() const { return Slice(selStart_, selLength_); }
    // The selection replaced by bytes; the cursor then stands after them.
    void ReplaceSelection(std::string_view bytes);

    // Lines: each is its content and its line end (CR LF, a lone LF, a lone CR, or none for
    // the last). Line 0 is the first; there is always at least one line.
    size_t LineCount() const { return lineBefore_.back() + 1; }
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

    // How many pieces hold the text (for tests of their sizes).
    size_t PieceCount() const { return pieces_.size(); }

private:
    // A run of bytes that never changes once made, shared by the text and its snapshot.
    struct Piece {
        std::shared_ptr<const std::string> store;  // the bytes; a loaded file is one store for many pieces
        size_t offset = 0, length = 0;
        // The line starts after a line end inside this piece, relative to its first byte.
        // A CR at the piece's end is left out: whether it ends a line depends on the next piece.
        std::vector<uint32_t> starts;
        bool endsWithCr = false;
        std::string_view Text() const { return {store->data() + offset, length}; }
    };
    using PiecePtr = std::shared_ptr<const Piece>;

    static PiecePtr MakePiece(std::shared_ptr<const std::string> store, size_t offset, size_t length);
    // Pieces for the bytes of one string, which they then share.
    static void AppendPieces(std::vector<PiecePtr>& out, std::string bytes);
    void Build(std::string bytes);
    // The running byte and line counts from piece `from` on, after pieces changed there.
    void Reindex(size_t from);
    // Whether the CR ending piece i ends a line: no LF starts the piece after it.
    bool TailBreak(size_t i) const;
    // The piece holding pos (the last piece for pos == Size()).
    size_t PieceAt(size_t pos) const;
    void MarkChanged();
    void ClampSelection();

    std::vector<PiecePtr> pieces_;
    // For each piece i, the bytes and the line starts (after line ends) before it; one entry
    // more at the end for the whole text.
    std::vector<size_t> byteBefore_, lineBefore_;
    size_t size_ = 0;
    size_t selStart_ = 0, selLength_ = 0;
    std::vector<PiecePtr> snapshot_;
    bool hasSnapshot_ = false;
    bool canUndo_ = false;
    bool changed_ = false;
};

}  // namespace toledit
