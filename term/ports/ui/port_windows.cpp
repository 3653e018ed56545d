/*
 * Builds four Qt dialogs entirely in code: speed detection, port check, adapter set-up and a
 * character table. The first three hold references to a model and no rules of their own: a click
 * calls the model, the model's changed callback calls Refresh, and Refresh copies the model's
 * fields into the widgets. The adapter dialog also copies edits the other way, just before it asks
 * the model to act. Widgets belong to their Qt parents, while the models belong to the caller. The
 * character table has no model and works out a code from the clicked cell.
 */
#include "term/ports/ui/port_windows.h"

#include "platform/text8.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace term {

// Every text the windows show is the suite's 8-bit text: one conversion, at the window.
using platform::FromWindows1252;

namespace {

// The parent owns the label, so callers can keep a plain pointer to it. The minimum height keeps
// the sunken frame readable as a panel while its text is still empty.
QLabel* Panel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumHeight(22);
    return label;
}

// Inside a QDialog a push button is auto-default unless told otherwise, and Enter in a text field
// would then press one. Turning that off means a press needs a click or the button's own focus.
QPushButton* Button(const char* name, const std::string& caption, QWidget* parent) {
    auto* b = new QPushButton(FromWindows1252(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A row of options that only one of may be selected, or none.
std::vector<QRadioButton*> OptionRow(const char* name, const std::vector<std::string>& captions, QGridLayout* grid,
                                     int row, QWidget* parent) {
    // Radio buttons with the same parent exclude each other by default, and the four autobaud rows
    // share one frame. A group per row keeps a choice of parity from clearing the chosen speed.
    auto* group = new QButtonGroup(parent);
    std::vector<QRadioButton*> buttons;
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(FromWindows1252(captions[i]), parent);
        // The index serves as name suffix, button id and grid column alike: in the Baud row, index
        // 2 is the object Baud2, the 2400 button.
        b->setObjectName(QString("%1%2").arg(name).arg(i));
        group->addButton(b, static_cast<int>(i));
        grid->addWidget(b, row, static_cast<int>(i));
        buttons.push_back(b);
    }
    return buttons;
}

// The counterpart of Selected: the -1 that Selected gives for a row with nothing chosen clears the
// row when passed here.
void Select(const std::vector<QRadioButton*>& row, int index) {
    // An index with no option clears the row, which an exclusive group does not allow.
    auto* group = row.empty() ? nullptr : row.front()->group();
    if (group) group->setExclusive(false);
    // With exclusivity off, checking one button no longer unchecks the rest, so each is set
    // explicitly. Index 2 in a row of seven checks the third and unchecks the other six.
    for (size_t i = 0; i < row.size(); ++i) row[i]->setChecked(static_cast<int>(i) == index);
    // Exclusivity comes back on so that the operator's next click again clears the previous
    // option.
    if (group) group->setExclusive(true);
}

// Gives the position of the checked button, counted from 0, or -1 when the row is empty or
// cleared.
int Selected(const std::vector<QRadioButton*>& row) {
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i]->isChecked()) return static_cast<int>(i);
    return -1;
}
}  // namespace

// ---- Autobaud -----------------------------------------------------------------------------

AutoBaudWindow::AutoBaudWindow(AutoBaud& detector, const AutoBaudCaptions& c, QWidget* parent)
    : QDialog(parent), detector_(detector) {
    // The detector must outlive this window, because the destructor still calls it. Nothing runs
    // yet at this point: the port is loaded and the timer started in Load.
    setObjectName("frmAutoBaud");
    setWindowTitle(FromWindows1252(c.window));
    auto* layout = new QVBoxLayout(this);
    txtTerm_ = new QPlainTextEdit(this);
    txtTerm_->setObjectName("txtTerm");
    txtTerm_->setReadOnly(true);
    QFont font("Terminal");
    // The style hint lets Qt fall back to a fixed-width font where no font called Terminal is
    // installed.
    font.setStyleHint(QFont::Monospace);
    txtTerm_->setFont(font);
    txtTerm_->setMinimumSize(520, 220);
    layout->addWidget(txtTerm_);
    info_ = Panel("Info", this);
    // The settings a port refuses are listed here: the list wraps instead of widening the
    // window past the screen.
    info_->setWordWrap(true);
    layout->addWidget(info_);
    auto* frame = new QGroupBox(FromWindows1252(c.settings), this);
    frame->setObjectName("Frame1");
    auto* grid = new QGridLayout(frame);
    // Caption order is part of the contract with AutoBaudChoice, whose fields are positions in
    // these rows. With this order 9600,n,8,1 is positions 0, 2, 1, 0, so moving a caption would
    // select and hand over the wrong setting.
    baud_ = OptionRow("Baud", {"9600", "4800", "2400", "1200", "600", "300", "110"}, grid, 0, frame);
    parity_ = OptionRow("Parity", {c.even, c.odd, c.none}, grid, 1, frame);
    databits_ = OptionRow("Databits", {c.data7, c.data8}, grid, 2, frame);
    stopbits_ = OptionRow("Stopbits", {c.stop1, c.stop2}, grid, 3, frame);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    auto* resample = Button("Command1", c.resample, this);
    auto* close = Button("Command2", c.close, this);
    command3_ = Button("Command3", c.stop, this);
    buttons->addWidget(resample);
    buttons->addWidget(command3_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(resample, &QPushButton::clicked, this, [this] { detector_.Resample(); });
    // StopStart returns the text that becomes the button's caption, so the window needs no running
    // flag of its own.
    connect(command3_, &QPushButton::clicked, this,
            [this] { command3_->setText(FromWindows1252(detector_.StopStart())); });
    connect(close, &QPushButton::clicked, this, [this] {
        // What the rows show is what is handed over, whoever set it.
        choice_ = {Selected(baud_), Selected(parity_), Selected(databits_), Selected(stopbits_)};
        // Set here alone, so Run can tell Close from Esc and the close box, which also end in done
        // but leave the flag false. Choice and flag are both stored before accept, because accept
        // ends the exec that Run waits in.
        closedByButton_ = true;
        accept();
    });
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { detector_.Tick(); });
    // Both callbacks capture this window, which is why the destructor takes them out of the
    // detector again.
    detector_.changed = [this] { Refresh(); };
    detector_.showError = [this](const std::string& text) {
        QMessageBox::warning(this, windowTitle(), FromWindows1252(text));
    };
}

AutoBaudWindow::~AutoBaudWindow() {
    // An active timer means Load has run with no Unload since, as happens when the window is
    // loaded without Run. After done the timer is already stopped, and the detector is not
    // unloaded a second time.
    if (timer_->isActive()) detector_.Unload();
    detector_.changed = nullptr;
    detector_.showError = nullptr;
}

// Also prepares the window for reuse: the flag of an earlier Close is dropped, and shownText_ is
// emptied together with the text box, since Refresh relies on the two holding the same text.
void AutoBaudWindow::Load(int portNumber) {
    closedByButton_ = false;
    shownText_.clear();
    txtTerm_->clear();
    detector_.Load(portNumber);
    // Started after the detector is loaded, so the first Tick finds it ready.
    timer_->start();
    Refresh();
}

// The port is tried before the window appears. exec returns after done has unloaded the detector,
// so the caller gets its answer with the port already let go.
bool AutoBaudWindow::Run(int portNumber) {
    Load(portNumber);
    exec();
    return closedByButton_;
}

void AutoBaudWindow::Refresh() {
    info_->setText(FromWindows1252(detector_.Info()));
    const AutoBaudChoice& shown = detector_.Shown();
    Select(baud_, shown.baud);
    Select(parity_, shown.parity);
    Select(databits_, shown.dataBits);
    Select(stopbits_, shown.stopBits);
    const std::string& text = detector_.TermText();
    // True when the new text begins with what is already shown. With "N10 " shown and "N10 G1"
    // received, only "G1" is added; an empty shownText_ matches too, and the whole text goes in.
    if (text.compare(0, shownText_.size(), shownText_) == 0) {
        // Only the new characters go in, so a long session stays cheap to show.
        txtTerm_->moveCursor(QTextCursor::End);
        // insertPlainText writes at the cursor, which a click in the box may have moved, hence the
        // jump to the end beforehand.
        txtTerm_->insertPlainText(FromWindows1252(text.substr(shownText_.size())));
    } else {
        // Reached when the text was cleared or restarted, so that it no longer begins with the
        // shown part; the box is then replaced as a whole.
        txtTerm_->setPlainText(FromWindows1252(text));
    }
    txtTerm_->moveCursor(QTextCursor::End);
    shownText_ = text;
}

// The timer stops first, so no Tick can reach a detector that has been unloaded.
void AutoBaudWindow::Unload() {
    timer_->stop();
    detector_.Unload();
    hide();
}

void AutoBaudWindow::done(int result) {
    // Every way out (Close, Esc, the close box) lets the port go, so the main port can
    // open the device again.
    Unload();
    // Called last because it ends the modal loop: whoever waits in Run continues only after the
    // port has been released.
    QDialog::done(result);
}

// ---- Port check ---------------------------------------------------------------------------

PortCheckWindow::PortCheckWindow(PortCheck& check, QWidget* parent) : QDialog(parent), check_(check) {
    // The constructor neither probes nor refreshes. Until the check reports a change or Refresh is
    // called, the port boxes stay hidden and the Test button has no caption.
    setObjectName("frmCheck");
    setWindowTitle("Communication Port Check");
    auto* layout = new QVBoxLayout(this);
    auto* ports = new QGroupBox("Ports Available for Testing", this);
    auto* row = new QHBoxLayout(ports);
    // Box i stands for check_.Port[i], and Refresh walks both by the same index, so there must be
    // an entry in Port for each box made here.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(ports);
        box->setObjectName(QString("Port%1").arg(i));
        box->setVisible(false);
        row->addWidget(box);
        // clicked fires for the operator but not for setChecked, so Refresh can set the boxes
        // without calling ClickPort again. Qt has already flipped the box by now; the Refresh that
        // follows puts it back to whatever the check decided.
        connect(box, &QCheckBox::clicked, this, [this, i] { check_.ClickPort(i); Refresh(); });
        port_.push_back(box);
    }
    layout->addWidget(ports);
    label2_ = Panel("Label2", this);
    layout->addWidget(label2_);
    frame2_ = new QGroupBox("Validate Communications", this);
    frame2_->setObjectName("Frame2");
    frame2_->setVisible(false);
    auto* inner = new QVBoxLayout(frame2_);
    testHardware_ = new QCheckBox("Test Hardware Handshake", frame2_);
    testHardware_->setObjectName("TestHardware");
    test_ = Button("Test", "", frame2_);
    label1_ = Panel("Label1", frame2_);
    inner->addWidget(testHardware_);
    inner->addWidget(test_);
    inner->addWidget(label1_);
    layout->addWidget(frame2_);
    auto* buttons = new QHBoxLayout;
    auto* info = Button("Command3D3", "Info", this);
    auto* restart = Button("Command3D2", "Restart", this);
    auto* exit = Button("Command3D1", "Exit", this);
    buttons->addWidget(info);
    buttons->addWidget(restart);
    buttons->addStretch();
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    // Unlike clicked, toggled also fires when Refresh sets the box, but it then writes back the
    // value TestHardware already has.
    connect(testHardware_, &QCheckBox::toggled, this, [this](bool on) { check_.TestHardware = on; });
    connect(test_, &QPushButton::clicked, this, [this] { check_.RunLoopTest(); });
    connect(restart, &QPushButton::clicked, this, [this] { check_.ProbePorts(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(info, &QPushButton::clicked, this, [this] {
        QMessageBox::information(this, "Loopback Connector Info", FromWindows1252(PortCheck::ConnectorInfo()));
    });
    check_.changed = [this] { Refresh(); };
}

// Copies in one direction, from the check to the widgets, so a change made only to a widget is
// lost at the next refresh.
void PortCheckWindow::Refresh() {
    for (size_t i = 0; i < port_.size(); ++i) {
        const PortCheck::TickBox& box = check_.Port[i];
        port_[i]->setText(FromWindows1252(box.caption));
        port_[i]->setVisible(box.visible);
        port_[i]->setEnabled(box.enabled);
        port_[i]->setChecked(box.ticked);
    }
    label1_->setText(FromWindows1252(check_.Label1));
    label2_->setText(FromWindows1252(check_.Label2));
    frame2_->setVisible(check_.Frame2Visible);
    test_->setText(FromWindows1252(check_.TestCaption));
    if (testHardware_->isChecked() != check_.TestHardware) testHardware_->setChecked(check_.TestHardware);
}

// ---- LM Bluetooth adapter -----------------------------------------------------------------

AdapterSetupWindow::AdapterSetupWindow(AdapterSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup) {
    // The controls are built with no values from the set-up; Refresh fills them, first when the
    // set-up reports a change or when Search ends.
    setObjectName("frmLMConfig");
    setWindowTitle("Configure LM Bluetooth Device");
    auto* grid = new QGridLayout(this);
    auto* comm = new QGroupBox("Comm", this);
    comm->setObjectName("fraComm");
    auto* commLayout = new QVBoxLayout(comm);
    cboComm_ = new QComboBox(comm);
    cboComm_->setObjectName("cboComm");
    commLayout->addWidget(cboComm_);
    grid->addWidget(comm, 0, 0);
    auto* baud = new QGroupBox("Baud Rate", this);
    auto* baudLayout = new QVBoxLayout(baud);
    // The object name, not the caption, is the value kept in setup_.Baud. It cannot be read as a
    // number: Baud96 is 9600, yet Baud11 is 38400.
    for (auto [name, caption] : {std::pair<const char*, const char*>{"Baud19", "19200"}, {"Baud96", "9600"},
                                 {"Baud48", "4800"}, {"Baud24", "2400"}, {"Baud12", "1200"}, {"Baud11", "38400"}}) {
        auto* b = new QRadioButton(caption, baud);
        b->setObjectName(name);
        baudLayout->addWidget(b);
        speeds_.push_back({name, b});
    }
    grid->addWidget(baud, 0, 1, 3, 1);
    auto* parity = new QGroupBox("Parity", this);
    auto* parityLayout = new QVBoxLayout(parity);
    for (auto [name, caption] : {std::pair<const char*, const char*>{"EvenParity", "Even"}, {"OddParity", "Odd"},
                                 {"NoParity", "None"}}) {
        auto* b = new QRadioButton(caption, parity);
        b->setObjectName(name);
        parityLayout->addWidget(b);
        parities_.push_back({name, b});
    }
    grid->addWidget(parity, 0, 2, 2, 1);
    // Fills a two-element member array whose index becomes the stored value. Each pair sits in its
    // own group box, so Qt's exclusion among siblings separates the pairs without a button group.
    auto pair = [&](const char* frameCaption, const char* name, const char* a, const char* b, QRadioButton** out,
                    int row, int column) {
        auto* frame = new QGroupBox(frameCaption, this);
        auto* l = new QHBoxLayout(frame);
        const char* captions[] = {a, b};
        for (int i = 0; i < 2; ++i) {
            out[i] = new QRadioButton(captions[i], frame);
            out[i]->setObjectName(QString("%1%2").arg(name).arg(i));
            l->addWidget(out[i]);
        }
        grid->addWidget(frame, row, column);
    };
    // Position 1 is the second caption, so two stop bits are stored as optStop 1 and flow On as
    // optFlow 1.
    pair("Stop Bits", "optStop", "1", "2", stop_, 1, 0);
    pair("Flow", "optFlow", "Off", "On", flow_, 2, 0);
    chkMaster_ = new QCheckBox("Master", this);
    chkMaster_->setObjectName("chkMaster");
    grid->addWidget(chkMaster_, 2, 2);
    // The length limit is the set-up's own maximum, and QLineEdit applies it to typing and to text
    // set from code alike.
    auto text = [&](const char* name, const char* caption, int maxLength, int row) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        grid->addWidget(edit, row, 1, 1, 2);
        return edit;
    };
    txtName_ = text("txtName", " Device Name:", AdapterSetup::MaxName, 3);
    txtPin_ = text("txtPin", " Device Pin:", AdapterSetup::MaxPin, 4);
    // Only the display is masked: text() still returns the real pin, which ReadBack and Refresh
    // depend on.
    txtPin_->setEchoMode(QLineEdit::Password);
    txtATD_ = text("txtATD", " Device ATD:", AdapterSetup::MaxAddress, 5);
    lblSearching_ = new QLabel(this);
    lblSearching_->setObjectName("lblSearching");
    grid->addWidget(lblSearching_, 6, 0, 1, 3);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("ProgressBar");
    progress_->setTextVisible(false);
    grid->addWidget(progress_, 7, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    ok_ = Button("OKButton", "Set", this);
    reset_ = Button("cmdReset", "Reset Device", this);
    cancel_ = Button("CancelButton", "Cancel", this);
    buttons->addWidget(ok_);
    buttons->addWidget(reset_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 8, 0, 1, 3);
    setMinimumWidth(460);
    // Set works on the set-up's fields rather than the widgets, so the edits have to be read back
    // first.
    connect(ok_, &QPushButton::clicked, this, [this] {
        ReadBack();
        Finish(setup_.Set());
    });
    // Reads the edits back as Set does, but does not go through Finish, so the window stays open.
    connect(reset_, &QPushButton::clicked, this, [this] {
        ReadBack();
        setup_.ResetDevice();
    });
    // No ReadBack here, so edits not yet handed over are dropped.
    connect(cancel_, &QPushButton::clicked, this, [this] { Finish(setup_.Cancel()); });
    // activated fires only for the operator's choice; the setCurrentIndex in Refresh does not come
    // back through here.
    connect(cboComm_, &QComboBox::activated, this, [this](int index) { setup_.cboCommIndex = index; });
    setup_.changed = [this] { Refresh(); };
}

void AdapterSetupWindow::Search(int mainPortNumber) {
    // The flag makes Finish ignore a Cancel clicked while Load is still on the stack. It must be
    // cleared before the Finish below, or a search that ended in Unload would leave the window
    // open.
    searching_ = true;
    AdapterSetup::After after = setup_.Load(mainPortNumber);
    searching_ = false;
    Refresh();
    Finish(after);
}

void AdapterSetupWindow::Run(int mainPortNumber) {
    // The zero timer is queued now but fires only once exec runs its event loop. Calling Search
    // directly would hold the window back until the search was over.
    QTimer::singleShot(0, this, [this, mainPortNumber] { Search(mainPortNumber); });
    exec();
}

void AdapterSetupWindow::Finish(AdapterSetup::After after) {
    // A Cancel during the search is seen by the search itself, which then ends here.
    if (after == AdapterSetup::After::Unload && !searching_) {
        // The callback is installed only in the constructor, so from here on this window gets no
        // more updates from the set-up.
        setup_.changed = nullptr;
        reject();
    }
}

// A group with nothing checked leaves the set-up's earlier name in place. The port list is not
// read here, because its own handler has already stored the index.
void AdapterSetupWindow::ReadBack() {
    for (auto& [name, b] : speeds_)
        if (b->isChecked()) setup_.Baud = name;
    for (auto& [name, b] : parities_)
        if (b->isChecked()) setup_.Parity = name;
    setup_.optStop = stop_[1]->isChecked() ? 1 : 0;
    setup_.optFlow = flow_[1]->isChecked() ? 1 : 0;
    setup_.chkMaster = chkMaster_->isChecked();
    // Text goes back to the 8-bit form the set-up keeps, the reverse of the conversion in Refresh.
    setup_.txtName = platform::ToWindows1252(txtName_->text());
    setup_.txtPin = platform::ToWindows1252(txtPin_->text());
    setup_.txtATD = platform::ToWindows1252(txtATD_->text());
}

void AdapterSetupWindow::Refresh() {
    // The lists are compared by length: entries added to cboComm appear here, while refreshes with
    // the same count leave the items alone.
    if (cboComm_->count() != static_cast<int>(setup_.cboComm.size())) {
        cboComm_->clear();
        for (const std::string& n : setup_.cboComm) cboComm_->addItem(FromWindows1252(n));
    }
    // Comes after the refill, because clearing the box also drops its current index.
    cboComm_->setCurrentIndex(setup_.cboCommIndex);
    for (auto& [name, b] : speeds_) {
        b->setEnabled(name != "Baud11" || setup_.Baud11Enabled);
        // Checking one button unchecks its siblings, so nothing is cleared by hand. A name that
        // matches no button leaves the selection as it was.
        if (name == setup_.Baud) b->setChecked(true);
    }
    for (auto& [name, b] : parities_)
        if (name == setup_.Parity) b->setChecked(true);
    stop_[setup_.optStop ? 1 : 0]->setChecked(true);
    flow_[setup_.optFlow ? 1 : 0]->setChecked(true);
    chkMaster_->setChecked(setup_.chkMaster);
    // setText moves the cursor to the end, so equal text is left alone. Differing text is
    // overwritten, which is why edits must be read back before a call that may raise a change.
    if (txtName_->text() != FromWindows1252(setup_.txtName)) txtName_->setText(FromWindows1252(setup_.txtName));
    if (txtPin_->text() != FromWindows1252(setup_.txtPin)) txtPin_->setText(FromWindows1252(setup_.txtPin));
    if (txtATD_->text() != FromWindows1252(setup_.txtATD)) txtATD_->setText(FromWindows1252(setup_.txtATD));
    lblSearching_->setText(FromWindows1252(setup_.lblSearching));
    lblSearching_->setAlignment(setup_.lblRightAligned ? Qt::AlignRight | Qt::AlignVCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter);
    // Qt shows a range of 0 to 0 as an endless busy bar, so a progressMax of 0 becomes the range 0
    // to 1. The range precedes the value because setValue ignores numbers outside it.
    progress_->setRange(0, std::max(setup_.progressMax, 1));
    progress_->setValue(setup_.progressValue);
    progress_->setVisible(setup_.progressVisible);
    ok_->setEnabled(setup_.OKButtonEnabled);
    reset_->setEnabled(setup_.cmdResetEnabled);
}

// ---- Character table ----------------------------------------------------------------------

namespace {
// 8 rows of 32 give 256 cells, one for each byte value.
constexpr int kRows = 8, kColumns = 32;
// 250 and 240 twips at 15 twips a pixel.
constexpr int kRowHeight = 17, kColumnWidth = 16;
}  // namespace

// asciiNull is the code of the character drawn in the first cell in place of code 0; it does not
// affect the code reported for that cell.
AsciiTableWindow::AsciiTableWindow(int asciiNull, QWidget* parent) : QDialog(parent) {
    setObjectName("Form3");
    setWindowTitle("Ascii Table");
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(kRows, kColumns, this);
    grid_->setObjectName("Grid1");
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont font("Terminal", 9);
    font.setStyleHint(QFont::Monospace);
    grid_->setFont(font);
    // Cells as small as the layout asks; the headers' own minimum would widen them.
    grid_->horizontalHeader()->setMinimumSectionSize(1);
    grid_->verticalHeader()->setMinimumSectionSize(1);
    // 250 / 15 is about 16.7, taken as 17; 240 / 15 is exactly 16.
    for (int r = 0; r < kRows; ++r) grid_->setRowHeight(r, kRowHeight);
    for (int c = 0; c < kColumns; ++c) grid_->setColumnWidth(c, kColumnWidth);
    int code = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c, ++code) {
            // The one-character constructor keeps code 0 as a real character instead of an empty
            // string. Codes above 127 pass through the cast as single bytes and are read as
            // Windows-1252.
            auto* item = new QTableWidgetItem(FromWindows1252(std::string(1, static_cast<char>(code))));
            item->setTextAlignment(Qt::AlignCenter);
            grid_->setItem(r, c, item);
        }
    // NUL is shown as the terminal screens show it.
    grid_->item(0, 0)->setText(FromWindows1252(std::string(1, static_cast<char>(asciiNull))));
    grid_->setCurrentCell(0, 0);
    // The cells take 32 * 16 = 512 by 8 * 17 = 136 pixels, plus the frame on both sides. All of
    // them fit, so the scroll bars can be switched off.
    grid_->setFixedSize(kColumns * kColumnWidth + 2 * grid_->frameWidth(), kRows * kRowHeight + 2 * grid_->frameWidth());
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(grid_);
    auto* frame = new QGroupBox("Character Selected", this);
    frame->setObjectName("Frame3D1");
    auto* inner = new QHBoxLayout(frame);
    label1_ = new QLabel(frame);
    label1_->setObjectName("Label1");
    inner->addWidget(label1_);
    auto* row = new QHBoxLayout;
    row->addWidget(frame, 1);
    auto* close = Button("Command2", "Close", this);
    row->addWidget(close);
    layout->addLayout(row);
    connect(grid_, &QTableWidget::cellClicked, this, &AsciiTableWindow::ClickCell);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Code 65 gives "Decimal: 65  Hex: 41". The hex is upper case without padding, so 10 shows as A;
// codes up to 255 need at most two digits of the buffer.
std::string AsciiTableWindow::CodeCaption(int code) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", code);
    return "Decimal: " + std::to_string(code) + "  Hex: " + hex;
}

// Reverses the row-by-row fill: row 2, column 1 is 2 * 32 + 1 = 65, the letter A. A position
// outside 0 to 255 leaves the label unchanged.
void AsciiTableWindow::ClickCell(int row, int column) {
    int code = row * kColumns + column;
    if (code >= 0 && code < 256) label1_->setText(FromWindows1252(CodeCaption(code)));
}

}  // namespace term
