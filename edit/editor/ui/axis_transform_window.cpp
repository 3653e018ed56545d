/*
 * Lets the user add to, subtract from, multiply or divide the numbers behind chosen axis letters,
 * and runs that over the active document. The fields feed two kinds of state: letters, factor and
 * operation are copied into members when they are taken, while the number format is read from the
 * widgets whenever Settings is called. Edits refresh the example values and the note on mirrored
 * axes. Apply takes the factor and letters, runs TransformDocument under the tool host's guard,
 * reports its outcome and hides the window.
 */
#include "edit/editor/ui/axis_transform_window.h"

#include "edit/editor/toledit_messages.h"

#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/nc_tool_host.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

using platform::FromWindows1252;

namespace toledit {
namespace {
// The text goes through Windows-1252 because Val works on byte strings; text that is no number
// reads as 0, which TakeFactor relies on.
double FieldNumber(const QLineEdit* field) { return platform::Val(platform::ToWindows1252(field->text())); }
// Rounds to the nearest whole number rather than cutting off, so 2.7 gives 3 digits.
int Digits(const QLineEdit* field) { return static_cast<int>(std::lrint(FieldNumber(field))); }
}  // namespace

AxisTransformWindow::AxisTransformWindow(NcToolHost& tools, QWidget* parent) : QDialog(parent), tools_(tools) {
    const suite::MessageTable& m = tools.Frame().State().Messages;
    setObjectName("frmScale");
    setWindowTitle(FromWindows1252(m[113]));
    // A tool window floats over the frame by itself; one that stayed on top of every window
    // would hide the questions and refusals that the transform asks over the frame.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* top = new QGridLayout(this);

    auto* axis = new QGroupBox(FromWindows1252(m[130]), this);
    auto* a = new QGridLayout(axis);
    // The fields are created with the window as parent; adding them to a group box layout moves
    // them into that box.
    auto field = [this](const char* name, const char* initial) {
        auto* f = new QLineEdit(initial, this);
        f->setObjectName(name);
        return f;
    };
    Text1 = field("Text1", "XY");
    Text2 = field("Text2", "1");
    a->addWidget(new QLabel(FromWindows1252(m[136]), axis), 0, 0);
    a->addWidget(Text1, 0, 1);
    // Each operation's object name goes with the message number of its caption. The order matters,
    // because the position becomes the button id below.
    const std::pair<const char*, int> ops[] = {
        {"ScaleAdd", 134}, {"ScaleSubtract", 133}, {"ScaleMultiply", 132}, {"ScaleDivide", 131}};
    auto* opGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        operations[i] = new QRadioButton(FromWindows1252(m[ops[i].second]), axis);
        operations[i]->setObjectName(ops[i].first);
        // The ids run from 1 to 4 and are stored unchanged in AxisOperation, so they must match
        // the operation constants of edit_tools.
        opGroup->addButton(operations[i], i + 1);
        a->addWidget(operations[i], 1 + i / 2, i % 2);
    }
    // setChecked does not emit idClicked, so this default must agree with the initial
    // ScaleMultiply of AxisOperation in the header.
    operations[2]->setChecked(true);
    connect(opGroup, &QButtonGroup::idClicked, this, [this](int id) {
        AxisOperation = static_cast<short>(id);
        UpdateMirrorNote();
    });
    a->addWidget(new QLabel(FromWindows1252(m[135]), axis), 3, 0);
    a->addWidget(Text2, 3, 1);
    lblMirror = new QLabel(axis);
    lblMirror->setObjectName("lblMirror");
    lblMirror->setWordWrap(true);
    a->addWidget(lblMirror, 4, 0, 1, 2);
    // The note follows every keystroke through textChanged, while the members change only on
    // editingFinished.
    connect(Text1, &QLineEdit::textChanged, this, &AxisTransformWindow::UpdateMirrorNote);
    connect(Text2, &QLineEdit::textChanged, this, &AxisTransformWindow::UpdateMirrorNote);
    top->addWidget(axis, 0, 0);

    auto* format = new QGroupBox(FromWindows1252(m[137]), this);
    auto* f = new QGridLayout(format);
    Text3 = field("Text3", "4");
    Text4 = field("Text4", "1");
    Text5 = field("Text5", "3");
    Text6 = field("Text6", "1");
    // Maximum stands before minimum for the integer digits and again for the decimals; each field
    // is paired with the message number of its label.
    const std::pair<int, QLineEdit*> digits[] = {{129, Text3}, {128, Text4}, {127, Text5}, {126, Text6}};
    for (int i = 0; i < 4; ++i) {
        f->addWidget(new QLabel(FromWindows1252(m[digits[i].first]), format), i, 0);
        f->addWidget(digits[i].second, i, 1);
    }
    DeciPoint = new QRadioButton(FromWindows1252(m[119]), format);
    DeciPoint->setObjectName("DeciPoint");
    Option3D3 = new QRadioButton(FromWindows1252(m[118]), format);
    Option3D3->setObjectName("Option3D3");
    // The two radio buttons share a parent and so exclude each other. Settings therefore asks only
    // this one: not checked means a decimal comma.
    DeciPoint->setChecked(true);
    SuppressDeci = new QCheckBox(FromWindows1252(m[121]), format);
    SuppressDeci->setObjectName("SuppressDeci");
    HasMinus = new QCheckBox(FromWindows1252(m[120]), format);
    HasMinus->setObjectName("HasMinus");
    HasMinus->setChecked(true);
    HasPlus = new QCheckBox(FromWindows1252(m[117]), format);
    HasPlus->setObjectName("HasPlus");
    f->addWidget(DeciPoint, 4, 0);
    f->addWidget(Option3D3, 4, 1);
    f->addWidget(SuppressDeci, 5, 0, 1, 2);
    f->addWidget(HasMinus, 6, 0, 1, 2);
    f->addWidget(HasPlus, 7, 0, 1, 2);
    const int exampleCaptions[] = {124, 123, 122, 125};
    const char* exampleNames[] = {"Label1", "Label2", "Label3", "Label4"};
    // The captions lie in rows 8 to 11 beside the result labels that UpdateExamples fills, in the
    // order of its values.
    for (int i = 0; i < 4; ++i) {
        f->addWidget(new QLabel(FromWindows1252(m[exampleCaptions[i]]), format), 8 + i, 0);
        examples[i] = new QLabel(format);
        examples[i]->setObjectName(exampleNames[i]);
        f->addWidget(examples[i], 8 + i, 1);
    }
    top->addWidget(format, 0, 1, 2, 1);

    Command1 = new QPushButton(FromWindows1252(m[115]), this);
    Command1->setObjectName("Command1");
    Command2 = new QPushButton(FromWindows1252(m[114]), this);
    Command2->setObjectName("Command2");
    // Enter in a field takes that field's value, as leaving it does; it presses no button, so
    // a factor refused on Enter is not followed by a run.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    top->addLayout(buttons, 1, 0);

    // Settings uses the member and not the field, so letters still being typed do not count until
    // the field is left, Enter is pressed or Apply runs.
    connect(Text1, &QLineEdit::editingFinished, this, [this] { AxisLetters = platform::ToWindows1252(Text1->text()); });
    connect(Text2, &QLineEdit::editingFinished, this, &AxisTransformWindow::TakeFactor);
    // Of each maximum and minimum pair, the one changed pulls the other along.
    auto pair = [this](QLineEdit* max, QLineEdit* min) {
        // With maximum 4 and minimum 1, typing 6 as the minimum sets the maximum to 6. That fires
        // the other handler, which finds the two equal and changes nothing, so the handlers cannot
        // chase each other.
        connect(max, &QLineEdit::textChanged, this, [this, max, min] {
            if (FieldNumber(min) > FieldNumber(max)) min->setText(max->text());
            UpdateExamples();
        });
        connect(min, &QLineEdit::textChanged, this, [this, max, min] {
            if (FieldNumber(max) < FieldNumber(min)) max->setText(min->text());
            UpdateExamples();
        });
    };
    pair(Text3, Text4);
    pair(Text5, Text6);
    // Listens to clicked, so only the user's clicks refresh the examples; checks set in code do
    // not.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{DeciPoint, Option3D3, SuppressDeci, HasMinus, HasPlus})
        connect(b, &QAbstractButton::clicked, this, &AxisTransformWindow::UpdateExamples);
    connect(Command1, &QPushButton::clicked, this, &AxisTransformWindow::Apply);
    // Cancel raises the flag that Apply hands to the run's step callback, then lets waiting events
    // through before the window goes away and the focus returns to the text.
    connect(Command2, &QPushButton::clicked, this, [this] {
        AxisCancel_ = true;
        QApplication::processEvents();
        hide();
        tools_.Frame().SetProgress(0);
        if (EditorWindow* doc = tools_.Active()) doc->Text1().setFocus();
    });
    // The signals were connected after the fields got their first values, so the examples and the
    // note need this first fill.
    UpdateExamples();
    UpdateMirrorNote();
}

// Works on a local AxisSettings, so a half-typed factor is shown in the note without reaching
// AxisFactor.
void AxisTransformWindow::UpdateMirrorNote() {
    // The fields as they read now, before Enter or leaving them takes them.
    edit_tools::AxisSettings s;
    s.AxisLetters = platform::ToWindows1252(Text1->text());
    s.AxisFactor = FieldNumber(Text2);
    s.AxisOperation = AxisOperation;
    const std::string axes = edit_tools::MirroredAxes(s);
    QString note = QString(ToleditText::MirrorNote).arg(FromWindows1252(axes));
    // A factor of -1 only mirrors; with -2 the numbers are scaled as well, and the second note is
    // added.
    if (std::fabs(s.AxisFactor) != 1) note += ToleditText::MirrorScaleNote;
    lblMirror->setText(axes.empty() ? QString() : note);
    // No mirrored axis gives an empty string, and the label is then hidden instead of leaving a
    // blank line.
    lblMirror->setVisible(!axes.empty());
}

bool AxisTransformWindow::TakeFactor() {
    // Kept before the field is reset, so that the message can quote what was typed.
    const std::string typed = platform::ToWindows1252(Text2->text());
    const double v = platform::Val(typed);
    if (v == 0) {
        // Dividing by 0 is never asked for: the factor field refuses it, and says why.
        platform::UiHost& ui = tools_.Frame().Ui();
        ui.Beep(0);
        AxisFactor = 1;
        // The field reads 1 before the message box opens. If the box taking the focus makes the
        // field finish editing, TakeFactor finds a valid factor and does not refuse a second time.
        Text2->setText("1");
        ui.MessageBox(platform::ToWindows1252(QString(ToleditText::FactorRefused).arg(FromWindows1252(typed))),
                      tools_.Frame().State().Messages[113], platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        Text2->setFocus();
        return false;
    }
    AxisFactor = v;
    return true;
}

// Letters, factor and operation come from the members, the format from the widgets as they stand
// now.
edit_tools::AxisSettings AxisTransformWindow::Settings() const {
    edit_tools::AxisSettings s;
    s.AxisLetters = AxisLetters;
    s.AxisFactor = AxisFactor;
    s.AxisOperation = AxisOperation;
    s.format.MaxIntDigits = Digits(Text3);
    s.format.MinIntDigits = Digits(Text4);
    s.format.MaxDecimals = Digits(Text5);
    s.format.MinDecimals = Digits(Text6);
    s.format.DecimalComma = !DeciPoint->isChecked();
    s.format.SuppressDeci = SuppressDeci->isChecked();
    s.format.HasMinus = HasMinus->isChecked();
    s.format.HasPlus = HasPlus->isChecked();
    return s;
}

void AxisTransformWindow::UpdateExamples() {
    const edit_tools::AxisSettings s = Settings();
    // The values try different parts of the format: a whole number, more decimals than the default
    // maximum of 3, a small negative number and one below 1.
    const double values[] = {1.0, 1.2345, -0.005, 0.5};
    for (int i = 0; i < 4; ++i) examples[i]->setText(FromWindows1252(edit_tools::ExampleText(values[i], s)));
}

void AxisTransformWindow::Apply() {
    // Apply again while a run lets events through would start a second run over the first.
    if (!Command1->isEnabled()) return;
    // A refused factor was said and set back to 1: the user sees it before anything runs.
    if (!TakeFactor()) return;
    // The disabled button is also the mark of a run in progress, which the check at the top reads;
    // every path after this line must reach the line that enables it again.
    Command1->setEnabled(false);
    // Read from the field directly, since Apply can be called without the field having finished
    // editing.
    AxisLetters = platform::ToWindows1252(Text1->text());
    // Clears a cancel left from an earlier press, which would otherwise still be set when this run
    // starts.
    AxisCancel_ = false;
    EditorWindow* doc = tools_.Active();
    if (doc) {
        const suite::MessageTable& m = tools_.Frame().State().Messages;
        // Events pass during the run, so the document window can be closed meanwhile; the QPointer
        // then turns null and the later call is skipped.
        QPointer<EditorWindow> alive(doc);
        // Brings the selection of the text view into the document before the transform works on
        // that document.
        doc->Text1().SyncSelectionToDocument();
        // Called by the transform when it needs the user's consent; any answer but OK returns
        // false.
        auto warn = [this, &m] {
            return tools_.Frame().Ui().MessageBox(m[108], m[109], platform::MsgButtons::OkCancel,
                                                  platform::MsgIcon::Information) == platform::MsgAnswer::Ok;
        };
        edit_tools::AxisResult r;
        // Set beforehand so that, if the guarded call ends before r is assigned, none of the
        // outcome branches below acts.
        r.outcome = edit_tools::AxisOutcome::Cancelled;
        tools_.Guarded([&] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            r = edit_tools::TransformDocument(doc->Document(), Settings(), warn, tools_.Step(AxisCancel_));
            QApplication::restoreOverrideCursor();
        });
        // Only a finished transform has changed the text, so only then is the window told.
        if (r.outcome == edit_tools::AxisOutcome::Done && alive) alive->ToolChangedText();
        if (r.outcome == edit_tools::AxisOutcome::TwoDecimalPoints)
            tools_.Failure(" the number after " + std::string(1, r.badLetter) + " in line " + std::to_string(r.badLine) +
                           " has two decimal points; the program is unchanged");
        if (r.outcome == edit_tools::AxisOutcome::TooLarge)
            tools_.Failure(" the number after " + std::string(1, r.badLetter) + " in line " + std::to_string(r.badLine) +
                           " grows too large to be written; the program is unchanged");
        if (r.outcome == edit_tools::AxisOutcome::DivideByZero)
            tools_.Failure(" a division by 0; the program is unchanged");
    }
    Command1->setEnabled(true);
    hide();
    tools_.Frame().SetProgress(0);
    // The active document is asked for again, because the one from the start may be gone or no
    // longer active.
    if (EditorWindow* active = tools_.Active()) active->Text1().setFocus();
}

void AxisTransformWindow::changeEvent(QEvent* event) {
    // When the window becomes active again, progress left from an earlier run is cleared.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) tools_.Frame().SetProgress(0);
    QDialog::changeEvent(event);
}

}  // namespace toledit
