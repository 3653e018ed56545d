#pragma once
// Form1, Tolshape's main window: the macro list, "Run", the two Load buttons and "Exit",
// with the interpreter's message lines. It shows what the interpreter says and hands its
// runs on; everything else is the interpreter's.
#include "platform/ui_host.h"
#include "shape/interpreter.h"
#include "shape/shape_output.h"
#include "shape/shape_state.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace shape {

class InputWindow;

class ShapeWindow : public QWidget, public ShapeHost {
    Q_OBJECT
public:
    ShapeWindow(ShapeState& state, platform::UiHost& ui, HandOverChannel& channel, QWidget* parent = nullptr);
    ~ShapeWindow() override;

    // The end of the start-up: the list, or the run of the macro the command line named.
    void Start(const std::string& commandText, bool runAtOnce);
    // Called when the program is to end (after a hand-over, an ERROR statement...).
    std::function<void()> endProgram;

    // The buttons, as a click runs them.
    void FillList();
    void SelectMacro(const QString& name);
    void RunSelected();
    void LoadFile(bool geometry);

    // ShapeHost
    void SetLabel1(const std::string& text) override;
    void SetLabel2(const std::string& text) override;
    void SetProgress(const std::string& text) override;
    void StartProgressTimer() override;
    void ShowProgressWindow() override;
    void YieldEvents() override;

    InputWindow& Prompts();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The end of a run that began in state start; true when the program is ending.
    bool Finish(RunEnd end, ShapeState start);
    const std::string& M(int n) const { return state_.Messages[n]; }

    ShapeState& state_;
    platform::UiHost& ui_;
    HandOverChannel& channel_;
    Interpreter interpreter_;
    std::string commandText_;
    std::string listPrefix_, listExtension_;

    QPushButton* command1_;
    QPushButton* command2_;
    QPushButton* command3_;
    QPushButton* command4_;
    QPushButton* command5_;
    QListWidget* list1_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label4_;
    QTimer* timer1_;
    std::unique_ptr<QWidget> frmLabel_;
    QLabel* progressPanel_ = nullptr;
    std::unique_ptr<InputWindow> input_;
};

// Delivers the hand-over over the suite's instance channel: the drawing program of the
// technology listens on its own socket under its program title.
class InstanceChannel : public HandOverChannel {
public:
    void Settle() override;
    bool Send(const std::string& program, const std::string& text) override;
};

}  // namespace shape
