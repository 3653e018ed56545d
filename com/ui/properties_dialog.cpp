/*
 * Edits the terminal's communication settings through a sheet model that stands between the
 * widgets and the terminal. The constructor loads the sheet and Refresh paints it; from then on a
 * click runs Collect, the sheet's own click method and Refresh, in that order, because Refresh
 * overwrites what the widgets hold. Radio buttons and most check boxes reach the sheet through
 * their clicks, while lists, typed text and "Binary Mode" reach it through Collect. OK collects
 * and saves, and the window closes only when the save succeeds.
 */
#include "com/ui/properties_dialog.h"

#include "com/core/tolcom.h"
#include "platform/text8.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tolcom {

namespace {
using platform::FromWindows1252;

// An equal number of entries is taken as the same list, so repeated refreshes do not rebuild it.
// An empty list given to an empty box also returns at once.
void FillCombo(QComboBox* box, const std::vector<std::string>& entries) {
    if (box->count() == static_cast<int>(entries.size())) return;
    box->clear();
    for (const std::string& e : entries) box->addItem(FromWindows1252(e));
}

// A text that is not in the list gives index -1, which leaves the box with no choice and an empty
// current text.
void SelectText(QComboBox* box, const std::string& text) {
    const int at = box->findText(FromWindows1252(text));
    box->setCurrentIndex(at);
}
}  // namespace

// Captions and ids run in parallel, so ids needs at least as many entries as captions. An id
// serves twice: as the button's number in the group, which clicks report and Refresh looks up, and
// as the end of its object name. Caption "RTS" with id 2 under "optFlow" becomes "optFlow2".
QButtonGroup* PropertiesDialog::Options(QGroupBox* frame, const char* name, const QStringList& captions,
                                        const std::vector<int>& ids) {
    auto* group = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(frame);
    for (int k = 0; k < captions.size(); ++k) {
        auto* b = new QRadioButton(captions[k]);
        b->setObjectName(QString("%1%2").arg(name).arg(ids[static_cast<size_t>(k)]));
        group->addButton(b, ids[static_cast<size_t>(k)]);
        layout->addWidget(b);
    }
    return group;
}

PropertiesDialog::PropertiesDialog(Tolcom& terminal, QWidget* parent) : QDialog(parent), sheet_(terminal) {
    setObjectName("frmProperties");
    setWindowTitle("Communication Settings");
    setModal(true);

    auto* tabs = new QTabWidget;
    tabs->setObjectName("tabSettings");
    auto* page = new QWidget;
    tabs->addTab(page, "Properties");
    auto* grid = new QGridLayout(page);

    auto* top = new QFormLayout;
    cboPort_ = new QComboBox;
    cboPort_->setObjectName("cboPort");
    cboControl_ = new QComboBox;
    cboControl_->setObjectName("cboControl");
    // A new profile name can be typed here. NoInsert keeps Enter from adding it to the list, which
    // Refresh fills from the sheet alone.
    cboControl_->setEditable(true);
    cboControl_->setInsertPolicy(QComboBox::NoInsert);
    top->addRow("Port:", cboPort_);
    top->addRow("Control:", cboControl_);
    grid->addLayout(top, 0, 0, 1, 2);

    auto* baud = new QGroupBox("Baudrate");
    auto* baudForm = new QFormLayout(baud);
    cboSpeed_ = new QComboBox;
    cboSpeed_->setObjectName("cboSpeed");
    txtMaxBuffer_ = new QLineEdit;
    txtMaxBuffer_->setObjectName("txtMaxBuffer");
    baudForm->addRow(cboSpeed_);
    baudForm->addRow("Max Buffer", txtMaxBuffer_);
    grid->addWidget(baud, 1, 0);

    auto* conn = new QGroupBox("Connection Preferences");
    auto* connForm = new QFormLayout(conn);
    cboDataBits_ = new QComboBox;
    cboDataBits_->setObjectName("cboDataBits");
    cboParity_ = new QComboBox;
    cboParity_->setObjectName("cboParity");
    cboStopBits_ = new QComboBox;
    cboStopBits_->setObjectName("cboStopBits");
    connForm->addRow("Data Bits:", cboDataBits_);
    connForm->addRow("Parity:", cboParity_);
    connForm->addRow("Stop Bits:", cboStopBits_);
    grid->addWidget(conn, 1, 1);

    auto* echo = new QGroupBox("Echo");
    // On is 1 and Off is 0, so the sheet's value picks the button directly in Refresh.
    optEcho_ = Options(echo, "optEcho", {"On", "Off"}, {1, 0});
    grid->addWidget(echo, 2, 0);
    auto* flow = new QGroupBox("Flow Control");
    optFlow_ = Options(flow, "optFlow", {"None", "Xon/Xoff", "RTS", "Xon/RTS"}, {0, 1, 2, 3});
    grid->addWidget(flow, 2, 1);

    fraNulls_ = new QGroupBox("Fix Text");
    fraNulls_->setObjectName("fraNulls");
    optNulls_ = Options(fraNulls_, "optNulls", {"On", "Off"}, {1, 0});
    chkDiscard_ = new QCheckBox("Discard Nulls");
    chkDiscard_->setObjectName("chkDiscard");
    // The frame has a layout only because Options has just given it one; this line must stay after
    // that call.
    fraNulls_->layout()->addWidget(chkDiscard_);
    grid->addWidget(fraNulls_, 3, 0);

    auto* display = new QGroupBox("Display");
    auto* displayLayout = new QVBoxLayout(display);
    decimalOut_ = new QCheckBox("Dec");
    decimalOut_->setObjectName("DecimalOut");
    hexOut_ = new QCheckBox("Hex");
    hexOut_->setObjectName("HexOut");
    displayLayout->addWidget(decimalOut_);
    displayLayout->addWidget(hexOut_);
    grid->addWidget(display, 3, 1);

    fraAscEia_ = new QGroupBox("Asc-Eia");
    fraAscEia_->setObjectName("fraAscEia");
    optAscEia_ = Options(fraAscEia_, "optAscEia", {"On", "Off"}, {1, 0});
    grid->addWidget(fraAscEia_, 4, 0);
    chkBinary_ = new QCheckBox("Binary Mode");
    chkBinary_->setObjectName("chkBinary");
    grid->addWidget(chkBinary_, 4, 1);

    auto* ok = new QPushButton("OK");
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(tabs);
    outer->addLayout(buttons);

    // One helper wires all four groups. idClicked comes from clicks and not from setChecked, so
    // the redraw does not call back in here. The method pointer is captured by value because the
    // helper's parameters are gone when a click arrives.
    auto clicked = [this](QButtonGroup* group, void (PropertySheet::*click)(int)) {
        connect(group, &QButtonGroup::idClicked, this, [this, click](int id) {
            Collect();  // what was typed or chosen in the lists stays through the redraw
            (sheet_.*click)(id);
            Refresh();
        });
    };
    clicked(optEcho_, &PropertySheet::ClickEcho);
    clicked(optFlow_, &PropertySheet::ClickFlow);
    clicked(optNulls_, &PropertySheet::ClickNulls);
    clicked(optAscEia_, &PropertySheet::ClickAscEia);
    // The same path for check boxes, with the new state as the argument. chkBinary_ is not wired;
    // Collect reads it instead.
    auto ticked = [this](QCheckBox* box, void (PropertySheet::*click)(bool)) {
        connect(box, &QCheckBox::clicked, this, [this, click](bool on) {
            Collect();
            (sheet_.*click)(on);
            Refresh();
        });
    };
    ticked(chkDiscard_, &PropertySheet::ClickDiscard);
    ticked(decimalOut_, &PropertySheet::ClickDecimal);
    ticked(hexOut_, &PropertySheet::ClickHex);
    // activated comes from the user's choice, not from Refresh setting the text. Collect puts the
    // chosen name into profileText before the profile is loaded.
    connect(cboControl_, &QComboBox::activated, this, [this](int) {
        Collect();
        sheet_.LoadProfileIntoSheet();
        Refresh();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Ok()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Refresh touches every widget, so this waits until all of them exist and the sheet has its
    // values.
    sheet_.Load();
    Refresh();
    // The size must be settled before it is used for centring. A 400 by 500 window on a 1280 by
    // 800 area moves 440 right and 150 down from the area's corner.
    adjustSize();
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.topLeft() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2));
    }
}

void PropertiesDialog::Refresh() {
    const QList<QObject*> held = {cboPort_, cboControl_, cboSpeed_, cboDataBits_, cboParity_, cboStopBits_,
                                  txtMaxBuffer_, optEcho_, optFlow_, optNulls_, optAscEia_, chkDiscard_,
                                  decimalOut_, hexOut_, chkBinary_};
    // The blockers live until the method returns, so nothing set below sends a signal. They sit
    // behind unique_ptr because a QSignalBlocker cannot be copied.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* o : held) blockers.push_back(std::make_unique<QSignalBlocker>(o));
    FillCombo(cboPort_, sheet_.portList);
    FillCombo(cboSpeed_, sheet_.speedList);
    FillCombo(cboDataBits_, sheet_.dataBitsList);
    FillCombo(cboParity_, sheet_.parityList);
    FillCombo(cboStopBits_, sheet_.stopBitsList);
    // The profile list is rebuilt each time, unlike the lists above. Clearing and adding change
    // the edit text, so the name is set afterwards; it may be one that has no entry yet.
    cboControl_->clear();
    for (const std::string& name : sheet_.profileList) cboControl_->addItem(FromWindows1252(name));
    cboControl_->setCurrentText(FromWindows1252(sheet_.profileText));
    cboPort_->setCurrentIndex(sheet_.portIndex);
    SelectText(cboSpeed_, sheet_.speed);
    SelectText(cboDataBits_, sheet_.dataBits);
    SelectText(cboParity_, sheet_.parity);
    SelectText(cboStopBits_, sheet_.stopBits);
    txtMaxBuffer_->setText(FromWindows1252(sheet_.maxBuffer));
    // The four values must be ids that were given to Options, such as 0 to 3 for flow, since
    // button() returns null for an unknown one.
    optEcho_->button(sheet_.echo)->setChecked(true);
    optFlow_->button(sheet_.flow)->setChecked(true);
    optNulls_->button(sheet_.nulls)->setChecked(true);
    optAscEia_->button(sheet_.ascEia)->setChecked(true);
    chkDiscard_->setChecked(sheet_.discard);
    decimalOut_->setChecked(sheet_.decimal);
    hexOut_->setChecked(sheet_.hex);
    chkBinary_->setChecked(sheet_.binary);
    chkDiscard_->setEnabled(sheet_.nullsFrameEnabled);
    fraNulls_->setEnabled(true);  // its options stay usable; only "Discard Nulls" follows the frame
    fraAscEia_->setEnabled(sheet_.ascEiaFrameEnabled);
}

void PropertiesDialog::Collect() {
    // With no port chosen the index is -1, and the sheet keeps the port it had.
    sheet_.portIndex = cboPort_->currentIndex() < 0 ? sheet_.portIndex : cboPort_->currentIndex();
    sheet_.speed = platform::ToWindows1252(cboSpeed_->currentText());
    sheet_.dataBits = platform::ToWindows1252(cboDataBits_->currentText());
    sheet_.parity = platform::ToWindows1252(cboParity_->currentText());
    sheet_.stopBits = platform::ToWindows1252(cboStopBits_->currentText());
    sheet_.maxBuffer = platform::ToWindows1252(txtMaxBuffer_->text());
    // No click handler passes this box on, so without this line the next Refresh would undo the
    // user's tick.
    sheet_.binary = chkBinary_->isChecked();
    sheet_.profileText = platform::ToWindows1252(cboControl_->currentText());
}

bool PropertiesDialog::Ok() {
    Collect();
    if (sheet_.SaveProperties()) return true;
    // A failed save leaves the window open, drawn again from whatever the sheet now holds.
    Refresh();
    return false;
}

}  // namespace tolcom
