/*
 * Asks for the numbering values in a modal window and renumbers one document with them. Run fills
 * in the proposal, points doc_ at the document and stays in exec until the window is hidden; the
 * accept button calls RenumberText meanwhile. Running marks a run under way, and Esc, the close
 * box and the cancel button then only raise the cancel flags. Run's result comes back through
 * done_, which RenumberText sets after a completed run.
 */
#include "edit/editor/ui/renumber_window.h"

#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/nc_tool_host.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

using platform::FromWindows1252;

namespace toledit {
namespace {
// A field and its scroll bar show the same value: the bar's value as digits, the field's
// number (absolute, whole) on the bar when the bar can show it.
void Pair(QLineEdit* field, QScrollBar* bar) {
    // Setting the text fires textChanged, which puts the same value back on the bar. That is no
    // change, so the exchange ends there.
    QObject::connect(bar, &QScrollBar::valueChanged, field, [field](int v) {
        if (platform::Val(platform::ToWindows1252(field->text())) != v) field->setText(QString::number(v));
    });
    QObject::connect(field, &QLineEdit::textChanged, bar, [bar](const QString& t) {
        // A typed -12.6 counts as 13 here. A number outside the bar's range, such as 40000 against
        // 32767, leaves the bar where it was and stays in the field as typed.
        const double v = std::fabs(std::nearbyint(platform::Val(platform::ToWindows1252(t))));
        if (v >= bar->minimum() && v <= bar->maximum()) {
            // If the signal went out, the bar would rewrite the field during typing: 12.6 would
            // become 13 under the user's hands.
            const QSignalBlocker quiet(bar);
            bar->setValue(static_cast<int>(v));
        }
    });
}
}  // namespace

RenumberWindow::RenumberWindow(NcToolHost& tools, QWidget* parent) : QDialog(parent), tools_(tools) {
    const suite::MessageTable& m = tools.Frame().State().Messages;
    setObjectName("frmRenum");
    setWindowTitle(FromWindows1252(m[87]));
    setModal(true);
    auto* grid = new QGridLayout(this);
    // One entry for each line of the grid; fieldOut and barOut name the members that receive the
    // new controls, so the members are null until the loop has run.
    struct Row {
        int caption;
        const char* label;
        const char* field;
        const char* bar;
        const char* initial;
        int maximum;
        QLineEdit** fieldOut;
        QScrollBar** barOut;
    } rows[] = {
        {96, "Label1", "Text1", "HScroll1", "1", 32767, &Text1, &HScroll1},
        {81, "Label2", "Text2", "HScroll2", "1", 32767, &Text2, &HScroll2},
        {78, "Label3", "Text3", "HScroll3", "0", 9, &Text3, &HScroll3},
    };
    int r = 0;
    for (const Row& row : rows) {
        auto* label = new QPushButton(FromWindows1252(m[row.caption]), this);
        label->setObjectName(row.label);
        // The caption is a flat button so that a click on it can move the focus to its field.
        label->setFlat(true);
        label->setAutoDefault(false);
        auto* field = new QLineEdit(row.initial, this);
        field->setObjectName(row.field);
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(row.bar);
        bar->setRange(0, row.maximum);
        bar->setValue(static_cast<int>(platform::Val(row.initial)));
        Pair(field, bar);
        connect(label, &QPushButton::clicked, field, [field] { field->setFocus(); });
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        grid->addWidget(bar, r, 2);
        *row.fieldOut = field;
        *row.barOut = bar;
        ++r;
    }
    Check1 = new QCheckBox(FromWindows1252(m[73]), this);
    Check1->setObjectName("Check1");
    grid->addWidget(Check1, r++, 0, 1, 3);
    Command1 = new QPushButton(FromWindows1252(m[57]), this);
    Command1->setObjectName("Command1");
    Command2 = new QPushButton(FromWindows1252(m[65]), this);
    Command2->setObjectName("Command2");
    // Push buttons in a dialog are auto-default, and Enter in a field would press one of them. It
    // is turned off for the captions and for both of these.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    grid->addWidget(Command1, r, 1);
    grid->addWidget(Command2, r, 2);
    connect(Command1, &QPushButton::clicked, this, &RenumberWindow::RenumberText);
    // During a run the click only raises the flags, and RenumberText leaves the window open after
    // the cancelled run. Otherwise hiding the window ends exec in Run, and the field values stay
    // because reject is not called.
    connect(Command2, &QPushButton::clicked, this, [this] {
        RenumberCancel = -1;
        cancelFlag_ = true;
        if (!Running) {
            hide();
            tools_.Frame().SetProgress(0);
        }
    });
}

bool RenumberWindow::Run(EditorWindow& doc) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    doc.Text1().SyncSelectionToDocument();
    const ByteDocument& bytes = doc.Document();
    const edit_tools::RenumberProposal p = edit_tools::RenumberDefaults(bytes.Bytes(), bytes.SelStart());
    // The values are set on the bars and reach the fields through Pair. A part without a proposal
    // keeps the value from the last use.
    if (p.start) HScroll1->setValue(static_cast<int>(*p.start));
    if (p.increment) HScroll2->setValue(static_cast<int>(*p.increment));
    if (p.fieldWidth) HScroll3->setValue(static_cast<int>(*p.fieldWidth));
    QApplication::restoreOverrideCursor();
    doc_ = &doc;
    done_ = false;
    Running = 0;
    tools_.Frame().SetProgress(0);
    exec();
    // Without a document RenumberText does nothing, so it has no effect outside Run.
    doc_ = nullptr;
    return done_;
}

void RenumberWindow::RenumberText() {
    if (!doc_ || Running) return;
    const edit_tools::BlockNumbering numbering =
        edit_tools::NumberingFromFields(platform::ToWindows1252(Text1->text()), platform::ToWindows1252(Text2->text()),
                                        platform::ToWindows1252(Text3->text()), Check1->isChecked());
    Running = -1;
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    RenumberCancel = 0;
    cancelFlag_ = false;
    // The document window may be destroyed before the run returns; the QPointer is then null, and
    // ToolChangedText is not called.
    QPointer<EditorWindow> doc(doc_);
    // If the guarded block ends before the assignment, the outcome still reads as cancelled and
    // the window stays open.
    edit_tools::RenumberOutcome outcome = edit_tools::RenumberOutcome::Cancelled;
    tools_.Guarded([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Step takes the flag by reference, so it is given the member that the key, the button and
        // the close box set.
        outcome = edit_tools::RenumberDocument(doc_->Document(), numbering, tools_.Step(cancelFlag_));
        QApplication::restoreOverrideCursor();
    });
    Running = 0;
    Command1->setEnabled(true);
    tools_.Frame().SetProgress(0);
    if (outcome == edit_tools::RenumberOutcome::NumberTooLarge)
        tools_.Failure(" the block numbers would pass 2147483647; the program is unchanged");
    // A cancelled run leaves the window open for another try. The other outcomes hide it, but only
    // Done marks the document as changed.
    if (outcome == edit_tools::RenumberOutcome::Cancelled) return;
    hide();
    if (outcome == edit_tools::RenumberOutcome::Done && doc) {
        done_ = true;
        doc->ToolChangedText();
    }
}

// Esc is kept from QDialog, which would call reject and so reset the fields and close the window.
void RenumberWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        RenumberCancel = -1;
        cancelFlag_ = true;
        return;
    }
    QDialog::keyPressEvent(event);
}

void RenumberWindow::reject() {
    // The close box: a run stops first. A closed window starts again from the defaults.
    cancelFlag_ = true;
    RenumberCancel = -1;
    if (Running) return;
    // Pair carries these texts to the scroll bars as well.
    Text1->setText("1");
    Text2->setText("1");
    Text3->setText("0");
    Check1->setChecked(false);
    QDialog::reject();
}

void RenumberWindow::changeEvent(QEvent* event) {
    // A change of activation during a run is passed over, since it would clear the progress or
    // enable Command1 too early.
    if (event->type() == QEvent::ActivationChange && !Running) {
        if (isActiveWindow()) tools_.Frame().SetProgress(0);
        else Command1->setEnabled(true);
    }
    QDialog::changeEvent(event);
}

}  // namespace toledit
