#pragma once
// frmInput: one row per INPUT line of the macro (its prompt and a box for the answer), so
// that all values are typed at once before the run. "OK" keeps the rows and their answers
// for the next run; "Exit" cancels the run and forgets them.
#include "shape/shape_state.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace shape {

class InputWindow : public QDialog {
    Q_OBJECT
public:
    InputWindow(ShapeState& state, QWidget* parent = nullptr);
    // Lays the rows out for the last prompt scan and shows the window modally. False when
    // the run is to be abandoned.
    bool Ask();

    // "Exit" and the close box: the run is abandoned.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Ok();
    // Rows, buttons and the window's size and place for InputCount rows.
    void LayOut();
    ShapeState& state_;
    QScrollArea* rows_;
    QWidget* rowPanel_;
    std::vector<QLabel*> pnlInput_;
    std::vector<QLineEdit*> txtInput_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

}  // namespace shape
