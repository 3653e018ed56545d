#include "draw/window/ui/analysis_window.h"

#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/ui/canvas_widget.h"
#include "draw/window/ui/twips.h"
#include "draw/window/values/value_frame.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/ui/window_title.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace draw {

using platform::FromWindows1252;

namespace {

constexpr const char* FormName = "frmAnalyse";
constexpr int FocusBackMilliseconds = 100;
constexpr int HighlightMilliseconds = 200;
// The analysis height setting is a font size, taken only from this size up.
constexpr int SmallestAnalyseHeight = 8;


}  // namespace

AnalysisWindow::AnalysisWindow(AnalysisInputs in)
    // A tool window of the main window: above it, but never above a modal dialog opened later.
    : QDialog(&in.mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      in_(std::move(in)) {
    setObjectName(FormName);
    setWindowTitle(FromWindows1252(Msg(ToldrawText::Analyse)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    panel_ = new QLabel(this);
    panel_->setObjectName("pnlAnalyse");
    panel_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    panel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel_->setAutoFillBackground(true);
    panel_->installEventFilter(this);
    layout->addWidget(panel_);
    timer1_.setObjectName("Timer1");
    timer1_.setParent(this);
    timer1_.setSingleShot(true);
    timer1_.setInterval(FocusBackMilliseconds);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        in_.mainWindow.activateWindow();
        in_.canvas.setFocus();
    });
    // Unload: the place is kept, then the main window's close routine runs.
    connect(this, &QDialog::finished, this, [this] {
        SavePlace();
        shown_ = false;
        CloseAnalysisPanel(in_.session);
        in_.canvas.update();
    });
}

void AnalysisWindow::Place() {
    if (in_.session.LanguageLoaded)
        panel_->setToolTip(FromWindows1252(Msg(ToldrawText::DoubleClickingSavesTextClipboard)));
    const std::string top = in_.store.Read(FormName, "Top"), left = in_.store.Read(FormName, "Left");
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const DialogPlace p =
        PlaceDialog(top, left, TwipsPerPixel(this), area.width(), area.height(), width(), height());
    move(p.Left, p.Top);
    placed_ = true;
}

void AnalysisWindow::SavePlace() {
    in_.store.Write(FormName, "Top", std::to_string(PixelsToTwips(y(), this)));
    in_.store.Write(FormName, "Left", std::to_string(PixelsToTwips(x(), this)));
}

void AnalysisWindow::Show(const AnalysisText& text, const std::string& layerLine, const std::string& caption) {
    if (!caption.empty()) setWindowTitle(FromWindows1252(caption));
    const int size = in_.state.Settings.AnalyseHeight;
    if (size >= SmallestAnalyseHeight) {
        QFont f = panel_->font();
        f.setPointSize(size);
        panel_->setFont(f);
    }
    const QFontMetrics metrics(panel_->font());
    auto extent = [&](const std::string& s, double& width, double& height) {
        width = metrics.horizontalAdvance(FromWindows1252(s));
        height = metrics.height();
    };
    const double tpp = TwipsPerPixel(this);
    const AnalysisLayout l = LayOutAnalysis(text, layerLine, extent, tpp, tpp);
    if (l.WordWrap && (x() < 0 || y() < 0)) move(std::max(0, x()), std::max(0, y()));
    QString shown = FromWindows1252(l.Text);
    shown.replace("\r\n", "\n");
    panel_->setText(shown);
    // The layout's size is measured on the text alone; the window's margins come on top, so
    // the text's own need wins where it is the larger, and the title bar's need over both
    // ("Backplot Complete" over a short read-out).
    const QSize need = layout()->totalSizeHint();
    const int titleWidth = platform::TitleFitWidth(windowTitle(), *this);
    setFixedSize(std::max({TwipsToPixels(l.FormWidth, this), need.width(), titleWidth}),
                 std::max(TwipsToPixels(l.FormHeight, this), need.height()));
    if (!placed_) Place();
    if (!isVisible()) show();
    raise();
    shown_ = true;
    if (in_.logOn()) {
        std::string error;
        if (!AppendAnalyseLog(in_.state.ProgramFolder + Msg(ToldrawText::AnalyseTXT), text, &error))
            in_.prompt(Msg(ToldrawText::AnalyseTXT) + " not written" + (error.empty() ? "" : " (" + error + ")"));
    }
    timer1_.start();
}

void AnalysisWindow::HideAnalysis() {
    shown_ = false;
    hide();
}

void AnalysisWindow::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The panel never keeps the keyboard.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) timer1_.start();
}

bool AnalysisWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::MouseButtonDblClick) {
        CopyText();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AnalysisWindow::CopyText() {
    QApplication::clipboard()->setText(panel_->text());
    // A short flash in the highlight colour says the text was taken.
    const QPalette kept = panel_->palette();
    QPalette flash = kept;
    flash.setColor(QPalette::Window, kept.color(QPalette::Highlight));
    panel_->setPalette(flash);
    QTimer::singleShot(HighlightMilliseconds, panel_, [this, kept] { panel_->setPalette(kept); });
}

}  // namespace draw
