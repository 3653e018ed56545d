#pragma once
// What the document windows and the editor's smaller windows need of the frame they live in:
// the state and the host, the other document windows, the shared panels and printer, the
// NC tools and the way to the terminal. The frame implements it; nothing below the frame
// needs to know the frame itself.
#include "edit/editor/editor_state.h"
#include "edit/editor/terminal_handoff.h"
#include "platform/ui_host.h"

#include <cstddef>
#include <string>

class QFont;
class QPrinter;
class QWidget;

namespace toledit {

class EditorWindow;
class NcTools;

class FrameHost {
public:
    virtual EditorState& State() = 0;
    virtual platform::UiHost& Ui() = 0;
    // The frame as a window: the owner of the smaller windows, its caption and its close.
    virtual QWidget& Widget() = 0;

    virtual EditorWindow* ActiveDocument() const = 0;
    virtual EditorWindow* Document(int slot) const = 0;
    virtual void NewDocument() = 0;
    virtual void ShowOpenDialog() = 0;
    // The chosen path, or "" when cancelled.
    virtual std::string ShowSaveAsDialog() = 0;
    // A document window has closed: its slot is free.
    virtual void DocumentClosed(int slot) = 0;

    virtual void TileVertical() = 0;
    virtual void TileHorizontal() = 0;
    virtual void Cascade() = 0;
    virtual void ArrangeIcons() = 0;

    // The line and column panel, the size panel and the progress panel.
    virtual void ShowPosition(const std::string& text) = 0;
    // A note on the frame's status line (a command that cannot do what was asked says why).
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowSize(size_t bytes) = 0;
    virtual void SetProgress(int percent) = 0;
    // Line Display is shared: its check goes on or off in every window in use.
    virtual void SetLineDisplayEverywhere(bool on) = 0;
    virtual void RememberFile(const std::string& path) = 0;
    virtual void OpenRecentFile(const std::string& path) = 0;

    // The printer of the next Print, as the Printers dialog left it, and its font.
    virtual QPrinter& Printer() = 0;
    virtual QFont& PrinterFont() = 0;
    virtual NcTools& Tools() = 0;
    // The way to the terminal program.
    virtual TerminalLink& Comms() = 0;

    virtual void ShowCharacterTable() = 0;
    virtual void ShowTapePicture() = 0;
    virtual void ToggleToolbar(bool on) = 0;
    virtual bool ToolbarVisible() const = 0;

protected:
    ~FrameHost() = default;
};

}  // namespace toledit
