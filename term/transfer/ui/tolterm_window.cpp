/*
 * Builds the main window and the status window and turns their clicks, keys, menu choices and
 * dropped files into calls on the Terminal. The constructor makes the widgets, Attach then wires
 * them to the engines, and AttachUtilities hands over the separate port that the utility commands
 * need. Results come back through the host methods, which set labels, lamps and buttons directly.
 * Screen text and the byte count take a slower path: they are marked as owed, and a timer paces
 * their display. A change of configuration is copied to the terminal's settings, put in force
 * there, and then shown in the caption.
 */
#include "term/transfer/ui/tolterm_window.h"

#include "platform/instance.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/ui/wrapped_label.h"
#include "term/settings/term_config.h"
#include "term/ports/auto_baud.h"
#include "term/ports/ui/port_windows.h"
#include "term/settings/ui/settings_window.h"
#include "term/transfer/config_sync.h"
#include "term/transfer/startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDesktopServices>
#include <QUrl>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tolterm {

// Every text the windows show is the suite's 8-bit text: one conversion, at the window.
using platform::FromWindows1252;

// The status line: a long text (a device path, where a received part is kept) wraps onto
// more lines instead of being cut or widening the window; the whole text is also the tool tip.
using platform::WrappedLabel;

namespace {

// Light red while the line is asserted, light green while it is not.
void Paint(QLabel* lamp, bool red) {
    lamp->setStyleSheet(red ? "background:#ff5555" : "background:#55ff55");
}

// Tolerates a null mime pointer and an empty list, so callers may take urls().first() once this
// has returned true.
bool HasFile(const QMimeData* mime) { return mime && mime->hasUrls() && !mime->urls().isEmpty(); }

// Gives the first character of the key's text as one Windows-1252 byte. The result is 0 for a key
// without text, such as a lone Shift, or where the conversion yields nothing; callers take 0 as
// nothing to send.
char KeyChar(QKeyEvent* event) {
    QString text = event->text();
    if (text.isEmpty()) return 0;
    std::string bytes = platform::ToWindows1252(text.left(1));
    return bytes.empty() ? 0 : bytes[0];
}
}  // namespace

// The callback gets the character first; the text edit then handles the key as usual. Both screens
// share this class, but Attach sets onKey on term_ alone, so keys pressed in dataIn_ reach no one.
void TermScreen::keyPressEvent(QKeyEvent* event) {
    char k = KeyChar(event);
    if (k && onKey) onKey(k);
    QPlainTextEdit::keyPressEvent(event);
}

void TermScreen::dragEnterEvent(QDragEnterEvent* event) {
    if (HasFile(event->mimeData())) event->acceptProposedAction();
}

// A drag is judged again on each move, so files are accepted here as well as on entry; otherwise
// the text edit's own handler would decide.
void TermScreen::dragMoveEvent(QDragMoveEvent* event) {
    if (HasFile(event->mimeData())) event->acceptProposedAction();
}

// The base handler is not called, so the file's address is not inserted as text. Of several
// dropped files the first one counts.
void TermScreen::dropEvent(QDropEvent* event) {
    if (HasFile(event->mimeData()) && onDrop) onDrop(event->mimeData()->urls().first().toLocalFile());
}

// Lays out the label above a row of three buttons. The captions of command1 and skip are left
// empty here, because ToltermWindow sets them from the message table.
StatusWindow::StatusWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("Form2");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    label1 = new WrappedLabel(this);
    label1->setObjectName("Label1");
    label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label1->setMinimumHeight(40);
    layout->addWidget(label1);
    auto* row = new QHBoxLayout;
    command1 = new QPushButton(this);
    command1->setObjectName("Command1");
    hideForm = new QPushButton("Hide Status", this);
    hideForm->setObjectName("HideForm");
    skip = new QPushButton(this);
    skip->setObjectName("Skip");
    skip->setEnabled(false);  // only the waits for the machine enable it
    for (QPushButton* b : {command1, hideForm, skip}) {
        b->setFixedSize(101, 25);
        row->addWidget(b);
    }
    layout->addLayout(row);
    // Key presses on the button pass through eventFilter before the button itself sees them.
    command1->installEventFilter(this);
}

// Sends a typed character to onKey and returns true, which keeps the button from handling it too.
// Space and carriage return are let through, since they press the button: 'a' goes to the
// callback, while a space still works as a click. Keys without a character, and all keys while
// onKey is unset, take the normal way.
bool StatusWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == command1 && event->type() == QEvent::KeyPress) {
        char k = KeyChar(static_cast<QKeyEvent*>(event));
        if (k && k != ' ' && k != '\r' && onKey) {
            onKey(k);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Creates and names the widgets but connects no command: the buttons do nothing until Attach. The
// message table is held by reference, so it must outlive the window.
ToltermWindow::ToltermWindow(const suite::MessageTable& messages, QWidget* parent)
    : QMainWindow(parent), messages_(messages) {
    setObjectName("Form1");
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* buttons = new QHBoxLayout;
    command1_ = new QPushButton(FromWindows1252(Msg(term::ToltermText::Send)), central);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton(FromWindows1252(Msg(term::ToltermText::Receive)), central);
    command2_->setObjectName("Command2");
    command3_ = new QPushButton(FromWindows1252(Msg(term::ToltermText::Exit)), central);
    command3_->setObjectName("Command3");
    label7_ = new QLabel(central);
    label7_->setObjectName("Label7");
    // The list type is spelled out because buttons and a label have different pointer types, from
    // which none could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{command1_, command2_, command3_, label7_}) buttons->addWidget(w);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* statusRow = new QHBoxLayout;
    auto* label2 = new QLabel(FromWindows1252(Msg(term::ToltermText::Status)), central);
    label2->setObjectName("Label2");
    label1_ = new WrappedLabel(central);
    label1_->setObjectName("Label1");
    statusRow->addWidget(label2, 0, Qt::AlignTop);
    statusRow->addWidget(label1_, 1);
    layout->addLayout(statusRow);

    auto* lampRow = new QHBoxLayout;
    const std::pair<Lamp, const char*> lampNames[] = {{Lamp::CTS, "CTS"}, {Lamp::RTS, "RTS"}, {Lamp::DSR, "DSR"},
                                                      {Lamp::DTR, "DTR"}, {Lamp::TX, "TX"},   {Lamp::RX, "RX"}};
    // Each lamp is painted as not asserted and lit_ is set to match. SetLamp relies on that
    // agreement when it skips a repaint.
    for (const auto& [lamp, name] : lampNames) {
        lampRow->addWidget(new QLabel(name, central));
        auto* box = new QLabel(central);
        box->setObjectName(name);
        box->setFixedSize(10, 13);
        Paint(box, false);
        lamps_[lamp] = box;
        lit_[lamp] = false;
        lampRow->addWidget(box);
    }
    bytes_ = new QLabel(central);
    bytes_->setObjectName("Bytes");
    // The count changes with every piece of a transfer: a label of fixed size (room for a
    // count of ten digits) takes its new text without laying out the whole window again.
    const QString widest = FromWindows1252(Msg(term::ToltermText::Bytes)) + " 0000000000";
    bytes_->setFixedSize(bytes_->fontMetrics().horizontalAdvance(widest) + 4, bytes_->sizeHint().height());
    lampRow->addWidget(bytes_);
    lampRow->addStretch();
    layout->addLayout(lampRow);

    QFont terminalFont("Monospace", 9);
    // Where no font named Monospace is installed, the hint asks for another typewriter face, so
    // that columns still line up.
    terminalFont.setStyleHint(QFont::TypeWriter);
    dataIn_ = new TermScreen(central);
    dataIn_->setObjectName("DataIn");
    dataIn_->setReadOnly(true);
    dataIn_->setFont(terminalFont);
    dataIn_->setMaximumHeight(60);
    term_ = new TermScreen(central);
    term_->setObjectName("Term");
    term_->setFont(terminalFont);
    // Without this the document would record an undo step for the text inserted into it, and a
    // long session would keep piling them up.
    term_->setUndoRedoEnabled(false);
    for (TermScreen* s : {static_cast<TermScreen*>(dataIn_), term_}) {
        s->setAcceptDrops(true);
        s->onDrop = [this](const QString& path) { DropMe(path); };
        // The last rows of a long line count in the scroll range only once they are laid
        // out, after the screen was put at its end: until the user scrolls, it stays there.
        QScrollBar* bar = s->verticalScrollBar();
        // followsEnd is set by ShowScreen after each update. While it holds, every later growth of
        // the range moves the bar to the new maximum.
        connect(bar, &QScrollBar::rangeChanged, s, [s, bar](int, int most) {
            if (s->followsEnd) bar->setValue(most);
        });
        // This signal comes from actions on the bar, not from setValue, so the automatic scrolling
        // above does not switch itself off.
        connect(bar, &QScrollBar::actionTriggered, s, [s] { s->followsEnd = false; });
    }
    layout->addWidget(dataIn_);
    // The lower screen sits in a holder that keeps its space when the screen is hidden, so
    // the rows above stay together.
    auto* termHolder = new QWidget(central);
    auto* termLayout = new QVBoxLayout(termHolder);
    termLayout->setContentsMargins(0, 0, 0, 0);
    termLayout->addWidget(term_);
    layout->addWidget(termHolder, 1);
    setCentralWidget(central);
    resize(400, 300);

    status_ = new StatusWindow(this);
    status_->setWindowTitle(FromWindows1252(Msg(term::ToltermText::Communications)));
    status_->command1->setText(FromWindows1252(Msg(term::ToltermText::Cancel)));
    status_->skip->setText(FromWindows1252(Msg(term::ToltermText::SkipWait)));

    display_ = new QTimer(this);
    // Each start gives one firing; ShowOwedSoon starts the timer again when something new is owed.
    display_->setSingleShot(true);
    connect(display_, &QTimer::timeout, this, [this] { ShowOwed(); });
}

// Defined here rather than in the header because destroying autoBaud_ needs the complete type,
// which the header merely declares. Members go in reverse order of declaration, so the detector is
// destroyed before the utility port it was made with.
ToltermWindow::~ToltermWindow() = default;

// Call once, before the user can act: a second call would add the menus again and connect each
// button twice. The pointers are stored first because BuildMenus fills the recent entries from
// config_, and the button handlers use terminal_ without a null check.
void ToltermWindow::Attach(Terminal* terminal, term::TermConfig* config, term::SettingsWindow* dialog, bool bluetooth) {
    terminal_ = terminal;
    config_ = config;
    dialog_ = dialog;
    BuildMenus(bluetooth);
    connect(command1_, &QPushButton::clicked, this, [this] { terminal_->SendCommand(); });
    connect(command2_, &QPushButton::clicked, this, [this] { terminal_->ReceiveCommand(); });
    connect(command3_, &QPushButton::clicked, this, [this] { ExitProgram(); });
    connect(status_->command1, &QPushButton::clicked, this, [this] { terminal_->CancelTransfer(); });
    connect(status_->skip, &QPushButton::clicked, this, [this] { terminal_->SkipWait(); });
    connect(status_->hideForm, &QPushButton::clicked, this, [this] { terminal_->HideStatus(); });
    status_->onKey = [this](char k) { terminal_->StatusKeyTyped(k); };
    term_->onKey = [this](char k) { terminal_->KeyTyped(k); };
}

// Makes the four menus and connects their entries. The handlers read terminal_ and config_ when
// they are triggered, not while the menus are built.
void ToltermWindow::BuildMenus(bool bluetooth) {
    // Adds one entry, names it, connects its handler and returns the action, so that a caller can
    // go on to make it checkable or hide it.
    auto add = [this](QMenu* menu, const char* name, const std::string& caption, auto handler) {
        QAction* a = menu->addAction(FromWindows1252(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = menuBar()->addMenu(FromWindows1252(Msg(term::ToltermText::FileItem)));
    file->setObjectName("MFile");
    add(file, "MSendText", Msg(term::ToltermText::SendFileItem), [this] { terminal_->SendCommand(); });
    add(file, "MReceiveText", Msg(term::ToltermText::ReceiveFileItem), [this] { terminal_->ReceiveCommand(); });
    file->addSeparator();
    mOpen_ = add(file, "MOpen", Msg(term::ToltermText::PortOpen), [this] {
        terminal_->TogglePort();
        UpdateCaption();
    });
    mOpen_->setCheckable(true);
    add(file, "mComTest", Msg(term::ToltermText::ComTest), [this] { ComTest(); });
    add(file, "mnuAutobaud", Msg(term::ToltermText::AutobaudItem), [this] { Autobaud(); });
    file->addSeparator()->setObjectName("Msep1");
    add(file, "mnuCancel", Msg(term::ToltermText::CancelSend), [this] { terminal_->CancelTransfer(); });
    // The panel gets the terminal's last status text before it is shown.
    add(file, "mnuShow", Msg(term::ToltermText::ShowStatus), [this] {
        SetPanelText(terminal_->LastStatusText);
        terminal_->ShowStatus();
    });
    file->addSeparator();
    add(file, "MFileExit", Msg(term::ToltermText::ExitItem), [this] { ExitProgram(); });

    QMenu* port = menuBar()->addMenu(FromWindows1252(Msg(term::ToltermText::ConfigurationItem)));
    port->setObjectName("MPort");
    add(port, "MAscii", Msg(term::ToltermText::AsciiTableItem), [this] {
        term::AsciiTableWindow table(terminal_ ? terminal_->Options().asciiNull : 248, this);
        table.exec();
    });
    port->addSeparator()->setObjectName("mnuSep");
    // The dialog's outcome is not looked at: the steps below run however it was closed. Slot 34 is
    // refreshed before the copy, so the copy works from the updated configuration, and the caption
    // comes last because it reads the port from that same configuration.
    add(port, "MSettings", Msg(term::ToltermText::SettingsItem), [this] {
        if (!dialog_) return;
        dialog_->ShowModal();
        config_->SettingValues[34] = platform::Trim(config_->Text("Control"));
        CopySettings(*config_, terminal_->Settings());
        terminal_->SettingsInForce();
        UpdateCaption();
    });
    // The adapter set-up is shown only where the suite settings ask for it.
    QAction* bluetoothBar = port->addSeparator();
    bluetoothBar->setObjectName("mnuMSepBluetooth");
    bluetoothBar->setVisible(bluetooth);
    add(port, "mnuBluetooth", "&LM Configure...", [this] { LMConfigure(); })->setVisible(bluetooth);

    // The recent configurations, from the settings object.
    QAction* recentBar = port->addSeparator();
    recentBar->setObjectName("mnuRecentFile0");
    // Makes 24 hidden entries, numbered from 1 because the separator above has the number 0. The
    // handler captures i by value, so the third entry calls OpenRecentSetting(3) long after the
    // loop has ended.
    for (int i = 1; i <= 24; ++i) {
        QAction* a = port->addAction(QString());
        a->setObjectName(QString("mnuRecentFile%1").arg(i));
        a->setVisible(false);
        recent_.push_back(a);
        connect(a, &QAction::triggered, this, [this, i] {
            config_->OpenRecentSetting(i);
            CopySettings(*config_, terminal_->Settings());
            terminal_->SettingsInForce();
            UpdateCaption();
        });
    }
    // The entries exist by now, so their captions and visibility can be taken from the
    // configuration.
    RecentMenuChanged();

    QMenu* help = menuBar()->addMenu(FromWindows1252(Msg(term::ToltermText::Help)));
    help->setObjectName("HelpFile");
    add(help, "help", Msg(term::ToltermText::Contents), [this] {
        // The help file goes to the desktop's viewer as one path, never through a shell.
        QString path = FromWindows1252(terminal_->Options().programFolder + "Tolsignal.chm");
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    add(help, "about", Msg(term::ToltermText::About), [this] {
        QMessageBox::information(this, "About", "Terminal Version  v1.26 for Windows 98, ME, 2000, NT, XP, and Vista");
    });
}

// Takes ownership of the port; clock, pump and ui stay the caller's and must live as long as the
// utilities are used. Port, clock and pump must not be null, as the detector is built from
// references to them. The port is moved into its member first, since that construction already
// uses it.
void ToltermWindow::AttachUtilities(std::unique_ptr<platform::SerialPort> port, platform::Clock* clock,
                                    platform::EventPump* pump, platform::UiHost* ui) {
    utilityPort_ = std::move(port);
    clock_ = clock;
    pump_ = pump;
    ui_ = ui;
    term::AutoBaudTexts texts;
    texts.readOk = Msg(term::ToltermText::ReadOK);
    texts.sendData = Msg(term::ToltermText::SendDataToEvaluate);
    texts.framing = Msg(term::ToltermText::AutobaudFramingError);
    texts.overrun = Msg(term::ToltermText::AutobaudOverrunError);
    texts.parity = Msg(term::ToltermText::AutobaudParityError);
    autoBaud_ = std::make_unique<term::AutoBaud>(*utilityPort_, *clock_, *pump_, texts);
}

// Guards the three utility commands. When it returns true, the port, the terminal and the
// configuration are all set, and the callers use them without further checks.
bool ToltermWindow::UtilitiesReady() {
    if (utilityPort_ && terminal_ && config_) return true;
    SetStatusLine("The port utilities have no port of their own in this window");
    return false;
}

// TogglePort would open a closed port, so the state is tested first. Callers go through
// UtilitiesReady beforehand, which makes terminal_ usable here.
void ToltermWindow::CloseMainPort() {
    // The detector and the adapter set-up may need the main port's device.
    if (!terminal_->Port().PortOpen()) return;
    terminal_->TogglePort();
    UpdateCaption();
}

void ToltermWindow::ComTest() {
    if (!UtilitiesReady()) return;
    // The main port stays as it is: a port it holds is found unavailable.
    term::PortCheck check(*utilityPort_, *clock_, *pump_, *ui_, config_->Comm.PortOffset);
    // The check borrows the terminal's decoding through this callback.
    check.decode = [this](const std::string& s) { return terminal_->Decoded(s); };
    term::PortCheckWindow window(check, this);
    // The probe is queued so that it runs inside exec's event loop, with the window already up.
    // Tying it to the window drops the call if the window is gone; check is declared before the
    // window and so outlives it.
    QTimer::singleShot(0, &window, [&check] { check.ProbePorts(); });
    window.exec();
}

// Closes the main port, runs the detector on the utility port, and carries the chosen options into
// the configuration and on to the terminal. The main port is not opened again here.
void ToltermWindow::Autobaud() {
    if (!UtilitiesReady()) return;
    CloseMainPort();
    // Gives events still queued from closing the port their turn before the modal window takes
    // over.
    QCoreApplication::processEvents();
    term::AutoBaudCaptions c;
    c.window = Msg(term::ToltermText::Autobaud);
    c.stop = Msg(term::ToltermText::Stop);
    c.resample = Msg(term::ToltermText::Resample);
    c.close = Msg(term::ToltermText::AutobaudClose);
    c.settings = Msg(term::ToltermText::Settings);
    c.even = Msg(term::ToltermText::AutobaudEven);
    c.odd = Msg(term::ToltermText::AutobaudOdd);
    c.none = Msg(term::ToltermText::AutobaudNone);
    c.data7 = Msg(term::ToltermText::N7Data);
    c.data8 = Msg(term::ToltermText::N8Data);
    c.stop1 = Msg(term::ToltermText::N1Stop);
    c.stop2 = Msg(term::ToltermText::N2Stop);
    autoBaud_->decode = [this](const std::string& s) { return terminal_->Decoded(s); };
    // Declared outside the block so that the result survives the window, which is destroyed at the
    // closing brace, before any setting changes. The list stays empty when Run returns false, and
    // the steps below run in that case too.
    std::vector<std::string> options;
    {
        term::AutoBaudWindow window(*autoBaud_, c, this);
        if (window.Run(terminal_->Port().CommPort())) options = term::AutoBaud::DialogOptions(window.Choice());
    }
    ApplyDetectedOptions(options, *config_);
    CopySettings(*config_, terminal_->Settings());
    terminal_->SettingsInForce();
    if (dialog_) dialog_->Refresh();
    UpdateCaption();
}

// Runs the adapter set-up on the utility port, for the port number the main port is set to.
// LMAbandoned is cleared first, so that a cancelled earlier run does not count for this one.
void ToltermWindow::LMConfigure() {
    if (!UtilitiesReady()) return;
    CloseMainPort();
    LMAbandoned = false;
    term::AdapterSetup setup(*utilityPort_, *clock_, *pump_, *ui_, LMAbandoned);
    term::AdapterSetupWindow window(setup, this);
    window.Run(terminal_->Port().CommPort());
}

// Flattens the menu tree into a list, lets HideEmptyMenuEntries decide on it, and writes the
// visibility back by position. That works only while entries keeps the length and order of
// actions.
void ToltermWindow::HideEmptyMenus() {
    std::vector<QAction*> actions;
    // A named std::function, because the lambda calls itself for submenus. Each entry is recorded
    // before its children, so a menu's title comes directly ahead of its contents.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& list) {
        for (QAction* a : list) {
            actions.push_back(a);
            if (a->menu()) walk(a->menu()->actions());
        }
    };
    walk(menuBar()->actions());
    std::vector<MenuEntry> entries;
    for (QAction* a : actions) entries.push_back({a->isSeparator() ? "-" : a->text().toStdString(), a->isVisible()});
    HideEmptyMenuEntries(entries);
    for (size_t i = 0; i < actions.size(); ++i) actions[i]->setVisible(entries[i].visible);
}

// Matches by prefix, so text after the raise word does no harm; any other message is ignored.
void ToltermWindow::HandleInstanceMessage(const QString& message) {
    if (!message.startsWith(platform::RaiseMessage)) return;
    showNormal();
    raise();
    activateWindow();
}

// The path is empty when the dropped address is not a local file, such as a link from a browser;
// such a drop does nothing.
void ToltermWindow::DropMe(const QString& path) {
    // A dropped file is a path in the file system's letters, not text of the line.
    if (terminal_ && !path.isEmpty()) terminal_->DropMe(platform::ToLocalPath(path));
}

// The number shown is the configured port plus the terminal's offset: a setting of 3 with an
// offset of 2 gives "5". Before Attach there is no configuration and it is "0". A minimized window
// gets the short form, which is why changeEvent calls this on each change of window state.
void ToltermWindow::UpdateCaption() {
    std::string port = config_ ? std::to_string(static_cast<long>(term::NumericValue(config_->SettingValues[5])) +
                                                terminal_->Options().portOffset)
                               : "0";
    if (isMinimized())
        setWindowTitle(FromWindows1252("Com[" + port + "]"));
    else setWindowTitle(FromWindows1252(Msg(term::ToltermText::Tolterm) + " v1.26" + " on Com [" + port + "]"));
}

void ToltermWindow::SetStatusLine(const std::string& text) {
    label1_->setText(FromWindows1252(text));
    label1_->setToolTip(FromWindows1252(text));
}
void ToltermWindow::SetPanelText(const std::string& text) { status_->label1->setText(FromWindows1252(text)); }

// Hides the window, or places it below the main window and shows it. While the main window is
// minimized or maximized the placing is skipped and the status window keeps its position.
void ToltermWindow::ShowStatusWindow(bool show) {
    if (!show) {
        status_->hide();
        return;
    }
    if (!isMinimized() && !isMaximized()) {
        // The status window's frame starts where the main window's ends, so it covers none
        // of the screens. Its inside is placed: a window not yet shown does not know its
        // frame, so it borrows the main window's title height, which the same desktop gives.
        const int ownTitle = status_->geometry().top() - status_->frameGeometry().top();
        const int title = ownTitle > 0 ? ownTitle : geometry().top() - frameGeometry().top();
        // bottom() is the last row inside the frame, hence the 1. With the main frame ending at
        // row 429 and a title of 28, the inside starts at 429 + 1 + 28 = 458 and the status
        // window's own frame at 430.
        status_->setGeometry(geometry().left(), frameGeometry().bottom() + 1 + title, width(), status_->height());
    }
    // The hide button is offered in remote mode or where the options ask for it.
    status_->hideForm->setVisible(terminal_->Settings().remoteMode || terminal_->Options().hideStatus != 0);
    status_->show();
}

void ToltermWindow::EnableSkip(bool on) { status_->skip->setEnabled(on); }
// lit_ must match what is on the widget. The constructor paints every lamp green and records
// false, so a first call with false changes nothing.
void ToltermWindow::SetLamp(Lamp lamp, bool red) {
    // A send lights TX for every piece it hands over: a lamp repainted only when it changes.
    bool& lit = lit_[lamp];
    if (lit == red) return;
    lit = red;
    Paint(lamps_[lamp], red);
}

// Serves callers that know a lamp by its name; a name outside the table is ignored.
void ToltermWindow::SetLamp(const std::string& lamp, bool red) {
    static const std::map<std::string, Lamp> names = {{"CTS", Lamp::CTS}, {"RTS", Lamp::RTS}, {"DSR", Lamp::DSR},
                                                      {"DTR", Lamp::DTR}, {"TX", Lamp::TX},   {"RX", Lamp::RX}};
    auto it = names.find(lamp);
    if (it != names.end()) SetLamp(it->second, red);
}

// Keeps just the latest count: if three arrive within one slice, the third is the one shown.
void ToltermWindow::SetBytes(const std::string& text) {
    bytesOwed_ = FromWindows1252(text);
    ShowOwedSoon();
}

// Records that a screen is out of date, without its text; ShowScreen fetches that from the
// terminal when the time comes. Index 0 stands for Term and 1 for DataIn, here as in shown_.
void ToltermWindow::ScreenChanged(Screen screen) {
    screenOwed_[screen == Screen::Term ? 0 : 1] = true;
    ShowOwedSoon();
}

void ToltermWindow::ShowOwedSoon() {
    // A running timer will show this change too, as ShowOwed takes whatever is owed when it fires.
    if (display_->isActive()) return;
    // Before the first display the clock is invalid and counts as a full slice, so the first
    // change is shown at once. With a slice of 40 ms, a change 15 ms after the last display waits
    // 25 ms, and one after 60 ms is shown immediately.
    const qint64 since = lastShown_.isValid() ? lastShown_.elapsed() : DisplaySliceMs;
    if (since >= DisplaySliceMs)
        ShowOwed();
    else
        display_->start(static_cast<int>(DisplaySliceMs - since));
}

// Shows everything outstanding in one go and restarts the slice, whether called directly or by the
// timer. The marks are cleared even without a terminal, where there is no text to fetch.
void ToltermWindow::ShowOwed() {
    lastShown_.start();
    if (bytesOwed_) {
        bytes_->setText(*bytesOwed_);
        bytesOwed_.reset();
    }
    for (Screen screen : {Screen::Term, Screen::DataIn}) {
        bool& owed = screenOwed_[screen == Screen::Term ? 0 : 1];
        if (owed && terminal_) ShowScreen(screen);
        owed = false;
    }
}

// Brings one widget up to date with the terminal's text, appending where it can. Needs terminal_,
// which ShowOwed checks.
void ToltermWindow::ShowScreen(Screen screen) {
    TermScreen* box = screen == Screen::Term ? term_ : dataIn_;
    const Screens& screens = terminal_->ScreenText();
    const std::string& model = screens.Text(screen);
    ShownScreen& shown = shown_[screen == Screen::Term ? 0 : 1];
    // Setting the whole text lays out the whole screen again: only when text went away.
    const bool grown = screens.Generation(screen) == shown.generation && model.size() >= shown.length;
    // If 100 bytes were shown and the model now holds 130 of the same generation, only the last 30
    // are converted and appended. A new generation or a shorter model takes the whole text.
    QString text = FromWindows1252(grown ? model.substr(shown.length) : model);
    // The pair is replaced before the lone carriage return; the other way round, each "\\r\\n"
    // would become two line breaks.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    if (grown) {
        // A cursor of its own on the document can insert even where the widget is read-only, as
        // DataIn is, and does so at the end wherever the user's cursor stands.
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
    } else {
        box->setPlainText(text);
    }
    // The length is counted in the model's bytes, not in the converted text, which is shorter
    // wherever line ends were merged. The next call cuts the model at this position.
    shown = {screens.Generation(screen), model.size()};
    // Set before scrolling, so that rows laid out later still pull the view down. A user who had
    // scrolled up is therefore brought back to the end by new text.
    box->followsEnd = true;
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

void ToltermWindow::SetExitEnabled(bool on) { command3_->setEnabled(on); }
void ToltermWindow::SetExitCaption(const std::string& text) { command3_->setText(FromWindows1252(text)); }
// The menu entry exists only after Attach. setChecked does not emit triggered, so showing the
// port's state here does not toggle the port again.
void ToltermWindow::SetPortChecked(bool on) {
    if (mOpen_) mOpen_->setChecked(on);
}

// Returns at once; the call runs on a later turn of the event loop, and is dropped if the window
// has been destroyed by then.
void ToltermWindow::Post(std::function<void()> call) { QTimer::singleShot(0, this, std::move(call)); }

// Does nothing before Attach. The menu list counts from 0 and the configuration from 1, so
// recent_[0] shows RecentMenu[1].
void ToltermWindow::RecentMenuChanged() {
    if (!config_) return;
    for (size_t i = 0; i < recent_.size(); ++i) {
        const term::RecentEntry& e = config_->RecentMenu[i + 1];
        recent_[i]->setText(FromWindows1252(e.caption));
        recent_[i]->setVisible(e.visible);
    }
}

void ToltermWindow::SetCaption(const std::string& text) { setWindowTitle(FromWindows1252(text)); }
void ToltermWindow::SetConfigurationLabel(const std::string& text) { label7_->setText(FromWindows1252(text)); }
void ToltermWindow::SetTerminalVisible(bool visible) { term_->setVisible(visible); }
void ToltermWindow::ProcessEvents() { QCoreApplication::processEvents(); }

// The port and ui arguments are not used: the terminal toggles its own main port. Without a
// terminal the result is false.
bool ToltermWindow::TogglePort(platform::SerialPort&, platform::UiHost&) {
    return terminal_ ? terminal_->TogglePort() : false;
}

// exiting_ is set before close(), so closeEvent does not ask the terminal a second time. exit(0)
// just tells the event loop to end and returns, which is why close() still runs.
void ToltermWindow::ExitProgram() {
    if (terminal_) terminal_->RequestClose();
    exiting_ = true;
    if (terminal_) terminal_->Shutdown();
    QCoreApplication::exit(0);
    close();
}

// Closing by the window's frame asks the terminal first, and a refusal keeps the window open.
// After ExitProgram the question is skipped.
void ToltermWindow::closeEvent(QCloseEvent* event) {
    if (!exiting_ && terminal_ && !terminal_->RequestClose()) {
        event->ignore();
        return;
    }
    status_->hide();
    event->accept();
}

// Leaves a maximized, minimized or full-screen window alone. Uses the frame's size, not the
// inside, so that title and borders stay reachable too.
void ToltermWindow::KeepOnScreen() {
    QScreen* shown = screen();
    if (!shown || isMaximized() || isMinimized() || isFullScreen()) return;
    const QRect area = shown->availableGeometry();
    const QRect frame = frameGeometry();
    // right() is the last column inside the area, hence the 1. On an area from 0 to 1919, a frame
    // 400 wide at 1600 is limited to 1919 + 1 - 400 = 1520. The outer max comes last, so a frame
    // wider than the area lines up with its left edge and not its right; rows work the same way.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    // move() places the frame, matching the frame coordinates above, and is skipped when nothing
    // would change.
    if (x != frame.left() || y != frame.top()) move(x, y);
}

void ToltermWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The frame is known once the window manager has framed the window.
    QTimer::singleShot(0, this, [this] { KeepOnScreen(); });
}

void ToltermWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) UpdateCaption();
    QMainWindow::changeEvent(event);
}

void ToltermWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (HasFile(event->mimeData())) event->acceptProposedAction();
}

// Handles drops on the window outside the two screens, which take their own drops and reach the
// same DropMe through onDrop.
void ToltermWindow::dropEvent(QDropEvent* event) {
    if (HasFile(event->mimeData())) DropMe(event->mimeData()->urls().first().toLocalFile());
}

}  // namespace tolterm
