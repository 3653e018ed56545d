/*
 * Turns a button's tag into work on the command session and its drawing. Toggles flip a mode flag
 * and keep the button's image in step with it; command buttons either act here or hand back a menu
 * name for the caller to run. Oops takes back what the drawing's OopsState describes, and clears
 * each entry as it is used so that it is not applied twice. Element changes go through the
 * drawing's CurrentElement buffer in the order load, change, save, so its earlier content is lost.
 */
#include "draw/window/commands/tool_bars.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/deleting.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/geometry/trim.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/drag_preview.h"

#include <array>
#include <cstdlib>

namespace draw {

namespace {

// Indexed by tag. Tags start at 1, so entry 0 is an empty filler, here and in the two tables
// below.
constexpr std::array<const char*, 7> ToggleTips = {
    "",
    "Arc less than or greater than 180 degrees",
    "Pick snaps to endpoint or midpoint of element",
    "Trim single/double",
    "Automatic trimming on/off",
    "Copy/Move",
    "Branch on/off",
};

constexpr std::array<const char*, 9> SelectTips = {
    "", "Trim && Extend", "Oops!", "Zoom Window", "Zoom Last", "Delete", "Undelete", "Zoom Fit", "Zoom Half",
};

// A name stands only at the zoom tags 3, 4, 7 and 8.
constexpr std::array<const char*, 9> SelectMenus = {
    "", "", "", "mnuWZoomWindow", "mnuWZoomLast", "", "", "mnuWZoomFit", "mnuWZoomHalf",
};

// These flags are -1 for on; a value other than 0 counts as on and goes to 0.
void Invert(int16_t& flag) { flag = flag == 0 ? -1 : 0; }

// Points at the flag itself, in the session or its drawing, so the caller can change it in place.
// Null means the tag has no such flag.
int16_t* ToggleState(CommandSession& s, int tag) {
    switch (tag) {
    case 1: return &s.D.ArcToggle;
    case 2: return &s.D.MidSnap;
    case 3: return &s.D.DoubleTrim;
    case 4: return &s.AutoTrim;
    case 5: return &s.D.CopyMode;
    default: return nullptr;
    }
}

}  // namespace

bool ToggleButtonClick(CommandSession& s, int tag) {
    // A tag outside 1 to 6 falls on entry 0, which keeps the index in range. This is a reference,
    // so the returns below read what is stored at that moment, for tag 5 after ToggleCopyMove has
    // run.
    bool& second = s.ToggleShowsSecondImage[static_cast<size_t>(tag >= 1 && tag <= 6 ? tag : 0)];
    if (tag == 6) {
        // The walk and Group to Chain read the branch mode where the chain state keeps it.
        bool& branch = s.Chains.Cursor.BranchMode;
        branch = !branch;
        second = branch;
        return second;
    }
    if (tag == 5) {
        // Copy or move: the prompt of a running move says which.
        ToggleCopyMove(s);
        return second;
    }
    int16_t* state = ToggleState(s, tag);
    if (state == nullptr) return false;
    Invert(*state);
    second = *state != 0;
    if (tag == 3) {
        Drawing& d = s.D;
        // The trim prompt depends on single or double, so a running trim needs it written anew.
        if (d.Command.CommandCode == CmdTrim) {
            SetTrimPrompt(d);
            s.ShowStatus();
        }
    }
    return second;
}

std::string ToggleToolTip(int tag) { return tag >= 1 && tag <= 6 ? ToggleTips[static_cast<size_t>(tag)] : ""; }

std::string SelectToolTip(int tag) { return tag >= 1 && tag <= 8 ? SelectTips[static_cast<size_t>(tag)] : ""; }

// An empty result means there is no menu to run: the button was dealt with here or the tag is
// unknown. Tag 3, for example, returns mnuWZoomWindow.
std::string SelectButtonClick(CommandSession& s, int tag) {
    switch (tag) {
    case 1: ArmCommand(s, CmdTrim); return "";
    case 2: Oops(s); return "";
    case 5: ToggleDeleteMode(s); return "";
    case 6: UndeleteButton(s); return "";
    default: return tag >= 1 && tag <= 8 ? SelectMenus[static_cast<size_t>(tag)] : "";
    }
}

// While the backplot step text reads Auto or Single, the call swaps that mode and returns; with
// other text it arms delete by pick. A pick under way is cancelled first in both cases.
void ToggleDeleteMode(CommandSession& s) {
    Drawing& d = s.D;
    if (d.Command.PickStep > 0) CancelCommand(s);
    if (s.BackplotStepText == "Auto") {
        s.BackplotStepText = "Single";
        s.BackplotKey = 'A';
        return;
    }
    if (s.BackplotStepText == "Single") {
        s.BackplotStepText = "Auto";
        s.BackplotKey = 'S';
        return;
    }
    // Tested after the backplot swap, which therefore works during a busy state too.
    if (s.BusyFlag == -1) return;
    d.Command.PromptText = Msg(ToldrawText::SelectElementToDelete);
    s.ShowStatus();
    d.Command.PickStep = 1;
    d.Command.CommandCode = CmdDeleteByPick;
    s.Host->FocusDrawWindow();
}

namespace {

// Gives an element its earlier values back. The index is the caller's own and is set to 0 on both
// paths, so the stored values are used once; an index that holds no element is simply dropped.
void PutBack(Drawing& d, int32_t& index, const std::array<double, 7>& values) {
    if (index <= 0 || !d.Elements.Holds(index)) {
        index = 0;
        return;
    }
    LoadElem(d, index);
    // Erased while the buffer still has the present values; after the assignment the old picture
    // could no longer be found.
    d.Host->EraseCurrentElement(d.CurrentElement);
    d.CurrentElement.V = values;
    SaveElem(d, index);
    d.Host->DrawCurrentElement(d.CurrentElement);
    index = 0;
}

}  // namespace

void Oops(CommandSession& s) {
    Drawing& d = s.D;
    if (s.BusyFlag == -1) return;
    OopsState& o = d.Oops;
    if (o.OopsFirst == 0 && o.OopsChain == 0 && o.LastDeleted <= 0) {
        // Nothing was changed or deleted since the last Oops: say so rather than nothing.
        d.Command.PromptText = NothingToUndoText;
        s.ShowStatus();
        s.Host->FocusDrawWindow();
        return;
    }
    d.UndeleteMode = -1;
    if (o.OopsFirst != 0) {
        if (o.OopsAdded > 0 && d.Elements.Holds(o.OopsAdded)) {
            LoadElem(d, o.OopsAdded);
            ElementBuffer& e = d.CurrentElement;
            // An element already deleted has a negative type. Skipping it keeps it from being
            // encoded and counted off a second time.
            if (e.Type >= 0) {
                d.Host->EraseCurrentElement(e);
                // Kept because the next line overwrites the type and the counters need the
                // original.
                const int16_t type = e.Type;
                e.Type = static_cast<int16_t>(-type - DeletedTypeOffset);
                SaveElem(d, o.OopsAdded);
                // The added element leaves the drawing: the counters follow.
                UncountElement(d, type);
            }
            o.OopsAdded = 0;
        }
        PutBack(d, o.OopsFirst, o.OopsFirstValues);
        PutBack(d, o.OopsSecond, o.OopsSecondValues);
        d.Host->SetNotXorPen();
    }
    // Cleared even when there was no changed element, so an old index cannot be picked up by a
    // later Oops.
    o.OopsAdded = 0;
    o.OopsFirst = 0;
    const int16_t released = static_cast<int16_t>(o.OopsChain);
    if (released != 0) {
        // The number the members get back: negative for a window group, otherwise a chain.
        const int16_t group = s.Host->RestoreReleasedChain(released);
        for (int32_t i = 1; i <= d.LastElementIndex && d.Elements.Holds(i); ++i) {
            const ElementRecord& r = d.Elements[i];
            const int16_t type = r.Type();
            // Deleted members carry the released number either as it was or lowered by
            // DeletedGroupMark. The test for a negative type leaves living elements with the same
            // number alone.
            const bool member = type < 0 && (r.Group == released || r.Group == released - DeletedGroupMark);
            // Hatch lines are matched by type and a negative group, not by the released number.
            const bool hatch = type == -(TypeHatchLine + DeletedTypeOffset) && r.Group < 0;
            if (!member && !hatch) continue;
            LoadElem(d, i);
            ElementBuffer& e = d.CurrentElement;
            // Undoes the deleted form -(type + offset): the absolute value less the offset is the
            // type again.
            e.Type = static_cast<int16_t>(std::abs(e.Type) - DeletedTypeOffset);
            // Hatch lines keep the group number they have.
            if (e.Type != TypeHatchLine) e.Group = group;
            SaveElem(d, i);
            // The release kept the members counted, so nothing is counted again here.
            const bool dimension = e.Type == TypeLinearDimension || e.Type == TypeAngularDimension;
            int16_t colour = group < 0 ? GroupColour : ColourChain;
            // A dimension of the second style has that style added to its colour number, so the
            // highlight colour gets the same addition.
            if (dimension && e.Colour > SecondDimensionStyle) colour = static_cast<int16_t>(colour + SecondDimensionStyle);
            d.Host->DrawElementInColour(e, colour);
        }
        o.OopsChain = 0;
    }
    d.UndeleteMode = 0;
    if (o.LastDeleted > 0) {
        UndeleteLast(d);
        // Cleared so that the next Oops does not undelete again.
        o.LastDeleted = 0;
    }
    s.Host->FocusDrawWindow();
}

void UndeleteButton(CommandSession& s) {
    if (s.BusyFlag == -1) return;
    UndeleteLast(s.D);
    s.Host->FocusDrawWindow();
}

void UndeleteMenu(CommandSession& s, int16_t kind) { UndeleteAllOfKind(s.D, kind); }

}  // namespace draw
