#include "draw/window/ui/backplot_window.h"

#include "draw/window/ui/analysis_window.h"
#include "draw/window/ui/main_window.h"
#include "platform/number_format.h"
#include "suite/suite_settings.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace draw {

namespace {

bool IniTrue(const std::string& v) {
    const std::string t = platform::Trim(v);
    if (t == "True" || t == "true" || t == "TRUE") return true;
    return platform::IsNumeric(t) && platform::Val(t) != 0;
}

}  // namespace

int BackplotKeyCode(int qtKey, const std::string& text) {
    switch (qtKey) {
    case Qt::Key_Escape: return KeyCancel;
    case Qt::Key_Space: return KeyNextMove;
    case Qt::Key_Plus: return KeyPlotToEnd;
    case Qt::Key_D: case Qt::Key_F: case Qt::Key_H: case Qt::Key_R: case Qt::Key_Z: return 0;  // zooms
    default: break;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta) return 0;
    if (!text.empty()) return static_cast<unsigned char>(text[0]);
    return KeyNextMove;
}

BackplotWindows::BackplotWindows(MainWindow& w) : QObject(&w), w_(w) {
    analyse_ = new AnalysisWindow(w);
    // Closing the analysis window ends the shown toolpath.
    connect(analyse_, &QDialog::finished, this, [this] {
        if (!running_) CloseAnalyse();
    });
}

BackplotWindows::~BackplotWindows() = default;

BackplotOptions BackplotWindows::ReadOptions() const {
    BackplotOptions o;
    const suite::SuiteIni* ini = w_.TheMachining().Ini;
    if (!ini) return o;
    o.NoAddPath = IniTrue(ini->ReadIni("Options", "NoAddPath"));
    o.HomeMoveOff = IniTrue(ini->ReadIni("ToolPathBurn", "HomeMoveOff"));
    o.RoundValues = IniTrue(ini->ReadIni("ToolPathBurn", "BackplotWithDecimalPlaces"));
    o.NotPostOut = IniTrue(ini->ReadIni("Options", "NotPostOut"));
    o.SelectTools = platform::Val(ini->ReadIni("Options", "SelectTools")) != 0;
    o.AutoAnalyse = IniTrue(ini->ReadIni("ToolPathBurn", "AutoAnalyse"));
    const double delay = platform::Val(ini->ReadIni("ToolPathBurn", "BackPlotDelay"));
    if (delay > 0) o.BackPlotDelay = delay;
    return o;
}

void BackplotWindows::Backplot(std::string& path, bool pathImport) {
    MachiningState& st = w_.TheMachining().State;
    if (pathImport) return;  // File > Import reads the toolpath into elements itself
    if (running_) {
        // The Backplot button pressed again: on to the next operation.
        key_ = KeyNextOperation;
        return;
    }
    const bool overlay = st.ToolpathShown;
    if (!overlay) memory_.ThickPathMode = true;
    running_ = true;
    key_ = 0;
    if (!overlay) {
        qApp->installEventFilter(this);
        w_.Session().BackplotRunning = 1;
    }
    const BackplotResult r = draw::Backplot(path, st, memory_, ReadOptions(), *this, *this);
    if (!overlay) {
        qApp->removeEventFilter(this);
        w_.Session().BackplotRunning = 0;
    }
    running_ = false;
    Machining& m = w_.TheMachining();
    if (!r.ToolFileUsed.empty() && m.Ini)
        suite::CheckIniWrite(m.Ini->WriteIni("PostProcessor", "ToolFileUsed", r.ToolFileUsed), *m.Ini, m.D.Ui);
    if (r.Completed && !overlay) m.Host->EnableAnalyseMenus(false);
    if (!r.Problem.empty()) w_.SetPrompt(r.Problem, false);
    w_.DrawWindow()->update();
}

int BackplotWindows::TakeKey() {
    const int k = key_;
    key_ = 0;
    return k;
}

int BackplotWindows::WaitKey() {
    key_ = 0;
    MachiningState& st = w_.TheMachining().State;
    st.BackplotStepWait = true;
    while (key_ == 0) {
        if (!w_.isVisible()) key_ = KeyCancel;
        else QApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    st.BackplotStepWait = false;
    return TakeKey();
}

void BackplotWindows::YieldEvents() { QApplication::processEvents(); }

void BackplotWindows::WaitSeconds(double seconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000 && key_ == 0) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QDialog* BackplotWindows::AnalyseWindow() const { return analyse_; }

void BackplotWindows::ShowAnalysis(const std::array<std::string, 3>& text, const std::string& caption) {
    analyse_->Show(text, "", caption);
}

void BackplotWindows::CloseAnalyse() {
    MachiningState& st = w_.TheMachining().State;
    analyse_->HideAnalysis();
    st.ToolpathShown = false;
    ResetToolpathExtents(st.ToolpathExtents);
    w_.TheMachining().Host->EnableAnalyseMenus(true);
}

void BackplotWindows::ShowStatus(const std::string& text) { w_.SetPrompt(text, false); }

void BackplotWindows::ErrorBeep() { QApplication::beep(); }

void BackplotWindows::ShowInformation(const std::string& text, const std::string& title) {
    QMessageBox::information(&w_, QString::fromLatin1(title.c_str()), QString::fromLatin1(text.c_str()));
}

void BackplotWindows::Line(Stroke stroke, double x1, double y1, double, double x2, double y2, double, int16_t colour,
                           double) {
    w_.TheMachining().Host->DrawMove(x1, y1, x2, y2, colour, stroke == Stroke::Rapid);
}

void BackplotWindows::Arc(double cx, double cy, double, double radius, double startDeg, double endDeg, int16_t colour,
                          double) {
    w_.TheMachining().Host->DrawArc(cx, cy, startDeg, endDeg, radius, colour);
}

void BackplotWindows::Circle(double cx, double cy, double, double radius, int16_t colour) {
    w_.TheMachining().Host->DrawArc(cx, cy, 0, 360, radius, colour);
}

bool BackplotWindows::eventFilter(QObject* watched, QEvent* event) {
    if (!running_) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int code = BackplotKeyCode(k->key(), k->text().toStdString());
        if (code == 0) return false;
        key_ = code;
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == w_.DrawWindow()) {
        auto* m = static_cast<QMouseEvent*>(event);
        key_ = m->button() == Qt::RightButton ? KeyRightButton : KeyLeftButton;
        return true;
    }
    return false;
}

}  // namespace draw
