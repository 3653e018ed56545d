/*
 * Builds the find, replace and confirm windows, which float over the editor. Find and replace
 * share tools.Search: the option buttons write direction and case into it as they are toggled, the
 * command buttons copy the field texts into it, and the search commands, which take no arguments,
 * are called after that. Open puts the selected text into the find field and gives it the
 * keyboard. The confirm window leaves tools.Search alone and reports its answer as a number
 * through onReply.
 */
#include "edit/editor/ui/find_windows.h"

#include "edit/editor/toledit_messages.h"

#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/nc_tool_host.h"
#include "edit/tools/char_table.h"
#include "platform/text8.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::FromWindows1252;
using platform::ToWindows1252;

namespace toledit {
namespace {
// Floating over the editor's own window only, without a modal hold on it. A window kept above
// every other would cover the editor's own message boxes, which then wait unseen below it, and
// other programs' windows too.
void MakeFloating(QDialog* d) {
    // Changing the flags hides a widget that is already shown, so this is called from the
    // constructors, before the first show.
    d->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setModal(false);
}

// The window takes the keyboard at once: what is typed next goes into its first field, never
// into the NC program below it.
void ShowForTyping(QDialog* d, QLineEdit* field) {
    // A window that is already visible gets no showEvent, so the focus is set here as well. With
    // the old text selected, the first key typed replaces it.
    d->show();
    d->raise();
    d->activateWindow();
    field->selectAll();
    field->setFocus();
}

// Connects the buttons before the caller checks them, so a setChecked in a constructor that
// changes a button also reaches tools.Search. The lambdas keep a reference to tools, which must
// outlive owner.
SearchOptions AddSearchOptions(NcToolHost& tools, QDialog* owner, QGridLayout* grid, int row) {
    const suite::MessageTable& m = tools.Frame().State().Messages;
    SearchOptions o;
    auto* frame = new QGroupBox(FromWindows1252(m[72]), owner);
    auto* box = new QHBoxLayout(frame);
    o.Option3D1 = new QRadioButton(FromWindows1252(m[27]), frame);
    o.Option3D1->setObjectName("Option3D1");
    o.Option3D2 = new QRadioButton(FromWindows1252(m[10]), frame);
    o.Option3D2->setObjectName("Option3D2");
    box->addWidget(o.Option3D1);
    box->addWidget(o.Option3D2);
    o.chkCase = new QCheckBox(FromWindows1252(m[38]), owner);
    o.chkCase->setObjectName("chkCase");
    grid->addWidget(o.chkCase, row, 0, 1, 2);
    grid->addWidget(frame, row, 2);
    // Choosing one radio button toggles both, and only the one going on writes. Changing from up
    // to down stores 1 from Option3D2, while the off signal of Option3D1 is ignored.
    QObject::connect(o.Option3D1, &QRadioButton::toggled, owner, [&tools](bool on) {
        if (on) tools.Search.SearchDirection = 0;
    });
    QObject::connect(o.Option3D2, &QRadioButton::toggled, owner, [&tools](bool on) {
        if (on) tools.Search.SearchDirection = 1;
    });
    // Match Case is stored as -1 for on and 0 for off; ReplaceTextWindow reads it back with a test
    // against 0.
    QObject::connect(o.chkCase, &QCheckBox::toggled, owner,
                     [&tools](bool on) { tools.Search.MatchCase = on ? -1 : 0; });
    return o;
}

// A field of the find and replace windows is where the character table puts its character
// while the field has the focus; Ctrl+A there opens the table instead of selecting the text.
class CharTargetField : public QObject {
public:
    CharTargetField(NcToolHost& tools, edit_tools::CharTarget target, QObject* parent)
        : QObject(parent), tools_(tools), target_(target) {}

protected:
    // Qt offers Ctrl+A first as a ShortcutOverride; accepting that makes it arrive as an ordinary
    // KeyPress instead of firing a shortcut. The KeyPress then opens the table, and returning true
    // keeps it from the field, which would select its text. A FocusIn is noted and passed on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) tools_.Frame().State().CharInsertTarget = static_cast<int>(target_);
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The modifiers must match exactly, so Ctrl+Shift+A goes on to the field.
            if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
                if (event->type() == QEvent::KeyPress) {
                    // CharInsertTarget is one value shared by the fields, so it is set again just
                    // before the table opens.
                    tools_.Frame().State().CharInsertTarget = static_cast<int>(target_);
                    tools_.Frame().ShowCharacterTable();
                }
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    NcToolHost& tools_;
    edit_tools::CharTarget target_;
};

QLineEdit* AddField(NcToolHost& tools, QDialog* owner, QGridLayout* grid, int row, const std::string& caption,
                    const char* name, edit_tools::CharTarget target) {
    auto* field = new QLineEdit(owner);
    field->setObjectName(name);
    // The filter is a child of the field it watches, so both are destroyed together.
    field->installEventFilter(new CharTargetField(tools, target, field));
    auto* label = new QLabel(FromWindows1252(caption), owner);
    // As buddy of the label, the field gets the focus when the mnemonic in the caption is pressed.
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, 1, 2);
    return field;
}

// Gives the keyboard back to the document after a command; with no document active it does
// nothing.
void FocusActive(NcToolHost& tools) {
    if (EditorWindow* doc = tools.Active()) {
        doc->activateWindow();
        doc->Text1().setFocus();
    }
}
}  // namespace

FindTextWindow::FindTextWindow(NcToolHost& tools, QWidget* parent) : QDialog(parent), tools_(tools) {
    const suite::MessageTable& m = tools.Frame().State().Messages;
    setObjectName("frmFind");
    setWindowTitle(FromWindows1252(m[80]));
    MakeFloating(this);
    auto* grid = new QGridLayout(this);
    Text1 = AddField(tools, this, grid, 0, m[35], "Text1", edit_tools::CharTarget::FindText);
    options = AddSearchOptions(tools, this, grid, 1);
    cmdFind = new QPushButton(FromWindows1252(m[80]), this);
    cmdFind->setObjectName("cmdFind");
    cmdFind->setDefault(true);
    auto* cancel = new QPushButton(FromWindows1252(m[65]), this);
    cancel->setObjectName("cmdcancel");
    grid->addWidget(cmdFind, 0, 3);
    grid->addWidget(cancel, 1, 3);
    cmdFind->setEnabled(false);
    // A new find window starts with down and Match Case on, whatever the last search used, while
    // ReplaceTextWindow takes over the values in tools.Search. Open leaves the choices as the user
    // set them.
    options.Option3D2->setChecked(true);
    options.chkCase->setChecked(true);
    tools_.Search.SearchDirection = 1;
    tools_.Search.MatchCase = -1;
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { cmdFind->setEnabled(!t.isEmpty()); });
    // The window stays open here, so the button can be pressed again for the next match. The text
    // has to be stored first, because FindNextInActive is not given it.
    connect(cmdFind, &QPushButton::clicked, this, [this] {
        tools_.Search.FindText = ToWindows1252(Text1->text());
        tools_.FindNextInActive();
        FocusActive(tools_);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        tools_.Search.FindText = ToWindows1252(Text1->text());
        tools_.Search.MatchCase = options.chkCase->isChecked() ? -1 : 0;
        hide();
        FocusActive(tools_);
    });
}

// The selection comes as Windows-1252 bytes. An empty one leaves Find greyed until something is
// typed.
void FindTextWindow::Open(const std::string& selected) {
    Text1->setText(FromWindows1252(selected));
    cmdFind->setEnabled(!selected.empty());
    ShowForTyping(this, Text1);
}

void FindTextWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Text1->setFocus();
}

ReplaceTextWindow::ReplaceTextWindow(NcToolHost& tools, QWidget* parent) : QDialog(parent), tools_(tools) {
    const suite::MessageTable& m = tools.Frame().State().Messages;
    setObjectName("frmReplace");
    setWindowTitle(FromWindows1252(m[91]));
    MakeFloating(this);
    // close() therefore destroys this window, and a pointer kept to it goes stale. Replace All and
    // Verify only hide it, so it still exists while their command runs.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    Text1 = AddField(tools, this, grid, 0, m[35], "Text1", edit_tools::CharTarget::ReplaceFindText);
    Text2 = AddField(tools, this, grid, 1, m[40], "Text2", edit_tools::CharTarget::ReplaceWithText);
    options = AddSearchOptions(tools, this, grid, 2);
    cmdVerify = new QPushButton(FromWindows1252(m[105]), this);
    cmdVerify->setObjectName("cmdVerify");
    auto* cancel = new QPushButton(FromWindows1252(m[65]), this);
    cancel->setObjectName("cmdcancel");
    cmdReplace = new QPushButton(FromWindows1252(m[88]), this);
    cmdReplace->setObjectName("cmdReplace");
    grid->addWidget(cmdVerify, 0, 3);
    grid->addWidget(cancel, 1, 3);
    grid->addWidget(cmdReplace, 2, 3);
    cmdVerify->setEnabled(false);
    cmdReplace->setEnabled(false);
    // Says why Replace All is greyed while a find text stands there, so it is not taken for
    // a dead button.
    lblReplaceAllRule = new QLabel(this);
    lblReplaceAllRule->setObjectName("lblReplaceAllRule");
    lblReplaceAllRule->setWordWrap(true);
    lblReplaceAllRule->hide();
    grid->addWidget(lblReplaceAllRule, 4, 0, 1, 4);
    // The window starts with what the search last used, Match Case included.
    options.chkCase->setChecked(tools_.Search.MatchCase != 0);
    (tools_.Search.SearchDirection == 1 ? options.Option3D2 : options.Option3D1)->setChecked(true);
    connect(Text1, &QLineEdit::textChanged, this, [this] { ApplyReplaceAllRule(); });
    // clicked comes from the user only. Code that checks the box with setChecked has to call
    // ApplyReplaceAllRule itself.
    connect(options.chkCase, &QCheckBox::clicked, this, [this] { ApplyReplaceAllRule(); });
    connect(cmdReplace, &QPushButton::clicked, this, [this] {
        hide();
        TakeFields();
        tools_.ReplaceAllInActive();
        FocusActive(tools_);
    });
    connect(cmdVerify, &QPushButton::clicked, this, [this] {
        hide();
        TakeFields();
        tools_.VerifyInActive();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        TakeFields();
        tools_.Search.MatchCase = options.chkCase->isChecked() ? -1 : 0;
        // Deletion on close is deferred until the event loop runs again, so tools_ can still be
        // used on the next line.
        close();
        FocusActive(tools_);
    });
}

// Has to run before a replace command, which finds its texts in tools_.Search. Direction and case
// are already there from the toggled handlers.
void ReplaceTextWindow::TakeFields() {
    tools_.Search.FindText = ToWindows1252(Text1->text());
    tools_.Search.ReplacementText = ToWindows1252(Text2->text());
}

// Sets both buttons and the reason from the find text, the Easy View menu item and Match Case.
// With "g01" typed, that item disabled and Match Case off, Verify is enabled, Replace All is
// greyed and the reason shows; ticking Match Case enables Replace All and clears the reason.
void ReplaceTextWindow::ApplyReplaceAllRule() {
    const bool any = !Text1->text().isEmpty();
    cmdVerify->setEnabled(any);
    // Replace All compares in capitals without Match Case; only the Easy View font shows
    // every byte as it is, so anywhere else the case has to match.
    bool easyView = true;
    // Without an active document or without that menu item easyView stays true, and the find text
    // alone decides.
    if (EditorWindow* doc = tools_.Active())
        if (auto* item = doc->findChild<QAction*>("mnuOEasyView")) easyView = item->isEnabled();
    cmdReplace->setEnabled(any && (easyView || options.chkCase->isChecked()));
    QString why;
    if (any && !cmdReplace->isEnabled()) {
        const EditorWindow* doc = tools_.Active();
        why = doc && doc->LargeDocument() ? ToleditText::ReplaceAllLargeNeedsCase : ToleditText::ReplaceAllFontNeedsCase;
    }
    lblReplaceAllRule->setText(why);
    // isVisibleTo looks at the label's own state even while the window is hidden, as when Open
    // calls this before showing it; isVisible would be false then. The window is resized only when
    // the label appears or goes.
    if (lblReplaceAllRule->isVisibleTo(this) != !why.isEmpty()) {
        lblReplaceAllRule->setVisible(!why.isEmpty());
        adjustSize();  // room for the reason, without squeezing the direction frame
    }
    cmdReplace->setToolTip(why);
}

void ReplaceTextWindow::Open(const std::string& selected) {
    Text1->setText(FromWindows1252(selected));
    // setText sends no signal when the text is the same as before, yet the active document may be
    // another one by now, so the rule is applied here too.
    ApplyReplaceAllRule();
    Text2->selectAll();
    ShowForTyping(this, Text1);
}

void ReplaceTextWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Text1->setFocus();
}

void ReplaceTextWindow::changeEvent(QEvent* event) {
    // The user may have changed the document or its font while another window was active. The
    // event also comes when this window loses activation, which isActiveWindow filters out.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ApplyReplaceAllRule();
    QDialog::changeEvent(event);
}

ReplaceConfirmWindow::ReplaceConfirmWindow(NcToolHost& tools, QWidget* parent) : QDialog(parent) {
    const suite::MessageTable& m = tools.Frame().State().Messages;
    setObjectName("Form1");
    setWindowTitle(FromWindows1252(m[90]));
    MakeFloating(this);
    auto* row = new QHBoxLayout(this);
    const std::pair<const char*, int> buttons[] = {{"Command1", 29}, {"Command2", 16}, {"Command3", 6}};
    int reply = 1;
    for (const auto& [name, message] : buttons) {
        auto* b = new QPushButton(FromWindows1252(m[message]), this);
        b->setObjectName(name);
        row->addWidget(b);
        // reply is copied as each button is connected, giving 1, 2 and 3 in the order of the list;
        // the later increment does not change it. onReply is looked up at the click, so it can be
        // set after construction.
        connect(b, &QPushButton::clicked, this, [this, reply] {
            if (onReply) onReply(reply);
        });
        if (reply == 1) Command1 = b;
        ++reply;
    }
}

void ReplaceConfirmWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Command1->setFocus();
}

// Escape and C give 3, Y gives 1 and N gives 2, whatever letters the captions show. These keys do
// not reach QDialog, so Escape does not hide the window by itself; that is left to the receiver of
// onReply.
void ReplaceConfirmWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    int reply = 0;
    if (key == Qt::Key_Escape || key == Qt::Key_C) reply = 3;
    else if (key == Qt::Key_Y) reply = 1;
    else if (key == Qt::Key_N) reply = 2;
    if (reply == 0) return QDialog::keyPressEvent(event);
    if (onReply) onReply(reply);
}

void ReplaceConfirmWindow::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // Closing from the title bar counts as Cancel. Qt hides the window only after this event, so
    // it is still visible here; a close of a window already hidden sends no reply.
    if (onReply && isVisible()) onReply(3);
}

}  // namespace toledit
