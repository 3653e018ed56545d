/*
 * Opens the value dialogs of the drawing window and ties them to the headless handlers that
 * evaluate what was typed. A dialog is built at its first opening and then reused; it gets its
 * texts and handlers, and Run holds control until it hides. OK copies the field texts into a form
 * and gives it, with the shared ValueSession, to a handler whose outcome decides whether the
 * dialog closes. The handlers reach the window through Services, which redraws, stores settings,
 * offsets, fills and loads text. Picking a point hides the dialog, and a timer brings it back with
 * the point.
 */
#include "draw/window/ui/value_dialogs_window.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/fill/fill.h"
#include "draw/paths/offset/offset_command.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/ui/toldraw_window.h"
#include "draw/window/ui/value_dialog.h"
#include "platform/app_store.h"
#include "platform/event_pump.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace draw {

using platform::FromWindows1252;

namespace {

// The leading space indents the label. Labels that begin with an axis name build the same indent
// by hand.
std::string Label(ToldrawText message) { return " " + Msg(message); }
// The Corner prompt runs the offset once, in fillet mode, as the corner radius.
constexpr int CornerRadiusFillet = 115;
// The pause between a picked point and the return of the dialog that asked for it.
constexpr int ReshowMilliseconds = 150;
// The font list's progress moves on every so many names: often enough to be seen moving.
constexpr int FontProgressStep = 17;
constexpr const char* NoChainFileText = "Offset: the group has no chain file; Group to Chain makes one";
constexpr const char* NoFontsText = "Machining Fonts: no font folder is installed";

}  // namespace

// The text loader numbers a straight text's group from the drawing's own chain table, so no
// chain or group takes that number after it, and Group to Chain counts the text as a group.
class TextGroupNumbers : public ChainNumbers {
public:
    explicit TextGroupNumbers(CommandHost& host) : host_(host) {}
    // A zero from the host is passed on without being counted; any other number is counted as a
    // group as soon as it is handed out.
    int16_t NewChain() override {
        const int16_t n = host_.NewChain();
        if (n != 0) host_.GroupAdded();
        return n;
    }
    // The height is dropped, since the host keeps a group's start by x and y alone.
    void SetChainStart(int16_t number, double x, double y, double /*z*/) override { host_.SetGroupStart(number, x, y); }

private:
    CommandHost& host_;
};

// What the OK buttons reach in the window.
class ValueDialogs::Services : public ValueServices {
public:
    // Both are held by reference, so the window and the store have to outlive the session that
    // uses these services.
    Services(ToldrawWindow& w, platform::AppStore& store) : w_(w), store_(store) {}

    // axesOn can only switch the axes on; false leaves their visibility as it was. The whole
    // drawing is drawn first and the axes grid after it, and update() then asks Qt to repaint the
    // widget.
    void RedrawWithGrid(bool axesOn) override {
        Renderer& r = w_.TheRenderer();
        if (axesOn) r.Settings.AxesVisible = -1;
        RedrawAll(r);
        DrawAxesGrid(r);
        w_.DrawWindow()->update();
    }
    // The spacing is kept twice: as a float for the renderer and as a double in the window's
    // settings. A value such as 0.1 differs slightly between the two, so they should not be
    // compared for equality.
    void SetGridSpacing(double spacing) override {
        w_.TheRenderer().Settings.GridSpacing = static_cast<float>(spacing);
        w_.State().Settings.Grid = spacing;
    }
    void StoreSetting(const std::string& section, const std::string& key, const std::string& value) override {
        store_.Write(section, key, value);
    }
    // Goes to the ini settings of the window's state, not to the application store that
    // StoreSetting writes; the two must not be exchanged.
    void WriteSuiteSetting(const std::string& section, const std::string& key, const std::string& value) override {
        w_.State().Ini.WriteIni(section, key, value);
    }
    void MakeScreenFont(double height) override { draw::MakeScreenFont(w_.TheRenderer(), height, 0); }
    // Screen and printer take the same face. The cached mark is cleared because the cached font
    // still belongs to the old face, and the settings get the name because DimensionFont reads it
    // from there at its next opening.
    void SetScreenFontName(const std::string& name) override {
        Renderer& r = w_.TheRenderer();
        r.ScreenFont.Face = name;
        r.PrinterFont.Face = name;
        r.ScreenFontCached = false;
        w_.State().Settings.FontName = name;
    }
    // Offsets one chain by handing its file name and the values to the offset command through the
    // fields of Machining. The answer is true on both paths, so a caller cannot tell from it
    // whether anything was offset.
    bool OffsetChain(int16_t chain, double distance, int passes, bool fillet) override {
        Machining& m = w_.TheMachining();
        const std::string name = ChainFileName(chain < 0 ? -chain : chain);
        // The sign is tested before the disk: -12 yields the file name of chain 12 but still ends
        // in the prompt, even when that file exists. Zero ends there too.
        if (chain <= 0 || !platform::FileExists(ChainPathOnDisk(m.Settings.WorkFolder + name))) {
            // A window group has no chain file to offset: Group to Chain makes one.
            w_.SetPrompt(NoChainFileText);
            // The missing file has been reported in the prompt line, so the request counts as
            // handled.
            return true;
        }
        m.OffsetCommand.PickedChainFile = name;
        m.OffsetCommand.OffsetCommandDistance = distance;
        m.OffsetCommand.OffsetPasses = passes;
        m.OffsetCommand.FilletChainMode = fillet;
        // A fillet rolls round every corner; the cutting parameter is put back afterwards.
        const double corner = m.Parameter(18);
        // Saved just above and written back after the command, also when no fillet was asked for;
        // then the same value simply returns to its place. An early return between the two would
        // leave the rolling corner set for later cutting.
        if (fillet) m.Parameter(18) = RollCorner;
        // Zero passes marks the Corner prompt: 0 gives state 115, while 3 passes give state 0.
        m.Offset.InputState = passes == 0 ? CornerRadiusFillet : 0;
        OffsetChainCommand(m);
        m.Parameter(18) = corner;
        // The state is cleared so that a later offset does not start as a corner radius.
        m.Offset.InputState = 0;
        w_.UpdateGeometryMenus();
        w_.DrawWindow()->update();
        return true;
    }
    // Fills with hatch lines. Spacing and angle stay set afterwards, but the hatch mode is on only
    // during the call, so that a later fill does not hatch unasked.
    bool FillChains(double spacing, double angle) override {
        Machining& m = w_.TheMachining();
        m.Fill.HatchSpacing = spacing;
        m.Fill.HatchAngle = angle;
        m.Fill.HatchMode = true;
        // The namespace is needed: inside this class the plain name means this method, which takes
        // two numbers, and not the free function. The same holds for the other calls written with
        // draw:: here.
        draw::FillChains(m);
        m.Fill.HatchMode = false;
        w_.UpdateGeometryMenus();
        w_.DrawWindow()->update();
        return true;
    }
    void WaitSeconds(double seconds) override {
        platform::SteadyClock clock;
        platform::QtEventPump pump;
        platform::WaitSeconds(seconds, clock, pump);
    }
    // Sets a text into the drawing by loading its font request as a geometry file. The loader
    // takes height, spacing, bend and grouping from the fields of DrawingFiles, so they are filled
    // first, and the switches that would change a later load are cleared at the end.
    bool LoadMachiningText(const MachiningTextRequest& request) override {
        Drawing& d = w_.TheDrawing();
        DrawingFiles& f = w_.Files();
        f.MachiningTextHeight = request.Height;
        f.MachiningTextSpacing = request.Spacing;
        f.ArcTextMode = request.ArcTextMode;
        f.ArcTextRadius = request.ArcRadius;
        f.TextAsGroup = request.AsGroup ? 1 : 0;
        // A straight text starts at the requested place, x in V[1] and y in V[2]. For a bent text
        // the current element is left alone and the request's place is not used.
        if (request.ArcTextMode == 0) {
            d.CurrentElement.V[1] = request.X;
            d.CurrentElement.V[2] = request.Y;
        }
        // The picked point is kept over the load and put back after it, so that whatever the
        // loader does to it does not show in the next command.
        const double cx = d.Pick.NearX, cy = d.Pick.NearY;
        std::string path = request.FontRequest;
        TextGroupNumbers numbers(*w_.Session().Host);
        ChainNumbers* const kept = f.Numbers;
        // A numberer that is already set takes precedence. The one made here lives on the stack,
        // so the pointer has to be put back before this method returns, or it would point to a
        // dead object.
        if (kept == nullptr) f.Numbers = &numbers;
        LoadGeometryFile(d, f, path);
        f.Numbers = kept;
        d.Pick.NearX = cx, d.Pick.NearY = cy;
        // Grouping and bending hold for this one text. Height, spacing and arc radius remain as
        // the request set them.
        f.TextAsGroup = 0;
        f.ArcTextMode = 0;
        w_.UpdateGeometryMenus();
        w_.DrawWindow()->update();
        return true;
    }

    bool MachiningTextFits(const MachiningTextRequest& request) override {
        // The text is set once in a drawing of its own that nobody sees, with the settings
        // the real load uses: the glyphs alone tell how far the letters reach.
        Drawing trial;
        // A copy, so the changes below do not reach the window's own settings. Copying alone is
        // not enough for the pointers in it, which would still lead to the window's objects; host,
        // numbers and chains are therefore replaced.
        DrawingFiles f = w_.Files();
        f.Host = &SilentFilesHost();
        // Without a numberer or chains the trial cannot take chain numbers from the real drawing.
        f.Numbers = nullptr;
        f.Chains = nullptr;
        f.MachiningTextHeight = request.Height;
        f.MachiningTextSpacing = request.Spacing;
        f.ArcTextMode = 0;
        f.TextAsGroup = 0;
        f.CurrentChain = 0;
        // The copy brings along the count of earlier loads. It has to start at zero, because the
        // answer is simply whether this load raised it.
        f.ElementsBeyondLimit = 0;
        trial.CurrentElement.V[1] = request.X;
        trial.CurrentElement.V[2] = request.Y;
        std::string path = request.FontRequest;
        LoadGeometryFile(trial, f, path);
        // One element beyond the limit is enough for the text not to fit.
        return f.ElementsBeyondLimit == 0;
    }

private:
    ToldrawWindow& w_;
    platform::AppStore& store_;
};

// The session is given a raw pointer to the services, so services_ has to be constructed before
// values_ and must live as long as the session uses it.
ValueDialogs::ValueDialogs(ToldrawWindow& window, platform::AppStore& store)
    : QObject(&window), w_(window), store_(store), services_(std::make_unique<Services>(window, store)),
      values_(std::make_unique<ValueSession>(window.Session(), services_.get())) {
    reshow_.setObjectName("Timer3Values");
    reshow_.setSingleShot(true);
    reshow_.setInterval(ReshowMilliseconds);
    // The form's name is read when the time is up, not when the connection is made, so the one
    // connection serves both dialogs that can come back.
    connect(&reshow_, &QTimer::timeout, this, [this] { ShowAgain(reshowForm_); });
}

// Defined here, where Services is a complete type, as the unique_ptr to it needs for deletion.
ValueDialogs::~ValueDialogs() = default;

// Copies the stored settings into the session, which the prompts work on. It has to run again
// after the settings change, since the session holds copies.
void ValueDialogs::ApplySettings() {
    const ToldrawState& state = w_.State();
    const DrawSettings& s = state.Settings;
    ValueSession& v = *values_;
    v.TextFocus = s.TextFocus;
    v.HatchSpacing = s.HatchSpacing;
    v.HatchAngle = s.HatchAngle;
    v.AnnotateHeights = s.AnnotateHeights != 0;
    v.D.TextHeight = s.DimHeight;
    const std::string diameter = state.Ini.ReadIni("ToolPathBurn" + state.UserName, "DiameterInput");
    // Flags of this kind use -1 for on: a stored "1" becomes -1 and "0" stays 0.
    v.S.DiameterMode = platform::Val(diameter) != 0 ? -1 : 0;
}

// Creates the dialog on first use and hands back the same one afterwards. Name, number and design
// texts count only on that first call; later the fields still hold what they last held. A caller
// that has to add controls once must test the slot before calling, since it is filled on return.
ValueDialog& ValueDialogs::Dialog(std::unique_ptr<ValueDialog>& slot, const char* name, int16_t number,
                                  const std::vector<std::string>& design) {
    if (!slot) slot = std::make_unique<ValueDialog>(name, number, *values_, &store_, design, &w_);
    return *slot;
}

// Opens the dialog the request names. The dialogs are modal, so the menus and the drawing are
// refreshed after the dialog has gone, with its effect already made. The answer is true however
// the dialog ended.
bool ValueDialogs::Open(const ValueRequest& request) {
    ValueSession& v = *values_;
    // Another command than the one handled last: no prompt starts on its OK button.
    if (v.D.Command.CommandCode != lastCommand_) v.ActiveValueDialog = DialogNone;
    lastCommand_ = v.D.Command.CommandCode;
    switch (request.Kind) {
    case ValueRequest::Dialog::Single: OpenSingle(request); break;
    case ValueRequest::Dialog::Double: OpenDouble(request); break;
    case ValueRequest::Dialog::PitchCircle: OpenPitchCircle(); break;
    case ValueRequest::Dialog::PointsOnLine: OpenPointsOnLine(); break;
    }
    w_.UpdateGeometryMenus();
    w_.DrawWindow()->update();
    return true;
}

// Asks for one number and returns it without starting a command. The result stays empty when the
// dialog ends by Cancel, Esc or the close box.
std::optional<double> ValueDialogs::AskValue(const std::string& caption, const std::string& label,
                                             const std::string& proposed) {
    ValueRequest request;
    request.State = 0;
    request.Caption = caption;
    request.Labels = {label};
    request.Proposed = proposed;
    std::optional<double> typed;
    OpenSingle(request, &typed);
    w_.UpdateGeometryMenus();
    w_.DrawWindow()->update();
    return typed;
}

// Serves two kinds of caller. With typed null, OK runs the session's handler for the current input
// state; otherwise the entry is only evaluated and written to typed.
void ValueDialogs::OpenSingle(const ValueRequest& request, std::optional<double>* typed) {
    ValueDialog& dlg = Dialog(single_, "frmSingle", DialogSingle, {"0"});
    // What the field last held goes into the form first, so that the prompt's opening can see it
    // before it sets the new text.
    singleForm_.Texts[0] = dlg.Text(1);
    OpenSinglePrompt(*values_, request, singleForm_);
    dlg.SetCaption(singleForm_.Caption);
    dlg.SetLabel(1, singleForm_.Labels[0]);
    dlg.SetText(1, singleForm_.Texts[0]);
    dlg.onActivate = [this] { return ActivateValueDialog(*values_, DialogSingle, values_->S.InputState); };
    // Set anew at each opening because it holds typed, which points to a local of AskValue and is
    // good only until Run returns. A handler kept from an earlier opening would write to a dead
    // variable.
    dlg.onOk = [this, &dlg, typed] {
        singleForm_.Texts[0] = dlg.Text(1);
        if (typed == nullptr) return SingleOk(*values_, singleForm_);
        const EntryResult r = EvaluateEntry(*values_, singleForm_.Texts[0]);
        // An entry that cannot be evaluated keeps the dialog open with field 1 selected, and typed
        // stays empty.
        if (!r.Ok) return PromptOutcome{false, 1};
        *typed = r.Value;
        return PromptOutcome{};
    };
    dlg.onCancel = [this] { SingleCancel(*values_); };
    // A prompt that only hands its value back (the curve's steps) takes it on Return as on OK.
    dlg.ReturnPressesOk = request.State == NestAllowanceInput || typed != nullptr;
    dlg.Run();
}

// Both texts go through the form, as in the single prompt. The prompt may lock the second field,
// which is undone after Run because the same dialog serves the next prompt.
void ValueDialogs::OpenDouble(const ValueRequest& request) {
    ValueDialog& dlg = Dialog(double_, "frmDouble", DialogDouble, {"0", "0"});
    doubleForm_.Texts = {dlg.Text(1), dlg.Text(2)};
    OpenDoublePrompt(*values_, request, doubleForm_);
    dlg.SetCaption(doubleForm_.Caption);
    for (int i = 1; i <= 2; ++i) {
        dlg.SetLabel(i, doubleForm_.Labels[static_cast<size_t>(i - 1)]);
        dlg.SetText(i, doubleForm_.Texts[static_cast<size_t>(i - 1)]);
    }
    dlg.Field(2)->setEnabled(doubleForm_.SecondEnabled);
    dlg.LabelOf(2)->setEnabled(doubleForm_.SecondEnabled);
    dlg.onActivate = [this] { return ActivateValueDialog(*values_, DialogDouble, values_->S.DoubleInputState); };
    dlg.onFieldLeft = [this, &dlg](int field) {
        // Only leaving the first field in input state 4 carries over to the second; in other
        // states the fields are independent.
        if (field != 1 || values_->S.DoubleInputState != 4) return;
        doubleForm_.Texts[0] = dlg.Text(1);
        DoubleFirstFieldLeft(*values_, doubleForm_);
        dlg.SetText(2, doubleForm_.Texts[1]);
        // Setting the text of a line edit drops its selection, so the field is selected again and
        // typing replaces the value just put there.
        dlg.Field(2)->selectAll();
    };
    dlg.onOk = [this, &dlg] {
        doubleForm_.Texts = {dlg.Text(1), dlg.Text(2)};
        return DoubleOk(*values_, doubleForm_);
    };
    dlg.onCancel = [this] { DoubleCancel(*values_); };
    dlg.Run();
    dlg.Field(2)->setEnabled(true);
    dlg.LabelOf(2)->setEnabled(true);
}

// Adds the choice between chain and points to a dialog that has just been built. It must run once
// per dialog, or the buttons would appear twice.
void ValueDialogs::AddChainOptions(ValueDialog& dialog) {
    auto* row = new QHBoxLayout;
    auto* chain = new QRadioButton(FromWindows1252(Msg(ToldrawText::Chain)), &dialog);
    chain->setObjectName("optChain");
    auto* points = new QRadioButton(FromWindows1252(Msg(ToldrawText::Points)), &dialog);
    points->setObjectName("optPoints");
    row->addWidget(chain);
    row->addWidget(points);
    dialog.Extras()->addLayout(row);
    // A change of choice toggles both buttons, the one going off as well, so each handler acts
    // only when its own button goes on.
    connect(chain, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseChainOption(*values_, true); });
    connect(points, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseChainOption(*values_, false); });
    // Loading either prompt chains again.
    ChooseChainOption(*values_, true);
}

namespace {
// Sets the buttons from the session and not the other way round: the choice is shared, so one made
// in the pitch circle dialog also shows in the points dialog. AddChainOptions must have run
// before, as the buttons are looked up by name.
void ShowChainOption(ValueDialog& dialog, const ValueSession& v) {
    const bool chain = v.S.Chains.Cursor.ChainSign != 0;
    dialog.findChild<QRadioButton*>(chain ? "optChain" : "optPoints")->setChecked(true);
}
}  // namespace

void ValueDialogs::OpenPitchCircle() {
    // Read before Dialog fills the slot; afterwards the slot is never empty and the controls would
    // not be added.
    const bool fresh = !pcd_;
    ValueDialog& dlg = Dialog(pcd_, "frmPCD", DialogPitchCircle, {"0", "0", "0", "0"});
    if (fresh) {
        dlg.SetCaption(Msg(ToldrawText::PitchCircleDiameter));
        // Message numbers in field order: the first labels field 1, the last field 4.
        const int labels[] = {798, 649, 920, 228};
        for (int i = 0; i < 4; ++i) dlg.SetLabel(i + 1, Label(ToldrawText{labels[i]}));
        AddChainOptions(dlg);
    }
    ShowChainOption(dlg, *values_);
    dlg.onActivate = [this] { return ActivateValueDialog(*values_, DialogPitchCircle); };
    dlg.onOk = [this, &dlg] {
        PitchCircleForm f;
        // Form texts count from 0 and dialog fields from 1, so Texts[0] is field 1 and Texts[3] is
        // field 4.
        for (int i = 0; i < 4; ++i) f.Texts[static_cast<size_t>(i)] = dlg.Text(i + 1);
        return PitchCircleOk(*values_, f);
    };
    dlg.onCancel = nullptr;
    dlg.Run();
}

void ValueDialogs::OpenPointsOnLine() {
    const bool fresh = !pol_;
    ValueDialog& dlg = Dialog(pol_, "frmPOL", DialogPointsOnLine, {"0"});
    if (fresh) {
        dlg.SetCaption(Msg(ToldrawText::PointsOnLine));
        dlg.SetLabel(1, Label(ToldrawText::NumberOfPoints));
        AddChainOptions(dlg);
    }
    ShowChainOption(dlg, *values_);
    PointsOnLineForm f;
    // The count is proposed afresh at every opening, whereas the pitch circle dialog keeps what
    // was typed last.
    draw::OpenPointsOnLine(*values_, f);
    dlg.SetText(1, f.Count);
    dlg.onActivate = [this] { return ActivateValueDialog(*values_, DialogPointsOnLine); };
    dlg.onOk = [this, &dlg] {
        PointsOnLineForm form;
        form.Count = dlg.Text(1);
        return PointsOnLineOk(*values_, form);
    };
    dlg.onCancel = [this] { PointsOnLineCancel(*values_); };
    dlg.Run();
}

void ValueDialogs::PointValues() {
    ValueSession& v = *values_;
    v.D.Command.PromptText.clear();
    v.S.ShowStatus();
    const bool fresh = !points_;
    ValueDialog& dlg = Dialog(points_, "frmPointValues", DialogPointValues, {"0", "0"});
    if (fresh) {
        dlg.SetCaption(Msg(ToldrawText::PointByValues));
        dlg.SetLabel(1, Label(ToldrawText::XPosition));
        dlg.SetLabel(2, Label(ToldrawText::YPosition));
        // Set once, when the dialog is built, since it captures nothing but this object and the
        // dialog, and both last. The form is built anew at each OK.
        dlg.onOk = [this, &dlg] {
            PointValuesForm f;
            f.Texts = {dlg.Text(1), dlg.Text(2)};
            const PromptOutcome outcome = PointValuesOk(*values_, f);
            // Refreshed inside the handler, because the dialog may stay open for further points
            // and the last one should show behind it.
            w_.UpdateGeometryMenus();
            w_.DrawWindow()->update();
            return outcome;
        };
    }
    dlg.Run();
}

void ValueDialogs::LineValues() {
    const bool fresh = !lines_;
    ValueDialog& dlg = Dialog(lines_, "frmLVal", DialogLineValues, {"", ""});
    ValueSession& v = *values_;
    if (fresh) {
        dlg.SetCaption(Msg(ToldrawText::EndpointValues));
        dlg.SetLabel(1, " " + v.S.AxisLabelX + " " + Msg(ToldrawText::Position));
        dlg.SetLabel(2, " " + v.S.AxisLabelY + " " + Msg(ToldrawText::Position));
        auto* row = new QHBoxLayout;
        auto* absolute = new QRadioButton(FromWindows1252(Msg(ToldrawText::Absolute)), &dlg);
        absolute->setObjectName("optAbsolute");
        auto* incremental = new QRadioButton(FromWindows1252(Msg(ToldrawText::Incremental)), &dlg);
        incremental->setObjectName("optIncremental");
        absolute->setChecked(true);
        // The button is checked before its signal is connected, so the session has to be told by
        // hand.
        v.LineValuesAbsolute = true;
        auto* select = new QPushButton("Select Point", &dlg);
        select->setObjectName("cmdSelect");
        // Push buttons in a dialog are auto default; without this, Return could press Select Point
        // instead of going on to OK.
        select->setAutoDefault(false);
        row->addWidget(absolute);
        row->addWidget(incremental);
        row->addWidget(select);
        dlg.Extras()->addLayout(row);
        // One connection carries both choices: the two buttons exclude each other, so choosing
        // Incremental switches this one off and stores false.
        connect(absolute, &QRadioButton::toggled, this, [this](bool on) { values_->LineValuesAbsolute = on; });
        // Hiding ends the modal run and frees the drawing for the pick. The name given here has to
        // match the one ReturnPickedPoint tests, or the dialog would not come back.
        connect(select, &QPushButton::clicked, this, [this, &dlg] {
            ArmPointSelect(values_->S, "frmLVal");
            dlg.hide();
        });
        // Each activation overwrites both fields with the texts the session supplies, so a picked
        // point needs no handling of its own here.
        dlg.onActivate = [this, &dlg] {
            LineValuesForm f;
            LineValuesActivate(*values_, f);
            dlg.SetText(1, f.Texts[0]);
            dlg.SetText(2, f.Texts[1]);
            return ActivateValueDialog(*values_, DialogLineValues);
        };
        dlg.onOk = [this, &dlg] {
            LineValuesForm f;
            f.Texts = {dlg.Text(1), dlg.Text(2)};
            PromptOutcome outcome = LineValuesOk(*values_, f);
            w_.UpdateGeometryMenus();
            w_.DrawWindow()->update();
            // The dialog stays for the next end point, its fields as typed, the first selected.
            if (outcome.BadField == 0) outcome.BadField = 1;
            // Naming a field also keeps the dialog from being activated again, which would replace
            // the typed texts through onActivate. The dialog therefore ends by Cancel, Esc, the
            // close box or Select Point, not by OK.
            outcome.Close = false;
            return outcome;
        };
    }
    dlg.Run();
}

void ValueDialogs::CircleValues() {
    ValueSession& v = *values_;
    v.D.Command.PromptText.clear();
    v.S.ShowStatus();
    const bool fresh = !circles_;
    ValueDialog& dlg = Dialog(circles_, "frmCircleValues", DialogCircleValues, {"0", "0", "0", "0", "0"});
    if (fresh) {
        dlg.SetCaption(Msg(ToldrawText::CircleByValues));
        dlg.SetLabel(1, " " + v.S.AxisLabelX + " " + Msg(ToldrawText::Centre));
        dlg.SetLabel(2, " " + v.S.AxisLabelY + " " + Msg(ToldrawText::Centre));
        dlg.SetLabel(3, Label(ToldrawText::Radius));
        dlg.SetLabel(4, Label(ToldrawText::StartAngle));
        dlg.SetLabel(5, Label(ToldrawText::EndAngle));
        // The five texts follow the order of the labels: centre x, centre y, radius, start angle,
        // end angle.
        dlg.onOk = [this, &dlg] {
            CircleValuesForm f;
            for (int i = 0; i < 5; ++i) f.Texts[static_cast<size_t>(i)] = dlg.Text(i + 1);
            const PromptOutcome outcome = CircleValuesOk(*values_, f);
            w_.UpdateGeometryMenus();
            w_.DrawWindow()->update();
            return outcome;
        };
    }
    dlg.Run();
}

void ValueDialogs::RectangleValues() {
    ValueSession& v = *values_;
    const bool fresh = !rect_;
    // The first opening proposes a rectangle of 150 by 100 at 0, 0 with corner radius 0; later
    // ones keep the typed values.
    ValueDialog& dlg = Dialog(rect_, "frmRect", DialogRectangle, {"0", "0", "150", "100", "0"});
    if (fresh) {
        dlg.SetCaption(Msg(ToldrawText::RectangleByValues));
        dlg.SetLabel(1, " " + v.S.AxisLabelX + " " + Msg(ToldrawText::DatumValue));
        dlg.SetLabel(2, " " + v.S.AxisLabelY + " " + Msg(ToldrawText::DatumValue));
        dlg.SetLabel(3, " " + v.S.AxisLabelX + " " + Msg(ToldrawText::Length));
        dlg.SetLabel(4, " " + v.S.AxisLabelY + " " + Msg(ToldrawText::Length));
        dlg.SetLabel(5, Label(ToldrawText::CornerRadius));
        auto* frame = new QGroupBox(FromWindows1252(Msg(ToldrawText::DatumLocation)), &dlg);
        frame->setObjectName("fraDatum");
        auto* grid = new QGridLayout(frame);
        // Around a small picture of the rectangle: the corners and the middle.
        const struct { int row, column; const char* text; } places[] = {
            {2, 0, "Lower left"}, {0, 0, "Upper left"}, {0, 2, "Upper right"}, {2, 2, "Lower right"}, {1, 1, "Middle"}};
        auto* group = new QButtonGroup(frame);
        for (int i = 0; i < 5; ++i) {
            auto* option = new QRadioButton(places[i].text, frame);
            option->setObjectName(QStringLiteral("optDatum_%1").arg(i));
            option->setChecked(i == v.RectangleDatum);
            // The button's id is its index in places and is stored as RectangleDatum, so 0 is the
            // lower left and 4 the middle. Reordering the table would change what a stored datum
            // means.
            group->addButton(option, i);
            grid->addWidget(option, places[i].row, places[i].column);
        }
        connect(group, &QButtonGroup::idClicked, this, [this](int id) { values_->RectangleDatum = static_cast<int16_t>(id); });
        dlg.Extras()->addWidget(frame);
        dlg.onOk = [this, &dlg] {
            RectangleForm f;
            for (int i = 0; i < 5; ++i) f.Texts[static_cast<size_t>(i)] = dlg.Text(i + 1);
            const PromptOutcome outcome = RectangleOk(*values_, f);
            w_.UpdateGeometryMenus();
            w_.DrawWindow()->update();
            return outcome;
        };
        dlg.onCancel = [this] { RectangleCancel(*values_); };
    }
    // Shows the dialog again while a field marked for filling still waits. With field 3 marked,
    // "25" in both field 3 and field 1 brings it back; "?" in field 3 and "0" in field 1 clears
    // the mark and ends. No mark ends it at once.
    for (;;) {
        dlg.Run();
        const FieldRef fill = v.FieldToFill;
        if (fill.Dialog == DialogNone) break;
        // Ended by Esc, unless a "?" field holds what the datum field holds.
        if (fill.Dialog != DialogRectangle || dlg.Text(fill.Field) != dlg.Text(1)) {
            v.FieldToFill = {};
            break;
        }
    }
}

// Opens the text dialog with the machining fonts as they are found now. The controls are built
// once, but the font list is read at each opening, and without a font the dialog is not shown.
void ValueDialogs::MachiningText() {
    ValueSession& v = *values_;
    v.D.Command.PromptText.clear();
    v.S.ShowStatus();
    const ToldrawState& state = w_.State();
    const bool fresh = !text_;
    ValueDialog& dlg = Dialog(text_, "frmText", DialogText, {"", "10", "20", "0", "0"});
    if (fresh) {
        dlg.KeepsPlace = false;
        dlg.SetCaption(Msg(ToldrawText::MachiningFonts));
        const int labels[] = {956, 955, 914};
        for (int i = 0; i < 3; ++i) dlg.SetLabel(i + 1, Label(ToldrawText{labels[i]}));
        dlg.SetLabel(4, " " + v.S.AxisLabelX + " " + Msg(ToldrawText::Location));
        dlg.SetLabel(5, " " + v.S.AxisLabelY + " " + Msg(ToldrawText::Location));
        auto* fontRow = new QHBoxLayout;
        auto* fontLabel = new QLabel(FromWindows1252(Label(ToldrawText::FontStyle)), &dlg);
        auto* fonts = new QComboBox(&dlg);
        fonts->setObjectName("lstText");
        fontRow->addWidget(fontLabel);
        fontRow->addWidget(fonts, 1);
        dlg.Extras()->addLayout(fontRow);
        auto* top = new QCheckBox(FromWindows1252(Msg(ToldrawText::AroundTopOfCircle)), &dlg);
        top->setObjectName("optTopOfArc");
        auto* bottom = new QCheckBox(FromWindows1252(Msg(ToldrawText::AroundBottomOfCircle)), &dlg);
        bottom->setObjectName("optBottomOfArc");
        auto* select = new QPushButton("Select Point", &dlg);
        select->setObjectName("cmdSelect");
        select->setAutoDefault(false);
        dlg.Extras()->addWidget(top);
        dlg.Extras()->addWidget(bottom);
        dlg.Extras()->addWidget(select);
        // A bent text takes its place from the circle.
        auto bend = [&dlg, top, bottom] {
            const bool bent = top->isChecked() || bottom->isChecked();
            top->setEnabled(!bottom->isChecked());
            bottom->setEnabled(!top->isChecked());
            for (int i : {4, 5}) {
                dlg.Field(i)->setEnabled(!bent);
                dlg.LabelOf(i)->setEnabled(!bent);
            }
        };
        connect(top, &QCheckBox::toggled, &dlg, bend);
        connect(bottom, &QCheckBox::toggled, &dlg, bend);
        connect(select, &QPushButton::clicked, this, [this, &dlg] {
            ArmPointSelect(values_->S, "frmText");
            dlg.hide();
        });
        // Each activation starts with a straight text. Clearing the boxes also runs bend through
        // their signals, which opens the place fields again.
        dlg.onActivate = [this, top, bottom] {
            top->setChecked(false);
            bottom->setChecked(false);
            return ActivateValueDialog(*values_, DialogText);
        };
        dlg.onOk = [this, &dlg, fonts, top, bottom] {
            // The index counts in textForm_.Fonts, so the combo box has to keep the order of that
            // list and must not be sorted.
            textForm_.FontIndex = fonts->currentIndex();
            for (int i = 0; i < 5; ++i) textForm_.Texts[static_cast<size_t>(i)] = dlg.Text(i + 1);
            textForm_.TopOfArc = top->isChecked();
            textForm_.BottomOfArc = bottom->isChecked();
            MachiningTextRequest request;
            PromptOutcome outcome = TextOk(*values_, textForm_, request);
            w_.DrawWindow()->update();
            return outcome;
        };
    }
    auto* fonts = dlg.findChild<QComboBox*>("lstText");
    textForm_.Fonts = MachiningFontList(state.Settings.MachiningFonts, state.ProgramFolder);
    fonts->clear();
    for (const std::string& f : textForm_.Fonts) fonts->addItem(FromWindows1252(f));
    if (textForm_.Fonts.empty()) {
        // The menu entry is disabled so that the command is not offered again without fonts; the
        // action may not exist, hence the test.
        if (QAction* a = w_.Action("mnuDTolmaraFonts")) a->setEnabled(false);
        w_.SetPrompt(NoFontsText);
        return;
    }
    fonts->setCurrentIndex(0);
    dlg.Run();
}

namespace {

void ShowFontSample(ValueDialog& dlg, const QString& face) {
    if (auto* sample = dlg.findChild<QLabel*>("pnlScreen")) sample->setFont(QFont(face));
    if (auto* name = dlg.findChild<QLabel*>("lblFont")) name->setText(face);
}

// The screen font selected in the list when it is there; its name is shown either way.
void SelectScreenFont(ValueDialog& dlg, const QString& face) {
    auto* list = dlg.findChild<QListWidget*>("ScreenFont");
    // The whole name has to match, so a setting of "Sans" does not select "Sans Mono".
    const auto found = list->findItems(face, Qt::MatchExactly);
    list->setCurrentItem(found.isEmpty() ? nullptr : found.front());
    // Needed besides the list's own signal: without a match the signal clears the name, and when
    // the selection does not change there is no signal at all.
    ShowFontSample(dlg, face);
}

}  // namespace

// Sets the face, height and decimal places of the dimension texts. The list of installed fonts is
// filled once, when the dialog first shows, while height, places and selected face are taken from
// the settings at every opening.
void ValueDialogs::DimensionFont() {
    ValueSession& v = *values_;
    const bool fresh = !fonts_;
    ValueDialog& dlg = Dialog(fonts_, "frmFonts", DialogNone, {"10", "3"});
    if (fresh) {
        dlg.SetCaption(Msg(ToldrawText::SetFontStyle));
        dlg.SetLabel(1, Label(ToldrawText::Height));
        dlg.SetLabel(2, Label(ToldrawText::DecimalPlaces));
        auto* list = new QListWidget(&dlg);
        list->setObjectName("ScreenFont");
        // The list sorts itself while it is filled, so a row is not an index into the font
        // families; faces are found by their text.
        list->setSortingEnabled(true);
        auto* sample = new QLabel(FromWindows1252(Msg(ToldrawText::SelectedStyleSample)), &dlg);
        sample->setObjectName("pnlScreen");
        sample->setFrameShape(QFrame::Panel);
        // The chosen name, and in its place while the list fills, the progress of the filling.
        auto* name = new QLabel(&dlg);
        name->setObjectName("lblFont");
        auto* progress = new QProgressBar(&dlg);
        progress->setObjectName("barFonts");
        progress->hide();
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(name);
        nameRow->addWidget(progress);
        dlg.Extras()->addWidget(list);
        dlg.Extras()->addWidget(sample);
        dlg.Extras()->addLayout(nameRow);
        connect(list, &QListWidget::currentTextChanged, &dlg, [&dlg](const QString& face) { ShowFontSample(dlg, face); });
        dlg.onLoaded = [this, &dlg, list, name, progress] {
            const QStringList families = QFontDatabase::families();
            name->hide();
            progress->setRange(0, static_cast<int>(families.size()));
            progress->setValue(0);
            progress->show();
            // Lets the bar be painted before the loop, which does not return to the event loop
            // while it fills the list.
            QCoreApplication::processEvents();
            list->clear();
            for (int i = 0; i < families.size(); ++i) {
                list->addItem(families[i]);
                // Moves at names 0, 17, 34 and so on.
                if (i % FontProgressStep == 0) progress->setValue(i);
            }
            // At the first opening the selection made before Run met an empty list and could only
            // show the name; now the face can be found and selected.
            SelectScreenFont(dlg, FromWindows1252(w_.State().Settings.FontName));
            progress->hide();
            name->show();
            QCoreApplication::processEvents();
        };
        dlg.onActivate = [] { return FocusTarget::Unchanged; };
        dlg.onOk = [this, &dlg, list] {
            FontsForm f;
            // With nothing selected, as when the set font is not installed, OK keeps the face from
            // the settings.
            f.FontName = list->currentItem() ? platform::ToWindows1252(list->currentItem()->text())
                                             : w_.State().Settings.FontName;
            f.Texts = {dlg.Text(1), dlg.Text(2)};
            const PromptOutcome outcome = FontsOk(*values_, f);
            w_.DrawWindow()->update();
            return outcome;
        };
    }
    FontsForm f;
    const std::string face = w_.State().Settings.FontName;
    FontsLoad(v, f, face);
    dlg.SetText(1, f.Texts[0]);
    dlg.SetText(2, f.Texts[1]);
    SelectScreenFont(dlg, FromWindows1252(face));
    dlg.Run();
}

// Takes a picked point back to the dialog that asked for it and answers false for a form that is
// not handled here. It returns at once; the dialog follows by timer, so its modal run does not
// hold up the caller.
bool ValueDialogs::ReturnPickedPoint(const std::string& form) {
    if (form != "frmLVal" && form != "frmText") return false;
    if (form == "frmText" && text_) {
        // The picked point becomes the text's place.
        const Drawing& d = values_->D;
        text_->SetText(4, FormatEntry(d.Pick.NearX));
        // With diameter input the y field holds a diameter, so a picked y of 12.5 is entered as
        // 25.
        text_->SetText(5, FormatEntry(values_->DiameterInput() ? d.Pick.NearY * 2 : d.Pick.NearY));
    }
    reshowForm_ = form;
    reshow_.start();
    return true;
}

// Line values go through their normal opening, whose activation fills the fields. The text dialog
// is shown directly, because MachiningText would refill the font list and go back to the first
// font.
void ValueDialogs::ShowAgain(const std::string& form) {
    if (form == "frmLVal") {
        LineValues();
    } else if (form == "frmText" && text_) {
        // Shown as it was: its fields are kept, the point put in its place fields.
        text_->Activate();
        text_->exec();
    }
}

void ValueDialogs::FollowArcWithText(double radius) { draw::FollowArcWithText(*values_, radius); }

}  // namespace draw
