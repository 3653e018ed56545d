/*
 * Turns the texts and options of the two cutting dialogs into numbered machining parameters and
 * run settings, then starts the cutting-path driver with them. Loading fills a form from the
 * store, activation refreshes the home point and decides whether OK is available, and OK checks
 * the fields, fills the run, hides the dialog and calls MakeCutPath. The session's Machining
 * object carries the state between these steps, so parameters have to be in place before the
 * driver starts and its result flags are read only afterwards. Field texts go back to the store
 * only when the run was accepted, whereas option clicks and a picked home point are stored at
 * once.
 */
#include "draw/paths/cutting/cutting_dialogs.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/cutting/cut_path.h"
#include "draw/paths/cutting/toolpath_job.h"
#include "draw/paths/offset/chain_reader.h"
#include "platform/app_store.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/ui_host.h"
#include "platform/whole_number.h"

#include <cmath>
#include <initializer_list>

namespace draw {

namespace {

// An entry radius this small is no radius at all.
constexpr double NoEntryRadius = 0.00002;
// A kerf of 0 with Auto Direction still needs a side to orient the chains to.
constexpr double AutoDirectionKerf = 0.0001;
// Neither dialog has a field for this factor, so both OK handlers put the same one into the run.
constexpr double StepoverFactorOfDialogs = 0.7;

// Without a store the result is empty text, which the callers treat the same as a value never
// stored.
std::string StoreRead(const Machining& m, const std::string& key) {
    return m.Store ? m.Store->Read(CuttingStoreSection, key) : std::string();
}

void StoreWrite(Machining& m, const std::string& key, const std::string& value) {
    if (m.Store) m.Store->Write(CuttingStoreSection, key, value);
}

// A key that holds empty text counts as not stored, so a blank home coordinate in the store never
// replaces the one on the form.
bool Stored(const Machining& m, const std::string& key) {
    return m.Store && !m.Store->Read(CuttingStoreSection, key).empty();
}

// The program comment goes into the NC program as text: one never typed stays empty instead
// of reading "0".
static_assert(BurnComment == HoleComment);
constexpr int ProgramCommentField = BurnComment;

// The key is the prefix followed by the field index, so "Burn0" holds the kerf of the profile
// dialog and "CutHole3" the hole diameter. Renumbering BurnField or HoleField would therefore load
// stored values into the wrong fields.
std::string FieldFromStore(const Machining& m, const std::string& prefix, int field) {
    const std::string v = StoreRead(m, prefix + std::to_string(field));
    if (!v.empty()) return v;
    return field == ProgramCommentField ? std::string() : std::string("0");
}

// Each coordinate is taken on its own: if only HomeX is stored, y keeps what the form already
// shows.
void PutStoredHomePoint(const Machining& m, std::string& x, std::string& y) {
    if (Stored(m, "HomeX")) x = StoreRead(m, "HomeX");
    if (Stored(m, "HomeY")) y = StoreRead(m, "HomeY");
}

void StoreHomePoint(Machining& m, const std::string& x, const std::string& y) {
    StoreWrite(m, "HomeX", x);
    StoreWrite(m, "HomeY", y);
}

void Inform(Machining& m, const std::string& text, const std::string& title) {
    if (m.D.Ui) m.D.Ui->MessageBox(text, title, platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

// What both dialogs leave for the run before the driver starts.
void PrepareRun(CuttingSession& s, bool holeRun) {
    Machining& m = s.m;
    // HideDialog is optional. Where it is set, the dialog goes away before the canvas takes the
    // focus for the run.
    if (s.HideDialog) s.HideDialog();
    m.Host->FocusCanvas();
    m.Run.HoleDialogRun = holeRun ? 1 : 0;
    m.Run.RepeatOperation = false;
    // The fillers are emptied so that nothing from an earlier run carries over into this one.
    for (std::string& f : m.Run.HoleFillers) f.clear();
    // Only the acceptance of this run may store the fields.
    m.Run.ToolpathAccepted = false;
}

// A kerf or a hole is a width the torch burns: never below 0, and never beyond the largest
// coordinate a drawing holds, since the path it gives could then not be written. An edge
// allowance may take material off or leave it on, within the same bound.
struct FieldRange {
    double Low, High;
};
constexpr FieldRange WidthRange{0, ValueLimit};
constexpr FieldRange AllowanceRange{-ValueLimit, ValueLimit};

// The fields an OK checks before it touches anything: a refusal leaves the chains, the
// parameters and the stored fields as they were, and the dialog open.
struct CheckedField {
    // This refers to the form's own string and copies nothing, so a CheckedField must not outlive
    // the call it is built for.
    const std::string& Text;
    ToldrawText Label;
    FieldRange Range;
};

// False when a field is no number (said as the evaluation says it) or lies outside its range
// (said with the range).
bool FieldsInRange(Machining& m, std::initializer_list<CheckedField> fields) {
    // Checking stops at the first bad field, so one OK gives at most one refusal to deal with.
    for (const CheckedField& f : fields) {
        // The code is reset before each evaluation because a value left by an earlier entry would
        // make a good field look like a failed one.
        m.D.GeometryErrorCode = 0;
        const double value = EvaluateEntry(m.D, f.Text);
        if (m.D.GeometryErrorCode != 0) return false;
        // Both bounds are inclusive, so a kerf of 0 passes. An entry of -0.5 is refused as a kerf,
        // whose range starts at 0, but is accepted as an edge allowance as long as ValueLimit is
        // not smaller than 0.5.
        if (std::isfinite(value) && value >= f.Range.Low && value <= f.Range.High) continue;
        m.D.Host->ErrorBeep();
        Inform(m,
               Msg(ToldrawText::NumberOutsideRange) + " (" + Msg(f.Label) + "): a value from " +
                   platform::NumberForm(f.Range.Low) + " to " + platform::NumberForm(f.Range.High),
               Msg(ToldrawText::MachiningError));
        return false;
    }
    return true;
}

// The index is not checked here; it must be one of the BurnField values, 0 to 11.
void ShowField(BurnForm& f, int index, bool shown) { f.FieldVisible[static_cast<size_t>(index)] = shown; }

}  // namespace

bool ChainFileExists(const Machining& m) { return !ChainFileNames(m.Settings.WorkFolder).empty(); }

// The array's own initialiser leaves every entry false, so the constructor has to switch the
// fields on. BurnEntryClick later hides those that the chosen entry style does not use.
BurnForm::BurnForm() { FieldVisible.fill(true); }

// ---- frmBurn ----

void BurnEntryClick(CuttingSession& s, int index) {
    BurnForm& f = s.Burn;
    f.optEntry = index;
    switch (index) {
    case EntryLine:
        // BurnOk tests this flag to decide whether the typed entry and exit angles count, so only
        // the Line style passes them on; the other styles give angles of 0.
        f.pnlModifyEnabled = true;
        f.ExitLabelVisible = true;
        f.EntryRadiusLabel = Msg(ToldrawText::EntryLength);
        f.ExitRadiusLabel = Msg(ToldrawText::ExitLength);
        ShowField(f, BurnExitRadius, true);
        ShowField(f, BurnEntryRadius, true);
        ShowField(f, BurnLine, false);
        f.LineLabelVisible = false;
        break;
    case EntryRadius:
        f.pnlModifyEnabled = false;
        f.EntryRadiusLabel = Msg(ToldrawText::EntryRadius);
        f.ExitRadiusLabel = Msg(ToldrawText::ExitRadius);
        ShowField(f, BurnExitRadius, true);
        ShowField(f, BurnLine, true);
        ShowField(f, BurnEntryRadius, true);
        f.LineLabelVisible = true;
        break;
    // EntryNone and any index outside the enum end here, with the radius and line fields hidden.
    default:
        f.pnlModifyEnabled = false;
        ShowField(f, BurnExitRadius, false);
        ShowField(f, BurnLine, false);
        ShowField(f, BurnEntryRadius, false);
        f.LineLabelVisible = false;
        break;
    }
    // This also runs when BurnCompClick or BurnFormLoad makes the click, so the stored style
    // follows changes that the user did not make directly.
    StoreWrite(s.m, "LastEntry", std::to_string(index));
}

void BurnCompClick(CuttingSession& s, int index) {
    BurnForm& f = s.Burn;
    f.optComp = index;
    const bool autoLayers = s.m.Settings.AutoLayerSelection;
    if (index == CompLeft || index == CompRight) {
        if (autoLayers) f.optCheckEnabled = true;
        // A style of Line survives a change of side, and anything else becomes Radius. Going from
        // Off to Left thus turns EntryNone into EntryRadius, which is needed because None is
        // disabled while compensation is on.
        BurnEntryClick(s, f.optEntry == EntryLine ? EntryLine : EntryRadius);
        f.optEntryEnabled = {false, true, true};
        f.fraEntryEnabled = true;
        f.EdgeAllowanceEnabled = true;
        f.optCornerEnabled = true;
    } else {
        // With compensation off there is no side to orient the chains to, so Auto Direction is
        // unticked and locked.
        if (autoLayers) {
            f.optCheck = false;
            f.optCheckEnabled = false;
        }
        // The entry style is forced to None before the frame is disabled, which leaves None as the
        // only style that BurnFormLoad may restore.
        BurnEntryClick(s, EntryNone);
        f.optEntryEnabled = {true, false, false};
        f.fraEntryEnabled = false;
        f.EdgeAllowanceEnabled = false;
        f.optCornerEnabled = false;
    }
    StoreWrite(s.m, "LastComp", std::to_string(index));
}

void BurnFormLoad(CuttingSession& s) {
    Machining& m = s.m;
    BurnForm& f = s.Burn;
    for (int i = 0; i < BurnFieldCount; ++i) f.txtData[static_cast<size_t>(i)] = FieldFromStore(m, "Burn", i);
    // Until the user unticks it, Auto Direction is on wherever layers say which side to cut:
    // a chain walked by hand the other way round would otherwise be cut on the wrong side.
    const std::string autoDirection = StoreRead(m, "AutoDirection");
    f.optCheck = autoDirection.empty() ? m.Settings.AutoLayerSelection : autoDirection == "1";
    // Choosing a stored option runs its click, as choosing it in the window would; the clicks
    // store their own index, so both are read first.
    const std::string lastComp = StoreRead(m, "LastComp"), lastEntry = StoreRead(m, "LastEntry");
    // Compensation is restored before the entry style because its click sets which styles are
    // enabled. It also has to follow the reading of Auto Direction, since a stored Off may untick
    // that box again.
    if (!lastComp.empty()) {
        // Text that gives no whole number becomes -1, which the range test rejects, so the form
        // keeps its present option.
        const int comp = platform::WholePart<int>(platform::Val(lastComp)).value_or(-1);
        if (comp >= CompOff && comp <= CompRight) BurnCompClick(s, comp);
    }
    if (!lastEntry.empty()) {
        const int entry = platform::WholePart<int>(platform::Val(lastEntry)).value_or(-1);
        // The range test comes first because it protects the array index. With LastComp "0" and
        // LastEntry "2", for example, the click for Off has left only style 0 enabled, so the
        // stored Line is skipped and None stays.
        if (entry >= EntryNone && entry <= EntryLine && f.optEntryEnabled[static_cast<size_t>(entry)]) BurnEntryClick(s, entry);
    }
}

void BurnFormActivate(CuttingSession& s) {
    Machining& m = s.m;
    BurnForm& f = s.Burn;
    m.D.Command.AbortFlag = 0;
    PutStoredHomePoint(m, f.HomeX, f.HomeY);
    f.cmdGOEnabled = ChainFileExists(m);
    if (m.Settings.AutoLayerSelection) {
        f.optCheckEnabled = true;
    } else {
        // This overrules whatever BurnFormLoad took from the store: without automatic layer
        // selection the box is neither ticked nor available.
        f.optCheck = false;
        f.optCheckEnabled = false;
    }
}

OkOutcome BurnOk(CuttingSession& s) {
    Machining& m = s.m;
    BurnForm& f = s.Burn;
    RunSettings& run = m.Run;
    auto field = [&](int i) { return EvaluateEntry(m.D, f.txtData[static_cast<size_t>(i)]); };
    if (!FieldsInRange(m, {{f.txtData[BurnKerf], ToldrawText::Kerf, WidthRange},
                           {f.txtData[BurnEdgeAllowance], ToldrawText::EdgeAllowance, AllowanceRange}}))
        return OkOutcome::Refused;

    // The chains are turned before MakeCutPath works on them. The flag is true for the left side
    // and false for any other option.
    if (f.optCheck) OrientChains(m, f.optComp == CompLeft);
    run.ProfileRun = 1;
    run.KerfFromProfileDialog = 1;
    run.GapLength = field(BurnGap);
    // The sum relies on the compensation constants following one another in the order Off, Left,
    // Right, as the option indexes 0, 1 and 2 do.
    m.Parameter(16) = CompensationOff + f.optComp;
    m.Parameter(17) = f.optUser == UserOff ? UserOptionOff : UserOptionOn;
    m.Parameter(18) = f.optCorner == CornerRoll ? RollCorner : SharpCorner;
    run.StepoverFactor = StepoverFactorOfDialogs;
    run.LeadLineLength = f.optEntry == EntryNone ? 0 : field(BurnLine);

    m.Parameter(1) = platform::Val(s.ProgramNumber);
    m.Parameter(2) = field(BurnNozzle);
    // A nozzle left at 0 is taken as tool 1.
    if (m.Parameter(2) == 0) m.Parameter(2) = 1;
    m.Parameter(3) = 1000;
    m.Parameter(4) = field(BurnKerf);
    // Only the parameter gets the tiny kerf; KerfText below still carries what was typed.
    if (m.Parameter(4) == 0 && f.optCheck) m.Parameter(4) = AutoDirectionKerf;
    m.Parameter(5) = field(BurnFeedrate);
    m.Parameter(6) = field(BurnLine);
    m.Parameter(7) = EvaluateEntry(m.D, f.HomeX);
    m.Parameter(8) = EvaluateEntry(m.D, f.HomeY);
    m.Parameter(9) = 0;
    const double entry = field(BurnEntryRadius), exit = field(BurnExitRadius);
    // The sign carries the entry style: 5 typed with Line becomes -5, while with Radius it stays
    // 5. Taking the absolute value first keeps a typed -5 negative for Line instead of flipping it
    // to a radius. The exit value follows the same rule.
    m.Parameter(10) = f.optEntry == EntryLine ? -std::fabs(entry) : entry;
    m.Parameter(11) = f.optEntry == EntryLine ? -std::fabs(exit) : exit;
    m.Parameter(12) = exit;
    // This slot keeps the exit value with the sign it was typed with, and ExitRadiusTyped is taken
    // from it below.
    m.Parameter(13) = 0;
    m.Parameter(14) = field(BurnEdgeAllowance);

    run.LeadInAngle = f.pnlModifyEnabled ? field(BurnEntryAngle) : 0;
    run.LeadOutAngle = f.pnlModifyEnabled ? field(BurnExitAngle) : 0;
    run.ExitRadiusTyped = m.Parameter(12);
    run.ProgramComment = f.txtData[BurnComment];
    run.ProfileDialogRun = 1;
    run.LeadAnglesEnabled = 1;
    m.Parameter(15) = OperationProfile;
    run.OperationFlagText = "5";
    // An entry of 0.00001 becomes 0, while exactly 0.00002 is kept because the comparison is
    // strict. Taking the absolute value makes the test work for the negative lengths of the Line
    // style too.
    if (std::fabs(m.Parameter(10)) < NoEntryRadius) m.Parameter(10) = 0;
    run.IndexTicked = f.chkIndex;
    run.IndexText = f.txtData[BurnIndex];
    run.KerfText = f.txtData[BurnKerf];

    // This clears ToolpathAccepted and RepeatOperation, so it must come before MakeCutPath; called
    // later, it would wipe the flags that are read below.
    PrepareRun(s, false);
    MakeCutPath(m);
    // A run that was not accepted leaves the stored fields as they were, so the next load brings
    // back the values of the last accepted run.
    if (run.ToolpathAccepted) {
        StoreHomePoint(m, f.HomeX, f.HomeY);
        for (int i = 0; i < BurnFieldCount; ++i) StoreWrite(m, "Burn" + std::to_string(i), f.txtData[static_cast<size_t>(i)]);
        StoreWrite(m, "AutoDirection", f.optCheck ? "1" : "0");
    }
    if (!run.RepeatOperation) return OkOutcome::Ran;
    // The dialog comes back to add to the same toolpath, and says so.
    SetOperationCaption(s);
    return OkOutcome::Repeat;
}

// The number after an underscore is the option index, so "optComp_1" belongs to CompLeft. Entries
// marked true replace a tool tip and the others a caption. The two radius labels are given in
// their radius wording; BurnEntryClick swaps them for lengths when the style is Line.
std::vector<ControlText> BurnLanguageTexts() {
    return {
        {"frmBurn", false, "Burn"},
        {"cmdStop", true, Msg(ToldrawText::Cancel)},
        {"cmdGO", true, Msg(ToldrawText::Ok)},
        {"cmdChangePath", true, Msg(ToldrawText::NewToolPath)},
        {"cmdSelect", true, Msg(ToldrawText::SelectPoint)},
        {"optEntry_0", true, Msg(ToldrawText::None)},
        {"optEntry_1", true, Msg(ToldrawText::Radius)},
        {"optEntry_2", true, Msg(ToldrawText::Line)},
        {"optCorner_0", true, Msg(ToldrawText::Roll)},
        {"optCorner_1", true, Msg(ToldrawText::Sharp)},
        {"optComp_0", true, Msg(ToldrawText::Off)},
        {"optComp_1", true, Msg(ToldrawText::Left)},
        {"optComp_2", true, Msg(ToldrawText::Right)},
        {"optUser_0", true, Msg(ToldrawText::Off)},
        {"optUser_1", true, Msg(ToldrawText::On)},
        {"fraEntry", false, Msg(ToldrawText::EntryStyle)},
        {"fraCorner", false, Msg(ToldrawText::CornerStyle)},
        {"fraComp", false, Msg(ToldrawText::Compensation)},
        {"fraUser", false, Msg(ToldrawText::UserOption)},
        {"lblExitRadius", false, Msg(ToldrawText::ExitRadius)},
        {"lblEntryRadius", false, Msg(ToldrawText::EntryRadius)},
        {"lblLine", false, Msg(ToldrawText::Line)},
        {"lblEdgeAllowance", false, Msg(ToldrawText::EdgeAllowance)},
        {"lblFeedrate", false, Msg(ToldrawText::Feedrate)},
        {"lblKerf", false, Msg(ToldrawText::Kerf)},
        {"lblNozzle", false, Msg(ToldrawText::ToolNumberSpaced)},
        {"lblGap", false, "Gap"},
        {"pnlComment", false, Msg(ToldrawText::ProgramComment)},
        {"pnlHome", false, Msg(ToldrawText::HomePosition)},
        {"pnlIndex", false, " "},
        {"chkIndex", false, Msg(ToldrawText::Index)},
        {"optCheck", false, Msg(ToldrawText::AutoDirection)},
        {"lblHomeX", false, Msg(ToldrawText::X)},
        {"lblHomeY", false, Msg(ToldrawText::Y)},
    };
}

// ---- frmHole ----

void HoleFormLoad(CuttingSession& s) {
    for (int i = 0; i < HoleFieldCount; ++i)
        s.Hole.txtData[static_cast<size_t>(i)] = FieldFromStore(s.m, "CutHole", i);
}

void HoleFormActivate(CuttingSession& s) {
    Machining& m = s.m;
    HoleForm& f = s.Hole;
    m.D.Command.AbortFlag = 0;
    PutStoredHomePoint(m, f.HomeX, f.HomeY);
    const std::vector<std::string> chains = ChainFileNames(m.Settings.WorkFolder);
    f.cmdGOEnabled = !chains.empty();
    // Leaving here keeps OK disabled and avoids taking the front of an empty list.
    if (chains.empty()) return;
    // Only the first chain file is examined; the others are not read by this check.
    m.Read.CurrentChainFile = chains.front();
    m.Buffer.Clear();
    ReadChainFile(m);
    // Records count from 1 up to and including Count(), and the check starts at the second. A
    // chain with a single record therefore passes whatever its kind.
    for (int32_t i = 2; i <= m.Buffer.Count(); ++i) {
        if (m.Buffer.Records[static_cast<size_t>(i)].Kind != TypePoint) {
            Inform(m, Msg(ToldrawText::HoleCuttingCanOnlyPerformedChain), "Machining Error");
            f.cmdGOEnabled = false;
            break;
        }
    }
}

OkOutcome HoleOk(CuttingSession& s) {
    Machining& m = s.m;
    HoleForm& f = s.Hole;
    RunSettings& run = m.Run;
    auto field = [&](int i) { return EvaluateEntry(m.D, f.txtData[static_cast<size_t>(i)]); };
    if (!FieldsInRange(m, {{f.txtData[HoleKerf], ToldrawText::Kerf, WidthRange},
                           {f.txtData[HoleDiameter], ToldrawText::HoleDiameter, WidthRange}}))
        return OkOutcome::Refused;

    // BurnOk sets these two flags to 1, so both have to be reset here in case a profile run came
    // before.
    run.ProfileRun = 0;
    run.KerfFromProfileDialog = 0;
    m.Parameter(17) = f.optUser == UserOff ? UserOptionOff : UserOptionOn;
    m.Parameter(18) = SharpCorner;
    run.StepoverFactor = StepoverFactorOfDialogs;
    run.LeadLineLength = 0;

    m.Parameter(1) = platform::Val(s.ProgramNumber);
    m.Parameter(2) = field(HoleNozzle);
    if (m.Parameter(2) == 0) m.Parameter(2) = 1;
    m.Parameter(3) = 1000;
    // The slots differ from a profile run: here 4 holds the hole diameter and 6 the kerf, whereas
    // BurnOk puts the kerf into 4 and the lead line into 6. Code that reads them has to know the
    // operation, which slot 15 gives.
    m.Parameter(4) = field(HoleDiameter);
    m.Parameter(5) = field(HoleFeedrate);
    m.Parameter(6) = field(HoleKerf);
    m.Parameter(7) = EvaluateEntry(m.D, f.HomeX);
    m.Parameter(8) = EvaluateEntry(m.D, f.HomeY);
    for (int i : {9, 10, 11, 12}) m.Parameter(i) = 0;
    // The diameter is repeated in the slot that holds the edge allowance in a profile run.
    m.Parameter(14) = m.Parameter(4);

    // The lead-in arc of a hole needs room for the kerf on both sides.
    const double kerf = m.Parameter(6);
    const double a = (m.Parameter(4) - kerf) / 2;
    // The test amounts to a diameter of more than three kerfs. With diameter 20 and kerf 2, a is 9
    // and 4.5 > 1 passes; with diameter 6, a is 2 and 1 > 1 fails, so the hole is refused.
    // Negating the comparison also refuses a result that is not a number.
    if (!(a / 2 > kerf / 2)) {
        Inform(m, "Kerf is to big for this entry style", "Machining Error");
        return OkOutcome::Refused;
    }
    run.ExitRadiusTyped = 0;
    run.ProfileDialogRun = 0;
    run.ProgramComment = f.txtData[HoleComment];
    m.Parameter(15) = OperationHole;
    run.OperationFlagText = "2";
    run.IndexTicked = f.chkIndex;
    run.IndexText = f.txtData[HoleIndex];
    run.KerfText = f.txtData[HoleKerf];

    PrepareRun(s, true);
    const bool clockwise = f.optCorner == DirectionClockwise;
    // Clockwise goes with compensation on the right and code 2, anticlockwise with the left and
    // code 3; the two parameters have to change together.
    m.Parameter(16) = clockwise ? CompensationRight : CompensationLeft;
    m.Parameter(13) = clockwise ? 2 : 3;
    run.OutsideHoleRun = 0;
    // The two flags are opposites that bracket the driver call, so HoleRunActive is 1 only while
    // MakeCutPath works on a hole run.
    run.HoleRunActive = 1;
    MakeCutPath(m);
    run.HoleRunActive = 0;
    run.OutsideHoleRun = 1;
    if (run.ToolpathAccepted) {
        StoreHomePoint(m, f.HomeX, f.HomeY);
        for (int i = 0; i < HoleFieldCount; ++i) StoreWrite(m, "CutHole" + std::to_string(i), f.txtData[static_cast<size_t>(i)]);
    }
    return OkOutcome::Ran;
}

std::vector<ControlText> HoleLanguageTexts() {
    return {
        {"frmHole", false, "Cut Hole"},
        {"cmdChangeTool", true, Msg(ToldrawText::ChangeTool)},
        {"cmdStop", true, Msg(ToldrawText::Cancel)},
        {"cmdGO", true, Msg(ToldrawText::Ok)},
        {"cmdChangePath", true, Msg(ToldrawText::NewToolPath)},
        {"cmdSelect", true, Msg(ToldrawText::SelectPoint)},
        {"optCorner_0", true, Msg(ToldrawText::AntiClockwise)},
        {"optCorner_1", true, Msg(ToldrawText::Clockwise)},
        {"pnlComment", false, Msg(ToldrawText::ProgramComment)},
        {"pnlHome", false, Msg(ToldrawText::Toolchange)},
        {"pnlIndex", false, " "},
        {"chkIndex", false, Msg(ToldrawText::Index)},
        {"fraDirection", false, Msg(ToldrawText::Direction)},
        {"lblHomeX", false, Msg(ToldrawText::X)},
        {"lblHomeY", false, Msg(ToldrawText::Y)},
    };
}

// ---- Both ----

void CuttingStopClick(CuttingSession& s) {
    // Clearing the step and the command together also disarms a point pick that CuttingSelectClick
    // has set up.
    s.m.D.Command.PickStep = 0;
    s.m.D.Command.CommandCode = 0;
}

bool CuttingChangePathClick(CuttingSession& s) {
    ChooseToolpathFile(s);
    // An empty job name means that no toolpath was chosen, so the continue mark and the caption
    // stay untouched.
    if (s.m.State.JobName.empty()) return false;
    s.m.State.ContinueMark = s.m.State.ContinueToolpath;
    SetOperationCaption(s);
    return true;
}

void CuttingSelectClick(CuttingSession& s, MachiningFormKind form) {
    // The form kind is remembered because the pick ends after this handler has returned, when the
    // session must still know which dialog asked for it.
    s.MachiningForm = form;
    CommandState& cmd = s.m.D.Command;
    cmd.PromptText = Msg(ToldrawText::PickPoint);
    s.m.D.Host->ShowStatus(cmd.PromptText);
    cmd.CommandCode = PointPickCommand;
    cmd.PickStep = 1;
}

void StorePickedHomePoint(CuttingSession& s, double x, double y) {
    // The point is written straight away, without waiting for an accepted run, because
    // PutStoredHomePoint fetches it from the store when the dialog is activated again.
    StoreHomePoint(s.m, platform::NumberForm(x), platform::NumberForm(y));
}

}  // namespace draw
