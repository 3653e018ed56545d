#pragma once
// Tolpost's main window: the chosen toolpath and post, the buttons, and the output box that
// shows the NC program while it is written. The run itself is headless (post/).
#include "platform/launcher.h"
#include "platform/ui/qt_ui_host.h"
#include "post/post_state.h"

#include <QMainWindow>

class QCheckBox;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace post {

class PostWindow : public QMainWindow {
    Q_OBJECT
public:
    PostWindow(TolpostState& state, platform::QtUiHost& ui, platform::Launcher& launcher);
    ~PostWindow() override;
    RunHost& Host();
    // Labels, tick boxes and buttons from the state after start-up.
    void Refresh();
    void HandleInstanceMessage(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnStart();
    void OnEdit();
    void OnComms();
    void OnRenumber();
    void OnAcceptRenumber();
    // The folder the Renumber dialog opens in.
    std::string RenumberFolder() const;
    void DropMe(const QString& path);
    void ShowPostInformation();
    void ChooseOutputFolder();
    void SetRunning(bool running);

    TolpostState& state_;
    platform::QtUiHost& ui_;
    platform::Launcher& launcher_;
    class WindowHost;
    std::unique_ptr<WindowHost> host_;
    bool running_ = false;

    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8;
    QLabel *Label1, *Label2, *Label3;
    QCheckBox *chkToolOut, *Check1, *Check2, *Check3;
    QPlainTextEdit* Term;
    QWidget* Panel3D1;
    QDialog* Form2 = nullptr;
    QSpinBox *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
    QCheckBox* RenumberSkipSlash = nullptr;
    std::string renumberSource_;
};

}  // namespace post
