/*
 * Turns a menu name or command code into an armed command, and brings the session back out of that
 * state. A menu click is looked up in the table and goes on to the group window, the chain start
 * or ArmCommand, where special cases come before the plain arming step. What is armed lives in
 * D.Command as CommandCode, PickStep and PromptText, beside mode flags kept on the session. A
 * finished construction, a cancel and a missing value dialog each undo a different share of that
 * state, so a new mode flag has to be considered in each of them.
 */
#include "draw/window/commands/command_table.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/geometry/trim.h"
#include "draw/window/commands/command_codes.h"
#include "platform/voice.h"

namespace draw {

namespace {

// Lookups take the first matching row, so row order matters where a code is repeated. Prompt 0
// means that arming finds its text elsewhere or opens a dialog. Group window and chain commands
// are armed with prompts chosen in GroupType and StartChainCommand, not with the number in their
// row.
const std::vector<CommandEntry> Table = {
    {CmdSketch, "mnuPSketch", "&Sketch", 910},
    {CmdEndPoint, "mnuPEndPoint", "E&nd Point", 710},
    {CmdMidPoint, "mnuPMidPoint", "&Mid Point", 723},
    {CmdCentre, "mnuPCentre", "&Centre", 694},
    {CmdPointLineLine, "mnuPLineLine", "&Line Line", 713},
    {CmdPointLineArc, "mnuPLineArc", "Line &Arc", 722},
    {CmdPointArcArc, "mnuPArcArc", "A&rc Arc", 711},
    {CmdOnPCD, "mnuPOnPCD", "On PC&D", 696},
    {CmdOnLine, "mnuPOnLine", "On L&ine", 722},
    {CmdPolarPoint, "mnuPPolarPoint", "Polar Poin&t", 728},
    {CmdPointDelete, "mnuPDelete", "P-D&elete", 728},
    {CmdOnCentres, "mnuPOnCentres", "&On Centres", 694},
    {CmdPointPoint, "mnuLPointPoint", "&Point Point", 714},
    {CmdPointAngle, "mnuLPointAngle", "Point &Angle", 728},
    {CmdLinePointArc, "mnuLPointArc", "P&oint Arc", 728},
    {CmdArcAngle, "mnuLArcAngle", "Arc A&ngle", 694},
    {CmdRectangle, "mnuLRectPoints", "by &Points", 714},
    {CmdHorizontal, "mnuLHorizontal", "&Horizontal", 714},
    {CmdVertical, "mnuLVertical", "&Vertical", 714},
    {CmdLineOffset, "mnuLOffset", "O&ffset", 721},
    {CmdChamfer, "mnuLChamfer", "&Chamfer", 713},
    {CmdLineDelete, "mnuLDelete", "L-&Delete", 720},
    {CmdLineArcArc, "mnuLArcArc", "A&rc Arc", 711},
    {CmdPerpendicular, "mnuLPerpendicular", "Perpend&icular", 722},
    {CmdOnCorner, "mnuCCorner", "O&n Corner", 702},
    {CmdCentrePoint, "mnuCCentrePoint", "&Centre Point", 696},
    {CmdTwoPoints, "mnuCTwoPoints", "T&wo Points", 714},
    {CmdThreePoints, "mnuCThreePoints", "T&hree Points", 714},
    {CmdCirclePointArc, "mnuCPointArc", "&Point Arc", 728},
    {CmdCircleArcArc, "mnuCArcArc", "&Arc Arc", 711},
    {CmdCircleLineLine, "mnuCLineLine", "&Line Line", 713},
    {CmdCircleLineArc, "mnuCLineArc", "L&ine Arc", 722},
    {CmdCircleLinePoint, "mnuCLinePoint", "Line P&oint", 722},
    {CmdArcOffset, "mnuCOffset", "O&ffset", 693},
    {CmdArcDelete, "mnuCDelete", "C-&Delete", 692},
    {CmdTrim, "mnuMTrimOrExtend", "&Trim or Extend", 0},
    {CmdBreakAtPoint, "mnuMBreakAtPoint", "&Break @ Point", 707},
    {CmdBreakAtMiddle, "mnuMBreakAtMiddle", "Break @ &Middle", 706},
    {CmdRotationCentre, "mnuMRotationCentre", "&Centre of Rotation", 729},
    {CmdUndoChain, "mnuMUndoChain", "&Undo Chain/Group", 701},
    {CmdDeleteChain, "mnuMDeleteChain", "&Delete Chain/Group", 700},
    {CmdOffsetChain, "mnuMOffsetChain", "&Offset Chain", 698},
    {CmdReverseChain, "mnuMReverseChain", "&Reverse Chain", 699},
    {CmdFilletChain, "mnuMFilletChain", "&Fillet Chain", 697},
    {CmdSetDatum, "mnuMSetDatum", "Set as &Datum", 728},
    {CmdGridValue, "mnuWGridValue", "&Grid Spacing...", 0},
    {CmdChangeColour, "mnuWChangeColour", "Change &Colour", 872},
    {CmdGroupAll, "mnuMChainAllElements", "All Elements", 715},
    {CmdGroupPoints, "mnuMChainPointsOnly", "Points Only", 715},
    {CmdModifyGroup, "mnuMModifyWindowChain", "Modify Grou&p", 871},
    {CmdChangeLayer, "mnuWChangeLayer", "Change &Layer", 872},
    {CmdGroupLines, "mnuMChainLinesOnly", "Lines Only", 715},
    {CmdGroupArcs, "mnuMChainArcsOnly", "Arcs Only", 715},
    {CmdGroupColour, "mnuMChainByColour", "Colour", 715},
    {CmdGroupColour, "mnuMChainNotColour", "Not Colour", 715},
    {CmdGroupLinesArcs, "mnuMChainLinesArcs", "Lines && Arcs", 715},
    {CmdDimPoints, "mnuDPoints", "&Points", 712},
    {CmdDimElement, "mnuDElement", "&Element", 709},
    {CmdDimAngle, "mnuDAngle", "&Angle", 713},
    {CmdHatch, "mnuDHatch", "&Hatch", 0},
    {CmdAnalyse, "mnuDAnalyse", "Anal&yse", 705},
    {CmdDistance, "mnuDDistance", "&Distance", 716},
    {CmdAnnotate, "mnuDAnnotate", "A&nnotate...", 0},
    {CmdHatchToLines, "mnuDHatchToLines", "Hatch to &Lines", 872},
    {CmdChain, "mnuFChain", "&Chain", 737},
    {CmdStartElement, "mnuMStop", "&Set as start element", 872},
    {CmdLineStyle, "mnuWLineStyle", "Toggle Line&Style", 874},
    {CmdDeleteByPick, "", "Delete", 873},
    {CmdMoveByPoint, "mnuMMove", "By &Point", 714},
};

// These are the codes GroupType is written for, so a new one also needs its case there and in
// AppendGroupWords. CmdModifyGroup is left out because it takes the ordinary arming path.
bool IsGroupWindowCode(int32_t code) {
    return code == CmdGroupAll || code == CmdGroupPoints || code == CmdGroupLines || code == CmdGroupArcs ||
           code == CmdGroupColour || code == CmdGroupLinesArcs;
}

// Each code listed here must have a row in Table: ArmCommand uses the result of FindCommand for
// them without testing for nullptr.
bool IsChainPickCode(int32_t code) {
    return code == CmdUndoChain || code == CmdDeleteChain || code == CmdOffsetChain || code == CmdReverseChain ||
           code == CmdFilletChain;
}

// PickStep 1 makes the next pick the first step of the command. Mode flags that change what the
// code means are set by the callers before this runs.
void Arm(CommandSession& s, int32_t code, const std::string& prompt) {
    s.D.Command.PromptText = prompt;
    s.ShowStatus();
    s.D.Command.PickStep = 1;
    s.D.Command.CommandCode = code;
}

}  // namespace

const std::vector<CommandEntry>& CommandTable() { return Table; }

// For CmdGroupColour this gives the Colour row, which stands before Not Colour. The pointer stays
// valid for as long as Table exists, since the vector is const.
const CommandEntry* FindCommand(int32_t code) {
    for (const CommandEntry& e : Table) {
        if (e.Code == code) return &e;
    }
    return nullptr;
}

const CommandEntry* FindCommandByMenu(const std::string& menu) {
    // The row of CmdDeleteByPick has an empty menu name. Without this test an empty name would
    // match it and arm a deletion.
    if (menu.empty()) return nullptr;
    for (const CommandEntry& e : Table) {
        if (menu == e.Menu) return &e;
    }
    return nullptr;
}

bool RunCommandMenu(CommandSession& s, const std::string& menu) {
    const CommandEntry* e = FindCommandByMenu(menu);
    if (e == nullptr) return false;
    // Colour and Not Colour share one code, so the menu name is all that tells them apart. Going
    // through ArmCommand would lose the difference, because it calls GroupType with notColour at
    // its default of 0.
    if (e->Code == CmdGroupColour) {
        GroupType(s, e->Code, menu == "mnuMChainNotColour" ? -1 : 0);
    } else if (e->Code == CmdChain) {
        StartChainCommand(s);
    } else {
        ArmCommand(s, e->Code);
    }
    return true;
}

// Most special cases set their own state and return. The dimension, line-line and Modify Group
// cases do their preparation and then go on to the general arming near the end.
void ArmCommand(CommandSession& s, int32_t code) {
    Drawing& d = s.D;
    if (IsGroupWindowCode(code)) {
        GroupType(s, code);
        return;
    }
    if (code == CmdChain) {
        StartChainCommand(s);
        return;
    }
    if (code == CmdDimPoints || code == CmdDimElement || code == CmdDimAngle) {
        s.DimensionAccepted = 0;
        // Dimensions are refused as soon as either view angle is not 0. The return comes before
        // Arm, so CommandCode, PickStep and the prompt stay as they were.
        if (d.ViewAngle1 != 0 || d.ViewAngle2 != 0) {
            if (d.VoiceOn && d.Speech != nullptr) {
                d.Speech->Speak(Msg(ToldrawText::PleaseSelectXYViewFirst));
                d.Speech->Speak(Msg(ToldrawText::DimensioningNotAllowed));
            }
            ShowBox(d, Msg(ToldrawText::PleaseSelectXYViewFirst), Msg(ToldrawText::DimensioningNotAllowed),
                    platform::MsgIcon::Information);
            return;
        }
    }
    if (code == CmdPointLineLine) s.DimensionAccepted = 0;
    if (IsChainPickCode(code)) {
        if (code == CmdDeleteChain) s.AnalysePointerActive = 0;
        d.Command.PromptText.clear();
        d.Command.CommandCode = code;
        // PromptChainPick: an open chain ends; the pick prompt only when chains exist.
        s.Host->EndChain();
        // The prompt was cleared above, so with no chains it stays empty and no pick step is set
        // here.
        if (s.Host->ChainsExist()) {
            d.Command.PromptText = Msg(FindCommand(code)->Prompt);
            d.Command.PickStep = 1;
        }
        s.ShowStatus();
        return;
    }
    if (code == CmdModifyGroup) {
        s.Host->EndChain();
        // With no group to modify, a new one is opened first. A result of 0 or less leaves
        // CurrentGroup unchanged, and the command is armed either way.
        if (s.Host->GroupCount() == 0) {
            const int16_t n = s.Host->NewChain();
            if (n > 0) s.CurrentGroup = n;
        }
    }
    // The row for Trim has prompt 0, so the general path would blank the text that SetTrimPrompt
    // supplies.
    if (code == CmdTrim) {
        SetTrimPrompt(d);
        s.ShowStatus();
        d.Command.PickStep = 1;
        d.Command.CommandCode = code;
        return;
    }
    if (code == CmdMoveByPoint) {
        // The copy or move tag must come first: ToggleCopyMove later replaces everything up to the
        // first blank of this prompt.
        Arm(s, code,
            Msg(d.CopyMode != 0 ? ToldrawText::CopyTag : ToldrawText::MoveTag) + Msg(ToldrawText::PickFirstPoint));
        return;
    }
    if (code == CmdCircleLineArc && s.GrooveMode != 0) {
        Arm(s, code, Msg(ToldrawText::SelectLineDefineBottomGroove));
        return;
    }
    if (code == CmdGridValue) {
        // While BusyFlag is -1 the request is dropped before CommandCode changes, so the running
        // work keeps its command.
        if (s.BusyFlag == -1) return;
        d.Command.CommandCode = code;
        RequestValue(s, {ValueRequest::Dialog::Single, 1, "Grid Spacing", {}, {}});
        return;
    }
    const bool analysis = code == CmdAnalyse || code == CmdDistance;
    if (analysis) s.Host->CloseAnalyse();
    const CommandEntry* e = FindCommand(code);
    // A code without a row is armed as well, with an empty prompt.
    Arm(s, code, e != nullptr && e->Prompt > 0 ? Msg(e->Prompt) : std::string());
    if (analysis) s.Host->SetAnalyseCaption(Msg(code == CmdAnalyse ? ToldrawText::Analyse : ToldrawText::Distance));
    if (code == CmdHatch || code == CmdAnnotate) {
        // No pick: the first step runs at once and opens its dialog.
        s.DoubleInputState = code == CmdHatch ? 7 : 12;
        // Arm has just set PickStep to 1, and RequestValue puts it back to 0 while the dialog is
        // asked for. The state number is stored before the call because the request carries it; if
        // no dialog opens, EndUnavailable clears it again.
        RequestValue(s, {ValueRequest::Dialog::Double, s.DoubleInputState, PlainCaption(e->Caption), {}, {}});
    }
}

// Borrows the code of the Polar Point command; PointSelectMode -1 marks the pick as one made for a
// dialog. CancelCommand resets that mode, so a later Polar Point is not taken for a dialog's pick.
void ArmPointSelect(CommandSession& s, const std::string& returnForm) {
    s.ReturnForm = returnForm;
    s.PointSelectMode = -1;
    Arm(s, CmdPolarPoint, Msg(ToldrawText::PickPoint));
}

// Borrows the code of the Centre command in the same way, with TextOnArcPick as the mark that
// CancelCommand takes away.
void ArmTextOnArc(CommandSession& s) {
    s.TextOnArcPick = -1;
    Arm(s, CmdCentre, Msg(ToldrawText::PickArc));
}

// A chain already in progress is continued instead of started again, and no new code or pick step
// is set here for it. ChainSign goes back to 1 in both cases.
void StartChainCommand(CommandSession& s) {
    if (s.BusyFlag == -1) return;
    s.Chains.Cursor.ChainSign = 1;
    if (s.Host->ChainInProgress()) {
        s.Host->ContinueChain();
        s.ShowStatus();
    } else {
        // A point run of Group to Chain may have left the mode on: the new chain then would
        // append to a file that is no longer open and never write its own.
        s.Chains.Cursor.PointChainMode = false;
        Arm(s, CmdChain, Msg(ToldrawText::PickStartOfChain));
    }
    s.Host->FocusDrawWindow();
}

// Reads CommandCode, so the code must be set before the call. CmdGroupAll has no case and gets
// just the general group word.
void AppendGroupWords(CommandSession& s) {
    std::string& prompt = s.D.Command.PromptText;
    prompt += Msg(ToldrawText::GroupSpaced);
    switch (s.D.Command.CommandCode) {
    case CmdGroupPoints: prompt += Msg(ToldrawText::OfPoints); break;
    case CmdGroupLines: prompt += Msg(ToldrawText::OfLines); break;
    case CmdGroupArcs: prompt += Msg(ToldrawText::OfArcs); break;
    case CmdGroupColour: prompt += Msg(ToldrawText::OfColour); break;
    case CmdGroupLinesArcs: prompt += Msg(ToldrawText::OfLinesAndArcs); break;
    default: break;
    }
}

void GroupType(CommandSession& s, int32_t code, int16_t notColour) {
    Drawing& d = s.D;
    d.Command.CommandCode = code;
    d.Command.PromptText = Msg(ToldrawText::PickFirstPositionWindow);
    s.Host->EndChain();
    s.GroupWindowArmed = 1;
    // Starting from a fresh filter drops the choice of the previous group command. Otherwise Lines
    // Only followed by Arcs Only could leave both flags at -1.
    s.Filter = GroupFilter{};
    switch (code) {
    case CmdGroupPoints: s.Filter.PointsOnly = -1; break;
    case CmdGroupLines: s.Filter.LinesOnly = -1; break;
    case CmdGroupArcs: s.Filter.ArcsOnly = -1; break;
    case CmdGroupColour:
        s.Filter.ColourTest = true;
        // The colour is taken when the window is armed, so changing the current colour afterwards
        // does not alter what this group matches.
        s.Filter.ColourToMatch = d.CurrentColour;
        s.Filter.NotColour = notColour;
        break;
    case CmdGroupLinesArcs: s.Filter.LinesAndArcs = -1; break;
    default: break;
    }
    AppendGroupWords(s);
    // Screen > Zoom > Window: the crosshair waits for the first corner. It is drawn now, so
    // that the first move, which takes it away where it stood, leaves nothing behind.
    // Ctrl+G arms the window and then runs its menu item, which arms it again: the crosshair
    // already up is taken away first, or the inverting pen would leave one behind there.
    if (s.ZoomWindowState == ZoomWindowFirstCorner) s.Host->DrawCrosshair(s.ViewIndex, s.LastPixel);
    // The state records that a crosshair is on screen at LastPixel; CancelCommand relies on it to
    // know what to draw away.
    s.ZoomWindowState = ZoomWindowFirstCorner;
    s.Host->DrawCrosshair(s.ViewIndex, s.LastPixel);
    s.ShowStatus();
    d.Command.PickStep = 1;
}

void CancelCommand(CommandSession& s) {
    Drawing& d = s.D;
    s.Host->RestoreCanvasPointer(false);
    s.PendingCanvas = 0;
    s.YesNoAnswer = 0;
    s.FeedPacing = 0;
    s.BusyFlag = 0;
    ChainCursor& chain = s.Chains.Cursor;
    // A choice between chain candidates may still be waiting, so it is told of the cancel before
    // the chain is ended.
    if (chain.ChainCandidateCount > 0) chain.ChainChoiceCancel = true;
    s.Host->EndChain();
    chain.PointChainMode = false;
    s.TextAsGroup = 0;
    s.GrooveMode = 0;
    s.PointSelectMode = 0;
    s.TextOnArcPick = 0;
    // An open zoom or group window goes too: the next click must not take a corner.
    if (s.ZoomWindowState == ZoomWindowFirstCorner) {
        s.Host->DrawCrosshair(s.ViewIndex, s.LastPixel);
    } else if (s.ZoomWindowState == ZoomWindowMoved) {
        s.Host->DrawRubberWindow(s.ViewIndex, s.AnchorPixel, s.LastPixel);
    }
    // The old state was needed above to choose which figure to take away, so it is reset after
    // that. ZoomWindowScreenCentre is left alone, together with GroupWindowArmed and the kept
    // prompt.
    if (s.ZoomWindowState != ZoomWindowNone && s.ZoomWindowState != ZoomWindowScreenCentre) {
        s.ZoomWindowState = ZoomWindowNone;
        s.GroupWindowArmed = 0;
        s.KeptWindowPrompt.clear();
    }
    d.Command.PickStep = 0;
    d.Command.CommandCode = 0;
    d.Command.PromptText.clear();
    s.ShowStatus();
    // Drawing the line a second time at the same ends takes it off the screen. The flag prevents a
    // line that is not there from being drawn in.
    if (s.PreviewLineShown) {
        s.Host->DrawPreviewLine(s.LineStart, s.LineEnd);
        s.PreviewLineShown = false;
    }
    // Highlighting a candidate again removes its highlight, so this has to run before
    // CandidateMode is cleared. Slots with a negative type are empty and skipped. LoadElem
    // overwrites CurrentElement on the way.
    if (d.CandidateMode > 0) {
        for (int32_t i = 1; i <= CandidateSlotLast; ++i) {
            LoadElem(d, i);
            if (d.CurrentElement.Type >= 0) d.Host->HighlightElement(d.CurrentElement);
        }
        d.CandidateMode = 0;
    }
    d.CandidateCount = 0;
    UnmarkPicks(d);
    s.Chains.ButtonSignal = 2;
    RestoreElementCount(d);
    s.Host->SetProgress(false, 0, 0);
    d.Command.AbortFlag = -1;
    s.Host->FocusDrawWindow();
    s.Host->RestoreCanvasPointer(false);
    // Waiting events run last, when the command is already disarmed and AbortFlag is raised.
    s.Host->LetEventsRun();
}

// CommandCode is kept, so with StayOpen 1 the next pick starts the same command at step 1. With
// StayOpen 0 the code remains but no step is armed.
void EndCommand(CommandSession& s, const std::string& firstPrompt) {
    s.D.Command.PromptText = s.StayOpen != 0 ? firstPrompt : std::string();
    s.ShowStatus();
    s.D.Command.PickStep = s.StayOpen;
}

void EndCommand(CommandSession& s, int firstPrompt) { EndCommand(s, Msg(firstPrompt)); }

std::string PlainCaption(const std::string& caption) {
    std::string name;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The character after an ampersand is copied unseen, so "Lines && Arcs" gives "Lines &
        // Arcs". A single ampersand at the very end has nothing to mark and is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        name += caption[i];
    }
    return name;
}

std::string ValueUnavailableText(const std::string& caption) {
    return PlainCaption(caption) + ": typed values are not available yet; nothing was built";
}

// The pick step is cleared before the dialog opens, so that no step is armed meanwhile. When the
// dialog opens, CommandCode still names the command that asked; when it does not, EndUnavailable
// clears the code too.
bool RequestValue(CommandSession& s, const ValueRequest& request) {
    Drawing& d = s.D;
    d.Command.PromptText.clear();
    s.ShowStatus();
    d.Command.PickStep = 0;
    if (s.Host->OpenValueDialog(request)) return true;
    EndUnavailable(s, ValueUnavailableText(request.Caption));
    return false;
}

// Milder than CancelCommand: the busy flag, an open chain, a zoom window and AbortFlag are not
// touched. The text is set last, so the reason stays on the prompt line.
void EndUnavailable(CommandSession& s, const std::string& text) {
    Drawing& d = s.D;
    if (s.PreviewLineShown) {
        s.Host->DrawPreviewLine(s.LineStart, s.LineEnd);
        s.PreviewLineShown = false;
    }
    if (d.CandidateMode > 0) ClearCandidates(d);
    d.CandidateMode = 0;
    d.CandidateCount = 0;
    UnmarkPicks(d);
    RestoreElementCount(d);
    s.InputState = 0;
    s.DoubleInputState = 0;
    d.Command.CommandCode = 0;
    d.Command.PickStep = 0;
    d.Command.PromptText = text;
    s.ShowStatus();
}

}  // namespace draw
