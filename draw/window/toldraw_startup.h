#pragma once
// Toldraw's start-up, from the library check to the moment the main window waits for the
// first command. Headless: the window applies what the state says afterwards.
#include "draw/window/toldraw_state.h"
#include "platform/app_store.h"
#include "platform/ui_host.h"

#include <functional>
#include <string>

namespace draw {

struct StartupContext {
    platform::UiHost& ui;
    platform::AppStore& store;          // application "Tolmara 2000"
    std::string programFolder;          // the installation folder, with a trailing separator
    std::string commandLine;            // the drawing to open, as given
    float libraryVersion;
    std::function<bool()> startDownloader;  // the outside update helper; false when missing
    std::function<void()> hideSplash;       // before a question is asked
};

enum class StartupOutcome { Ready, EndProgram };

StartupOutcome RunStartup(ToldrawState& state, StartupContext& ctx);

// The absolute-folder rule of the drawing and toolpath folders: a drive letter or a leading
// "/" keeps the value, a network path ("\\") too; anything else is put under the program
// folder. A trailing separator is removed.
std::string AbsoluteFolder(const std::string& folder, const std::string& programFolder);

// The drawing a command-line name stands for: double quotes removed, and a ".TLI" job file in
// a sub-folder named after the job mapped to the ".Geo" drawing of the folder above.
std::string CommandLineDrawing(const std::string& commandLine, std::string* importFolder = nullptr);

}  // namespace draw
