#pragma once
// The character table: every code in a grid; the chosen character goes in at the cursor of
// the active document or of the find and replace fields. It stays on top and open, so the
// user keeps typing in the document and inserts one character after another.
#include "edit/editor/editor_state.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace toledit {

class FrameHost;

class AsciiTableWindow : public QWidget {
    Q_OBJECT
public:
    AsciiTableWindow(FrameHost& frame, EditorState& state, QWidget* parent);

    // Opening: nothing chosen to insert yet.
    void Open();
    // A cell was clicked: its code is chosen and shown.
    void ShowCellCode(int row, int column);
    // Inserts the chosen character into the target (Use, or a double click).
    void InsertSelectedChar(bool fromDoubleClick);
    int SelectedCode() const { return selectedCode_; }

protected:
    bool event(QEvent* event) override;

private:
    bool InsertIntoField(char c);

    FrameHost& frame_;
    EditorState& state_;
    QTableWidget* grid1_ = nullptr;
    QLabel* label1_ = nullptr;
    QPushButton* command1_ = nullptr;
    int selectedCode_ = 0;
    int chosenCell_ = -1;  // the grid code behind selectedCode_, where 0 stands for NUL
};

}  // namespace toledit
