/*
 * Runs the removal of duplicate elements from two menu actions, with a progress bar in the main
 * window. A trigger clears the stop signal, scans with a host object that lives for that one run,
 * then refreshes menus and drawing. The scan blocks the window's thread, so repaints and a stop
 * request get through only when it calls LetEventsRun.
 */
#include "draw/window/ui/duplicate_window.h"

#include "draw/geometry/duplicates.h"
#include "draw/window/ui/canvas_widget.h"
#include "draw/window/ui/toldraw_window.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace draw {

namespace {

class WindowDuplicateHost : public DuplicateScanHost {
public:
    explicit WindowDuplicateHost(ToldrawWindow& w) : w_(w) {}
    void SetProgress(bool visible, int value, int maximum) override {
        QProgressBar* bar = MainProgressBar(w_);
        if (bar == nullptr) return;
        if (visible) {
            // The maximum goes first because QProgressBar ignores a value beyond its range: with
            // an old maximum of 100, a value of 250 out of 500 would be lost.
            bar->setMaximum(maximum);
            bar->setValue(value);
        }
        bar->setVisible(visible);
    }
    void LetEventsRun() override {
        w_.DrawWindow()->update();
        QApplication::processEvents();
    }
    bool StopRequested() override { return w_.Chains().ButtonSignal == 2; }
    void FocusDrawWindow() override { w_.DrawWindow()->setFocus(); }

private:
    ToldrawWindow& w_;
};

void RunRemoval(ToldrawWindow& w, DuplicateMethod method) {
    // A 2 left from an earlier stop would end this run at once.
    w.Chains().ButtonSignal = 0;
    WindowDuplicateHost host(w);
    DeleteDuplicates(w.TheDrawing(), method, host);
    w.UpdateGeometryMenus();
    w.DrawWindow()->update();
}

}  // namespace

QProgressBar* MainProgressBar(QWidget& mainWindow) {
    if (auto* bar = mainWindow.findChild<QProgressBar*>("ProgressBar")) return bar;
    auto* message = mainWindow.findChild<QLabel*>("MessageBox");
    if (message == nullptr || message->parentWidget() == nullptr) return nullptr;
    auto* row = qobject_cast<QBoxLayout*>(message->parentWidget()->layout());
    if (row == nullptr) return nullptr;
    auto* bar = new QProgressBar(message->parentWidget());
    bar->setObjectName("ProgressBar");
    bar->setTextVisible(false);
    bar->setMaximumWidth(200);
    bar->setVisible(false);
    // Places the bar right after the message label: label at index 2, bar at 3.
    row->insertWidget(row->indexOf(message) + 1, bar);
    return bar;
}

void WireDuplicateRemoval(ToldrawWindow& w) {
    MainProgressBar(w);
    for (const auto& [name, method] : {std::pair{"mnuMDeleteSimilarDuplicate", DuplicateMethod::Smart},
                                       std::pair{"mnuDeleteExactDuplicate", DuplicateMethod::Exact}}) {
        const DuplicateMethod m = method;
        // With w as context object the connection ends with the window, so the captured reference
        // is not used after it.
        if (QAction* a = w.Action(name)) QObject::connect(a, &QAction::triggered, &w, [&w, m] { RunRemoval(w, m); });
    }
}

}  // namespace draw
