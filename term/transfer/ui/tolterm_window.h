#pragma once
// Tolterm's main window (Form1) and the transfer status window (Form2): thin views over the
// Terminal, which does all the work. Controls keep their names as object names.
#include "term/settings/term_window.h"
#include "term/transfer/terminal.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QTimer;

namespace term {
class AutoBaud;
class TermConfig;
class SettingsWindow;
}  // namespace term

namespace tolterm {

// The lower screen: typed keys go to the machine.
class TermScreen : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void(char)> onKey;
    std::function<void(const QString&)> onDrop;
    bool followsEnd = false;  // new text keeps the screen's end in view

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class StatusWindow : public QDialog {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget* parent = nullptr);
    QLabel* label1;
    QPushButton* command1;  // Cancel; keys typed here go to the machine
    QPushButton* hideForm;
    QPushButton* skip;
    std::function<void(char)> onKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class ToltermWindow : public QMainWindow, public TerminalHost, public term::TermWindow {
    Q_OBJECT
public:
    ToltermWindow(const suite::MessageTable& messages, QWidget* parent = nullptr);
    ~ToltermWindow() override;

    // Wires the engines and the settings; both outlive the window's use of them.
    void Attach(Terminal* terminal, term::TermConfig* config, term::SettingsWindow* dialog, bool bluetooth);
    // The port utilities (port check, baud detection, adapter set-up) work on a port of
    // their own, never on the main port; without it their commands say so.
    void AttachUtilities(std::unique_ptr<platform::SerialPort> port, platform::Clock* clock,
                         platform::EventPump* pump, platform::UiHost* ui);
    void DropMe(const QString& path);
    // A message on the program's instance socket: "raise" (Toledit's Comms, Tolpost's
    // Send) restores the window and brings it to the front, as the activation keystrokes
    // would.
    void HandleInstanceMessage(const QString& message);
    void UpdateCaption();
    // HideMenus: the walk over every menu entry in menu order.
    void HideEmptyMenus();

    // TerminalHost
    void SetStatusLine(const std::string& text) override;
    void SetPanelText(const std::string& text) override;
    void ShowStatusWindow(bool show) override;
    void EnableSkip(bool on) override;
    void SetLamp(Lamp lamp, bool red) override;
    void SetBytes(const std::string& text) override;
    void ScreenChanged(Screen screen) override;
    void SetExitEnabled(bool on) override;
    void SetExitCaption(const std::string& text) override;
    void SetPortChecked(bool on) override;
    void Post(std::function<void()> call) override;

    // term::TermWindow
    void SetCaption(const std::string& text) override;
    void SetConfigurationLabel(const std::string& text) override;
    void SetTerminalVisible(bool visible) override;
    void SetPortMenuChecked(bool checked) override { SetPortChecked(checked); }
    void SetLamp(const std::string& lamp, bool red) override;
    void ProcessEvents() override;
    void RecentMenuChanged() override;
    bool TogglePort(platform::SerialPort& port, platform::UiHost& ui) override;

    // Moves the window, frame and all, back inside the screen's free area where the window
    // manager put it (or it grew) past an edge.
    void KeepOnScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus(bool bluetooth);
    bool UtilitiesReady();
    void CloseMainPort();
    void ComTest();
    void Autobaud();
    void LMConfigure();
    void ExitProgram();
    // The screens and the byte count change with every piece sent or received, far more
    // often than anyone can read them: what changed is shown at once, then at most once a
    // display slice, since laying out and painting the text costs far more than the line.
    void ShowOwedSoon();
    void ShowOwed();
    void ShowScreen(Screen screen);
    const std::string& Msg(int n) const { return messages_[n]; }
    const std::string& Msg(term::ToltermText id) const { return Msg(static_cast<int>(id)); }

    const suite::MessageTable& messages_;
    Terminal* terminal_ = nullptr;
    term::TermConfig* config_ = nullptr;
    term::SettingsWindow* dialog_ = nullptr;
    StatusWindow* status_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label7_ = nullptr;
    QLabel* bytes_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    TermScreen* dataIn_ = nullptr;
    TermScreen* term_ = nullptr;
    QAction* mOpen_ = nullptr;
    std::vector<QAction*> recent_;
    std::map<Lamp, QLabel*> lamps_;
    bool exiting_ = false;
    std::unique_ptr<platform::SerialPort> utilityPort_;
    platform::Clock* clock_ = nullptr;
    platform::EventPump* pump_ = nullptr;
    platform::UiHost* ui_ = nullptr;
    // Kept for the program run: the detector's trial and line count survive its window.
    std::unique_ptr<term::AutoBaud> autoBaud_;
    bool LMAbandoned = false;  // AdapterCancelled: the adapter window was left with Cancel
    // How much of each screen's text (Term, DataIn) the widgets show, and of which generation.
    struct ShownScreen {
        unsigned generation = ~0u;
        size_t length = 0;
    };
    ShownScreen shown_[2];
    static constexpr qint64 DisplaySliceMs = 40;
    QTimer* display_ = nullptr;
    QElapsedTimer lastShown_;
    bool screenOwed_[2] = {false, false};
    std::optional<QString> bytesOwed_;
    std::map<Lamp, bool> lit_;  // as each lamp was last painted
};

}  // namespace tolterm
