/*
 * Takes elements out of the drawing and brings them back by rewriting the type in their table
 * slot. A deletion loads the slot into CurrentElement, erases it on screen, stores the negative
 * type, lowers the counters and pushes the slot; undeleting runs the same path backwards. The
 * stack tells single deletions from bulk ones by sign, while GroupMarkedSlots tells which groups
 * were shifted. UndeleteAllOfKind searches the table instead of the stack, so entries can go stale
 * and UndeleteLast has to skip them.
 */
#include "draw/geometry/deleting.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"

#include <cstdlib>

namespace draw {

namespace {

struct KindMenus {
    const char* deleteMenu;
    const char* undeleteMenu;
};

constexpr KindMenus Menus[3] = {{"mnuPDelete", "mnuPUnDelete"},
                                {"mnuLDelete", "mnuLUnDelete"},
                                {"mnuCDelete", "mnuCUnDelete"}};

bool OfKind(int16_t type, int16_t kind) {
    switch (kind) {
    case KindPoints: return type == TypePoint;
    case KindLines: return type == TypeLine || type == TypeThickLine;
    case KindArcs: return type == TypeArc;
    default: return false;
    }
}

int32_t KindCount(const Drawing& d, int16_t kind) {
    switch (kind) {
    case KindPoints: return d.Counters.Points;
    case KindLines: return d.Counters.Lines;
    default: return d.Counters.Arcs;
    }
}

int16_t KindType(int16_t kind) { return kind == KindPoints ? TypePoint : kind == KindLines ? TypeLine : TypeArc; }

void ShowChainRefusal(Drawing& d) {
    d.Host->ErrorBeep();
    ShowBox(d, Msg(ToldrawText::CanTDeleteElementWhileChain), Msg(ToldrawText::ChainError),
            platform::MsgIcon::Information);
}

// Puts the "less 2000" mark on the buffer's group; remembered per slot, so that undelete
// takes it off again only where it was put on.
void MarkGroup(Drawing& d, int32_t index) {
    // Group 0 becomes -2000 and a dimension's group 5 becomes -1995; since the result alone does
    // not tell whether it was shifted, the slot is recorded too.
    d.CurrentElement.Group = static_cast<int16_t>(d.CurrentElement.Group - DeletedGroupMark);
    d.GroupMarkedSlots.insert(index);
}

void UnmarkGroup(Drawing& d, int32_t index) {
    // erase reports 1 just for a recorded slot, so a second call for it leaves the group alone.
    if (d.GroupMarkedSlots.erase(index) > 0) {
        d.CurrentElement.Group = static_cast<int16_t>(d.CurrentElement.Group + DeletedGroupMark);
    }
}

void DeleteOfKind(Drawing& d, int16_t mode, int16_t kind) {
    // Other modes rely on the caller having set PickedIndex and PickedElement beforehand.
    if (mode == DeleteByPick) {
        if (kind == KindPoints) {
            PickPoint(d);
        } else {
            PickElement(d);
        }
    }
    const int32_t index = d.Pick.PickedIndex;
    // The stored record decides, not the buffer: PickPoint loads nothing when it took a line
    // end or the origin.
    const bool picked = index > 0 && index <= d.LastElementIndex && d.Pick.PickedElement == index &&
                        d.Elements.Holds(index) && OfKind(d.Elements[index].Type(), kind);
    if (!picked) {
        d.Host->ErrorBeep();
        d.Host->UpdateGeometryMenus();
        return;
    }
    d.Oops.LastDeleted = index;
    d.Oops.OopsFirst = d.Oops.OopsSecond = 0;
    LoadElem(d, index);
    ElementBuffer& e = d.CurrentElement;
    // Members of a chain, with a group above 0, are refused before anything is erased or saved.
    if (e.Group > 0) {
        ShowChainRefusal(d);
        return;
    }
    d.Host->EraseCurrentElement(e);
    if (mode == DeleteByLayerOrColour) MarkGroup(d, index);
    const int16_t type = e.Type;
    e.Type = static_cast<int16_t>(-KindType(kind) - DeletedTypeOffset);
    SaveElem(d, index);
    d.DrawingModified = -1;
    UncountElement(d, type);
    PushUndelete(d, index);
    d.Host->EnableMenu(Menus[kind].undeleteMenu, true);
    if (KindCount(d, kind) <= 0) {
        d.Host->EnableMenu(Menus[kind].deleteMenu, false);
        // With the last element of the kind gone, an arc ends the command just when picked, while
        // a point or line ends it in each mode but deletion by layer or colour. Mode 3 thus ends
        // it for lines and not for arcs.
        const bool endsCommand = kind == KindArcs ? mode == DeleteByPick : mode != DeleteByLayerOrColour;
        if (endsCommand) {
            d.Command.PromptText.clear();
            d.Host->ShowStatus(d.Command.PromptText);
            d.Command.PickStep = 0;
        }
        if (kind != KindArcs && mode == DeleteByLayerOrColour) return;
    }
    d.Host->UpdateGeometryMenus();
}

}  // namespace

void DeletePoint(Drawing& d, int16_t mode) { DeleteOfKind(d, mode, KindPoints); }
void DeleteLine(Drawing& d, int16_t mode) { DeleteOfKind(d, mode, KindLines); }
void DeleteArc(Drawing& d, int16_t mode) { DeleteOfKind(d, mode, KindArcs); }

void DeleteDimension(Drawing& d) {
    const int32_t index = d.Pick.PickedIndex;
    if (index <= CandidateSlotLast || index > d.LastElementIndex || !d.Elements.Holds(index)) return;
    const int16_t type = d.Elements[index].Type();
    if (type <= TypeThickArc) return;  // dimensions, hatch lines and texts only
    d.Oops.LastDeleted = index;
    d.Oops.OopsFirst = d.Oops.OopsSecond = 0;
    LoadElem(d, index);
    d.Host->EraseCurrentElement(d.CurrentElement);
    // Loaded again after erasing, so the marks go onto the values as stored.
    LoadElem(d, index);
    MarkGroup(d, index);
    d.CurrentElement.Type = static_cast<int16_t>(-std::abs(type) - DeletedTypeOffset);
    SaveElem(d, index);
    d.DrawingModified = -1;
    UncountElement(d, type);
    PushUndelete(d, index);
    d.Host->RepaintCanvas(0);
}

void DeleteAllOfKind(Drawing& d, int16_t kind) {
    if (kind < KindPoints || kind > KindArcs) return;
    const int16_t type = KindType(kind);
    bool skipped = false, deleted = false;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        if (d.Elements[i].Type() != type) continue;
        LoadElem(d, i);
        // Chain members stay; the refusal is shown once after the loop and not for each of them.
        if (d.CurrentElement.Group > 0) {
            skipped = true;
            continue;
        }
        d.Host->EraseCurrentElement(d.CurrentElement);
        d.CurrentElement.Type = static_cast<int16_t>(-type - DeletedTypeOffset);
        SaveElem(d, i);
        // The minus sign marks a member of a bulk deletion for UndeleteLast; slot numbers are
        // positive, so the sign is free for that.
        PushUndelete(d, -i);
        d.DrawingModified = -1;
        UncountElement(d, type);
        deleted = true;
        if (KindCount(d, kind) <= 0) {
            d.Command.PromptText.clear();
            d.Host->ShowStatus(d.Command.PromptText);
            break;
        }
    }
    if (deleted) d.Host->EnableMenu(Menus[kind].undeleteMenu, true);
    if (skipped) ShowChainRefusal(d);
    d.Host->UpdateGeometryMenus();
}

void UndeleteAllOfKind(Drawing& d, int16_t kind) {
    if (kind < KindPoints || kind > KindArcs) return;
    const int16_t type = KindType(kind);
    d.UndeleteMode = -1;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        // Finds each deleted record of the kind by its type, however it was deleted, and leaves
        // the stack as it is.
        if (d.Elements[i].Type() != -(type + DeletedTypeOffset)) continue;
        LoadElem(d, i);
        d.CurrentElement.Type = type;
        UnmarkGroup(d, i);
        if (!SaveElem(d, i)) continue;
        d.Host->DrawCurrentElement(d.CurrentElement);
        d.Host->SetNotXorPen();
        d.DrawingModified = -1;
        CountElement(d);
        d.Host->EnableMenu(Menus[kind].undeleteMenu, false);
    }
    d.UndeleteMode = 0;
    d.Host->UpdateGeometryMenus();
}

void UndeleteLast(Drawing& d) {
    DeleteStack& stack = d.Deleted;
    if (stack.Count <= 0) {
        ShowBox(d, Msg(ToldrawText::NothingToUndelete), Msg(ToldrawText::Information), platform::MsgIcon::Information);
        d.Command.PromptText.clear();
        d.Command.PickStep = 0;
        d.Command.CommandCode = 0;
        d.Host->ShowStatus(d.Command.PromptText);
        return;
    }
    d.UndeleteMode = -1;
    while (stack.Count > 0) {
        // Entries are counted from 1, so Count is itself the index of the top one.
        const int32_t entry = stack.Entries[static_cast<size_t>(stack.Count)];
        --stack.Count;
        const int32_t index = std::abs(entry);
        bool restored = false;
        // An entry is stale when its slot is out of range, empty or no longer carries a deleted
        // type, for instance after UndeleteAllOfKind.
        if (index > CandidateSlotLast && index <= d.LastElementIndex && d.Elements.Holds(index) &&
            d.Elements[index].Type() <= -DeletedTypeOffset) {
            LoadElem(d, index);
            ElementBuffer& e = d.CurrentElement;
            UnmarkGroup(d, index);
            // With the offset of 10, a stored -14 gives 14 - 10 = 4 again.
            e.Type = static_cast<int16_t>(std::abs(e.Type) - DeletedTypeOffset);
            if (e.Type == TypeHatchLine) e.Group = 0;
            if (SaveElem(d, index)) {
                if (e.Group != 0) {
                    d.Host->DrawElementInColour(e, GroupColour);
                } else {
                    d.Host->DrawCurrentElement(e);
                }
                CountElement(d);
                if (e.Type == TypeText) d.Host->RepaintCanvas(0);
                restored = true;
            }
        }
        if (!restored) continue;  // a stale entry: the next one is taken in the same press
        // A run of negative entries goes back in one press. With 7, -3, -5 on the stack the first
        // press restores 5 and 3 and stops at 7, which the next press takes.
        const bool bulk = entry < 0 && stack.Count > 0 && stack.Entries[static_cast<size_t>(stack.Count)] < 0;
        if (!bulk) break;
    }
    d.UndeleteMode = 0;
    d.Host->UpdateGeometryMenus();
}

void PushUndelete(Drawing& d, int32_t index) {
    DeleteStack& stack = d.Deleted;
    // The count rises first, so the first entry lands at index 1 and index 0 stays unused. Popped
    // entries are overwritten later; the vector does not shrink.
    ++stack.Count;
    if (static_cast<size_t>(stack.Count) >= stack.Entries.size()) stack.Entries.resize(static_cast<size_t>(stack.Count) + 1);
    stack.Entries[static_cast<size_t>(stack.Count)] = index;
}

void SaveOops(Drawing& d) {
    OopsState& o = d.Oops;
    // Cleared here just as DeleteOfKind and DeleteDimension clear OopsFirst and OopsSecond, so
    // either a deletion or a changed pair is remembered.
    o.LastDeleted = 0;
    o.OopsChain = 0;
    o.OopsFirst = d.FirstPick;
    o.OopsSecond = d.SecondPick;
    LoadElem(d, o.OopsSecond);
    o.OopsSecondValues = d.CurrentElement.V;
    // Loaded last, so CurrentElement is left holding the first pick.
    LoadElem(d, o.OopsFirst);
    o.OopsFirstValues = d.CurrentElement.V;
}

}  // namespace draw
