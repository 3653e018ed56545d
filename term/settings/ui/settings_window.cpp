/*
 * Builds the four-page settings dialog and keeps it in step with the settings object. The factory
 * methods for options, check boxes, text boxes and combos name a control, connect its signal and
 * enter it in a map under that name. A user's edit travels through the connected handler into
 * config_; a change in config_ comes back through onControlsChanged to Refresh, which rewrites the
 * controls from the maps. refreshing_ separates the two directions: while Refresh writes, the
 * handlers must not take the resulting signals for edits. The pages have to be built before the
 * first Refresh, which looks up the port buttons by name.
 */
#include "term/settings/ui/settings_window.h"

#include "platform/number_format.h"
#include "platform/serial/port_map.h"
#include "platform/text8.h"
#include "term/settings/tolterm_messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>
#include <functional>

namespace term {

// Every text the windows show is the suite's 8-bit text: one conversion, at the window.
using platform::FromWindows1252;

namespace {
// Captions are read once, while the window is built, so the message table has to be filled before
// that. Refresh reads the Com captions again, and no others.
QString M(ToltermText n) { return FromWindows1252(Msg(n)); }

// The layout is given the box as its parent and so becomes the box's own layout, which is what
// Grid later fetches.
QGroupBox* Group(const QString& caption, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    new QGridLayout(box);
    return box;
}
// The cast is unchecked: it holds for boxes made by Group, whose layout is a QGridLayout, and must
// not be used on other widgets.
QGridLayout* Grid(QWidget* w) { return static_cast<QGridLayout*>(w->layout()); }

// An editable box also reports an activation when it loses the focus with a text that names
// another of its entries. A typed name stays text until Exit switches to it (or Save stores
// under it): a switch question raised by the focus change took the very click that moved the
// focus, so a click on Exit was lost and the window stayed open.
class ControlBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool LeavingFocus() const { return leaving_; }

protected:
    // The base class emits the activation from inside this call, so the flag needs to stand just
    // as long as the call lasts. The handler in BuildGeneral reads it through LeavingFocus and can
    // tell this activation from a pick in the list.
    void focusOutEvent(QFocusEvent* event) override {
        leaving_ = true;
        QComboBox::focusOutEvent(event);
        leaving_ = false;
    }

private:
    bool leaving_ = false;
};
}  // namespace

// Both config and portMap are kept by reference or pointer and must outlive the window. The order
// matters here: pages first, then the stack that holds them, then the tab signal, and last the
// callback and first Refresh, which need all the controls.
SettingsWindow::SettingsWindow(TermConfig& config, const platform::PortMap* portMap, QWidget* parent)
    : QDialog(parent), config_(config), portMap_(portMap) {
    setObjectName("ConfigScrn");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("tbsOptions");
    const char* keys[] = {"Group1", "Group2", "Group3", "Group4"};
    const char* texts[] = {"General", "Port Settings", "Special", "Auto"};
    for (int i = 0; i < 4; ++i) {
        tabs_->addTab(texts[i]);
        tabs_->setTabData(i, QString(keys[i]));
    }
    layout->addWidget(tabs_);
    // The pages are created without a parent and get one when they move into their frames below.
    // Their order must match the tab texts, since a tab's index is used directly as the page's
    // index.
    QWidget* pages[] = {BuildGeneral(), BuildPort(), BuildSpecial(), BuildAuto()};
    // The pages share one place, and the place is as large as the largest page from the
    // start: a page that only counted once shown made the dialog grow at every tab click.
    auto* stack = new QWidget(this);
    stack_ = new QStackedLayout(stack);
    stack_->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        frames_[i] = new QFrame(stack);
        frames_[i]->setObjectName(QString("Frame%1").arg(i));
        auto* l = new QVBoxLayout(frames_[i]);
        pages[i]->setParent(frames_[i]);
        l->addWidget(pages[i]);
        stack_->addWidget(frames_[i]);
    }
    layout->addWidget(stack);
    // Connected after the tabs and pages exist: a QTabBar makes its first tab current as it is
    // added and signals that, and SelectTab would then have found stack_ still null. The first
    // page is therefore chosen by an explicit call.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { SelectTab(i); });
    SelectTab(0);

    auto* buttons = new QHBoxLayout;
    struct B {
        const char* name;
        ToltermText msg;
        std::function<void()> act;
    };
    // The button with the object name "Use" is the one that shows the Exit text. The three actions
    // belong to the settings object; the window hides later, in Refresh, once the object's visible
    // flag is off.
    const B defs[] = {{"OKButton", ToltermText::Save, [this] { config_.Save(); }},
                      {"Use", ToltermText::Exit, [this] { config_.Exit(); }},
                      {"CancelButton", ToltermText::Cancel, [this] { config_.Cancel(); }}};
    for (const B& b : defs) {
        auto* button = new QPushButton(M(b.msg), this);
        button->setObjectName(b.name);
        // Push buttons in a QDialog are auto-default otherwise, and Enter in a text box would then
        // press one of them, for instance Save.
        button->setAutoDefault(false);
        // The action is copied because b refers to an element of defs, which is gone when the
        // constructor returns, while the connection lives as long as the button.
        auto act = b.act;
        connect(button, &QPushButton::clicked, this, [act] { act(); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // The settings object has one callback slot, so a second window on the same object takes over
    // the notifications from the first.
    config_.onControlsChanged = [this] { Refresh(); };
    Refresh();
}

// The callback holds this window's address. Without the reset, the next change in the settings
// object, which outlives the window, would call Refresh on a destroyed window.
SettingsWindow::~SettingsWindow() { config_.onControlsChanged = nullptr; }

// A click is passed on as the option's name, and Refresh then sets all the buttons from
// IsSelected. That second step is needed because, without auto-exclusion, clicking a selected
// button switches it off and leaves its neighbours alone; Refresh puts the selection right again.
// The name is copied into a string, since BuildPort passes a pointer into a string that lasts for
// one loop pass.
QRadioButton* SettingsWindow::Option(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    b->setAutoExclusive(false);  // the settings object decides what is selected
    std::string option = name;
    connect(b, &QRadioButton::clicked, this, [this, option] {
        if (!refreshing_) config_.SelectOption(option);
        Refresh();
    });
    options_[name] = b;
    return b;
}

// stateChanged also fires when the program sets the box, so the refreshing_ test keeps Refresh
// from storing its own values. The setting uses its own numbers, not Qt's: 1 for ticked, 2 for
// partly ticked, 0 for empty. Refresh maps them back the same way and must be changed together
// with this.
QCheckBox* SettingsWindow::CheckBox(const char* name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    std::string box = name;
    connect(c, &QCheckBox::stateChanged, this, [this, box](int state) {
        if (refreshing_) return;
        config_.SetCheck(box, state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
    });
    checks_[name] = c;
    return c;
}

namespace {
// The send and save folders are paths, in the file system's letters; every other box holds
// text of the setting file.
bool IsFolderBox(const std::string& name) { return name == "SendPath" || name == "ReceivePath"; }
// BoxBytes and BoxText are a pair, one for storing and one for showing, and must pick the same
// encoding for a name. Otherwise the comparison in Refresh would find a difference each time and
// rewrite the box.
std::string BoxBytes(const std::string& name, const QString& text) {
    return IsFolderBox(name) ? platform::ToLocalPath(text) : platform::ToWindows1252(text);
}
QString BoxText(const std::string& name, const std::string& bytes) {
    return IsFolderBox(name) ? platform::FromLocalPath(bytes) : FromWindows1252(bytes);
}
}  // namespace

// textEdited reports typing but not setText, so filling the box from Refresh raises nothing here.
// The text is stored at each keystroke, so half-typed values reach the settings object too.
QLineEdit* SettingsWindow::TextBox(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    std::string box = name;
    connect(e, &QLineEdit::textEdited, this, [this, box](const QString& t) {
        if (!refreshing_) config_.SetText(box, BoxBytes(box, t));
    });
    texts_[name] = e;
    return e;
}

// Given own, the method sets up that box and ignores parent. NoInsert keeps Enter from adding
// typed text to the list, whose entries come from the settings object. editTextChanged, unlike a
// line edit's textEdited, also fires for changes made by the program, such as clear and addItems
// in Refresh, so the refreshing_ test is essential here.
QComboBox* SettingsWindow::Combo(const char* name, QWidget* parent, QComboBox* own) {
    QComboBox* c = own ? own : new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    std::string box = name;
    connect(c, &QComboBox::editTextChanged, this, [this, box](const QString& t) {
        if (!refreshing_) config_.SetText(box, platform::ToWindows1252(t));
    });
    combos_[name] = c;
    return c;
}

// A flat button that serves as the label of a box: clicking it moves the focus to the control
// named target. The name has to be one entered by TextBox or Combo, as FocusControl looks nowhere
// else.
QAbstractButton* SettingsWindow::LabelButton(const char* name, const QString& caption, const char* target,
                                         QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setAutoDefault(false);
    std::string t = target;
    connect(b, &QPushButton::clicked, this, [this, t] { FocusControl(t); });
    return b;
}

QWidget* SettingsWindow::BuildGeneral() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    QGroupBox* tables = Group(M(ToltermText::TranslationTables), page);
    Grid(tables)->addWidget(LabelButton("Command3D16", M(ToltermText::SendTable), "SendTable", tables), 0, 0);
    Grid(tables)->addWidget(Combo("SendTable", tables), 0, 1);
    Grid(tables)->addWidget(LabelButton("Command3D17", M(ToltermText::ReceiveTable), "ReceiveTable", tables), 1, 0);
    Grid(tables)->addWidget(Combo("ReceiveTable", tables), 1, 1);
    grid->addWidget(tables, 0, 0);

    QGroupBox* screen = Group(M(ToltermText::ScreenOutput), page);
    Grid(screen)->addWidget(CheckBox("ScreenText", M(ToltermText::Text), screen), 0, 0);
    Grid(screen)->addWidget(CheckBox("DecimalOut", M(ToltermText::Decimal), screen), 1, 0);
    Grid(screen)->addWidget(CheckBox("HexOut", M(ToltermText::Hexadecimal), screen), 2, 0);
    grid->addWidget(screen, 0, 1);

    QGroupBox* control = Group(M(ToltermText::Control), page);
    auto* configButton = new QPushButton(M(ToltermText::Configuration), control);
    configButton->setObjectName("Command3D15");
    configButton->setFlat(true);
    connect(configButton, &QPushButton::clicked, this, [this] { config_.FocusConfiguration(); });
    Grid(control)->addWidget(configButton, 0, 0);
    auto* controlBox = new ControlBox(control);
    // The returned pointer is not needed, because controlBox already holds the box in its own
    // type, which the handler below needs for LeavingFocus.
    Combo("Control", control, controlBox);
    // Picking a machine from the list switches to it; typing a name only edits the text.
    connect(controlBox, &QComboBox::activated, this, [this, controlBox](int) {
        // Lets through a real pick from the list; activations caused by Refresh or by the box
        // losing the focus change nothing.
        if (refreshing_ || controlBox->LeavingFocus()) return;
        // LoadCombo takes no argument, so the picked name has to be in the settings object before
        // it is called.
        config_.SetText("Control", platform::ToWindows1252(controlBox->currentText()));
        config_.LoadCombo();
    });
    Grid(control)->addWidget(controlBox, 0, 1);
    grid->addWidget(control, 1, 0);

    QGroupBox* paths = Group(M(ToltermText::FilePaths), page);
    auto* sendFrom = new QPushButton(M(ToltermText::SendFrom), paths);
    sendFrom->setObjectName("Command3D11");
    connect(sendFrom, &QPushButton::clicked, this, [this] { config_.ChooseFolder(true); });
    auto* saveTo = new QPushButton(M(ToltermText::SaveTo), paths);
    saveTo->setObjectName("Command3D12");
    connect(saveTo, &QPushButton::clicked, this, [this] { config_.ChooseFolder(false); });
    Grid(paths)->addWidget(sendFrom, 0, 0);
    Grid(paths)->addWidget(TextBox("SendPath", paths), 0, 1);
    Grid(paths)->addWidget(saveTo, 1, 0);
    Grid(paths)->addWidget(TextBox("ReceivePath", paths), 1, 1);
    grid->addWidget(paths, 1, 1);
    return page;
}

// Both port groups lie in the same grid cell: four option buttons in the first, a list in the
// second. Refresh shows one of them, depending on ManyPortsMode.
QWidget* SettingsWindow::BuildPort() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    for (int i = 0; i < 2; ++i) {
        fraComm_[i] = Group(M(ToltermText::ComPort), page);
        fraComm_[i]->setObjectName(QString("fraComm%1").arg(i));
        grid->addWidget(fraComm_[i], 0, 0);
    }
    for (int n = 1; n <= 4; ++n) {
        std::string name = "Com" + std::to_string(n);
        Grid(fraComm_[0])->addWidget(Option(name.c_str(), M(ToltermText::ComPort + n), fraComm_[0]), n - 1, 0);
    }
    // This list is not entered in combos_, since it is chosen by position rather than by text;
    // Refresh fills it separately. activated comes from a user's pick and not from
    // setCurrentIndex.
    cboComm_ = new QComboBox(fraComm_[1]);
    cboComm_->setObjectName("cboComm");
    connect(cboComm_, &QComboBox::activated, this, [this](int i) {
        if (!refreshing_) config_.ClickPortList(i);
    });
    Grid(fraComm_[1])->addWidget(cboComm_, 0, 0);

    struct G {
        ToltermText msg;
        std::vector<std::pair<const char*, QString>> opts;
    };
    const G groups[] = {
        {ToltermText::BaudRate,
         {{"Baud11", "110"},
          {"Baud3", "300"},
          {"Baud6", "600"},
          {"Baud12", "1200"},
          {"Baud24", "2400"},
          {"Baud48", "4800"},
          {"Baud96", "9600"},
          {"Baud19", "19200"}}},
        {ToltermText::DataBits, {{"Data5", "5"}, {"Data6", "6"}, {"Data7", "7"}, {"Data8", "8"}}},
        {ToltermText::StopBits, {{"Stop1", "1"}, {"Stop1_5", "1.5"}, {"Stop2", "2"}}},
        {ToltermText::Parity,
         {{"NoParity", M(ToltermText::None)},
          {"EvenParity", M(ToltermText::Even)},
          {"OddParity", M(ToltermText::Odd)},
          {"MarkParity", M(ToltermText::Mark)},
          {"SpaceParity", M(ToltermText::Space)}}},
        {ToltermText::Handshake,
         {{"optNoFlow", M(ToltermText::None)},
          {"optXonFlow", M(ToltermText::XonXoff)},
          {"optRTSFlow", M(ToltermText::CTS)},
          {"optDSRFlow", M(ToltermText::DSR)}}},
        {ToltermText::Echo, {{"EchoOff", M(ToltermText::Off)}, {"EchoOn", M(ToltermText::On)}}},
    };
    // Column 0 belongs to the port group. Counts 1 to 3 go to row 0 in columns 1 to 3, and counts
    // 4 to 6 to row 1 in the same columns: Parity is the fourth group, so it lands in row 1,
    // column 4 - 3 = 1.
    int column = 1;
    for (const G& g : groups) {
        QGroupBox* box = Group(M(g.msg), page);
        int row = 0;
        for (const auto& [name, caption] : g.opts) Grid(box)->addWidget(Option(name, caption, box), row++, 0);
        // Placed below the options of its group: the four handshake buttons take rows 0 to 3, so
        // the check box gets row 4.
        if (g.msg == ToltermText::Handshake) Grid(box)->addWidget(CheckBox("chkAPI", "Use API", box), row++, 0);
        grid->addWidget(box, column <= 3 ? 0 : 1, column <= 3 ? column : column - 3);
        ++column;
    }
    return page;
}

QWidget* SettingsWindow::BuildSpecial() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    QGroupBox* nulls = Group(M(ToltermText::Nulls), page);
    Grid(nulls)->addWidget(LabelButton("Command3D9", M(ToltermText::NumberStartFile), "StartNulls", nulls), 0, 0);
    Grid(nulls)->addWidget(TextBox("StartNulls", nulls), 0, 1);
    Grid(nulls)->addWidget(LabelButton("Command3D10", M(ToltermText::NumberEndFile), "EndNulls", nulls), 1, 0);
    Grid(nulls)->addWidget(TextBox("EndNulls", nulls), 1, 1);
    grid->addWidget(nulls, 0, 0);

    QGroupBox* special = Group(M(ToltermText::SpecialCharacters), page);
    const struct {
        const char* button;
        ToltermText msg;
        const char* box;
    } rows[] = {
        {"Command3D1", ToltermText::Suppress, "SuppressText"}, {"Command3D2", ToltermText::SaveStart, "SaveStartText"},
        {"Command3D3", ToltermText::SaveEnd, "SaveEndText"},   {"Command3D4", ToltermText::SendWait, "SendWaitText"},
        {"Command3D5", ToltermText::IgnoreChar, "IgnoreText"}, {"Command3D6", ToltermText::OnFileChar, "OnFileChrText"},
        {"Command3D7", ToltermText::WaitChar, "WaitChrText"},  {"Command3D8", ToltermText::SkipNumber, "SkipText"}};
    int row = 0;
    for (const auto& r : rows) {
        Grid(special)->addWidget(LabelButton(r.button, M(r.msg), r.box, special), row, 0);
        QLineEdit* box = TextBox(r.box, special);
        box->setMinimumWidth(100);
        Grid(special)->addWidget(box, row++, 1);
    }
    // Spans two rows, so that the eight lines stand beside both the nulls group in row 0 and the
    // interpret group in row 1.
    grid->addWidget(special, 0, 1, 2, 1);

    QGroupBox* interpret = Group(M(ToltermText::Interpret), page);
    Grid(interpret)->addWidget(CheckBox("InterpretEOL", M(ToltermText::EndOfLine), interpret), 0, 0);
    Grid(interpret)->addWidget(TextBox("EOLString", interpret), 0, 1);
    Grid(interpret)->addWidget(LabelButton("Command3D13", M(ToltermText::Delay), "EOLDelay", interpret), 0, 2);
    Grid(interpret)->addWidget(TextBox("EOLDelay", interpret), 0, 3);
    Grid(interpret)->addWidget(CheckBox("InterpretEOF", M(ToltermText::AddEOF), interpret), 1, 0);
    Grid(interpret)->addWidget(TextBox("EOFString", interpret), 1, 1);
    Grid(interpret)->addWidget(LabelButton("Command3D14", M(ToltermText::Delay), "EOFDelay", interpret), 1, 2);
    Grid(interpret)->addWidget(TextBox("EOFDelay", interpret), 1, 3);
    // "&&" in the message shows as one "&" on a check box.
    Grid(interpret)->addWidget(CheckBox("AddSE", M(ToltermText::AddStartAndEnd), interpret), 2, 0);
    Grid(interpret)->addWidget(CheckBox("AddEOL", M(ToltermText::AddEndOfLine), interpret), 2, 1);
    Grid(interpret)->addWidget(CheckBox("AddPunch", M(ToltermText::AddPunchCode), interpret), 3, 0);
    Grid(interpret)->addWidget(CheckBox("AddWait", M(ToltermText::SendWaitChar), interpret), 3, 1);
    grid->addWidget(interpret, 1, 0);
    return page;
}

QWidget* SettingsWindow::BuildAuto() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(CheckBox("EvaluateFile", M(ToltermText::EvaluateFilename), page), 0, 0);
    const struct {
        ToltermText msg;
        const char* box;
    } rows[] = {{ToltermText::TransmitFilenameIdentifier, "dIdent"},
                {ToltermText::TransmitStartString, "dStart"},
                {ToltermText::ReceiveFilenameIdentifier, "uIdent"},
                {ToltermText::ReceiveStartString, "uStart"},
                {ToltermText::WaitTime, "wStart"},
                {ToltermText::ResetTime, "wReset"}};
    // Row 0 holds the check box. The six text groups take rows 1 to 6, which leaves row at 7 for
    // the filename table after the loop.
    int row = 1;
    for (const auto& r : rows) {
        QGroupBox* g = Group(M(r.msg), page);
        Grid(g)->addWidget(TextBox(r.box, g), 0, 0);
        grid->addWidget(g, row++, 0);
    }
    QGroupBox* table = Group(M(ToltermText::FilenameTable), page);
    table->setObjectName("FileTable");
    Grid(table)->addWidget(Combo("FileNameTable", table), 0, 0);
    grid->addWidget(table, row, 0);
    return page;
}

void SettingsWindow::SelectTab(int index) { stack_->setCurrentIndex(index); }

// The maps are asked with count first, because operator[] on a missing name would insert a null
// pointer that the loops in Refresh would then use. A name found in neither map moves no focus.
void SettingsWindow::FocusControl(const std::string& name) {
    config_.Controls.focus = name;
    QWidget* target = nullptr;
    if (texts_.count(name)) target = texts_[name];
    if (combos_.count(name)) target = combos_[name];
    if (target) target->setFocus();  // a control on a hidden page simply does not take it
}

// Writes the whole state of the settings object into the controls. It can run in the middle of a
// user's edit, so text boxes and combos are touched just where they differ from the settings.
void SettingsWindow::Refresh() {
    refreshing_ = true;
    const ConfigControls& c = config_.Controls;
    setWindowTitle(FromWindows1252(c.caption));
    for (auto& [name, button] : options_) button->setChecked(config_.IsSelected(name));
    for (int n = 0; n < 4; ++n) {
        // Relies on BuildPort having entered "Com1" to "Com4"; operator[] would hand back a null
        // pointer for a missing one.
        QRadioButton* com = options_["Com" + std::to_string(n + 1)];
        com->setEnabled(c.comEnabled[static_cast<size_t>(n)]);
        QString caption = M(ToltermText::ComPort1 + n);
        // The four buttons stand for a run of ports that begins after PortOffset. With an offset
        // of 4, the first button (n = 0) is port 5 and the last (n = 3) port 8; the device name is
        // looked up under that number, not under the button's.
        int real = config_.Comm.PortOffset + n + 1;
        if (portMap_ && !portMap_->DevicePath(real).empty())
            caption += " (" + FromWindows1252(portMap_->DevicePath(real)) + ")";
        com->setText(caption);
    }
    fraComm_[0]->setVisible(!config_.Comm.ManyPortsMode);
    fraComm_[1]->setVisible(config_.Comm.ManyPortsMode);
    cboComm_->clear();
    for (const std::string& entry : c.cboComm) {
        // The entry's text is turned into a port number to ask the map for its label: "9" gives
        // port 9. Without a map the entry is shown as it stands.
        int n = static_cast<int>(WholeNumber(NumericValue(entry)));
        cboComm_->addItem(portMap_ ? FromWindows1252(portMap_->Label(n)) : FromWindows1252(entry));
    }
    // Set after the filling, since adding the first item to an empty box makes that item current
    // by itself.
    cboComm_->setCurrentIndex(c.cboCommIndex);
    for (auto& [name, box] : checks_) {
        int state = config_.Check(name);
        // The third state is offered while the setting is 2 and taken away otherwise, so a click
        // on an ordinary box switches between 0 and 1.
        box->setTristate(state == 2);
        box->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    // The comparison is made in the stored encoding, and equal boxes are left alone: setText moves
    // the cursor to the end, which would disturb someone typing in the middle of a text.
    for (auto& [name, edit] : texts_)
        if (BoxBytes(name, edit->text()) != config_.Text(name)) edit->setText(BoxText(name, config_.Text(name)));
    for (auto& [name, combo] : combos_) {
        auto list = c.lists.find(name);
        QStringList items;
        if (list != c.lists.end())
            for (const std::string& s : list->second) items << FromWindows1252(s);
        QStringList current;
        for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
        // Refilling is limited to lists that really changed, because clear also empties the edit
        // field. A combo without a list in the settings object ends up with no entries.
        if (current != items) {
            combo->clear();
            combo->addItems(items);
        }
        // Must follow the refill: addItems on an emptied box puts its first entry into the edit
        // field, and this brings back the text of the settings, which need not be in the list at
        // all.
        if (platform::ToWindows1252(combo->currentText()) != config_.Text(name))
            combo->setEditText(FromWindows1252(config_.Text(name)));
    }
    if (!c.focus.empty()) {
        std::string focus = c.focus;
        config_.Controls.focus.clear();
        FocusControl(focus);
    }
    // Hiding a dialog that runs in exec also ends exec, so this is how Save, Exit or Cancel lets
    // ShowModal return. Refresh never shows a window; ShowWindow and ShowModal do that.
    if (!c.visible && isVisible()) hide();
    refreshing_ = false;
}

void SettingsWindow::ShowWindow() {
    config_.Activate();
    show();
}

void SettingsWindow::ShowModal() {
    config_.Activate();
    exec();
    // Reached once the dialog is hidden, so it reads the name as it was left in the box, without
    // outer blanks. ShowWindow returns at once and leaves this step out.
    config_.SettingValues[kControlFile] = platform::Trim(config_.Text("Control"));
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The window stays loaded for the whole run: its controls are live settings.
    event->ignore();
    // With the event ignored Qt does not hide the window itself; it goes when the settings object
    // turns visible off and Refresh sees it.
    config_.CloseBox();
}

}  // namespace term
