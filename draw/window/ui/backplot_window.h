#pragma once
// The backplot as the main window runs it: the replay draws through the machining host onto
// the drawing window, keys and mouse buttons of the main window become stepping keys, and the
// analysis window frmAnalyse shows the read-out of each stop and the statistics at the end.
#include "draw/paths/backplot/arranger.h"
#include "draw/paths/backplot/backplot.h"
#include "draw/paths/cutting/machining_side.h"

#include <QObject>

#include <memory>

class QCheckBox;
class QDialog;
class QPushButton;
class QWidget;
class QLabel;

namespace draw {

class AnalysisWindow;
class ToldrawWindow;
class ScrollWindow;

// Stepping key of a key press during a replay (0: not a stepping key, left to the window).
int BackplotKeyCode(int qtKey, const std::string& text);

class BackplotWindows : public QObject, public ReplayServices, public BackplotStepHost, public BackplotCanvas {
public:
    explicit BackplotWindows(ToldrawWindow& w);
    ~BackplotWindows() override;

    // ReplayServices
    void Backplot(std::string& path, bool pathImport) override;
    bool HasArranger() const override { return true; }
    void ShowArranger() override;

    // frmScroll, modal; the tool number the arranger met last.
    int RunArranger();
    // The job is written anew: its operations are all included again.
    void ClearArrangerExclusions();
    ScrollWindow& Arranger();

    // BackplotStepHost
    int TakeKey() override;
    int WaitKey() override;
    void YieldEvents() override;
    void WaitSeconds(double seconds) override;
    void ShowAnalysis(const std::array<std::string, 3>& text, const std::string& caption) override;
    void CloseAnalyse() override;
    void ShowStatus(const std::string& text) override;
    void ErrorBeep() override;
    void ShowInformation(const std::string& text, const std::string& title) override;

    // BackplotCanvas
    void Line(Stroke stroke, double x1, double y1, double z1, double x2, double y2, double z2, int16_t colour,
              double halfWidth) override;
    void Arc(double cx, double cy, double z, double radius, double startDeg, double endDeg, int16_t colour,
             double halfWidth) override;
    void Circle(double cx, double cy, double z, double radius, int16_t colour) override;
    void Progress(long long done, long long total) override;

    QDialog* AnalyseWindow() const;
    AnalysisWindow& Analysis() { return *analyse_; }
    BackplotMemory& Memory() { return memory_; }
    bool Running() const { return running_; }
    QWidget* ReplayBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BackplotOptions ReadOptions() const;
    // One move through the element renderer: type 1 line, 2 arc, 3 thick line, 4 thick arc
    // with the move register's six values.
    void DrawMove(int16_t type, const std::array<double, 6>& v, int16_t colour, bool dotted);
    // A stepping key from the window, the mouse or the replay tool bar.
    void Key(int code);
    // The replay tool bar (barBackPlot) beside the drawing while a stepped replay runs.
    void ShowReplayBar(bool on);
    void BuildReplayBar();
    bool DrawMoveTicked() const;
    std::unique_ptr<QWidget> bar_;
    QPushButton* switch_ = nullptr;
    QCheckBox *accelerate_ = nullptr, *drawMove_ = nullptr;
    bool userReplay_ = false;
    ToldrawWindow& w_;
    BackplotMemory memory_;
    AnalysisWindow* analyse_ = nullptr;  // frmAnalyse, a child of the main window
    // The operations the arranger listed; the replay reads their Excluded flags.
    ArrangerState arranger_;
    // A window of its own (not a child of the main window, whose controls are found by name).
    std::unique_ptr<ScrollWindow> scroll_;
    bool running_ = false;
    bool overlayAgain_ = false;  // a redraw came while a redraw's replay ran
    int key_ = 0;
};

}  // namespace draw
