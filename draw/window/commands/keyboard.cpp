/*
 * Turns key presses and releases on the canvas into drawing commands. A press passes a busy gate,
 * goes through the language's shortcut letters, is looked up in a table without side effects and
 * is then carried out as far as the session can do it. The returned action leaves the remaining
 * work to the caller, and it can differ from the table's when the current state refuses the key.
 * Keys for a move or a backplot are only noted in MoveKey or BackplotKey. Key releases go through
 * a smaller table of their own.
 */
#include "draw/window/commands/keyboard.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/deleting.h"
#include "draw/geometry/drawing_host.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/pointer_tracking.h"
#include "draw/window/commands/tool_bars.h"

#include <cctype>
#include <cstdlib>

namespace draw {

namespace {

constexpr int ShortcutBase = 500;
constexpr int KeyEscape = 27;

// The code the backplot reads: the upper-case letter for A and S in any of their forms.
int16_t BackplotCode(int key) {
    // 502 and 509 are the translated forms of A and S; Space, + and - pass through unchanged.
    if (key == 'a' || key == 502) return 'A';
    if (key == 's' || key == 509) return 'S';
    return static_cast<int16_t>(key);
}

}  // namespace

// The result counts from 501, so the third character of letters gives 503, which KeyPressAction
// reads as Chain. A translated letter loses its English meaning: a C found in fourth place gives
// 504, ZoomDouble. Characters not found keep theirs, and codes outside 0 to 255 are returned
// before the cast to unsigned char could wrap them.
int TranslateShortcut(int k, bool languageLoaded, const std::string& letters) {
    if (!languageLoaded || k < 0 || k > 255) return k;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(k)));
    const size_t p = letters.find(upper);
    if (p == std::string::npos) return k;
    return ShortcutBase + static_cast<int>(p) + 1;
}

// Pure lookup, so the order of letters in the language file must match the 501 to 517 cases here.
// Two flags change a meaning: + and - rotate only during a move, and A goes to the backplot only
// while one runs.
KeyAction KeyPressAction(int k, bool moveActive, bool backplotRunning) {
    switch (k) {
    case 1: return KeyAction::DeleteAll;
    case 2: return KeyAction::SavePicture;
    case 3: return KeyAction::GroupLinesArcs;
    case 5: case 'E': case 'e': case 517: return KeyAction::EndpointsVisible;
    case 7: return KeyAction::GroupAll;
    case 13: return moveActive ? KeyAction::FinishMove : KeyAction::None;
    case 15: return KeyAction::AnalyseLog;
    case 18: return KeyAction::RedrawMergePen;
    case 19: return KeyAction::Save;
    case KeyEscape: return KeyAction::Cancel;
    case ' ': return KeyAction::BackplotKey;
    case '+': return moveActive ? KeyAction::RotateCounterClockwise : KeyAction::BackplotKey;
    case '-': return moveActive ? KeyAction::RotateClockwise : KeyAction::BackplotKey;
    case 'A': case 'a': case 502: return backplotRunning ? KeyAction::BackplotKey : KeyAction::AxisVisible;
    case 'C': case 'c': case 503: return KeyAction::Chain;
    case 'D': case 'd': case 504: return KeyAction::ZoomDouble;
    case 'F': case 'f': case 505: return KeyAction::ZoomFit;
    case 'H': case 'h': case 506: return KeyAction::ZoomHalf;
    case 'M': case 'm': case 507: return KeyAction::BreakAtMiddle;
    case 'P': case 'p': case 514: return KeyAction::BreakAtPoint;
    case 'R': case 'r': case 508: return KeyAction::Redraw;
    case 'S': case 's': case 509: return KeyAction::BackplotKey;
    case 'T': case 't': case 510: return KeyAction::Trim;
    case 'U': case 'u': case 511: return KeyAction::UndoChain;
    case 'V': case 'v': case 501: return KeyAction::ViewRotation;
    case 'W': case 'w': case 512: return KeyAction::ZoomLast;
    case 'Z': case 'z': case 513: return KeyAction::ZoomWindow;
    default: return KeyAction::None;
    }
}

// Works through the shared CurrentElement buffer, so each changed record must be written back with
// SaveElem; skipped records are left as they were.
void ReleaseAllChains(CommandSession& s, bool deleteMembers) {
    Drawing& d = s.D;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex && d.Elements.Holds(i); ++i) {
        LoadElem(d, i);
        ElementBuffer& e = d.CurrentElement;
        if (e.Type < 0) continue;
        // A hatch line with a positive group number does not count as a chain member; one with a
        // negative number does.
        const int16_t group = e.Type == TypeHatchLine && e.Group > 0 ? 0 : e.Group;
        if (group == 0) continue;
        e.Group = 0;
        if (deleteMembers) {
            // Uncounting and erasing need the live type, so both come before the type is turned
            // negative, the sign by which this loop skips a record.
            UncountElement(d, e.Type);
            d.Host->EraseCurrentElement(e);
            e.Type = static_cast<int16_t>(-(std::abs(e.Type + DeletedTypeOffset)));
            d.DrawingModified = -1;
            e.Group = static_cast<int16_t>(e.Group - DeletedGroupMark);
        } else {
            d.Host->DrawCurrentElement(e);
        }
        SaveElem(d, i);
    }
    s.Host->KillChains();
    d.Command.PromptText.clear();
    s.ShowStatus();
    d.Command.CommandCode = 0;
    d.Command.PickStep = 0;
}

KeyAction KeyPress(CommandSession& s, int k) {
    Drawing& d = s.D;
    // While busy, only Escape gets through, unless a backplot runs, which still needs its keys.
    if (s.BusyFlag == -1 && k != KeyEscape && s.BackplotRunning == 0) return KeyAction::None;
    const int key = TranslateShortcut(k, s.LanguageLoaded, s.ShortcutLetters);
    // Read before CancelCommand runs, so that Escape still knows a move was under way.
    const bool moving = s.DragActive != 0;
    KeyAction action = KeyPressAction(key, moving, s.BackplotRunning != 0);
    switch (action) {
    case KeyAction::DeleteAll:
        switch (d.Command.CommandCode) {
        case CmdPointDelete: DeleteAllOfKind(d, KindPoints); break;
        // L-Delete deletes lines (thick lines with them), so Ctrl+A does the same.
        case CmdLineDelete: DeleteAllOfKind(d, KindLines); break;
        case CmdUndoChain: ReleaseAllChains(s, false); break;
        case CmdDeleteChain: ReleaseAllChains(s, true); break;
        default:
            d.Command.PromptText = "Ctrl+A works under P-Delete, L-Delete, Undo or Delete Chain/Group";
            s.ShowStatus();
            action = KeyAction::None;
            break;
        }
        break;
    case KeyAction::GroupLinesArcs: GroupType(s, CmdGroupLinesArcs); break;
    case KeyAction::GroupAll: GroupType(s, CmdGroupAll); break;
    case KeyAction::FinishMove: s.MoveKey = 13; break;
    case KeyAction::Save:
        s.Host->StopWaits();
        if (!s.NativeDocument) action = KeyAction::SaveAs;
        break;
    case KeyAction::Cancel:
        CancelCommand(s);
        // A move by mouse ends as a right button at the last mouse position would end it.
        if (moving) {
            s.Chains.ButtonSignal = 2;
            MouseMove(s, s.ViewIndex, 2, 0, s.MousePixel.X, s.MousePixel.Y);
        }
        break;
    case KeyAction::BackplotKey:
        s.BackplotKey = BackplotCode(key);
        break;
    case KeyAction::RotateCounterClockwise: s.MoveKey = '+'; break;
    case KeyAction::RotateClockwise: s.MoveKey = '-'; break;
    case KeyAction::Chain: StartChainCommand(s); break;
    case KeyAction::BreakAtMiddle: ArmCommand(s, CmdBreakAtMiddle); break;
    case KeyAction::BreakAtPoint: ArmCommand(s, CmdBreakAtPoint); break;
    case KeyAction::Trim:
        s.Host->StopWaits();
        ArmCommand(s, CmdTrim);
        break;
    case KeyAction::UndoChain:
        s.Host->StopWaits();
        ArmCommand(s, CmdUndoChain);
        break;
    case KeyAction::ViewRotation:
        // With BusyFlag at -1 this is reached only while a backplot runs; the view is then left
        // alone.
        if (s.BusyFlag == -1) action = KeyAction::None;
        break;
    default: break;
    }
    s.Host->LetEventsRun();
    return action;
}

KeyAction KeyUp(CommandSession& s, int keyCode) {
    const std::string& yes = s.YesLetter;
    switch (keyCode) {
    case 45: Oops(s); return KeyAction::Oops;
    case 46: ToggleDeleteMode(s); return KeyAction::ToggleDelete;
    case 'N': s.YesNoAnswer = 7; return KeyAction::YesNo;
    case 'Y': s.YesNoAnswer = 6; return KeyAction::YesNo;
    case 'J':
    case 'O':
    case 'S':
        // J, O and S answer yes only when the language's yes letter is exactly that one character;
        // Y and N work in any language.
        if (yes.size() == 1 && yes[0] == static_cast<char>(keyCode)) {
            s.YesNoAnswer = 6;
            return KeyAction::YesNo;
        }
        return KeyAction::None;
    default: return KeyAction::None;
    }
}

}  // namespace draw
