#pragma once
// frmMain: Toldraw's main window around the drawing canvas. Thin: the state, the start-up,
// the shutdown and the menu rules are headless; this window shows them.
#include "draw/window/menu_state.h"
#include "draw/window/status_line.h"
#include "draw/window/toldraw_shutdown.h"
#include "draw/window/toldraw_state.h"
#include "platform/event_pump.h"
#include "platform/launcher.h"
#include "platform/ui/qt_ui_host.h"
#include "platform/voice.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace draw {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ToldrawState& state, platform::AppStore& store, platform::Launcher& launcher, QWidget* parent = nullptr);
    ~MainWindow() override;

    // After the start-up: captions, menus, colours, placement and enabling from the state.
    void ApplyStartupState();
    void UpdateGeometryMenus(const MenuCounters& counters);
    void SetPrompt(const std::string& text, bool speak = true);

    QAction* Action(const std::string& name) const;
    QMenu* Menu(const std::string& name) const;
    StatusLine& Status() { return status_; }
    platform::QtUiHost& Ui() { return ui_; }

    // The drawing's unsaved-changes test and its Save As, provided by the drawing files.
    std::function<bool()> isModified;
    std::function<void()> saveAs;
    // Set once the shutdown has run, so a second close request does not repeat it.
    bool ShutdownDone() const { return shutdownDone_; }

    // A message from another copy or a companion ("raise|...", "close", "LoadShape|...").
    void HandleInstanceMessage(const QString& message);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildPanels();
    void ArrangeMainWindow();
    void ApplyPlacement();
    void SwitchBarSide();
    void OnMenuTitle(QMenu* menu);
    WindowPlacement CurrentPlacement() const;

    ToldrawState& state_;
    platform::AppStore& store_;
    platform::Launcher& launcher_;
    platform::QtUiHost ui_;
    platform::QtEventPump pump_;
    StatusLine status_;
    std::unique_ptr<platform::Voice> voice_;

    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    QWidget* drawWindow_ = nullptr;
    QWidget* buttonBar_ = nullptr;
    QWidget* bottom_ = nullptr;
    QLabel* messageBox_ = nullptr;
    QLabel* mouseBox_ = nullptr;
    QTimer timerRedraw_;
    int lastBarButton_ = 0;
    bool placementGuard_ = false;
    bool minimised_ = false;
    bool shutdownDone_ = false;
};

}  // namespace draw
