#pragma once
// The port utilities' windows: thin views over AutoBaud, PortCheck and AdapterSetup, and the
// character table. Controls keep their names as object names.
#include "term/ports/adapter_setup.h"
#include "term/ports/auto_baud.h"
#include "term/ports/port_check.h"

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace term {

// The detector window's captions; Tolterm fills them from its message table.
struct AutoBaudCaptions {
    std::string window = "Autobaud", settings = "Settings", resample = "Resample", close = "Close", stop = "Stop";
    std::string even = "Even", odd = "Odd", none = "None", data7 = "7 Data", data8 = "8 Data", stop1 = "1 Stop",
                stop2 = "2 Stop";
};

class AutoBaudWindow : public QDialog {
    Q_OBJECT
public:
    AutoBaudWindow(AutoBaud& detector, const AutoBaudCaptions& captions, QWidget* parent = nullptr);
    ~AutoBaudWindow() override;
    // Loads the detector on the port number and shows the window modally; true when it was
    // left with Close, whose choice Choice() then holds.
    bool Run(int portNumber);
    void Load(int portNumber);  // without waiting (tests)
    void Refresh();
    const AutoBaudChoice& Choice() const { return choice_; }

    void done(int result) override;

private:
    void Unload();
    AutoBaud& detector_;
    QPlainTextEdit* txtTerm_;
    QLabel* info_;
    std::vector<QRadioButton*> baud_, parity_, databits_, stopbits_;
    QPushButton* command3_;
    QTimer* timer_;
    std::string shownText_;
    AutoBaudChoice choice_;
    bool closedByButton_ = false;
};

class PortCheckWindow : public QDialog {
    Q_OBJECT
public:
    PortCheckWindow(PortCheck& check, QWidget* parent = nullptr);
    void Refresh();

private:
    PortCheck& check_;
    std::vector<QCheckBox*> port_;
    QLabel *label1_, *label2_;
    QGroupBox* frame2_;
    QCheckBox* testHardware_;
    QPushButton* test_;
    bool refreshing_ = false;
};

class AdapterSetupWindow : public QDialog {
    Q_OBJECT
public:
    AdapterSetupWindow(AdapterSetup& setup, QWidget* parent = nullptr);
    // Shows the window modally and runs the search once it is on screen.
    void Run(int mainPortNumber);
    void Search(int mainPortNumber);  // without waiting (tests)
    void Refresh();

private:
    void ReadBack();  // the operator's edits into the set-up
    void Finish(AdapterSetup::After after);
    AdapterSetup& setup_;
    QComboBox* cboComm_;
    std::vector<std::pair<std::string, QRadioButton*>> speeds_, parities_;
    QRadioButton *stop_[2], *flow_[2];
    QCheckBox* chkMaster_;
    QLineEdit *txtName_, *txtPin_, *txtATD_;
    QLabel* lblSearching_;
    QProgressBar* progress_;
    QPushButton *ok_, *reset_, *cancel_;
    bool searching_ = false;
    bool refreshing_ = false;
};

// "Ascii Table": the 256 codes in 8 rows of 32, and the clicked cell's code.
class AsciiTableWindow : public QDialog {
    Q_OBJECT
public:
    explicit AsciiTableWindow(int asciiNull, QWidget* parent = nullptr);
    void ClickCell(int row, int column);
    static std::string CodeCaption(int code);
    QTableWidget* Grid() const { return grid_; }
    QLabel* Label() const { return label1_; }

private:
    QTableWidget* grid_;
    QLabel* label1_;
};

}  // namespace term
