#pragma once
// The keys of the drawing canvas: the key-press table (characters, with the shortcut letters
// of the language file) and the key-up table (Insert, Delete, yes/no letters).
#include "draw/window/commands/command_session.h"

#include <cstdint>

namespace draw {

enum class KeyAction {
    None,
    DeleteAll,          // Ctrl+A under P-Delete, L-Delete, Undo or Delete Chain/Group
    SavePicture,        // Ctrl+B
    GroupLinesArcs,     // Ctrl+C
    EndpointsVisible,   // Ctrl+E, E
    GroupAll,           // Ctrl+G
    FinishMove,         // Enter during a move by mouse
    AnalyseLog,         // Ctrl+O
    RedrawMergePen,     // Ctrl+R
    Save,               // Ctrl+S on a drawing opened or saved whole in the native format
    SaveAs,             // Ctrl+S otherwise: the job window asks for the name
    Cancel,             // Escape
    BackplotKey,        // Space, S, +, - and A while a backplot runs: BackplotKey is set
    RotateCounterClockwise,  // + during a move by mouse
    RotateClockwise,    // - during a move by mouse
    AxisVisible,        // A
    Chain,              // C
    ZoomDouble,         // D
    ZoomFit,            // F
    ZoomHalf,           // H
    BreakAtMiddle,      // M
    BreakAtPoint,       // P
    Redraw,             // R
    Trim,               // T
    UndoChain,          // U
    ViewRotation,       // V
    ZoomLast,           // W
    ZoomWindow,         // Z
    Oops,               // Insert (key up)
    ToggleDelete,       // Delete (key up)
    YesNo,              // a yes/no letter (key up): YesNoAnswer is set
};

// The character after the shortcut-letter translation: 500 + the letter's position in
// letters when a language file is in use and the upper-case character is found there.
int TranslateShortcut(int k, bool languageLoaded, const std::string& letters);
// The action of the (translated) character; moveActive: a move by mouse runs.
KeyAction KeyPressAction(int k, bool moveActive, bool backplotRunning);

// The KeyPress of DrawWindow: runs what the commands own (arming, cancel, deletes, backplot
// keys) and returns the action, so that the window runs the rest (zooms, redraws, dialogs,
// saving, the picture, the log).
KeyAction KeyPress(CommandSession& s, int k);
// The KeyUp of DrawWindow by key code.
KeyAction KeyUp(CommandSession& s, int keyCode);

// Ctrl+A under Undo or Delete Chain/Group: every chain and group released at once.
void ReleaseAllChains(CommandSession& s, bool deleteMembers);

}  // namespace draw
