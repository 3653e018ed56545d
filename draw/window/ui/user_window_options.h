#pragma once
// The user's window preferences as the main window shows them: the mouse pointers of the
// button bars and of the drawing canvas, and the copies of the per-user options that the
// renderer, the drawing files and the machining side keep. The start-up, a login and the
// settings dialog's OK read the options into ToldrawState; these routines make them count.
#include "draw/window/ui/options_window.h"

#include <QCursor>

class QWidget;

namespace draw {

class ToldrawWindow;

// Pointer numbers of the settings.
inline constexpr int DefaultPointer = 0;
inline constexpr int CrossPointer = 2;
inline constexpr int CustomPointer = 99;   // the graphic pointer: a pointing finger

// The cursor a pointer number stands for; a number this system does not draw is the default.
QCursor PointerCursor(int pointer);

// The pointer of every control of the main window's button bars (CustomPointer or
// DefaultPointer); withFunctionButtons also gives it to the function buttons, as the start-up
// does.
void SetMainMousePointer(QWidget& mainWindow, int pointer, bool withFunctionButtons = false);

// The drawing canvas takes the user's MouseCursor; every command that borrowed the canvas's
// pointer gives this one back.
void ApplyCanvasPointer(ToldrawWindow& window);

// After a login or the settings dialog's OK: the running copies of the user's folders and
// options, the line-style menu and both pointers follow ToldrawState. With newFolders the
// file dialogs also start from the (new) drawing folder.
void ApplyUserOptions(ToldrawWindow& window, bool newFolders);

// The layer automation of a login: layers 0 and 1 named Outsides and Insides, layer 0 chosen,
// both names locked and the plane options enabled while AutoLayerSelection is on; otherwise
// the names free and the options disabled.
void ApplyLoginLayers(ToldrawWindow& window);

// The settings dialog's layer box: only the two names' locking and the plane options follow.
void ApplyLayerLocking(ToldrawWindow& window);

// Help > Settings on this window: OK applies the user's options and the layer locking above,
// and switches the button bar's side.
SettingsInputs SettingsInputsOf(ToldrawWindow& window);

// The start-up's last steps on the window: every chain number free and the chain files of an
// earlier run gone, the chain menus off, the screen font made for the dimension height, and
// the pointers of the settings.
void ApplyStartupSteps(ToldrawWindow& window);

}  // namespace draw
