#include "com/ui/tolcom_window.h"

#include "com/ui/auto_baud_dialog.h"
#include "com/ui/properties_dialog.h"
#include "platform/text8.h"
#include "platform/ui/wrapped_label.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace tolcom {

namespace {
// The smallest outer size: 4710 by 3000 twips at 96 dots per inch.
constexpr int kMinWidth = 314;
constexpr int kMinHeight = 200;
// How often the core's timers are looked at: the connect clock ticks once a second.
constexpr int kTimerMs = 100;

QPixmap LampPicture(const QColor& colour) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(2, 2, 12, 12);
    return p;
}

// A picture of the tool bar: a letter on a coloured tile.
QIcon ToolPicture(const QString& letter, const QColor& colour) {
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(1, 1, 18, 18, 4, 4);
    painter.setPen(Qt::white);
    QFont f = painter.font();
    f.setBold(true);
    f.setPixelSize(11);
    painter.setFont(f);
    painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, letter);
    return QIcon(p);
}

class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && clicked) clicked();
    }
};

// The panel "Status": a long note wraps. The bar's height is asked at the width the panels
// wish for, so this panel wishes for the width it has, where its lines are laid out.
class StatusPanel : public platform::WrappedLabel {
public:
    using WrappedLabel::WrappedLabel;
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
};

// The terminal text as bytes with CR LF breaks, shown with one line break per CR LF.
QString DisplayText(const std::string& bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        shown += bytes[i];
    }
    return platform::FromWindows1252(shown);
}
}  // namespace

void TermEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    int key = 0;
    if (!text.isEmpty()) key = static_cast<unsigned char>(platform::ToWindows1252(text.left(1))[0]);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) key = 13;
    else if (event->key() == Qt::Key_Backspace) key = 8;
    if (key == 0 || !keyTyped) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    keyTyped(key);
}

TolcomWindow::TolcomWindow() {
    setObjectName("frmTerminal");
    setWindowTitle("Terminal");
    // Wider than the design's 6645 twips, so the status bar shows the settings panel whole.
    resize(600, 300);
    setMinimumSize(kMinWidth, kMinHeight);

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    QAction* display = AddAction(file, "mnuFileDisplay", "Text &Display", [this] { core_->ToggleTextDisplay(); });
    display->setCheckable(true);
    display->setChecked(true);
    file->addSeparator()->setObjectName("sepText");
    AddAction(file, "mnuOpenLog", "&Open Receive File...", [this] { core_->OpenReceiveFile(); });
    AddAction(file, "mnuCloseLog", "&Close Receive File", [this] { core_->CloseReceiveFile(); });
    file->addSeparator()->setObjectName("M3");
    AddAction(file, "mnuSendText", "&Transmit File...", [this] { core_->TransmitFile(); });
    AddAction(file, "mnuCancelSend", "Cancel &Send", [this] { core_->CancelTransmit(); });
    file->addSeparator()->setObjectName("Bar2");
    AddAction(file, "mnuFileExit", "E&xit", [this] { Exit(); });

    QMenu* port = menuBar()->addMenu("&Settings");
    port->setObjectName("mnuPort");
    AddAction(port, "mnuOpen", "Port &Open", [this] { core_->OpenClosePort(); })->setCheckable(true);
    port->addSeparator()->setObjectName("MBar2");
    AddAction(port, "mnuProperties", "&Properties...", [this] { ShowProperties(); });
    port->addSeparator()->setObjectName("Mbar3");
    AddAction(port, "mnuAutoBaud", "&AutoBaud", [this] { core_->RunAutoBaud(); });

    QMenu* control = menuBar()->addMenu("Select &Control");
    control->setObjectName("mnuControl");
    for (int i = 0; i <= 15; ++i) {
        const std::string name = "mnuS" + std::to_string(i);
        QAction* item = AddAction(control, name.c_str(), i == 0 ? "Default" : "", [this, i] { core_->ApplyProfileFromMenu(i); });
        item->setVisible(i == 0);
        profileItems_.push_back(item);
    }
    QMenu* help = menuBar()->addMenu("Help");
    help->setObjectName("mnuHelp");
    AddAction(help, "mnuHelpAbout", "&About", [this] {
        QMessageBox::information(this, "About", platform::FromWindows1252(core_->AboutText()).trimmed());
    });

    toolBar_ = addToolBar("Tools");
    toolBar_->setObjectName("tbrToolBar");
    toolBar_->setMovable(false);
    struct Button {
        const char* key;
        const char* letter;
        QColor colour;
        const char* tip;
        const char* description;
    } buttons[] = {{"OpenLogFile", "O", QColor(40, 120, 40), "Open Receive File...", "Open Log File..."},
                   {"CloseLogFile", "C", QColor(150, 60, 40), "Close Receive File", "Close Log File"},
                   {"Properties", "P", QColor(60, 60, 150), "Properties...", "Properties..."},
                   {"TransmitTextFile", "T", QColor(30, 110, 160), "Transmit Text File...", "Transmit Text File..."},
                   {"CancelSend", "X", QColor(170, 40, 40), "Cancel Send...", "Cancel Send"}};
    for (const Button& b : buttons) {
        if (std::string(b.key) == "Properties" || std::string(b.key) == "TransmitTextFile") toolBar_->addSeparator();
        QAction* a = toolBar_->addAction(ToolPicture(b.letter, b.colour), b.tip);
        a->setObjectName(b.key);
        a->setToolTip(b.tip);
        // Not a status tip: a tip would cover the status bar's panels while the mouse rests.
        a->setWhatsThis(b.description);
        const std::string key = b.key;
        connect(a, &QAction::triggered, this, [this, key] {
            if (key == "Properties") ShowProperties();
            else core_->ToolbarClick(key);
        });
        actions_[key] = a;
    }
    QWidget* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    lamp_ = new QStackedWidget;
    lamp_->setObjectName("Frame1");
    lamp_->setFixedSize(16, 16);
    auto makeLamp = [this](const char* name, const QColor& colour) {
        auto* label = new ClickLabel;
        label->setObjectName(name);
        label->setPixmap(LampPicture(colour));
        label->setToolTip("Toggles Port");
        label->clicked = [this] { core_->OpenClosePort(); };
        lamp_->addWidget(label);
        return label;
    };
    imgConnected_ = makeLamp("imgConnected", QColor(40, 200, 40));
    imgNotConnected_ = makeLamp("imgNotConnected", QColor(200, 40, 40));
    lamp_->setCurrentWidget(imgNotConnected_);
    toolBar_->addWidget(lamp_);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    lblFile_ = new QLabel;
    lblFile_->setObjectName("lblFile");
    layout->addWidget(lblFile_);
    txtTerm_ = new TermEdit;
    txtTerm_->setObjectName("txtTerm");
    txtTerm_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(9);
    txtTerm_->setFont(mono);
    QPalette pal = txtTerm_->palette();
    pal.setColor(QPalette::Text, QColor(0, 0, 255));
    txtTerm_->setPalette(pal);
    txtTerm_->keyTyped = [this](int& key) { core_->SendTypedKey(key); };
    layout->addWidget(txtTerm_, 1);
    layout->addStretch(0);
    setCentralWidget(central);

    // A long note (where an interrupted capture is kept, why the port went away) wraps onto
    // more lines and takes the room the other panels leave; the tool tip keeps it as well.
    status_ = new StatusPanel("Status:");
    status_->setObjectName("Status");
    settings_ = new QLabel("Settings:");
    settings_->setObjectName("Settings");
    connectTime_ = new QLabel;
    connectTime_->setObjectName("ConnectTime");
    status_->setMinimumWidth(120);
    status_->installEventFilter(this);
    connectTime_->setMinimumWidth(80);
    statusBar()->setObjectName("sbrStatus");
    statusBar()->addWidget(status_, 1);
    statusBar()->addWidget(settings_);
    statusBar()->addPermanentWidget(connectTime_);
    statusBar()->setSizeGripEnabled(true);

    timer_ = new QTimer(this);
    timer_->setInterval(kTimerMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (core_) core_->RunTimers();
    });
}

TolcomWindow::~TolcomWindow() = default;

QAction* TolcomWindow::AddAction(QMenu* menu, const char* name, const QString& caption, std::function<void()> run) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, run] {
        if (core_) run();
    });
    actions_[name] = a;
    return a;
}

QAction* TolcomWindow::Action(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TolcomWindow::Attach(Tolcom* core, platform::SerialPort* detectorPort) {
    core_ = core;
    detectorPort_ = detectorPort;
    timer_->start();
}

void TolcomWindow::PlaceOnScreen(bool secondCopy) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QPoint at((area.width() - frameGeometry().width()) / 2, (area.height() - frameGeometry().height()) / 2);
    if (secondCopy) at += QPoint(40, 40);
    move(area.topLeft() + at);
}

QString TolcomWindow::ShownTerminalText() const { return txtTerm_->toPlainText(); }

void TolcomWindow::StateChanged() {
    if (!core_) return;
    const WindowState& w = core_->window;
    setWindowTitle(platform::FromWindows1252(w.caption));
    lblFile_->setText(platform::FromWindows1252(w.fileLabel));
    const QString note = platform::FromWindows1252(w.statusPanel);
    if (note != status_->text()) {
        status_->setText(note);
        status_->setToolTip(note);
        FitStatusBar();
    }
    settings_->setText(platform::FromWindows1252(w.settingsPanel));
    settings_->setToolTip(settings_->text());
    connectTime_->setText(platform::FromWindows1252(w.connectPanel));
    lamp_->setCurrentWidget(w.lampOpen ? imgConnected_ : imgNotConnected_);
    actions_["mnuOpen"]->setChecked(w.portChecked);
    actions_["mnuFileDisplay"]->setChecked(w.textDisplay);
    for (const auto& [name, on] : w.enabled)
        if (QAction* a = Action(name)) a->setEnabled(on);
    for (size_t i = 1; i < profileItems_.size(); ++i) {
        const bool used = i <= w.profileMenu.size();
        profileItems_[i]->setText(used ? platform::FromWindows1252(w.profileMenu[i - 1]) : QString());
        profileItems_[i]->setVisible(used);
    }
    if (txtTerm_->isVisible() != w.textDisplay && isVisible()) LayOut();
    if (isVisible() != w.visible && !exiting_) {
        if (w.visible) show();
        else hide();
    }
}

void TolcomWindow::TermChanged() {
    if (termPending_) return;
    termPending_ = true;
    // Many arrivals in one pass of the event loop redraw the text once.
    QTimer::singleShot(0, this, [this] { RefreshTerm(); });
}

void TolcomWindow::RefreshTerm() {
    termPending_ = false;
    if (!core_) return;
    const std::string& text = core_->window.termText;
    // Setting the whole text lays all of it out again, which at a fast line costs more than
    // the line gives: only text that went away makes the window start over.
    const bool grown = core_->window.termGeneration == shownGeneration_ && text.size() >= shownLength_;
    if (grown) {
        // A CR LF pair is one line break: a tail never starts inside one, as the core adds
        // both halves together.
        QTextCursor end(txtTerm_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(DisplayText(text.substr(shownLength_)));
    } else {
        txtTerm_->setPlainText(DisplayText(text));
    }
    shownGeneration_ = core_->window.termGeneration;
    shownLength_ = text.size();
    txtTerm_->moveCursor(QTextCursor::End);
    txtTerm_->ensureCursorVisible();
}

void TolcomWindow::LayOut() {
    if (!core_) return;
    txtTerm_->setVisible(core_->window.textDisplay);
}

void TolcomWindow::FitStatusBar() {
    // The bar is as tall as the note's lines: it grows for a long note and shrinks again.
    // Its layout asks the panel afresh at once (not at the next pass of the event loop, when
    // the main window would have laid the bar out already), and the main window is told that
    // the bar's wish has changed.
    status_->updateGeometry();
    if (QLayout* bar = statusBar()->layout()) bar->activate();
    statusBar()->updateGeometry();
}

bool TolcomWindow::eventFilter(QObject* watched, QEvent* event) {
    // The note's lines follow the panel's width, and the bar's height its lines; the main
    // window asks the bar for its height only when told the bar's wish has changed.
    if (watched == status_ && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (status_->heightForWidth(resize->size().width()) != status_->heightForWidth(resize->oldSize().width()))
            FitStatusBar();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TolcomWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOut();
}

bool TolcomWindow::ShowAutoBaud() {
    if (!detectorPort_) return false;
    if (!autoBaud_) autoBaud_ = std::make_unique<AutoBaudDialog>(*core_, *detectorPort_, nullptr);
    autoBaud_->ShowModal();
    return true;
}

void TolcomWindow::ShowProperties() {
    PropertiesDialog sheet(*core_, this);
    sheet.exec();
}

void TolcomWindow::Exit() {
    if (!core_->CloseHandling()) return;
    exiting_ = true;
    close();
}

void TolcomWindow::closeEvent(QCloseEvent* event) {
    if (!exiting_ && core_ && !core_->CloseHandling()) {
        event->ignore();
        return;
    }
    exiting_ = true;
    timer_->stop();
    event->accept();
    QApplication::quit();
}

}  // namespace tolcom
