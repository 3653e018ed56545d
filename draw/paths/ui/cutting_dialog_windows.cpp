/*
 * Builds the two modal cutting dialogs and moves values between their widgets and the form values
 * in the CuttingSession. The usual round of a click is that Take copies the controls into the
 * form, a handler of the cutting side works on it, and then Show writes the form back or the
 * window hides. Widgets are looked up by object name, so the names given in the constructors tie
 * the shared code and the language texts to the controls. CuttingDialogs holds both windows and
 * reopens the one in use by timer. Run has to set the session before Load, Activate, Show or Take
 * may be called.
 */
#include "draw/paths/ui/cutting_dialog_windows.h"

#include "draw/paths/ui/layout_window.h"
#include "draw/paths/ui/plate_window.h"

#include <QFileInfo>

#include "draw/paths/cutting/cutting_dialogs.h"
#include "draw/paths/cutting/toolpath_job.h"
#include "platform/app_store.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace draw {

using platform::FromWindows1252;

namespace {

constexpr int ReshowDelayMs = 150;
constexpr int TwipsPerInch = 1440;

// Stored positions are in twips. At 96 dpi the factor is 1440 / 96 = 15; a null widget or a dpi
// that is not above zero also counts as 96, which keeps the divisor positive.
double TwipsPerPixel(const QWidget* w) {
    const double dpi = w ? w->logicalDpiX() : 96;
    return TwipsPerInch / (dpi > 0 ? dpi : 96);
}

// Form values and store sections hold Windows-1252 bytes while Qt holds Unicode, so text is
// converted on every crossing: here on the way out of Qt, with FromWindows1252 on the way in.
std::string S(const QString& text) { return platform::ToWindows1252(text); }

// Gives names such as "txtData_3". Creation and lookup both use it, so the two cannot drift apart.
QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

template <typename W>
W* Child(QWidget* parent, const QString& name) {
    // The search covers all descendants, so controls inside group boxes are found from the window.
    // It gives null for an unknown name, and ShowCommon and TakeCommon use the result unchecked:
    // both constructors must create every name those two ask for.
    return parent->findChild<W*>(name);
}

QLineEdit* Field(QWidget* parent, int i) { return Child<QLineEdit>(parent, Indexed("txtData", i)); }

QLineEdit* NewField(QWidget* parent, int i) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(Indexed("txtData", i));
    return e;
}

QLabel* NewLabel(QWidget* parent, const char* name, const std::string& text) {
    auto* l = new QLabel(FromWindows1252(text), parent);
    l->setObjectName(name);
    return l;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* text, const std::string& tip) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(FromWindows1252(tip));
    // An auto-default button would take over the Enter key while it has the focus. Switching this
    // off keeps Enter with cmdGO, which NewButtonRow makes the default.
    b->setAutoDefault(false);
    return b;
}

// An option group: a frame of radio buttons named name_0, name_1 ...
QGroupBox* NewOptions(QWidget* parent, const char* frame, const char* title, const char* name,
                      std::initializer_list<const char*> captions) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(frame);
    auto* layout = new QVBoxLayout(box);
    int i = 0;
    for (const char* c : captions) {
        // Radio buttons with the same parent exclude each other, so the box as parent keeps this
        // group independent of the other groups in the window.
        auto* r = new QRadioButton(c, box);
        r->setObjectName(Indexed(name, i++));
        layout->addWidget(r);
    }
    return box;
}

// setChecked does not emit clicked, so Show can call this from within a click handler without
// starting that handler again.
void SetOption(QWidget* parent, const char* name, int index, int count) {
    for (int i = 0; i < count; ++i)
        if (auto* r = Child<QRadioButton>(parent, Indexed(name, i))) r->setChecked(i == index);
}

int Option(QWidget* parent, const char* name, int count) {
    for (int i = 0; i < count; ++i)
        if (auto* r = Child<QRadioButton>(parent, Indexed(name, i)); r && r->isChecked()) return i;
    // With no button checked the answer is the same as for the first option.
    return 0;
}

// Each text goes to the control with its object name; names the window does not have are skipped.
// An entry marked as a tooltip changes just the tooltip, otherwise the kind of widget decides
// whether text or title is set. Push buttons, radio buttons and check boxes all pass through the
// QAbstractButton branch.
void ApplyLanguage(QWidget* window, const std::vector<ControlText>& texts) {
    for (const ControlText& t : texts) {
        // findChild does not return the window itself, so the window's own name is compared first.
        QWidget* w = t.ObjectName == S(window->objectName()) ? window : Child<QWidget>(window, FromWindows1252(t.ObjectName));
        if (!w) continue;
        if (t.ToolTip) {
            w->setToolTip(FromWindows1252(t.Text));
        } else if (w == window) {
            w->setWindowTitle(FromWindows1252(t.Text));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setText(FromWindows1252(t.Text));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setTitle(FromWindows1252(t.Text));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(FromWindows1252(t.Text));
        }
    }
}

// The point fields of the home or tool change position.
QGroupBox* NewHomePanel(QWidget* parent, const char* title) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName("pnlHome");
    auto* g = new QGridLayout(box);
    g->addWidget(NewLabel(box, "lblHomeX", "X"), 0, 0);
    auto* x = new QLineEdit(box);
    x->setObjectName("HomeX");
    g->addWidget(x, 0, 1);
    g->addWidget(NewLabel(box, "lblHomeY", "Y"), 1, 0);
    auto* y = new QLineEdit(box);
    y->setObjectName("HomeY");
    g->addWidget(y, 1, 1);
    return box;
}

// Comment and index: a panel each.
void AddCommentAndIndex(QWidget* parent, QGridLayout* grid, int row, int commentField, int indexField) {
    auto* comment = new QGroupBox(" Program Comment", parent);
    comment->setObjectName("pnlComment");
    auto* cl = new QHBoxLayout(comment);
    cl->addWidget(NewField(comment, commentField));
    grid->addWidget(comment, row, 0, 1, 4);
    auto* index = new QGroupBox(" ", parent);
    index->setObjectName("pnlIndex");
    auto* il = new QHBoxLayout(index);
    auto* chk = new QCheckBox("Index", index);
    chk->setObjectName("chkIndex");
    il->addWidget(chk);
    il->addWidget(NewField(index, indexField));
    // The panels take two rows, row and row + 1, which is why both constructors put the buttons at
    // r + 2.
    grid->addWidget(index, row + 1, 0, 1, 4);
}

// The row has no parent yet; the caller must add it to the window's layout, which then owns it.
// Its items are Select Point at 0, New Tool Path at 1, the stretch at 2, then Ok and Cancel, and
// HoleWindow relies on these positions.
QHBoxLayout* NewButtonRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(NewButton(parent, "cmdSelect", "Select Point", "Select Point"));
    row->addWidget(NewButton(parent, "cmdChangePath", "New Tool Path", "New Tool Path"));
    row->addStretch(1);
    auto* go = NewButton(parent, "cmdGO", "Ok", "Ok");
    go->setDefault(true);
    row->addWidget(go);
    row->addWidget(NewButton(parent, "cmdStop", "Cancel", "Cancel"));
    return row;
}

// What both forms hold alike: the fields, the point, direction or corner, user option, index.
template <typename Form>
void ShowCommon(QWidget* w, const Form& f) {
    w->setWindowTitle(FromWindows1252(f.Caption));
    // The constructor must have made one txtData field for each index of the form's array, since
    // the lookup is not checked for null.
    for (size_t i = 0; i < f.txtData.size(); ++i) Field(w, static_cast<int>(i))->setText(FromWindows1252(f.txtData[i]));
    Child<QLineEdit>(w, "HomeX")->setText(FromWindows1252(f.HomeX));
    Child<QLineEdit>(w, "HomeY")->setText(FromWindows1252(f.HomeY));
    SetOption(w, "optCorner", f.optCorner, 2);
    SetOption(w, "optUser", f.optUser, 2);
    Child<QCheckBox>(w, "chkIndex")->setChecked(f.chkIndex);
    Child<QPushButton>(w, "cmdGO")->setEnabled(f.cmdGOEnabled);
}

template <typename Form>
void TakeCommon(QWidget* w, Form& f) {
    for (size_t i = 0; i < f.txtData.size(); ++i) f.txtData[i] = S(Field(w, static_cast<int>(i))->text());
    f.HomeX = S(Child<QLineEdit>(w, "HomeX")->text());
    f.HomeY = S(Child<QLineEdit>(w, "HomeY")->text());
    f.optCorner = Option(w, "optCorner", 2);
    f.optUser = Option(w, "optUser", 2);
    f.chkIndex = Child<QCheckBox>(w, "chkIndex")->isChecked();
}

}  // namespace

// ---- The frame both dialogs share ----

CuttingDialogWindow::CuttingDialogWindow(const char* objectName, platform::AppStore* store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), store_(store) {
    // The name doubles as the store section for the position and as the key by which ApplyLanguage
    // recognises the window title.
    setObjectName(objectName);
}

// Blocks until the dialog is hidden. The session pointer comes first because the virtual methods
// below read the form through it.
void CuttingDialogWindow::Run(CuttingSession& session) {
    session_ = &session;
    // Load and placing happen at the first showing; Activate and Show run at every one, so later
    // runs leave the window where it was.
    if (!loaded_) {
        Load();
        PlaceFromStore();
        loaded_ = true;
    }
    // Lets the cutting side hide the dialog while exec is running. Hiding a QDialog ends its exec
    // loop, so this also makes Run return; the callback is then taken away because it refers to
    // this window.
    session.HideDialog = [this] { hide(); };
    Activate();
    Show();
    // Selects up to 64 characters in each field, so that typing replaces the value.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->setSelection(0, 64);
    exec();
    session.HideDialog = nullptr;
}

void CuttingDialogWindow::PlaceFromStore() {
    const std::string section = S(objectName());
    const std::string top = store_ ? store_->Read(section, "Top") : "";
    const std::string left = store_ ? store_->Read(section, "Left") : "";
    // The final size is needed before centring and limiting, as both use width() and height().
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // With neither value stored the window is centred; if just one is missing, that one counts as
    // 0.
    if (top.empty() && left.empty()) {
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        return;
    }
    // Text that is not numeric and negative values become 0. At 96 dpi, 1500 twips give 1500 / 15
    // = 100 pixels.
    auto pixels = [this](const std::string& twips) {
        const double v = platform::IsNumeric(twips) ? platform::Val(twips) : 0;
        return static_cast<int>(std::max(v, 0.0) / TwipsPerPixel(this));
    };
    // Pulls the window back if it would stick out: with an area 768 high and a window of 500, a
    // stored top of 300 pixels becomes 268. A window larger than the area gives a negative number
    // here, which the max below lifts to 0.
    const int y = std::min(pixels(top), area.height() - height());
    const int x = std::min(pixels(left), area.width() - width());
    move(std::max(0, x), std::max(0, y));
}

// Every way of closing passes through a hide, so the position is saved here and not in the button
// handlers. At 96 dpi a top of 100 pixels is stored as 1500 twips. Without a store nothing is
// saved, and before the first Run there is no session whose canvas could get the focus.
void CuttingDialogWindow::hideEvent(QHideEvent* e) {
    if (store_) {
        const std::string section = S(objectName());
        store_->Write(section, "Top", platform::NumberForm(static_cast<float>(y() * TwipsPerPixel(this)), 7));
        store_->Write(section, "Left", platform::NumberForm(static_cast<float>(x() * TwipsPerPixel(this)), 7));
    }
    if (session_) session_->m.Host->FocusCanvas();
    QDialog::hideEvent(e);
}

// Take is not called, so what was typed since the last Take does not reach the form.
void CuttingDialogWindow::Stop() {
    CuttingStopClick(*session_);
    hide();
}

// Take comes first so that the handler works with what is on screen. If it returns false, the
// controls stay as they are.
void CuttingDialogWindow::ChangePath() {
    Take();
    if (CuttingChangePathClick(*session_)) Show();
}

// The kind tells the shared handler which form asked. Hiding ends the modal run, and no re-show is
// requested from here.
void CuttingDialogWindow::Select(MachiningFormKind form) {
    Take();
    CuttingSelectClick(*session_, form);
    hide();
}

// A refused Ok leaves the window open with its entries. Any other outcome hides it, and Repeat
// also asks for it to be shown again.
void CuttingDialogWindow::Finish(OkOutcome outcome) {
    if (outcome == OkOutcome::Refused) return;
    hide();
    if (outcome == OkOutcome::Repeat && RequestReshow) RequestReshow();
}

// ---- frmBurn ----

BurnWindow::BurnWindow(platform::AppStore* store, QWidget* parent) : CuttingDialogWindow("frmBurn", store, parent) {
    setWindowTitle("Burn");
    auto* grid = new QGridLayout(this);
    struct Row {
        int field;
        const char* label;
        const char* text;
    };
    const Row rows[] = {
        {BurnKerf, "lblKerf", "Kerf"},          {BurnFeedrate, "lblFeedrate", "Feedrate"},
        {BurnNozzle, "lblNozzle", "Nozzle"},    {BurnEdgeAllowance, "lblEdgeAllowance", "Edge Allowance"},
        {BurnLine, "lblLine", "Line"},          {BurnEntryRadius, "lblEntryRadius", "Entry Radius"},
        {BurnExitRadius, "lblExitRadius", "Exit Radius"}, {BurnGap, "lblGap", "Gap"},
    };
    // The eight fields fill grid rows 0 to 7, the angle panel takes row 8 and r becomes 9. Comment
    // and index then lie in rows 9 and 10 and the buttons in row 11.
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(NewLabel(this, row.label, row.text), r, 0);
        grid->addWidget(NewField(this, row.field), r, 1);
        ++r;
    }
    auto* modify = new QGroupBox(this);
    modify->setObjectName("pnlModify");
    auto* ml = new QGridLayout(modify);
    ml->addWidget(NewLabel(modify, "lblEntry", "Entry"), 0, 0);
    ml->addWidget(NewField(modify, BurnEntryAngle), 0, 1);
    ml->addWidget(NewLabel(modify, "lblExit", "Exit"), 1, 0);
    ml->addWidget(NewField(modify, BurnExitAngle), 1, 1);
    grid->addWidget(modify, r++, 0, 1, 2);

    grid->addWidget(NewOptions(this, "fraComp", "Compensation", "optComp", {"Off", "Left", "Right"}), 0, 2, 3, 1);
    grid->addWidget(NewOptions(this, "fraEntry", "Entry style", "optEntry", {"None", "Radius", "Line"}), 0, 3, 3, 1);
    grid->addWidget(NewOptions(this, "fraCorner", "Corner style", "optCorner", {"Roll", "Sharp"}), 3, 2, 2, 1);
    grid->addWidget(NewOptions(this, "fraUser", "User Option", "optUser", {"Off", "On"}), 3, 3, 2, 1);
    auto* autoDirection = new QCheckBox("Auto Direction", this);
    autoDirection->setObjectName("optCheck");
    grid->addWidget(autoDirection, 5, 2, 1, 2);
    grid->addWidget(NewHomePanel(this, " Home Position"), 6, 2, 3, 2);
    AddCommentAndIndex(this, grid, r, BurnComment, BurnIndex);
    grid->addLayout(NewButtonRow(this), r + 2, 0, 1, 4);

    // The handlers hang on clicked and not on toggled, so the setChecked calls in Show do not set
    // them off.
    for (int i = 0; i < 3; ++i) {
        connect(Child<QRadioButton>(this, Indexed("optComp", i)), &QRadioButton::clicked, this, [this, i] {
            // Show rewrites all the fields afterwards; without this Take, text typed before the
            // click would be lost.
            Take();
            BurnCompClick(*session_, i);
            Show();
        });
        connect(Child<QRadioButton>(this, Indexed("optEntry", i)), &QRadioButton::clicked, this, [this, i] {
            Take();
            BurnEntryClick(*session_, i);
            Show();
        });
    }
    connect(Child<QPushButton>(this, "cmdGO"), &QPushButton::clicked, this, [this] { Ok(); });
    connect(Child<QPushButton>(this, "cmdStop"), &QPushButton::clicked, this, [this] { Stop(); });
    connect(Child<QPushButton>(this, "cmdChangePath"), &QPushButton::clicked, this, [this] { ChangePath(); });
    connect(Child<QPushButton>(this, "cmdSelect"), &QPushButton::clicked, this, [this] { Select(MachiningFormKind::Burn); });
}

void BurnWindow::Load() {
    BurnFormLoad(*session_);
    // Show runs after this and sets the window title and both radius labels from the form, so for
    // these the form has the last word over the language texts.
    if (session_->m.Settings.LanguageFileLoaded) ApplyLanguage(this, BurnLanguageTexts());
}

void BurnWindow::Activate() { BurnFormActivate(*session_); }

void BurnWindow::Show() {
    const BurnForm& f = session_->Burn;
    ShowCommon(this, f);
    // Needs a field for every index below BurnFieldCount; an index added there needs its widget in
    // the constructor too.
    for (int i = 0; i < BurnFieldCount; ++i) Field(this, i)->setVisible(f.FieldVisible[static_cast<size_t>(i)]);
    SetOption(this, "optComp", f.optComp, 3);
    SetOption(this, "optEntry", f.optEntry, 3);
    // Single entry styles can be disabled while the group stays usable; disabling the frame in the
    // next step disables all three whatever is set here.
    for (int i = 0; i < 3; ++i) Child<QRadioButton>(this, Indexed("optEntry", i))->setEnabled(f.optEntryEnabled[static_cast<size_t>(i)]);
    Child<QGroupBox>(this, "fraEntry")->setEnabled(f.fraEntryEnabled);
    Child<QGroupBox>(this, "fraCorner")->setEnabled(f.optCornerEnabled);
    Child<QGroupBox>(this, "pnlModify")->setEnabled(f.pnlModifyEnabled);
    Child<QLabel>(this, "lblExit")->setVisible(f.ExitLabelVisible);
    Field(this, BurnEdgeAllowance)->setEnabled(f.EdgeAllowanceEnabled);
    Child<QLabel>(this, "lblEdgeAllowance")->setEnabled(f.EdgeAllowanceEnabled);
    auto* entryLabel = Child<QLabel>(this, "lblEntryRadius");
    auto* exitLabel = Child<QLabel>(this, "lblExitRadius");
    entryLabel->setText(FromWindows1252(f.EntryRadiusLabel));
    exitLabel->setText(FromWindows1252(f.ExitRadiusLabel));
    // The two radius labels follow the visibility of their fields, so that no label is left
    // standing alone.
    entryLabel->setVisible(f.FieldVisible[BurnEntryRadius]);
    exitLabel->setVisible(f.FieldVisible[BurnExitRadius]);
    Child<QLabel>(this, "lblLine")->setVisible(f.LineLabelVisible);
    auto* check = Child<QCheckBox>(this, "optCheck");
    check->setChecked(f.optCheck);
    check->setEnabled(f.optCheckEnabled);
}

// Hidden and disabled controls are read as well, so their values survive the round through Show
// and Take.
void BurnWindow::Take() {
    BurnForm& f = session_->Burn;
    TakeCommon(this, f);
    f.optComp = Option(this, "optComp", 3);
    f.optEntry = Option(this, "optEntry", 3);
    f.optCheck = Child<QCheckBox>(this, "optCheck")->isChecked();
}

void BurnWindow::Ok() {
    Take();
    Finish(BurnOk(*session_));
}

// ---- frmHole ----

HoleWindow::HoleWindow(platform::AppStore* store, QWidget* parent) : CuttingDialogWindow("frmHole", store, parent) {
    setWindowTitle("Hole Cutting on Points");
    auto* grid = new QGridLayout(this);
    struct Row {
        int field;
        const char* label;
        const char* text;
    };
    const Row rows[] = {
        {HoleNozzle, "lblNozzle", "Nozzle"},
        {HoleKerf, "lblKerf", "Kerf"},
        {HoleFeedrate, "lblFeedrate", "Feedrate"},
        {HoleDiameter, "lblDiameter", "Hole Diameter"},
    };
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(NewLabel(this, row.label, row.text), r, 0);
        grid->addWidget(NewField(this, row.field), r, 1);
        ++r;
    }
    // The direction buttons carry the name optCorner so that ShowCommon and TakeCommon serve this
    // window too: 0 is anti-clockwise, 1 is clockwise.
    grid->addWidget(NewOptions(this, "fraDirection", "Direction", "optCorner", {"Anti-clockwise", "Clockwise"}), 0, 2, 2, 1);
    grid->addWidget(NewOptions(this, "fraUser", "User Option", "optUser", {"Off", "On"}), 2, 2, 2, 1);
    grid->addWidget(NewHomePanel(this, " Toolchange"), r++, 0, 1, 3);
    AddCommentAndIndex(this, grid, r, HoleComment, HoleIndex);
    auto* buttons = NewButtonRow(this);
    // Position 2 lies just before the stretch, which keeps this button on the left with the other
    // two.
    buttons->insertWidget(2, NewButton(this, "cmdChangeTool", "Change Tool", "Change Tool"));
    grid->addLayout(buttons, r + 2, 0, 1, 4);

    connect(Child<QPushButton>(this, "cmdGO"), &QPushButton::clicked, this, [this] { Ok(); });
    connect(Child<QPushButton>(this, "cmdStop"), &QPushButton::clicked, this, [this] { Stop(); });
    connect(Child<QPushButton>(this, "cmdChangePath"), &QPushButton::clicked, this, [this] { ChangePath(); });
    connect(Child<QPushButton>(this, "cmdSelect"), &QPushButton::clicked, this, [this] { Select(MachiningFormKind::Hole); });
    connect(Child<QPushButton>(this, "cmdChangeTool"), &QPushButton::clicked, this, [this] { ChangeTool(); });
}

void HoleWindow::Load() {
    HoleFormLoad(*session_);
    if (session_->m.Settings.LanguageFileLoaded) ApplyLanguage(this, HoleLanguageTexts());
}

void HoleWindow::Activate() { HoleFormActivate(*session_); }

void HoleWindow::Show() { ShowCommon(this, session_->Hole); }

void HoleWindow::Take() { TakeCommon(this, session_->Hole); }

void HoleWindow::Ok() {
    Take();
    Finish(HoleOk(*session_));
}

// The entries are kept in the session's form before hiding, so the dialog comes back with them
// after the delay.
void HoleWindow::ChangeTool() {
    Take();
    hide();
    if (RequestReshow) RequestReshow();
}

// ---- The two together ----

CuttingDialogs::CuttingDialogs(platform::AppStore* store, QWidget* parent)
    : burn_(new BurnWindow(store, parent)), hole_(new HoleWindow(store, parent)), store_(store), parent_(parent) {}

// A window with a Qt parent is deleted by that parent; one without is deleted here.
CuttingDialogs::~CuttingDialogs() {
    if (!burn_->parent()) delete burn_;
    if (!hole_->parent()) delete hole_;
}

// The timer lets the current modal run return before the next one starts. The form kind is read
// when the timer fires, not when it is set, and the session is held by reference, so it must
// outlive the delay. With burn_ as context, the call is dropped if that window is destroyed first.
void CuttingDialogs::Reshow(CuttingSession& session) {
    QTimer::singleShot(ReshowDelayMs, burn_, [this, &session] {
        if (session.MachiningForm == MachiningFormKind::Burn) ShowProfileCutting(session);
        if (session.MachiningForm == MachiningFormKind::Hole) ShowHoleCutting(session);
    });
}

void CuttingDialogs::ShowProfileCutting(CuttingSession& session) {
    // Recorded before Run because Reshow picks the window by this value.
    session.MachiningForm = MachiningFormKind::Burn;
    // Set anew at each showing, so that the callback refers to the session now in use.
    burn_->RequestReshow = [this, &session] { Reshow(session); };
    burn_->Run(session);
}

void CuttingDialogs::ShowHoleCutting(CuttingSession& session) {
    session.MachiningForm = MachiningFormKind::Hole;
    hole_->RequestReshow = [this, &session] { Reshow(session); };
    hole_->Run(session);
}

void CuttingDialogs::ShowAutoLayout(Machining& m) {
    LayoutWindow window(m, store_, parent_);
    const std::string& input = m.State.CurrentToolpath;
    // A current toolpath that is not on disk is passed as empty, and the layout window then opens
    // with an empty preview.
    window.Run(!input.empty() && QFileInfo::exists(QString::fromStdString(input)) ? input : std::string());
}

void CuttingDialogs::ShowPlateDatabase(Machining& m) {
    PlateWindow window(m, store_, parent_);
    window.Run();
}

}  // namespace draw
