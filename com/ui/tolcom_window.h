#pragma once
// frmTerminal: Tolcom's one main window, thin over the core. It draws the core's
// WindowState, hands menus, tool bar, lamp and keys to the core's commands, and drives the
// core's timers.
#include "com/core/tolcom.h"

#include <QMainWindow>
#include <QPlainTextEdit>

#include <functional>
#include <map>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace tolcom {

class AutoBaudDialog;

// The terminal text: a key goes to the core, which sends it or types it.
class TermEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void(int&)> keyTyped;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TolcomWindow : public QMainWindow, public ComHost {
    Q_OBJECT
public:
    TolcomWindow();
    ~TolcomWindow() override;

    // The core and, when the build has one, the port the baud-rate detector uses.
    void Attach(Tolcom* core, platform::SerialPort* detectorPort);
    // Centres the window, and a second copy 40 pixels right and down of that.
    void PlaceOnScreen(bool secondCopy);

    void StateChanged() override;
    void TermChanged() override;
    bool ShowAutoBaud() override;

    QAction* Action(const std::string& name) const;
    // The window's content as shown, for tests.
    QString ShownTerminalText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(QMenu* menu, const char* name, const QString& caption, std::function<void()> run);
    void ShowProperties();
    void Exit();
    void RefreshTerm();
    void LayOut();
    void FitStatusBar();

    Tolcom* core_ = nullptr;
    platform::SerialPort* detectorPort_ = nullptr;
    std::unique_ptr<AutoBaudDialog> autoBaud_;
    std::map<std::string, QAction*> actions_;
    QToolBar* toolBar_ = nullptr;
    QStackedWidget* lamp_ = nullptr;
    QLabel* imgConnected_ = nullptr;
    QLabel* imgNotConnected_ = nullptr;
    QLabel* lblFile_ = nullptr;
    TermEdit* txtTerm_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* settings_ = nullptr;
    QLabel* connectTime_ = nullptr;
    QTimer* timer_ = nullptr;
    std::vector<QAction*> profileItems_;
    bool termPending_ = false;
    // The terminal text the window shows: its generation and length in the core.
    unsigned shownGeneration_ = ~0u;
    size_t shownLength_ = 0;
    bool exiting_ = false;
};

}  // namespace tolcom
