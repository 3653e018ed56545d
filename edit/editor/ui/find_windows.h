#pragma once
// The floating find and replace windows and the Yes/No/Cancel window of a confirmed
// replacement. They stay on top of the editor while the user goes on working.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace toledit {

class NcToolHost;

// The direction frame and Match Case box that both windows have.
struct SearchOptions {
    QRadioButton* Option3D1 = nullptr;  // up
    QRadioButton* Option3D2 = nullptr;  // down
    QCheckBox* chkCase = nullptr;
};

class FindTextWindow : public QDialog {
    Q_OBJECT
public:
    explicit FindTextWindow(NcToolHost& tools, QWidget* parent);
    void Open(const std::string& selected);
    QLineEdit* Text1 = nullptr;
    QPushButton* cmdFind = nullptr;
    SearchOptions options;

protected:
    void showEvent(QShowEvent* event) override;

private:
    NcToolHost& tools_;
};

class ReplaceTextWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceTextWindow(NcToolHost& tools, QWidget* parent);
    void Open(const std::string& selected);
    // Replace All needs a find text and either Match Case or a window in the Easy View font.
    void ApplyReplaceAllRule();
    QLineEdit* Text1 = nullptr;  // find
    QLineEdit* Text2 = nullptr;  // replacement
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdVerify = nullptr;
    QLabel* lblReplaceAllRule = nullptr;  // why Replace All is greyed, while it is
    SearchOptions options;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TakeFields();
    NcToolHost& tools_;
};

// Form1: asks at each match. The reply is 1 Yes, 2 No, 3 Cancel.
class ReplaceConfirmWindow : public QDialog {
    Q_OBJECT
public:
    ReplaceConfirmWindow(NcToolHost& tools, QWidget* parent);
    std::function<void(int)> onReply;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* Command1 = nullptr;
};

}  // namespace toledit
