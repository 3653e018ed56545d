/*
 * Routes a button press on a canvas to whatever is waiting for it. MouseDown screens the press
 * through a series of states whose order matters, and a press that passes them all goes to
 * Dispatch, which offers it to the command families until one takes it. The other functions are
 * helpers for the pick bodies: they pick, check, highlight and move PickStep on. They share
 * Drawing::Pick and CurrentElement, so a body must read or copy what it needs before the next pick
 * or load.
 */
#include "draw/window/commands/pick_dispatcher.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_bodies.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/pointer_tracking.h"

#include "platform/ui_host.h"

#include <algorithm>
#include <string>

namespace draw {

// On true CurrentElement holds the picked element. On false nothing was loaded by this function
// and no beep was given, so the caller decides whether a miss is heard.
bool PickElementOf(CommandSession& s, std::initializer_list<int16_t> types) {
    Drawing& d = s.D;
    PickElement(d);
    const int32_t index = d.Pick.PickedIndex;
    if (index <= 0 || !d.Elements.Holds(index)) return false;
    const int16_t type = d.Elements[index].Type();
    if (std::find(types.begin(), types.end(), type) == types.end()) return false;
    LoadElem(d, index);
    return true;
}

// Returns 0 for whatever is not an element of the table, so callers need only one test.
int32_t PickedIndex(const CommandSession& s) {
    const Drawing& d = s.D;
    const int32_t index = d.Pick.PickedIndex;
    if (index <= 0 || index > d.LastElementIndex || !d.Elements.Holds(index)) return 0;
    if (d.Pick.PickedElement != index) return 0;  // the origin, not an element
    return index;
}

// Leaves the element loaded in CurrentElement; TakeLine1 depends on that for the line's normal
// form.
void MarkFirstPick(CommandSession& s, int32_t index) {
    Drawing& d = s.D;
    d.FirstPick = index;
    LoadElem(d, index);
    d.Host->HighlightElement(d.CurrentElement);
}

void MarkSecondPick(CommandSession& s, int32_t index) {
    Drawing& d = s.D;
    d.SecondPick = index;
    LoadElem(d, index);
    d.Host->HighlightElement(d.CurrentElement);
}

// The step set here is the one Dispatch hands to the command's body at the next press.
void AskNext(CommandSession& s, int prompt, int16_t step) {
    s.D.Command.PromptText = Msg(prompt);
    s.ShowStatus();
    s.D.Command.PickStep = step;
}

// The point is picked at every step, but stored as the start only at step 1. On false the caller
// finds the fresh point in Drawing::Pick.
bool TakeFirstPoint(CommandSession& s, int16_t step) {
    PointPick(s);
    if (step != 1) return false;
    const PickRegisters& p = s.D.Pick;
    s.LineStart = {p.NearX, p.NearY, p.NearZ};
    AskNext(s, 733, 2);
    return true;
}

int32_t PickRealElement(CommandSession& s) {
    PointPick(s);
    const int32_t index = PickedIndex(s);
    // Slots up to CandidateSlotLast are scratch slots for candidates, so a hit there is refused
    // like a miss.
    if (index > CandidateSlotLast) return index;
    s.ErrorBeep();
    return 0;
}

// Shortens the table to slot 1 for code that runs up to LastElementIndex. It must be paired with
// UnparkAfterCandidates: parking twice in a row would save the 1 and lose the real count.
void ParkForCandidates(CommandSession& s) {
    s.SavedLastIndex = s.D.LastElementIndex;
    s.D.LastElementIndex = 1;
}

void UnparkAfterCandidates(CommandSession& s) {
    // Put back directly: with an empty drawing the saved index is the last scratch slot,
    // which RestoreElementCount would not restore.
    s.D.LastElementIndex = std::max(s.SavedLastIndex, CandidateSlotLast);
    s.SavedLastIndex = 0;
}

bool PointPick(CommandSession& s) {
    Drawing& d = s.D;
    PickPoint(d);
    const int32_t index = d.Pick.PickedIndex;
    if (index == -1) {
        PickElement(d);
        return true;
    }
    if (index > 0 && index <= d.LastElementIndex && d.Pick.PickedElement == index && d.Elements.Holds(index)) {
        const int16_t layer = d.Elements[index].Layer();
        // A layer number outside 0 to LayerCount - 1 has no entry to look up, and the point found
        // is then kept.
        if (layer >= 0 && layer < LayerCount && !d.Layers[layer].Visible) {
            PickElement(d);
            return true;
        }
    }
    return false;
}

namespace {

void NoBody(CommandSession& s, int16_t step) {
    const std::string select = step == 2 ? "n-select =" : "nSelect =";
    const std::string text =
        select + std::to_string(step) + "  nCommand =" + std::to_string(s.D.Command.CommandCode);
    if (s.D.Ui != nullptr) s.D.Ui->MessageBox(text, "", platform::MsgButtons::Ok, platform::MsgIcon::None);
}

void Dispatch(CommandSession& s) {
    const int16_t step = s.D.Command.PickStep;
    // Saved before the body runs, because the body may replace the prompt.
    if (step == 1) s.D.Command.FirstPrompt = s.D.Command.PromptText;
    // The first family to return true ends the search, so a family must return false for command
    // codes that are not its own.
    if (PointCommandPick(s, step) || LineCommandPick(s, step) || CircleCommandPick(s, step) ||
        ModifyCommandPick(s, step) || DimensionCommandPick(s, step) || AnalysisCommandPick(s, step))
        return;
    // A command of the table at a step it has no pick for (its dialog was not answered)
    // ends instead of showing the state box.
    if (const CommandEntry* e = FindCommand(s.D.Command.CommandCode)) {
        EndUnavailable(s, PlainCaption(e->Caption) + ": not available yet");
        return;
    }
    NoBody(s, step);
}

}  // namespace

void MouseDown(CommandSession& s, int16_t index, int16_t button, int16_t shift, int x, int y) {
    Drawing& d = s.D;
    bool passOn = false;
    // During a drag the right button cancels, yet the same press still goes on to the waiting
    // branch below, where it becomes the ButtonSignal. Returning here would keep it from the
    // waiting loop.
    if (s.DragActive != 0 || s.StopPending != 0) {
        if (button == RightButton) CancelCommand(s);
        passOn = true;
    }
    // A zoom window in progress is exempt from the menu, since the right button at its first
    // corner abandons the window.
    if (!passOn && button == RightButton && s.ZoomWindowState == ZoomWindowNone) {
        if (s.NoEscMenu != 0) {
            CancelCommand(s);
        } else {
            s.Host->ShowPopUpMenu();
        }
        return;
    }
    // Holds the canvas index plus one, with 0 for none: a first corner on canvas 2 stores 3, and
    // presses on other canvases are then ignored.
    if (s.PendingCanvas >= 1 && s.PendingCanvas != index + 1) return;
    if (s.ZoomWindowState == ZoomWindowNone && s.Chains.Cursor.ChainWaiting) {
        // The waiting loop picks where the press was, not where the last move left the mouse.
        if (button > 0 && s.DragActive == 0) TrackWorldPosition(s, index, x, y);
        s.Chains.ButtonSignal = button;
        if (s.DragActive != 0 && s.BusyFlag == 0 && s.RedrawRunning == 0) MouseMove(s, index, button, shift, x, y);
        return;
    }
    if (s.BusyFlag != 0 || s.RedrawRunning != 0) return;
    s.ViewIndex = index;
    s.PendingCanvas = 0;
    // A press without a move before it (synthetic calls excepted) still picks where it is.
    if (button > 0) TrackWorldPosition(s, index, x, y);

    if (s.ZoomWindowState == ZoomWindowFirstCorner) {
        // The old position is kept before LastPixel is overwritten, because DrawCrosshair is
        // called with it further down.
        const PixelPoint crosshair = s.LastPixel;
        s.LastPixel = {x, y};
        if (button != LeftButton && button != RightButton) return;
        s.WindowCorner1X = s.HitX;
        s.WindowCorner1Y = s.HitY;
        s.ZoomWindowState = s.WindowStartState;
        s.AnchorPixel = {x, y};
        s.Host->DrawCrosshair(index, crosshair);
        if (button == RightButton) {
            s.ZoomWindowState = ZoomWindowNone;
            s.GroupWindowArmed = 0;
            s.Host->RestoreCanvasPointer(d.Command.CommandCode == CommandAnalyse);
            s.Host->SetPromptPanel("");
            return;
        }
        d.Command.PromptText = Msg(ToldrawText::PickSecondPositionWindow);
        if (s.GroupWindowArmed != 0) AppendGroupWords(s);
        s.ShowStatus();
        s.PendingCanvas = static_cast<int16_t>(index + 1);
        return;
    }
    if (s.ZoomWindowState == ZoomWindowScreenCentre) {
        s.Host->ScreenCentre(index, {x, y});
        s.ZoomWindowState = ZoomWindowNone;
        s.Host->SetPromptPanel("");
        return;
    }
    // PickStep 0 means that no command is waiting for a pick.
    if (s.ZoomWindowState != ZoomWindowNone || s.DragActive != 0 || d.Command.PickStep == 0) return;
    Dispatch(s);
}

}  // namespace draw
