/*
 * Runs the editor's search, replace, renumber, axis transform and extents commands on a document
 * window. The tool windows are made at first use, kept for later runs, and call back through the
 * host interface; the find and replace texts and options travel between them in the shared Search.
 * A command that works on the selection first copies it from the text control into the document,
 * since the tools read it there. A confirmed replacement outlives the call that starts it: it
 * waits in confirm_ and moves on with each reply until it is cancelled or finds no further match.
 */
#include "edit/editor/ui/nc_tools.h"

#include "edit/editor/document_files.h"
#include "edit/editor/ui/axis_transform_window.h"
#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/extents_display.h"
#include "edit/editor/ui/find_windows.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/renumber_window.h"

#include <QApplication>
#include <QKeyEvent>

#include <new>

namespace toledit {

// The filter sits on the application, so Esc is seen whichever of its windows has the focus.
NcTools::NcTools(FrameHost& frame) : QObject(&frame.Widget()), frame_(frame) { qApp->installEventFilter(this); }

NcTools::~NcTools() {
    // qApp is null once the application object is gone.
    if (qApp) qApp->removeEventFilter(this);
}

bool NcTools::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Set even when no tool runs; Step clears it before the next run.
        frame_.State().ToolCancel = 1;
        // Esc in the document during a confirmed replacement is its Cancel.
        if (confirm_ && Form1_ && !Form1_->isAncestorOf(qobject_cast<QWidget*>(watched)) && watched != Form1_) {
            Reply(3);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

FindTextWindow* NcTools::FindWindow() const { return frmFind_; }
ReplaceTextWindow* NcTools::ReplaceWindow() const { return frmReplace_; }
ReplaceConfirmWindow* NcTools::ConfirmWindow() const { return Form1_; }
RenumberWindow* NcTools::RenumWindow() const { return frmRenum_; }
AxisTransformWindow* NcTools::ScaleWindow() const { return frmScale_; }
ExtentsDisplay* NcTools::ExtentsWindow() const { return extents_; }

EditorWindow* NcTools::Active() const { return frame_.ActiveDocument(); }

// The returned step keeps a reference to cancel, so the caller's flag must live as long as the
// step. Handling events on each call is what lets an Esc reach eventFilter in the middle of a run;
// a result of true asks the tool to stop.
edit_tools::ToolStep NcTools::Step(const bool& cancel) {
    frame_.State().ToolCancel = 0;
    return [this, &cancel](int percent) {
        frame_.SetProgress(percent);
        QApplication::processEvents();
        return cancel || frame_.State().ToolCancel != 0;
    };
}

void NcTools::NotFound() {
    const suite::MessageTable& m = frame_.State().Messages;
    frame_.Ui().MessageBox(edit_tools::NotFoundText(m[97], Search.FindText, m[52]), ApplicationTitle,
                           platform::MsgButtons::Ok, platform::MsgIcon::None);
}

void NcTools::Failure(const std::string& reason) {
    frame_.Ui().MessageBox(frame_.State().Messages[76] + reason, "", platform::MsgButtons::Ok, platform::MsgIcon::None);
}

void NcTools::Guarded(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::bad_alloc&) {
        // The exception skipped the run's own restore, which would leave the wait cursor on. With
        // no override cursor set this does nothing. Exceptions other than bad_alloc pass through
        // to the caller.
        QApplication::restoreOverrideCursor();
        // 7 is the number the editor has always given a lack of memory.
        const suite::MessageTable& m = frame_.State().Messages;
        frame_.Ui().MessageBox(m[76] + " 7" + m[55], "", platform::MsgButtons::Ok, platform::MsgIcon::None);
    }
}

void NcTools::Find(EditorWindow& doc) {
    if (!frmFind_) frmFind_ = new FindTextWindow(*this, &frame_.Widget());
    doc.Text1().SyncSelectionToDocument();
    Search.NewSearch = -1;
    doc.Text1().setFocus();
    frmFind_->Open(doc.Document().SelectedBytes());
}

void NcTools::FindNext(EditorWindow& doc) {
    // With nothing to search for yet, the find window is opened instead.
    if (Search.FindText.empty()) return Find(doc);
    doc.Text1().SyncSelectionToDocument();
    if (edit_tools::FindNextText(doc.Document(), Search)) doc.Text1().ShowDocumentSelection();
    else NotFound();
}

void NcTools::FindNextInActive() {
    if (EditorWindow* doc = Active()) FindNext(*doc);
}

void NcTools::Replace(EditorWindow& doc) {
    if (!frmReplace_) frmReplace_ = new ReplaceTextWindow(*this, &frame_.Widget());
    doc.Text1().SyncSelectionToDocument();
    Search.NewSearch = -1;
    doc.Text1().setFocus();
    frmReplace_->Open(doc.Document().SelectedBytes());
}

void NcTools::ReplaceAllInActive() {
    EditorWindow* doc = Active();
    if (!doc || Search.FindText.empty()) return;
    Guarded([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        doc->Text1().SyncSelectionToDocument();
        const size_t count = edit_tools::ReplaceAllText(doc->Document(), Search);
        // Restored before either outcome, so a message never appears under the wait cursor.
        QApplication::restoreOverrideCursor();
        if (count == 0) return NotFound();
        doc->ToolChangedText();
    });
}

void NcTools::VerifyInActive() {
    EditorWindow* doc = Active();
    if (!doc || Search.FindText.empty()) return;
    if (!Form1_) {
        Form1_ = new ReplaceConfirmWindow(*this, &frame_.Widget());
        Form1_->onReply = [this](int reply) { Reply(reply); };
    }
    doc->Text1().SyncSelectionToDocument();
    confirmDoc_ = doc;
    NcTextEdit& text = doc->Text1();
    // EditBytes changes the document and its display together, so the control keeps step with the
    // bytes. The callback holds a reference to the text control and must not be called after that
    // control is gone.
    confirm_ = std::make_unique<edit_tools::ConfirmedReplace>(
        doc->Document(), Search,
        [&text](size_t pos, size_t count, const std::string& bytes) { text.EditBytes(pos, count, bytes); });
    NextConfirmation();
}

void NcTools::NextConfirmation() {
    if (!confirm_ || !confirmDoc_) return EndConfirmation();
    Search.NewSearch = 0;
    if (!confirm_->Next()) {
        // Ended before the message, so an Esc pressed there finds confirm_ empty and is not taken
        // as a reply.
        EndConfirmation();
        NotFound();
        if (EditorWindow* doc = Active()) doc->Text1().setFocus();
        return;
    }
    confirmDoc_->Text1().ShowDocumentSelection();
    confirmDoc_->Text1().ensureCursorVisible();
    if (!Form1_->isVisible()) Form1_->show();
    Form1_->raise();
    Form1_->activateWindow();
}

// Reply 1 replaces the shown match and 3 ends the run; any other value, such as 2, leaves the
// match as it is and goes on to the next.
void NcTools::Reply(int reply) {
    if (!confirm_ || !confirmDoc_) return EndConfirmation();
    if (reply == 3) return EndConfirmation();
    if (reply == 1) {
        confirm_->Yes();
        confirmDoc_->ToolChangedText(false);
    } else {
        confirm_->No();
    }
    NextConfirmation();
}

// May be called with no replacement under way. The window is only hidden, so the next run reuses
// it with its onReply still connected.
void NcTools::EndConfirmation() {
    if (Form1_) Form1_->hide();
    confirm_.reset();
    confirmDoc_.clear();
}

void NcTools::Renumber(EditorWindow& doc) {
    if (!frmRenum_) frmRenum_ = new RenumberWindow(*this, &frame_.Widget());
    frmRenum_->Run(doc);
    doc.Text1().setFocus();
}

void NcTools::AxisXform(EditorWindow& doc) {
    (void)doc;
    if (!frmScale_) frmScale_ = new AxisTransformWindow(*this, &frame_.Widget());
    frmScale_->show();
    frmScale_->raise();
    frmScale_->activateWindow();
}

void NcTools::Extents(EditorWindow& doc) {
    // A program whose lines end in CR alone, or a single block, has extents too.
    const std::string source = doc.Document().Bytes();
    // The scan gets a string of its own, so later edits to the document do not reach it.
    if (!extents_) extents_ = new ExtentsDisplay(*this, &frame_.Widget());
    extents_->ScanExtents(source);
}

}  // namespace toledit
