#pragma once
// The state that the editor's windows share: the message table, the document slots and the
// settings read at start. One object per program run, passed by reference.
#include "edit/editor/doc_slots.h"
#include "edit/editor/toledit_messages.h"
#include "suite/message_table.h"

#include <string>
#include <vector>

namespace toledit {

// The frame's caption follows its message 59.
inline constexpr const char* ToleditVersionText = "v1.13";
// The editor's help file in the program folder.
inline const std::string HelpFileName = "Tolscribe.chm";

struct EditorState {
    suite::MessageTable Messages = MakeMessageTable();
    DocSlots Slots;
    int AsciiNullChar = 248;
    short PostConfigMode = 0;
    std::string PostConfigPath;
    // The labelled text of the post definition being edited: a file of this process alone,
    // so that two copies of the editor never save each other's text.
    std::string PostTextPath;
    // Where a save leaves its note while it runs (the per-user store folder); none when empty.
    std::string SaveNoteFolder;
    std::string LastFolder;
    std::string SaveAsSuggestion;
    std::string ProgramFolder;
    std::string IniPath;  // the suite settings file
    // Non-zero when the terminal program was found at start: File > Comms is offered then.
    short TerminalPresent = 0;
    // The printer font from the settings file (empty name: the printer's own), and whether
    // printed pages go without their header line.
    std::string PrinterFontName;
    double PrinterFontSize = 0;
    bool PrinterFontBold = false;
    bool PrinterFontItalic = false;
    short SuppressHeaders = 0;
    // The snippet names of the Insert menu (the frame's lstInsert), listed at start.
    std::vector<std::string> InsertList;
    // Esc in a document window: the running tool stops at its next check, and a pending
    // replace confirmation reads as Cancel (3).
    short ToolCancel = 0;
    short ConfirmReply = 0;
    // Set by a tool that changed the text: the next focus gain keeps the undo snapshot from
    // before the tool instead of taking a new one.
    short KeepUndoSnapshot = 0;
    // Where the character table inserts (edit_tools::CharTarget); 1 once a document had the focus.
    int CharInsertTarget = 0;
    // -1: EIA and ISO conversion through the code tables rather than the function library.
    short RealEiaMode = 0;
    // 1: the Toolbar items are offered and the tool bar's visibility is kept in the registry.
    short ToolbarAllowed = 0;
};

}  // namespace toledit
