/*
 * Replays a toolpath on the drawing canvas and serves as the host that the replay routine calls
 * back for keys, waits, drawing and progress. Key presses, canvas clicks, replay bar buttons and
 * menu choices all end in one slot, key_, which TakeKey, WaitKey and WaitSeconds look at. The
 * waits process events inside the running replay, so Backplot can be entered again before it
 * returns; running_ and userReplay_ decide what such a call does. A pass that starts with
 * ToolpathShown set is an overlay: it lays the toolpath over a redraw without the bar or the key
 * filter.
 */
#include "draw/window/ui/backplot_window.h"

#include "draw/window/ui/analysis_window.h"
#include "draw/geometry/canvas/renderer.h"
#include "draw/window/ui/duplicate_window.h"
#include "draw/window/ui/scroll_window.h"
#include "draw/window/ui/toldraw_window.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/number_format.h"
#include "suite/suite_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

namespace draw {

namespace {

// Accepts three spellings of true or any non-zero number, so "-1" counts as true and "0" as false.
bool IniTrue(const std::string& v) {
    const std::string t = platform::Trim(v);
    if (t == "True" || t == "true" || t == "TRUE") return true;
    return platform::IsNumeric(t) && platform::Val(t) != 0;
}

}  // namespace

// Gives the replay's code for a key press. 0 means the key is not the replay's, and eventFilter
// then lets it travel on to the window.
int BackplotKeyCode(int qtKey, const std::string& text) {
    switch (qtKey) {
    case Qt::Key_Escape: return KeyCancel;
    case Qt::Key_Space: return KeyNextMove;
    case Qt::Key_Plus: return KeyPlotToEnd;
    case Qt::Key_D: case Qt::Key_F: case Qt::Key_H: case Qt::Key_R: case Qt::Key_Z: return 0;  // zooms
    // The letter's code is the Backplot button's run to the next operation: typed, it steps.
    case Qt::Key_O: return KeyNextMove;
    default: break;
    }
    // The zoom letters and O are already dealt with above, so this range must stay after the
    // switch. Qt gives the same key for both cases of a letter: c and C both return 67.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    // Without this a modifier pressed on its own, which has no text, would fall through to the
    // last line and step the replay.
    if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta) return 0;
    // Other keys give the first byte of their text; a key without text, such as an arrow, steps to
    // the next move.
    if (!text.empty()) return static_cast<unsigned char>(text[0]);
    return KeyNextMove;
}

BackplotWindows::BackplotWindows(ToldrawWindow& w) : QObject(&w), w_(w) {
    // Points into arranger_, so arranger_ has to stay in place for as long as the replay memory is
    // used.
    memory_.Operations = &arranger_.OperationTable;
    analyse_ = new AnalysisWindow({w, *w.DrawWindow(), w.Session(), w.State(), w.Store(),
                                   [&w] { return w.AnalyseLogOn(); },
                                   [&w](const std::string& text) { w.SetPrompt(text, false); }});
    // Closing the analysis window ends the shown toolpath.
    connect(analyse_, &QDialog::finished, this, [this] {
        // During a pass the close must not clear ToolpathShown or switch the menus back on under
        // the running replay; Backplot does its own tidying at the end.
        if (!running_) CloseAnalyse();
    });
}

BackplotWindows::~BackplotWindows() = default;

namespace {
// The state the automatic/single switch of the replay tool bar shows when it is not "Auto".
constexpr const char* SingleState = "Single";
}  // namespace

// Builds the bar once, on first use. Its buttons do not drive the replay directly: they leave a
// code through Key, which the replay picks up the next time it looks.
void BackplotWindows::BuildReplayBar() {
    // Above the main window only (its transient parent), never above the dialogs a replay
    // leads to, such as the arranger or the toolpath's acceptance.
    bar_ = std::make_unique<QWidget>(nullptr, Qt::Tool);
    bar_->setObjectName("barBackPlot");
    bar_->setWindowTitle(QString::fromLatin1(Msg(ToldrawText::Plot).c_str()));
    auto* layout = new QVBoxLayout(bar_.get());
    auto button = [&](int tag, int tip, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), bar_.get());
        b->setObjectName(QStringLiteral("barBackPlot_%1").arg(tag));
        b->setToolTip(QString::fromLatin1(Msg(tip).c_str()));
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    QPushButton* next = button(1, 637, "\u25B6");
    QPushButton* operation = button(2, 253, "\u25B6|");
    switch_ = button(3, 248, Msg(ToldrawText::Auto).c_str());
    QPushButton* stop = button(4, 932, "\u25A0");
    accelerate_ = new QCheckBox(QString::fromLatin1(Msg(ToldrawText::PlotToEnd).c_str()), bar_.get());
    accelerate_->setObjectName("chkAccelerate");
    drawMove_ = new QCheckBox(QString::fromLatin1(Msg(ToldrawText::SimulateFeedrateToolMoves).c_str()), bar_.get());
    drawMove_->setObjectName("chkDrawMove");
    for (QCheckBox* c : {accelerate_, drawMove_}) {
        c->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(c);
    }
    // Stepping by hand leaves automatic running, so the switch goes back to offering Auto.
    connect(next, &QPushButton::clicked, this, [this] {
        accelerate_->setEnabled(false);
        Key(KeySingleStep);
        switch_->setText(QString::fromLatin1(Msg(ToldrawText::Auto).c_str()));
    });
    connect(operation, &QPushButton::clicked, this, [this] {
        accelerate_->setEnabled(false);
        Key(KeyNextOperation);
    });
    connect(switch_, &QPushButton::clicked, this, [this] {
        accelerate_->setEnabled(true);
        // The button's text is the state, and it names the mode the next click selects. With Auto
        // showing, a click starts automatic stepping and the text becomes Single; the next click
        // reverses both.
        if (switch_->text() == QString::fromLatin1(Msg(ToldrawText::Auto).c_str())) {
            Key(KeyAutoStep);
            switch_->setText(SingleState);
        } else {
            Key(KeySingleStep);
            switch_->setText(QString::fromLatin1(Msg(ToldrawText::Auto).c_str()));
        }
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        accelerate_->setEnabled(false);
        Key(KeyRightButton);
    });
    // Besides sending the key, this makes Line and Arc draw thick moves at their kerf width and
    // stops the paced tool. The box then stays disabled until the switch is clicked or a new
    // replay shows the bar.
    connect(accelerate_, &QCheckBox::clicked, this, [this] {
        Key(KeyPlotToEnd);
        memory_.KerfWidthShown = true;
        w_.TheRenderer().Plot.PacedMoves = 0;
        accelerate_->setEnabled(false);
    });
    connect(drawMove_, &QCheckBox::clicked, this,
            [this](bool ticked) { w_.TheRenderer().Plot.PacedMoves = ticked ? 0 : 1; });
}

// Hiding keeps the widget for the next replay. Each show resets the plot-to-end box and the
// switch, but leaves the drawMove_ tick as the user set it.
void BackplotWindows::ShowReplayBar(bool on) {
    if (!bar_) BuildReplayBar();
    if (!on) {
        bar_->hide();
        return;
    }
    accelerate_->setChecked(false);
    accelerate_->setEnabled(true);
    switch_->setText(QString::fromLatin1(Msg(ToldrawText::Auto).c_str()));
    bar_->adjustSize();
    // Beside the drawing's left edge, where the button bar's plot panel would be.
    const QPoint corner = w_.DrawWindow()->mapToGlobal(QPoint(4, 4));
    bar_->move(corner);
    // Asking for the id makes Qt create the native window. Before that windowHandle() is null, and
    // the bar would be shown without its transient parent.
    bar_->winId();
    if (QWindow* handle = bar_->windowHandle()) handle->setTransientParent(w_.windowHandle());
    bar_->show();
}

// False while the bar has not been built, which is the case when the first replay reads it before
// showing the bar.
bool BackplotWindows::DrawMoveTicked() const { return drawMove_ && drawMove_->isChecked(); }

QWidget* BackplotWindows::ReplayBar() {
    if (!bar_) BuildReplayBar();
    return bar_.get();
}

ScrollWindow& BackplotWindows::Arranger() {
    // Made on first use and then kept. The companions are fetched through a callback when needed,
    // not at construction.
    if (!scroll_) scroll_ = std::make_unique<ScrollWindow>(
            ScrollInputs{w_.TheMachining(), w_.TheRenderer(), w_.Store(), w_.Ui(), [this] { return w_.Companions(); }},
            arranger_);
    return *scroll_;
}

void BackplotWindows::ShowArranger() { RunArranger(); }

int BackplotWindows::RunArranger() {
    const int tool = Arranger().Run();
    w_.DrawWindow()->update();
    return tool;
}

void BackplotWindows::ClearArrangerExclusions() { Arranger().List().ClearExclusions(); }

// Read again at the start of each pass, so a changed setting takes effect with the next one.
// Without a settings file the defaults of BackplotOptions stand.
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
    // A zero or negative delay keeps the default.
    if (delay > 0) o.BackPlotDelay = delay;
    return o;
}

// Returns when the pass is over, with events processed meanwhile. A call made during a pass does
// not start a second one: it either asks for another overlay or moves the user's replay on to the
// next operation.
void BackplotWindows::Backplot(std::string& path, bool pathImport) {
    MachiningState& st = w_.TheMachining().State;
    if (pathImport) return;  // File > Import reads the toolpath into elements itself
    if (running_) {
        // A redraw while a redraw's replay runs has cleared the canvas under it: the shown
        // toolpath is laid over again once the running pass ends.
        if (!userReplay_) {
            overlayAgain_ = true;
            return;
        }
        // The Backplot button pressed again: on to the next operation.
        key_ = KeyNextOperation;
        return;
    }
    // Decided once, here, because the replay may change ToolpathShown; set-up and tidying must
    // agree on the same answer.
    const bool overlay = st.ToolpathShown;
    if (!overlay) memory_.ThickPathMode = true;
    running_ = true;
    key_ = 0;
    // Kept so that they can be disconnected afterwards; otherwise each replay would add another
    // cancelling handler to the menus.
    std::vector<QMetaObject::Connection> menuCancels;
    if (!overlay) {
        // Installed on the application, so the keys reach the replay whichever of its windows has
        // the focus.
        qApp->installEventFilter(this);
        w_.Session().BackplotRunning = 1;
        // A drawing command chosen from the menus ends a stepped replay.
        for (QMenu* menu : w_.findChildren<QMenu*>())
            menuCancels.push_back(connect(menu, &QMenu::triggered, this, [this](QAction* a) {
                // The view items (zooms, redraw) redraw under the replay and leave it running.
                const QString name = a->objectName();
                if (name.startsWith("mnuW") || name.startsWith("mnuZoom")) return;
                analyse_->hide();
                Key(KeyCancel);
            }));
    }
    userReplay_ = !overlay;
    // While a stepped replay runs the drawing routines draw each move live, with the tool
    // travelling along it at the feed pace unless the user turned that off.
    Renderer& renderer = w_.TheRenderer();
    // A copy, from which the three running flags are put back after the replay; ToolStepPixels is
    // not among them and keeps its new value.
    const BackplotState plotBefore = renderer.Plot;
    BackplotOptions options = ReadOptions();
    if (!overlay) {
        options.MoveAnimation = !DrawMoveTicked();
        renderer.Plot.BackplotRunning = 1;
        renderer.Plot.BackplotToEnd = 0;
        renderer.Plot.PacedMoves = options.MoveAnimation ? 1 : 0;
        const double scale = renderer.View.Current().ViewScale;
        // Divided by 25.4 above that scale and used as it is up to it: 50.8 gives 2 pixels, 10
        // gives 10.
        renderer.Plot.ToolStepPixels = scale > 25.4 ? scale / 25.4 : scale;
        ShowReplayBar(true);
    }
    // The namespace is needed, as the plain name would find this member function. This object is
    // passed twice because it fills both host roles.
    const BackplotResult r = draw::Backplot(path, st, memory_, options, *this, *this);
    if (!overlay) {
        qApp->removeEventFilter(this);
        for (const QMetaObject::Connection& c : menuCancels) disconnect(c);
        w_.Session().BackplotRunning = 0;
        renderer.Plot.BackplotRunning = plotBefore.BackplotRunning;
        renderer.Plot.BackplotToEnd = plotBefore.BackplotToEnd;
        renderer.Plot.PacedMoves = plotBefore.PacedMoves;
        ShowReplayBar(false);
    }
    MainProgressBar(w_)->hide();
    // Must be cleared before the repeat at the end, or that call would be taken for one made
    // during a pass and would only set overlayAgain_ once more.
    running_ = false;
    userReplay_ = false;
    Machining& m = w_.TheMachining();
    if (!r.ToolFileUsed.empty() && m.Ini)
        suite::CheckIniWrite(m.Ini->WriteIni("PostProcessor", "ToolFileUsed", r.ToolFileUsed), *m.Ini, m.D.Ui);
    // The menus stay off while the finished toolpath is shown; CloseAnalyse turns them on again.
    if (r.Completed && !overlay) m.Host->EnableAnalyseMenus(false);
    w_.SyncToolpathShown();  // the replay grew the extents that the next fit takes in
    if (!r.Problem.empty()) w_.SetPrompt(r.Problem, false);
    w_.DrawWindow()->update();
    if (overlayAgain_) {
        // Cleared before the call, so that a further redraw during the new overlay can ask again.
        // If the toolpath was closed in the meantime, nothing is laid over.
        overlayAgain_ = false;
        if (overlay && st.ToolpathShown) Backplot(path, false);
    }
}

// Reading empties the slot, so one key press acts once; 0 means none is waiting.
int BackplotWindows::TakeKey() {
    const int k = key_;
    key_ = 0;
    return k;
}

int BackplotWindows::WaitKey() {
    // A key left from before the wait is dropped: only one that arrives during it ends the step.
    key_ = 0;
    MachiningState& st = w_.TheMachining().State;
    st.BackplotStepWait = true;
    while (key_ == 0) {
        // Once the main window has gone no key may ever come, so a cancel is supplied to end the
        // loop and let the replay unwind.
        if (!w_.isVisible()) key_ = KeyCancel;
        else QApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    st.BackplotStepWait = false;
    return TakeKey();
}

void BackplotWindows::YieldEvents() { QApplication::processEvents(); }

// A key ends the pause early and stays in the slot for TakeKey. With 0.5 the loop runs until 500
// ms have passed, handling events in slices of at most 20 ms.
void BackplotWindows::WaitSeconds(double seconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < seconds * 1000 && key_ == 0) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QDialog* BackplotWindows::AnalyseWindow() const { return analyse_; }

void BackplotWindows::ShowAnalysis(const std::array<std::string, 3>& text, const std::string& caption) {
    analyse_->Show(text, "", caption);
}

// With ToolpathShown cleared, the next Backplot is a new stepped replay, not an overlay. The
// window is synchronised last, after the flag and the extents have changed.
void BackplotWindows::CloseAnalyse() {
    MachiningState& st = w_.TheMachining().State;
    analyse_->HideAnalysis();
    st.ToolpathShown = false;
    ResetToolpathExtents(st.ToolpathExtents);
    w_.TheMachining().Host->EnableAnalyseMenus(true);
    w_.SyncToolpathShown();
}

void BackplotWindows::ShowStatus(const std::string& text) { w_.SetPrompt(text, false); }

void BackplotWindows::ErrorBeep() { QApplication::beep(); }

void BackplotWindows::ShowInformation(const std::string& text, const std::string& title) {
    QMessageBox::information(&w_, QString::fromLatin1(title.c_str()), QString::fromLatin1(text.c_str()));
}

// Draws one move by lending the renderer's current element and pen style to it and giving both
// back afterwards. Without a current drawing surface nothing is touched.
void BackplotWindows::DrawMove(int16_t type, const std::array<double, 6>& v, int16_t colour, bool dotted) {
    Renderer& r = w_.TheRenderer();
    if (!r.Current()) return;
    // The move register is the current element; whatever a command left there comes back.
    ElementBuffer& e = r.D.CurrentElement;
    const ElementBuffer kept = e;
    e = ElementBuffer{};
    e.Type = type;
    e.Layer = InternalLayer;
    e.Colour = colour;
    // The element's values count from 1: v[0] goes to V[1] and v[5] to V[6].
    for (size_t i = 0; i < v.size(); ++i) e.V[i + 1] = v[i];
    const DrawStyle style = r.CanvasDrawStyle;
    r.CanvasDrawStyle = dotted ? DrawStyle::Dot : DrawStyle::Solid;
    DrawPathElement(r, colour);
    r.CanvasDrawStyle = style;
    e = kept;
    w_.DrawWindow()->update();
}

void BackplotWindows::Line(Stroke stroke, double x1, double y1, double z1, double x2, double y2, double z2,
                           int16_t colour, double halfWidth) {
    // A thick move shows the kerf only when the user asked for it or outside a stepped replay.
    const bool wide = stroke == Stroke::Thick && halfWidth > 0 && (memory_.KerfWidthShown || !userReplay_);
    // A thick line carries its half width in the sixth value, where a thin one has the end height,
    // so z2 is not passed on for it.
    if (wide) DrawMove(TypeThickLine, {x1, y1, z1, x2, y2, halfWidth}, colour, false);
    else DrawMove(TypeLine, {x1, y1, z1, x2, y2, z2}, colour, stroke == Stroke::Rapid);
}

void BackplotWindows::Arc(double cx, double cy, double z, double radius, double startDeg, double endDeg, int16_t colour,
                          double halfWidth) {
    const bool wide = halfWidth > 0 && (memory_.KerfWidthShown || !userReplay_);
    // A thick arc uses the third value for its half width, which leaves no room for the height;
    // the pen height carries it and has to be set before the draw.
    w_.TheRenderer().PenZ = z;
    DrawMove(wide ? TypeThickArc : TypeArc, {cx, cy, wide ? halfWidth : z, radius, startDeg, endDeg}, colour, false);
}

void BackplotWindows::Circle(double cx, double cy, double z, double radius, int16_t colour) {
    // A full turn from 0 to 360 degrees, drawn thin whatever the kerf setting.
    DrawMove(TypeArc, {cx, cy, z, radius, 0, 360}, colour, false);
}

void BackplotWindows::Progress(long long done, long long total) {
    QProgressBar* bar = MainProgressBar(w_);
    // The bar counts in kilobytes so that long files stay within its range.
    const int max = static_cast<int>(std::max<long long>(1, total / 1024));
    if (bar->maximum() != max) bar->setRange(0, max);
    bar->setValue(static_cast<int>(std::min<long long>(done / 1024, max)));
    if (!bar->isVisible()) bar->show();
}

// There is one slot and no queue: a second code before the replay looks replaces the first.
void BackplotWindows::Key(int code) {
    key_ = code;
    // Plotting to the end draws each move at once, without the travelling tool.
    if (code == KeyPlotToEnd) w_.TheRenderer().Plot.BackplotToEnd = 1;
}

bool BackplotWindows::eventFilter(QObject* watched, QEvent* event) {
    // Returning false passes the event on to its target; returning true below keeps it from the
    // widget.
    if (!running_) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int code = BackplotKeyCode(k->key(), k->text().toStdString());
        if (code == 0) return false;
        Key(code);
        return true;
    }
    // Presses on the canvas alone are taken, so the replay bar and the menus still get their
    // clicks.
    if (event->type() == QEvent::MouseButtonPress && watched == w_.DrawWindow()) {
        auto* m = static_cast<QMouseEvent*>(event);
        Key(m->button() == Qt::RightButton ? KeyRightButton : KeyLeftButton);
        return true;
    }
    return false;
}

}  // namespace draw
