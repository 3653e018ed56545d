/*
 * Carries out the canvas picks of the commands that change what is already drawn: delete, trim,
 * break, chains and groups, styles, moves and reference points. ModifyCommandPick chooses the body
 * by CommandCode and passes the step to those that need several clicks. Most bodies check the pick
 * first and beep on a bad one without advancing, so the user can simply click again. Changes to a
 * record go through the shared CurrentElement buffer: load, alter, save, redraw. Offsets and
 * tapers stop at a value dialog, with the pick kept for its answer.
 */
#include "draw/geometry/adding.h"
#include "draw/geometry/deleting.h"
#include "draw/geometry/dimensions.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/geometry/transform.h"
#include "draw/geometry/trim.h"
#include "draw/window/commands/command_bodies.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/commands/value_text.h"
#include "draw/window/status_line.h"

#include <cmath>

namespace draw {

namespace {

double Radians(double degrees) { return degrees * Pi / 180; }

// The first pick may not be a point, and the second must be a different element. Both are saved,
// with their types, before TrimExtend works on them.
void Trim(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    PickElement(d);
    const int32_t index = d.Pick.PickedIndex;
    if (step == 1) {
        if (index <= 0 || d.CurrentElement.Type == TypePoint) {
            s.ErrorBeep();
            return;
        }
        d.FirstType = d.CurrentElement.Type;
        MarkFirstPick(s, index);
        SaveFirstPick(d);
        AskNext(s, 740, 2);
        return;
    }
    if (index <= 0 || index == d.FirstPick) {
        s.ErrorBeep();
        return;
    }
    MarkSecondPick(s, index);
    SaveSecondPick(d);
    d.SecondType = d.CurrentElement.Type;
    // The undo copy must be taken before TrimExtend alters the elements, otherwise Oops would have
    // the trimmed state to return to.
    d.Oops.OopsAdded = 0;
    SaveOops(d);
    // The trim redraws both elements itself; their highlights are gone with that.
    TrimExtend(d);
    d.FirstPick = d.SecondPick = 0;
    SetTrimPrompt(d);
    EndCommand(s, d.Command.PromptText);
}

void BreakAtPoint(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (step == 1) {
        PickElement(d);
        const int32_t index = d.Pick.PickedIndex;
        // Types below TypeLine, such as points, cannot be broken.
        if (index < 1 || d.CurrentElement.Type < TypeLine) {
            s.ErrorBeep();
            return;
        }
        d.FirstType = d.CurrentElement.Type;
        MarkFirstPick(s, index);
        AskNext(s, 695, 2);
        return;
    }
    // A click on the element itself breaks it where it was clicked, not at its near end.
    if (PointPick(s) && d.Pick.PickedIndex == d.FirstPick) {
        d.Pick.NearX = d.Pick.FootX;
        d.Pick.NearY = d.Pick.FootY;
    }
    BreakElement(d, d.FirstPick);
    EndCommand(s, 707);
}

// Needs a single pick: it works out the midpoint itself, puts it in the near registers as
// BreakAtPoint does, and calls BreakElement.
void BreakAtMiddle(CommandSession& s) {
    Drawing& d = s.D;
    PickElement(d);
    const int32_t index = d.Pick.PickedIndex;
    if (index < 1) {
        s.ErrorBeep();
        return;
    }
    MarkFirstPick(s, index);
    const ElementBuffer& e = d.CurrentElement;
    const auto& v = e.V;
    PickRegisters& p = d.Pick;
    if (e.Type == TypeLine) {
        p.NearX = (v[1] + v[4]) / 2, p.NearY = (v[2] + v[5]) / 2, p.NearZ = (v[3] + v[6]) / 2;
    } else if (e.Type == TypeThickLine) {
        p.NearX = (v[1] + v[4]) / 2, p.NearY = (v[2] + v[5]) / 2, p.NearZ = v[3];
    } else {
        // For an arc, V[5] and V[6] are the start and end angles in degrees. Centre (0,0), radius
        // 10 and angles 0 to 90 give 45 degrees and the point (7.07, 7.07).
        const double a = Radians(v[5] + (v[6] - v[5]) / 2);
        // The stored radius can be negative; its size is used, as the sign would put the point on
        // the opposite side of the centre.
        p.NearX = v[1] + std::fabs(v[4]) * std::cos(a);
        p.NearY = v[2] + std::fabs(v[4]) * std::sin(a);
        p.NearZ = v[3];
    }
    BreakElement(d, d.FirstPick);
    EndCommand(s, 706);
}

// The pick is made here, so the deletes get DeleteByLayerOrColour rather than the DeleteByPick
// used by the commands for a single kind. Hatch lines and texts are deleted the way dimensions
// are.
void DeleteElementByPick(CommandSession& s) {
    Drawing& d = s.D;
    const int32_t index = PickRealElement(s);
    if (index == 0) return;
    switch (d.Elements[index].Type()) {
    case TypePoint: DeletePoint(d, DeleteByLayerOrColour); break;
    case TypeLine:
    case TypeThickLine: DeleteLine(d, DeleteByLayerOrColour); break;
    case TypeArc: DeleteArc(d, DeleteByLayerOrColour); break;
    case TypeLinearDimension:
    case TypeAngularDimension:
    case TypeHatchLine:
    case TypeText: DeleteDimension(d); break;
    default: s.ErrorBeep(); return;
    }
    // Back to the first step with the command still armed, so the next click deletes another
    // element.
    d.Command.PickStep = 1;
}

void ChainPick(CommandSession& s) {
    Drawing& d = s.D;
    const int32_t index = PickRealElement(s);
    if (index == 0) return;
    int16_t group = d.Elements[index].Group;
    // A positive group number on a hatch line does not name a chain, so it is treated as no group,
    // as in ReleaseAllChains.
    if (d.Elements[index].Type() == TypeHatchLine && group > 0) group = 0;
    if (group == 0) {
        s.ErrorBeep();
        return;
    }
    const int32_t code = d.Command.CommandCode;
    if (code == CmdOffsetChain || code == CmdFilletChain) {
        // The distance and the repetitions come first; the dialog's OK runs the offset.
        s.PickedChain = group;
        RequestValue(s, {ValueRequest::Dialog::Double,
                         OffsetChainValues,
                         code == CmdOffsetChain ? Msg(ToldrawText::OffsetChain)
                                                : PlainCaption(Msg(ToldrawText::FilletChainItem)),
                         {" Distance", " Repetitions"},
                         ProposedValue(s.LastOffset)});
        return;
    }
    // The other chain commands need no values and run at once on the picked group.
    s.Host->ChainCommand(code, group);
}

// Switches an element in or out of the current group, whose members carry its number negated. With
// CurrentGroup 3, an element of group 0 becomes -3 and one of -3 goes back to 0; one that belongs
// to any other group or chain is refused, so it cannot be taken from there by accident.
void ModifyGroup(CommandSession& s) {
    Drawing& d = s.D;
    PointPick(s);
    const int32_t index = PickedIndex(s);
    const int16_t group = static_cast<int16_t>(-s.CurrentGroup);
    if (index <= CandidateSlotLast || s.CurrentGroup <= 0) {
        s.ErrorBeep();
        return;
    }
    LoadElem(d, index);
    ElementBuffer& e = d.CurrentElement;
    if (e.Group == 0) {
        e.Group = group;
        SaveElem(d, index);
        // Members show in the group colour; an element taken out is redrawn in the normal way.
        d.Host->DrawElementInColour(e, GroupColour);
    } else if (e.Group == group) {
        e.Group = 0;
        SaveElem(d, index);
        d.Host->DrawCurrentElement(e);
    } else {
        s.ErrorBeep();
    }
}

void ToggleLineStyle(CommandSession& s) {
    Drawing& d = s.D;
    const int32_t index = PickRealElement(s);
    if (index == 0) return;
    LoadElem(d, index);
    ElementBuffer& e = d.CurrentElement;
    if (e.Type == TypeText || e.Type == TypePoint) {
        s.ErrorBeep();
        return;
    }
    // Erased before Extra changes, so that the erase matches what is on the canvas.
    d.Host->EraseCurrentElement(e);
    const bool styled = ExtraNumber(e.Extra) <= LineStyleMarker;
    // Switching on overwrites Extra, so an earlier value is not kept: on and off again leaves 0.
    // NumericAttribute is derived from Extra and has to follow it.
    e.Extra = styled ? 0.0 : LineStyleMarker;
    e.NumericAttribute = ExtraNumber(e.Extra);
    SaveElem(d, index);
    d.DrawingModified = -1;
    d.Host->DrawCurrentElement(e);
}

void Restyle(CommandSession& s) {
    Drawing& d = s.D;
    const int32_t index = PickRealElement(s);
    if (index == 0) return;
    // A taper needs a value, so the element waits in SecondPick while the dialog asks. A layer
    // change never takes this way, whatever the current colour.
    if (d.CurrentColour == ColourTaper && d.Command.CommandCode == CmdChangeColour) {
        d.SecondPick = index;
        s.InputState = 9;
        RequestValue(s, {ValueRequest::Dialog::Single, 9, Msg(ToldrawText::Taper), {"Taper Value"}, {}});
        return;
    }
    // The element's group is handed over in TargetGroup, so it must be set before the call.
    d.TargetGroup = d.Elements[index].Group;
    HatchToLines(d);
}

// The centre of rotation and the datum change nothing that is drawn: the point is marked and
// named on the prompt line so that the user sees the pick was taken. A miss keeps the old one.
void TakeReferencePoint(CommandSession& s, const std::string& caption, double& x, double& y) {
    Drawing& d = s.D;
    PointPick(s);
    if (d.Pick.PickedIndex == -1) {
        s.ErrorBeep();
        return;
    }
    // x and y refer to the stored reference point itself, so they are written only after the miss
    // has been ruled out.
    x = d.Pick.NearX;
    y = d.Pick.NearY;
    d.Host->MarkPoint(x, y, d.Pick.NearZ, ColourStop);
    d.Command.PromptText = PlainCaption(caption) + ": " + s.AxisLabelX + FormatReadout(x, s.AxisLabelX) + "  " +
                           s.AxisLabelY + FormatReadout(y, s.AxisLabelX);
    s.ShowStatus();
}

// Shifts by the second point minus the first: from (2,3) to (10,5) gives 8 and 2.
void MoveByPoint(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    if (TakeFirstPoint(s, step)) return;
    TransformParameters& t = d.Transform;
    // Starting from defaults keeps settings of an earlier transform out of this move.
    t = TransformParameters{};
    t.ShiftX = d.Pick.NearX - s.LineStart.X;
    t.ShiftY = d.Pick.NearY - s.LineStart.Y;
    TransformElements(d, 0);
    EndCommand(s,
               Msg(d.CopyMode != 0 ? ToldrawText::CopyTag : ToldrawText::MoveTag) + Msg(ToldrawText::PickFirstPoint));
}

}  // namespace

// True means the command belongs here, even if the pick was refused; an unknown code returns
// false.
bool ModifyCommandPick(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    switch (d.Command.CommandCode) {
    case CmdPointDelete: DeletePoint(d, DeleteByPick); return true;
    case CmdLineDelete: DeleteLine(d, DeleteByPick); return true;
    case CmdArcDelete: DeleteArc(d, DeleteByPick); return true;
    case CmdTrim: Trim(s, step); return true;
    case CmdBreakAtPoint: BreakAtPoint(s, step); return true;
    case CmdBreakAtMiddle: BreakAtMiddle(s); return true;
    case CmdRotationCentre:
        TakeReferencePoint(s, Msg(ToldrawText::CentreOfRotation), d.RotationCentreX, d.RotationCentreY);
        return true;
    case CmdSetDatum: TakeReferencePoint(s, Msg(ToldrawText::SetAsDatum), s.DatumX, s.DatumY); return true;
    case CmdUndoChain:
    case CmdDeleteChain:
    case CmdOffsetChain:
    case CmdReverseChain:
    case CmdFilletChain: ChainPick(s); return true;
    case CmdChain:
        // An index of 0 means no usable element, and the click then does nothing more here.
        if (const int32_t index = PickRealElement(s)) s.Host->ChainPickAt(index);
        return true;
    case CmdDeleteByPick: DeleteElementByPick(s); return true;
    case CmdChangeColour:
    case CmdChangeLayer: Restyle(s); return true;
    case CmdStartElement:
        if (const int32_t index = PickRealElement(s)) s.Host->SetStartElement(index);
        return true;
    case CmdLineStyle: ToggleLineStyle(s); return true;
    case CmdModifyGroup: ModifyGroup(s); return true;
    case CmdMoveByPoint: MoveByPoint(s, step); return true;
    case CmdAnnotate:
        // Only the second step is handled here, once the text has been typed.
        if (step != 2) return false;
        // The text typed in the annotation prompt goes where the user clicks; the command
        // then ends, as it began, without a prompt.
        PointPick(s);
        AddText(d, d.Pick.NearX, d.Pick.NearY, s.AnnotationText);
        d.Command.PromptText.clear();
        s.ShowStatus();
        d.Command.PickStep = 0;
        d.Command.CommandCode = 0;
        return true;
    default: return false;
    }
}

}  // namespace draw
