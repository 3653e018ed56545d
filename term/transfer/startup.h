#pragma once
// Tolterm's start-up rules that need no window: the command line, the options of section
// "Communications" of the suite settings file, and the language file.
#include "suite/message_table.h"
#include "suite/suite_settings.h"
#include "term/transfer/terminal.h"

#include <functional>
#include <string>
#include <vector>

namespace tolterm {

struct StartupCommand {
    bool development = false;   // "/DevelOpment", exactly so written
    bool manyPorts = false;     // "/16PORTS"
    bool hasSetting = false;    // "/S" was given
    std::string settingName;    // everything after "/S", trimmed
    std::string commandLine;    // upper case, the switches above removed (what "/D" is looked for in)
    std::string lastFileName;   // the default name of the file dialogs
};

StartupCommand ParseCommandLine(const std::string& arguments);

// The configuration a "/S" name or ControlUsed names: the part after the last "\" or "/",
// cut before its first "."; entry 55 ("Default") for an empty name.
std::string ConfigurationName(const std::string& name, const std::string& defaultName);

struct CommSettings {
    int portOffset = 0;
    int portCheck = 1;
    bool bluetooth = false;
    TerminalOptions options;
};

// Reads the keys of section "Communications"; PortOpen, HideStatus and AsciiNull are written
// with their defaults when they are missing. decodeWarning is set for an unknown DecodeStyle.
CommSettings ReadCommSettings(suite::SuiteIni& ini, std::string* decodeWarning = nullptr);

// Applies "<edition>.RC" of the program folder (Tolterm looks nowhere else).
void ApplyToltermLanguage(const std::string& programFolder, const std::string& editionName,
                          suite::MessageTable& table);

// The port probe at start. Many-ports mode tries ports 1 to 16 and returns those that
// opened; otherwise ports portOffset + 1 to + 4 are opened and closed and nothing is kept.
// show receives "Com:" with the number being tried (the step 1 to 4 in four-port mode) and
// an empty text at the end. The port is left closed.
std::vector<int> ProbePorts(platform::SerialPort& port, bool manyPorts, int portOffset,
                            const std::function<void(const std::string&)>& show);

// The folders of the program folder that the shipped machine setting names: its programs
// and, below them, what the machines upload. Made when missing; true when all are there.
bool EnsureProgramFolders(const std::string& programFolder);

// What a killed Tolterm left in the folders its receives write to: its scratch files are
// removed, and a received program that was still arriving is kept as "<name>.recovered.<ext>"
// beside the program it was to replace. Gives the status text that tells the operator where
// (empty when nothing was recovered).
std::string RecoverInterruptedReceives(const std::vector<std::string>& folders);

// One entry of the menus in menu order: its caption ("-" for a separator) and whether it
// shows.
struct MenuEntry {
    std::string caption;
    bool visible = true;
};

// HideMenus: a language file that empties a caption takes the command away. Every entry with
// an empty caption is hidden, and so is a separator that comes directly after one.
void HideEmptyMenuEntries(std::vector<MenuEntry>& entries);

}  // namespace tolterm
