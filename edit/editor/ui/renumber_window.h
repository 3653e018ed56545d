#pragma once
// The renumber window: start number, increment and field width, each with its scroll bar,
// and the slash-line box. Modal; hidden, not closed, so its values stay for the next use.
#include "edit/tools/nc/block_renumber.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace toledit {

class NcToolHost;
class EditorWindow;

class RenumberWindow : public QDialog {
    Q_OBJECT
public:
    RenumberWindow(NcToolHost& tools, QWidget* parent);
    // Edit > Renumber: the proposal from the document, then the window until it is hidden.
    // True when the document took the renumbered text.
    bool Run(EditorWindow& doc);
    // Accept: renumbers the document the window was opened for.
    void RenumberText();

    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QScrollBar* HScroll3 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    short RenumberCancel = 0;
    short Running = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;

private:
    NcToolHost& tools_;
    EditorWindow* doc_ = nullptr;
    bool done_ = false;
    bool cancelFlag_ = false;
};

}  // namespace toledit
