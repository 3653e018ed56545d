#pragma once
// The axis transform window: the letters to change, the operation and its factor, and the
// number format, with four example values written in it. It floats over the editor and is
// hidden, never closed, so its settings last while the editor runs.
#include "edit/tools/nc/axis_transform.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace toledit {

class NcToolHost;

class AxisTransformWindow : public QDialog {
    Q_OBJECT
public:
    AxisTransformWindow(NcToolHost& tools, QWidget* parent);
    // The window as it stands: letters, factor, operation and format.
    edit_tools::AxisSettings Settings() const;
    void UpdateExamples();
    // Apply: transforms the active document.
    void Apply();

    QLineEdit* Text1 = nullptr;  // letters
    QLineEdit* Text2 = nullptr;  // factor
    QLineEdit* Text3 = nullptr;  // maximum integer digits
    QLineEdit* Text4 = nullptr;  // minimum integer digits
    QLineEdit* Text5 = nullptr;  // maximum decimals
    QLineEdit* Text6 = nullptr;  // minimum decimals
    QRadioButton* DeciPoint = nullptr;
    QRadioButton* Option3D3 = nullptr;  // comma
    QCheckBox* SuppressDeci = nullptr;
    QCheckBox* HasMinus = nullptr;
    QCheckBox* HasPlus = nullptr;
    std::array<QRadioButton*, 4> operations{};  // Add, Subtract, Multiply, Divide
    std::array<QLabel*, 4> examples{};
    QLabel* lblMirror = nullptr;  // shown while the settings mirror an axis
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    short AxisOperation = edit_tools::ScaleMultiply;
    std::string AxisLetters = "XY";
    double AxisFactor = 1;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The factor field's value into AxisFactor; false after refusing it (0, or no number).
    bool TakeFactor();
    // Says which axes a negative factor mirrors, and that arcs then change direction.
    void UpdateMirrorNote();
    NcToolHost& tools_;
    bool AxisCancel_ = false;
};

}  // namespace toledit
