#pragma once
// The tape picture window: the active document from its cursor on, drawn as punched tape.
// It is drawn anew each time the window becomes active, so moving the cursor and coming back
// shows the tape from there.
#include "edit/editor/editor_state.h"
#include "edit/tools/tape_picture.h"

#include <QWidget>

class QGroupBox;
class QPlainTextEdit;
class QRadioButton;

namespace toledit {

class FrameHost;

class TapeWindow : public QWidget {
    Q_OBJECT
public:
    TapeWindow(FrameHost& frame, EditorState& state, QWidget* parent);

    void DrawTape();
    bool HexMode() const { return hexMode_; }
    edit_tools::TapeParity Parity() const;
    // The picture as shown, one row per line.
    QString Picture() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ctrl+H (and Backspace) shows the codes in hexadecimal, Ctrl+D in decimal.
    bool HandleKey(QKeyEvent* key);

    FrameHost& frame_;
    EditorState& state_;
    QPlainTextEdit* txtTapeDisplay_ = nullptr;
    QRadioButton* parity_[3] = {};
    bool hexMode_ = false;
    bool drawing_ = false;
};

// The picture's OEM bytes as screen text: the tape's block characters, and the document's
// character in its row as the editor shows it.
QString TapeRowDisplay(const std::string& rows);

}  // namespace toledit
