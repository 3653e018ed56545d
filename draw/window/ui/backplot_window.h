#pragma once
// The backplot as the main window runs it: the replay draws through the machining host onto
// the drawing window, keys and mouse buttons of the main window become stepping keys, and the
// analysis window frmAnalyse shows the read-out of each stop and the statistics at the end.
#include "draw/paths/backplot/backplot.h"
#include "draw/paths/cutting/machining_side.h"

#include <QObject>

class QDialog;

namespace draw {

class AnalysisWindow;
class MainWindow;

// Stepping key of a key press during a replay (0: not a stepping key, left to the window).
int BackplotKeyCode(int qtKey, const std::string& text);

class BackplotWindows : public QObject, public ReplayServices, public BackplotStepHost, public BackplotCanvas {
public:
    explicit BackplotWindows(MainWindow& w);
    ~BackplotWindows() override;

    // ReplayServices
    void Backplot(std::string& path, bool pathImport) override;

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

    QDialog* AnalyseWindow() const;
    AnalysisWindow& Analysis() { return *analyse_; }
    BackplotMemory& Memory() { return memory_; }
    bool Running() const { return running_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BackplotOptions ReadOptions() const;
    MainWindow& w_;
    BackplotMemory memory_;
    AnalysisWindow* analyse_ = nullptr;  // frmAnalyse, a child of the main window
    bool running_ = false;
    int key_ = 0;
};

}  // namespace draw
