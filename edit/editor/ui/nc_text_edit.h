#pragma once
// The document window's text control. It shows a ByteDocument and sends every edit (typing,
// Enter, Backspace, Delete, cut, paste, drop) to the document first; its own text is then
// brought up to date from the bytes, so the bytes stay the one source of truth.
#include "edit/editor/byte_document.h"
#include "edit/editor/display_text.h"

#include <QPlainTextEdit>

#include <functional>

namespace toledit {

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

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    ByteDocument& Document() { return document_; }

    // Called after every change of the bytes.
    std::function<void()> onChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void DeleteBytes(size_t pos, size_t count);
    void OnContentsChange(int position, int removed, int added);

    ByteDocument& document_;
    DisplayStyle style_;
    bool updating_ = false;
};

// The clipboard format that carries a selection's exact bytes between documents.
inline constexpr const char* NcBytesMimeType = "application/x-tolmara-nc-bytes";

}  // namespace toledit
