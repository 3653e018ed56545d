#pragma once
// frmAutoBaud as Tolcom shows it: the detector's option rows, its note and the text it reads,
// with "Resample", "Close" and "Stop"/"Start".
#include "com/core/auto_baud_window.h"

#include <QDialog>
#include <QElapsedTimer>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tolcom {

class AutoBaudDialog : public QDialog {
    Q_OBJECT
public:
    AutoBaudDialog(Tolcom& terminal, platform::SerialPort& port, QWidget* parent = nullptr);
    ~AutoBaudDialog() override;
    // Shows the window modally until "Close" or the title bar ends it.
    void ShowModal();
    AutoBaudWindow& Model() { return model_; }

public slots:
    // The title bar and Escape: the detector's port closes and the next showing loads anew.
    void reject() override;

private:
    void Redraw();

    platform::QtEventPump pump_;
    AutoBaudWindow model_;
    QLabel* info_;
    QPlainTextEdit* text_;
    QPushButton* stop_;
    std::vector<std::vector<QRadioButton*>> rows_;
    QTimer* timer_;
    bool byButton_ = false;
    QElapsedTimer textDrawn_;  // when the text area was last drawn
    bool textDirty_ = false;   // the detector's text changed since
};

}  // namespace tolcom
