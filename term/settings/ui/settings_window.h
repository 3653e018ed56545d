#pragma once
// "Communication Settings": the window over TermConfig's controls. Every edit goes straight
// into the settings object (the transfers read it live); every change the object makes is
// shown again through Refresh. Closing by the window's close box only hides it; it is
// destroyed only when the program ends (AllowClose).
#include "term/settings/term_config.h"

#include <QDialog>
#include <map>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QStackedLayout;
class QTabBar;
class QGroupBox;

namespace platform {
class PortMap;
}

namespace term {

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    // portMap (may be null) names the devices in the port captions and the port list.
    explicit SettingsWindow(TermConfig& config, const platform::PortMap* portMap = nullptr, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // The "&Settings" command: shows the window modally; afterwards the configuration takes
    // the name in the Control box, however the window was left.
    void ShowModal();
    // Shows the window without waiting (tests, and a caller with its own loop).
    void ShowWindow();
    void Refresh();
    void AllowClose() { closing_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildGeneral();
    QWidget* BuildPort();
    QWidget* BuildSpecial();
    QWidget* BuildAuto();
    QRadioButton* Option(const char* name, const QString& caption, QWidget* parent);
    QCheckBox* CheckBox(const char* name, const QString& caption, QWidget* parent);
    QLineEdit* TextBox(const char* name, QWidget* parent);
    // own: a combo box of a kind of its own, else a plain one is made.
    QComboBox* Combo(const char* name, QWidget* parent, QComboBox* own = nullptr);
    QAbstractButton* LabelButton(const char* name, const QString& caption, const char* target, QWidget* parent);
    void SelectTab(int index);
    void FocusControl(const std::string& name);

    TermConfig& config_;
    const platform::PortMap* portMap_;
    QTabBar* tabs_ = nullptr;
    QFrame* frames_[4] = {};
    QStackedLayout* stack_ = nullptr;
    QGroupBox* fraComm_[2] = {};
    QComboBox* cboComm_ = nullptr;
    std::map<std::string, QRadioButton*> options_;
    std::map<std::string, QCheckBox*> checks_;
    std::map<std::string, QLineEdit*> texts_;
    std::map<std::string, QComboBox*> combos_;
    bool refreshing_ = false;
    bool closing_ = false;
};

}  // namespace term
