#pragma once
// The program-wide state Toldraw's start-up creates and every window and command reads:
// folders, user, captions, settings, and the companions it started.
#include "draw/window/toldraw_settings.h"
#include "suite/suite_settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace draw {

inline constexpr const char* ProgramTitle = "Toldraw";
// The caption of every drawing begins with this.
std::string MakeTitlePrefix();

struct ToldrawState {
    std::string ProgramFolder;   // with a trailing separator
    std::string WorkFolder;      // with a trailing separator
    // This copy's own folder for its chain work files (and the run files beside them), inside
    // the work folder; empty for a state made without the start-up.
    std::string ChainFolder;
    std::string UserName;
    std::string GeometryFolder;  // without a trailing separator
    std::string ToolpathFolder;
    std::string TitlePrefix;
    std::string CurrentFileName = "New File.Geo";
    std::string Caption;         // of the main window
    bool LanguageLoaded = false;
    bool NtFamily = false;
    bool MenuUserVisible = false;

    suite::SettingsLocation Location;
    suite::SuiteIni Ini;
    DrawSettings Settings;

    std::array<std::string, 31> GeometryErrorTable;  // 1..30
    std::string AxisLabelX, AxisLabelY;
    std::array<std::array<std::string, 2>, 4> AxisLabelTable;

    // The drawing named on the command line, opened through Import once the drawing files
    // are in place; empty when there was none or it does not exist.
    std::string PendingImport;
    bool DirectImport = false;
    std::string ImportFolder, RecentBaseFolder;

    int ComparePlaces = 5;
    int StayOpen = 1;
    int RectangleDatum = 4;
    std::string ChainExtension = ".CB$";
    std::string CopyExtension = ".M$$";

    // Task ids of the companions this run started itself, by launcher id 0 to 8.
    std::array<int64_t, 9> LaunchTable{};
};

// Where this copy's chain work files are: its own folder, or the work folder when it has none.
inline const std::string& ChainWorkFolder(const ToldrawState& s) {
    return s.ChainFolder.empty() ? s.WorkFolder : s.ChainFolder;
}

}  // namespace draw
