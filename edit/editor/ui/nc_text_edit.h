#pragma once
// The document window's text control. It shows a ByteDocument and sends every edit (typing,
// Enter, Backspace, Delete, cut, paste, drop) to the document first; its own text is then
// brought up to date from the bytes, so the bytes stay the one source of truth.
//
// A large program is not put into the control whole: laying out hundreds of thousands of
// lines takes seconds. The control holds a run of lines around the view, refilled from the
// document's line index as the view moves, and a scroll bar of its own spans the whole
// document. The selection is kept as byte positions, so it may reach beyond the held lines
// (Select All, Ctrl+Shift+End, a scroll away from the cursor) and still be exact.
#include "edit/editor/display_text.h"
#include "edit/text/byte_document.h"

#include <QPlainTextEdit>

#include <functional>

class QScrollBar;

namespace toledit {

class NulMarks;

class NcTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    NcTextEdit(ByteDocument& document, DisplayStyle style, QWidget* parent = nullptr);

    // Shows the whole document anew (after a load, Undo or a tool's result).
    void ShowDocument();
    // The window's selection as the document's selection.
    void SyncSelectionToDocument();
    // Replaces bytes pos..pos+count of the document and the matching part of the display.
    void EditBytes(size_t pos, size_t count, const std::string& bytes);
    // The document's selection replaced by bytes, the cursor after them.
    void ReplaceSelectionBytes(const std::string& bytes);
    // Shows the document's selection in the control.
    void ShowDocumentSelection();

    // Edit > Delete: the selection, or the character after the cursor (a CR LF as one).
    void DeleteCommand();
    // Edit > Select All: the whole document, however little of it the control holds.
    void selectAll();

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // The cursor as line (from 0) and column of the display.
    void CursorLineAndColumn(size_t& line, size_t& column) const;
    // The document line at the top of the view, and a scroll that puts a line there.
    size_t TopLine() const;
    void ScrollToLine(size_t line);
    // The run of document lines the control holds.
    size_t FirstHeldLine() const { return heldFirst_; }
    size_t HeldLineCount() const { return heldLast_ - heldFirst_ + 1; }
    // The most lines held besides three views' worth; a document of no more is held whole.
    void SetHeldLineLimit(size_t lines);
    QScrollBar* DocumentScrollBar() const { return lineBar_; }

    ByteDocument& Document() { return document_; }

    // Called after every change of the bytes.
    std::function<void()> onChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DeleteBytes(size_t pos, size_t count);
    void OnContentsChange(int position, int removed, int added);
    void OnCursorChanged();
    // A cursor the control put on the far side of a lone CR's glyph, moved off it.
    void SnapOffLoneCrGlyph(bool forward);

    size_t VisibleLines() const;
    size_t HeldLimit() const;
    bool HeldWhole() const;
    bool Holds(size_t line) const { return line >= heldFirst_ && line <= heldLast_; }
    // Whether lines first..last sit inside the held run, clear of its refill margins.
    bool HoldsComfortably(size_t first, size_t last) const;
    // The control's text made anew: the run of lines centred on a line.
    void Fill(size_t centreLine);
    // The byte selection as the control's cursor, clamped to the held lines.
    void ProjectSelection();
    void SetTopLine(size_t line);
    // After the view moved: a refill when it nears the edge of the held lines, and the
    // document scroll bar brought along.
    void FollowView();
    void SyncScrollBar();
    // The byte selection shown, the cursor's line held and in view.
    void ShowCaret();
    void PlaceScrollBar();
    // A display position of the held text as a byte position, and back (clamped).
    size_t ToBytes(int displayPos) const;
    int ToDisplay(size_t pos) const;

    ByteDocument& document_;
    DisplayStyle style_;
    bool updating_ = false;
    bool dragging_ = false;
    size_t heldFirst_ = 0, heldLast_ = 0;
    size_t heldLineLimit_ = 6000;
    // The selection in bytes; the caret is where the cursor stands.
    size_t anchor_ = 0, caret_ = 0;
    // Where the control's cursor was put or last seen, to tell the user's moves apart.
    int shownAnchor_ = 0, shownCaret_ = 0;
    QScrollBar* lineBar_ = nullptr;
    NulMarks* nulMarks_ = nullptr;
};

// The clipboard format that carries a selection's exact bytes between documents.
inline constexpr const char* NcBytesMimeType = "application/x-tolmara-nc-bytes";

}  // namespace toledit
