/*
 * Asks for distance, repetitions, side and corner style, then offsets the chain the session has
 * picked. ShowOffsetDialog reuses one dialog. Activated resets its check boxes; OK goes to
 * Accepted, which turns the texts into a request, hides the dialog and hands the request to Run.
 * Run passes the values to OffsetChainCommand through the shared Machining object, so they must be
 * set there before the call.
 */
#include "draw/window/ui/offset_window.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/offset/offset_command.h"
#include "draw/window/transform_dialogs.h"
#include "draw/window/ui/toldraw_window.h"
#include "draw/window/ui/transform_windows.h"
#include "draw/window/ui/value_dialog.h"
#include "draw/window/ui/value_dialogs_window.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace draw {

namespace {

constexpr int OffsetChainPrompt = 698;
constexpr const char* NoChainFileText = "Offset Chain: the group has no chain file; Group to Chain makes one";

QString Caption(ToldrawText message) { return platform::FromWindows1252(Msg(message)); }

class OffsetWindow : public ValueDialog {
public:
    explicit OffsetWindow(ToldrawWindow& w)
        : ValueDialog("frmOffset", DialogOffset, w.ValueDialogsOf().Values(), &w.Store(), {"0", "0"}, &w), w_(w) {
        SetCaption(Msg(ToldrawText::OffsetChain));
        SetLabel(1, " " + Msg(ToldrawText::Distance));
        SetLabel(2, " " + Msg(ToldrawText::Repetitions));
        side_ = new QFrame(this);
        side_->setObjectName("pnlLR");
        auto* row = new QHBoxLayout(side_);
        left_ = new QRadioButton(Caption(ToldrawText::Left), side_);
        left_->setObjectName("optLeft");
        right_ = new QRadioButton(Caption(ToldrawText::Right), side_);
        right_->setObjectName("optRight");
        // Set once here; Activated does not touch the choice of side, so the user's last one
        // stays.
        left_->setChecked(true);
        row->addWidget(left_);
        row->addWidget(right_);
        Extras()->addWidget(side_);
        roll_ = new QCheckBox(Caption(ToldrawText::RollCorners), this);
        roll_->setObjectName("chkRoll");
        fillet_ = new QCheckBox(Caption(ToldrawText::FilletChain), this);
        fillet_->setObjectName("chkFillet");
        Extras()->addWidget(roll_);
        Extras()->addWidget(fillet_);
        // A fillet needs rolled corners, and rounds both sides at once.
        connect(roll_, &QCheckBox::clicked, this, [this](bool on) {
            fillet_->setVisible(on);
            if (!on) {
                fillet_->setChecked(false);
                side_->setVisible(true);
            }
        });
        // clicked comes from the user, not from setChecked, so code that changes a box also has to
        // set what is visible, as Activated does.
        connect(fillet_, &QCheckBox::clicked, this, [this](bool on) { side_->setVisible(!on); });
        onActivate = [this] { return Activated(); };
        onOk = [this] { return Accepted(); };
    }

private:
    FocusTarget Activated() {
        ValueSession& v = w_.ValueDialogsOf().Values();
        // Like the prompts: the same dialog again starts on OK, so Enter repeats the values.
        const bool again = v.ActiveValueDialog == DialogOffset && !v.TextFocus;
        const FocusTarget target = ActivateValueDialog(v, DialogOffset);
        side_->setVisible(true);
        fillet_->setVisible(false);
        fillet_->setChecked(false);
        roll_->setChecked(false);
        return again ? FocusTarget::OkButton : target;
    }

    PromptOutcome Accepted() {
        Drawing& d = w_.TheDrawing();
        OffsetEntry entry;
        entry.Distance = Text(1);
        entry.Repetitions = Text(2);
        // With a fillet the side is hidden, and a Right left over from before does not count.
        entry.Right = right_->isChecked() && side_->isVisible();
        entry.RollCorners = roll_->isChecked();
        entry.FilletChain = fillet_->isChecked() && roll_->isChecked();
        // Cleared first, so an error left by an earlier command is not taken for a refusal of this
        // entry.
        d.GeometryErrorCode = 0;
        const std::optional<OffsetRequest> request = ReadOffsetEntry(d, entry, DialogEntries(w_));
        // These two errors return before the dialog is hidden. Any other missing request closes
        // it, and the steps below then run without an offset.
        if (!request && (d.GeometryErrorCode == GeometryErrorBadExpression || d.GeometryErrorCode == GeometryErrorOutsideRange))
            return {false, 1};
        hide();
        d.Host->SetHourglass(true);
        if (request) Run(*request);
        d.Host->SetHourglass(false);
        CommandSession& s = w_.Session();
        d.Command.PromptText = Msg(OffsetChainPrompt);
        s.ShowStatus();
        d.Command.PickStep = 1;
        w_.UpdateGeometryMenus();
        w_.DrawWindow()->update();
        return {};
    }

    void Run(const OffsetRequest& r) {
        CommandSession& s = w_.Session();
        Machining& m = w_.TheMachining();
        const int16_t chain = s.PickedChain;
        const std::string name = ChainFileName(chain < 0 ? -chain : chain);
        // The name is built from the absolute number, but a zero or negative chain is still
        // refused: -3 gives the name for chain 3 and stops here.
        if (chain <= 0 || !platform::FileExists(ChainPathOnDisk(m.Settings.WorkFolder + name))) {
            w_.SetPrompt(NoChainFileText);
            return;
        }
        if (s.Host->ChainInProgress()) s.Host->EndChain();
        m.OffsetCommand.PickedChainFile = name;
        m.OffsetCommand.OffsetCommandDistance = r.OffsetDistance;
        m.OffsetCommand.OffsetPasses = r.OffsetPasses;
        m.OffsetCommand.FilletChainMode = r.FilletMode;
        // The corner style is the offset's alone: the cutting parameter is put back after.
        const double corner = m.Parameter(18);
        // Parameter returns a reference, so this overwrites the shared setting itself. A return
        // added between here and the restore would leave the offset's corner style in force.
        m.Parameter(18) = r.CornerStyle;
        m.Offset.InputState = 0;
        // An abort or input state left from an earlier command must not carry over into this one.
        w_.TheDrawing().Command.AbortFlag = 0;
        OffsetChainCommand(m);
        m.Parameter(18) = corner;
        w_.TheDrawing().DrawingModified = -1;
    }

    ToldrawWindow& w_;
    QFrame* side_ = nullptr;
    QRadioButton *left_ = nullptr, *right_ = nullptr;
    QCheckBox *roll_ = nullptr, *fillet_ = nullptr;
};

}  // namespace

bool ShowOffsetDialog(ToldrawWindow& w) {
    // Only this file makes a dialog of this name.
    auto* dialog = w.findChild<ValueDialog*>("frmOffset");
    if (dialog == nullptr) dialog = new OffsetWindow(w);
    // Through the base pointer this is ValueDialog::Run(), not the private Run of OffsetWindow
    // that takes a request.
    dialog->Run();
    return true;
}

}  // namespace draw
