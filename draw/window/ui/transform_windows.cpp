/*
 * Mirrors or transforms elements of the drawing from two modal dialogs built on one base. A show
 * routine finds its dialog among the main window's children or makes it; Run then places it the
 * first time, loads mode and centre from the drawing, and blocks in exec. OK hands the choices to
 * RunMirror or RunXform, hides the dialog and refreshes menus and canvas. Copy or Move is shared
 * state: a click changes the drawing's CopyMode at once, so Cancel does not undo it. DialogEntries
 * supplies the evaluator that turns typed texts into numbers.
 */
#include "draw/window/ui/transform_windows.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/status_line.h"
#include "draw/window/transform_dialogs.h"
#include "draw/window/ui/canvas_widget.h"
#include "draw/window/ui/toldraw_window.h"
#include "draw/window/ui/value_dialog.h"
#include "draw/window/ui/value_dialogs_window.h"
#include "draw/window/values/value_frame.h"
#include "platform/text8.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace draw {

namespace {

QString Text(ToldrawText message) { return platform::FromWindows1252(Msg(message)); }

// The parts both dialogs share: the rotation centre, Copy or Move, OK and Cancel.
class TransformDialog : public QDialog {
public:
    // The main window is the Qt parent, so it owns the dialog and Loaded can find it by name. Each
    // Add routine appends to layout_, so the order in which a derived constructor calls them is
    // the order down the dialog.
    TransformDialog(ToldrawWindow& w, const char* name, int caption) : QDialog(&w), w_(w) {
        setObjectName(name);
        setWindowTitle(Text(ToldrawText{caption}));
        setModal(true);
        layout_ = new QVBoxLayout(this);
    }

protected:
    // Activate writes to these labels without a null check, so a derived constructor has to call
    // this before the dialog can run.
    void AddCentre() {
        auto* frame = new QGroupBox(Text(ToldrawText::RotationCentre), this);
        auto* grid = new QGridLayout(frame);
        xLetter_ = new QLabel(frame);
        xLetter_->setObjectName("xfrmX");
        yLetter_ = new QLabel(frame);
        yLetter_->setObjectName("xfrmY");
        centreX_ = new QLabel(frame);
        centreX_->setObjectName("pnlXrotCtr");
        centreY_ = new QLabel(frame);
        centreY_->setObjectName("pnlYrotCtr");
        for (QLabel* l : {centreX_, centreY_}) l->setFrameShape(QFrame::Panel), l->setFrameShadow(QFrame::Sunken);
        grid->addWidget(xLetter_, 0, 0);
        grid->addWidget(centreX_, 0, 1);
        grid->addWidget(yLetter_, 1, 0);
        grid->addWidget(centreY_, 1, 1);
        layout_->addWidget(frame);
    }
    void AddCopyMove() {
        auto* row = new QHBoxLayout;
        copy_ = new QRadioButton(Text(ToldrawText::Copy), this);
        copy_->setObjectName("optCopy");
        move_ = new QRadioButton(Text(ToldrawText::Move), this);
        move_->setObjectName("optMove");
        // Qt makes radio buttons of one parent exclusive together. Without a group of their own,
        // choosing Copy would clear the mirror options, which share the dialog as parent.
        auto* group = new QButtonGroup(this);
        group->addButton(copy_);
        group->addButton(move_);
        // Choosing the other option switches the program's copy/move mode, as its button does.
        for (QRadioButton* b : {copy_, move_}) {
            // A click on the option already chosen also arrives here; the comparison then returns,
            // since clicking the toggle would switch the mode away from it. With CopyMode -1, a
            // click on Move makes wantCopy false, the two differ, and the toggle is clicked. The
            // mode is set directly, to -1 or 0, when no such button is found.
            connect(b, &QRadioButton::clicked, this, [this] {
                if (activating_) return;
                const bool wantCopy = copy_->isChecked();
                if ((w_.TheDrawing().CopyMode != 0) == wantCopy) return;
                if (auto* toggle = w_.findChild<QPushButton*>("barToggle_5")) toggle->click();
                else w_.TheDrawing().CopyMode = wantCopy ? -1 : 0;
            });
        }
        row->addWidget(copy_);
        row->addWidget(move_);
        layout_->addLayout(row);
    }
    void AddButtons() {
        auto* row = new QHBoxLayout;
        auto* ok = new QPushButton("OK", this);
        ok->setObjectName("cmdOK");
        ok->setDefault(true);
        auto* cancel = new QPushButton(Text(ToldrawText::Cancel), this);
        cancel->setObjectName("cmdCancel");
        connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
        connect(cancel, &QPushButton::clicked, this, [this] {
            reject();
            w_.DrawWindow()->setFocus();
        });
        row->addStretch(1);
        row->addWidget(ok);
        row->addWidget(cancel);
        layout_->addLayout(row);
    }
    // Activate: the options show the mode without switching it, the centre the current one.
    void Activate() {
        activating_ = true;
        (w_.TheDrawing().CopyMode != 0 ? copy_ : move_)->setChecked(true);
        activating_ = false;
        const CommandSession& s = w_.Session();
        xLetter_->setText(platform::FromWindows1252(s.AxisLabelX));
        yLetter_->setText(platform::FromWindows1252(s.AxisLabelY));
        centreX_->setText(platform::FromWindows1252(FormatEntry(w_.TheDrawing().RotationCentreX)));
        centreY_->setText(platform::FromWindows1252(FormatEntry(w_.TheDrawing().RotationCentreY)));
    }
    // Called after accept, when the dialog is already hidden. update only queues a repaint;
    // processEvents lets it happen before the OK handler returns.
    void Finish() {
        w_.UpdateGeometryMenus();
        w_.DrawWindow()->update();
        QApplication::processEvents();
    }
    virtual void Ok() = 0;
    // The place kept from the last time, or from the last run, the first time the dialog shows;
    // afterwards it opens where it was left.
    void PlaceOnce() {
        if (placed_) return;
        // The size has to be settled first, because the placing uses the dialog's width and
        // height.
        adjustSize();
        PlaceFromStore(*this, &w_.Store());
        placed_ = true;
    }
    void hideEvent(QHideEvent* e) override {
        KeepPlaceInStore(*this, &w_.Store());
        QDialog::hideEvent(e);
    }

    ToldrawWindow& w_;
    QVBoxLayout* layout_ = nullptr;
    QRadioButton *copy_ = nullptr, *move_ = nullptr;

private:
    QLabel *xLetter_ = nullptr, *yLetter_ = nullptr, *centreX_ = nullptr, *centreY_ = nullptr;
    bool activating_ = false;
    bool placed_ = false;
};

class MirrorWindow : public TransformDialog {
public:
    explicit MirrorWindow(ToldrawWindow& w) : TransformDialog(w, "frmMirror", 612) {
        AddCentre();
        auto* group = new QButtonGroup(this);
        // The ids run from 607 - 607 = 0 to 2 and index byId in Ok, so both orders must stay the
        // same: message 608 gets id 1, which gives XOnly.
        for (int message : {607, 608, 609}) {
            auto* b = new QRadioButton(Text(ToldrawText{message}), this);
            b->setObjectName(QStringLiteral("optMirror_%1").arg(message - 607));
            group->addButton(b, message - 607);
            layout_->addWidget(b);
        }
        group->button(0)->setChecked(true);
        choices_ = group;
        AddCopyMove();
        AddButtons();
    }
    void Run() {
        PlaceOnce();
        Activate();
        ActivateValueDialog(w_.ValueDialogsOf().Values(), DialogMirror);
        exec();
    }

private:
    void Ok() override {
        static constexpr MirrorChoice byId[] = {MirrorChoice::XAndY, MirrorChoice::XOnly, MirrorChoice::YOnly};
        const int id = choices_->checkedId();
        // checkedId is -1 when no button is checked, which the range test turns into None. Copy or
        // Move is not an argument of its own, unlike in the transform, where it goes into the
        // entry.
        RunMirror(w_.TheDrawing(), id >= 0 && id < 3 ? byId[id] : MirrorChoice::None);
        accept();
        Finish();
    }
    QButtonGroup* choices_ = nullptr;
};

class XformWindow : public TransformDialog {
public:
    explicit XformWindow(ToldrawWindow& w) : TransformDialog(w, "frmXform", 1043) {
        auto* grid = new QGridLayout;
        auto field = [&](const char* name, int label, const char* text, int row) {
            auto* edit = new QLineEdit(text, this);
            edit->setObjectName(name);
            if (label > 0) grid->addWidget(new QLabel(" " + Text(ToldrawText{label}), this), row, 0);
            grid->addWidget(edit, row, 1);
            return edit;
        };
        fields_[0] = field("Text1", 1038, "0", 0);
        fields_[1] = field("Text2", 1053, "0", 1);
        // Text3 has a name and a grid row but is hidden and kept out of fields_, so from here on
        // index and name no longer run together: fields_[2] is Text4.
        unused_ = field("Text3", 0, "0", 2);
        unused_->setVisible(false);
        fields_[2] = field("Text4", 861, "1", 3);
        fields_[3] = field("Text5", 848, "0", 4);
        fields_[4] = field("Text6", 822, "0", 5);
        layout_->addLayout(grid);
        AddCentre();
        AddCopyMove();
        AddButtons();
    }
    void Run() {
        PlaceOnce();
        Activate();
        for (QLineEdit* f : fields_) f->selectAll();
        if (ActivateValueDialog(w_.ValueDialogsOf().Values(), DialogXform) == FocusTarget::FirstField) fields_[0]->setFocus();
        exec();
    }

private:
    void Ok() override {
        XformEntry e;
        auto text = [this](int i) { return fields_[static_cast<size_t>(i)]->text().toStdString(); };
        e.ShiftX = text(0);
        e.ShiftY = text(1);
        e.Scale = text(2);
        e.Angle = text(3);
        e.Repetitions = text(4);
        e.Move = move_->isChecked();
        Drawing& d = w_.TheDrawing();
        ChainState& chains = w_.Chains();
        // The five texts go over as typed and are evaluated through DialogEntries. The callback
        // leaves it to RunXform whether and when the chain files are deleted.
        const XformOutcome outcome = RunXform(d, e, [&d, &chains] { DeleteChainFiles(d, chains); }, DialogEntries(w_));
        if (outcome != XformOutcome::Done) return;  // the box said why; the dialog stays
        // The transform started the extents empty: they are measured again from the elements
        // as they now lie, so that a save does not write the empty ones into the drawing.
        FindExtents(w_.TheRenderer());
        accept();
        Finish();
    }
    // In the order Ok reads them: ShiftX, ShiftY, Scale, Angle, Repetitions. The starting texts 0,
    // 0, 1, 0, 0 shift nothing and keep the size.
    std::array<QLineEdit*, 5> fields_{};
    QLineEdit* unused_ = nullptr;
};

// Neither window class declares Q_OBJECT, so the lookup asks for a QDialog by name. The cast
// relies on the caller pairing Window with the name its constructor sets; a wrong pair would still
// compile.
template <typename Window>
Window& Loaded(ToldrawWindow& w, const char* name) {
    // Only this file makes dialogs of these names.
    if (auto* existing = w.findChild<QDialog*>(name)) return *static_cast<Window*>(existing);
    return *new Window(w);
}

}  // namespace

// The evaluator keeps a reference to the window and must not outlive it. A text that cannot be
// evaluated gives nullopt, which a caller can tell from a typed zero.
EntryEvaluator DialogEntries(ToldrawWindow& w) {
    return [&w](const std::string& text, EntryKind kind) -> std::optional<double> {
        const EntryResult r = EvaluateEntry(w.ValueDialogsOf().Values(), text, kind);
        if (!r.Ok) return std::nullopt;
        return r.Value;
    };
}

void ShowMirrorDialog(ToldrawWindow& w) {
    w.SetPrompt("");
    Loaded<MirrorWindow>(w, "frmMirror").Run();
}

void ShowXformDialog(ToldrawWindow& w) {
    w.SetPrompt("");
    Loaded<XformWindow>(w, "frmXform").Run();
}

// Call this once for a window: a second call would connect the actions again, and one click would
// open the dialog twice in a row. An action the window lacks is passed over.
void WireTransformDialogs(ToldrawWindow& w) {
    if (QAction* a = w.Action("mnuMMirrorChain")) QObject::connect(a, &QAction::triggered, &w, [&w] { ShowMirrorDialog(w); });
    if (QAction* a = w.Action("mnuMXformChain")) QObject::connect(a, &QAction::triggered, &w, [&w] { ShowXformDialog(w); });
}

}  // namespace draw
