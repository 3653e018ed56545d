#pragma once
// Every drawing command: its code, the menu item that arms it (object name and default
// caption) and its first prompt; arming, and the one routine that disarms everything.
#include "draw/window/commands/command_session.h"

#include <cstdint>
#include <string>
#include <vector>

namespace draw {

struct CommandEntry {
    int32_t Code;
    const char* Menu;     // object name of the menu item; "" when none
    const char* Caption;  // its default caption
    int Prompt;           // message number of the first prompt; 0 when the command has none
};

// In menu order; a code may appear twice (Colour and Not Colour).
const std::vector<CommandEntry>& CommandTable();
// nullptr for a code not in the table.
const CommandEntry* FindCommand(int32_t code);
const CommandEntry* FindCommandByMenu(const std::string& menu);

// The Click of a menu item of the table; false for a name that is not one.
bool RunCommandMenu(CommandSession& s, const std::string& menu);

// Arms code with its first prompt, including the extra steps some commands take first.
void ArmCommand(CommandSession& s, int32_t code);
// The "Select" buttons of frmText, frmHole, frmBurn and frmLVal: the dialog has hidden
// itself and waits for a picked point.
void ArmPointSelect(CommandSession& s, const std::string& returnForm);
// The text dialog's OK when its text is to follow an arc.
void ArmTextOnArc(CommandSession& s);
// File > Chain, tbButton (1), key C.
void StartChainCommand(CommandSession& s);
// The six Create Group from handlers; Colour and Not Colour differ in notColour.
void GroupType(CommandSession& s, int32_t code, int16_t notColour = 0);
// The group words for the armed group command, appended to the prompt.
void AppendGroupWords(CommandSession& s);

void CancelCommand(CommandSession& s);
// Ends the construction: first prompt again (empty with StayOpen 0), PickStep = StayOpen.
void EndCommand(CommandSession& s, int firstPrompt);
void EndCommand(CommandSession& s, const std::string& firstPrompt);
// A command that needs a typed value asks for it; when no dialog answers, the command ends
// with nothing half-built and the prompt line says why. True when the dialog was shown.
bool RequestValue(CommandSession& s, const ValueRequest& request);
// A menu caption as plain text: "&Trim or Extend" is "Trim or Extend", "&&" is "&".
std::string PlainCaption(const std::string& caption);
// The prompt shown when the value dialog a command needs is not there.
std::string ValueUnavailableText(const std::string& caption);
// Ends the armed command with nothing half-built (highlights, candidates and previews go)
// and text on the prompt line.
void EndUnavailable(CommandSession& s, const std::string& text);

}  // namespace draw
