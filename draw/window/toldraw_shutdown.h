#pragma once
// Toldraw's end: the save question, the stored placement and grid, the companions this run
// started, and the machining temporary files.
#include "draw/window/toldraw_state.h"
#include "platform/app_store.h"
#include "platform/ui_host.h"
#include "platform/voice.h"

#include <functional>

namespace draw {

struct WindowPlacement {
    int state = 0;  // 0 normal, 1 minimised, 2 maximised
    int top = 0, left = 0, width = 0, height = 0;  // twips
};

struct ShutdownContext {
    platform::UiHost& ui;
    platform::AppStore& store;
    platform::Voice* voice = nullptr;
    std::function<bool()> isModified;     // the drawing has unsaved changes
    std::function<void()> saveAs;         // File > Save As
    WindowPlacement placement;
    double grid = 0;
    // Asks a companion this run started to close; the program title names its socket.
    std::function<void(int64_t taskId, const std::string& programTitle)> closeCompanion;
};

// False when the user cancelled: the program goes on as before. True when the program may
// close; everything below the save question has then been done.
bool RunShutdown(ToldrawState& state, ShutdownContext& ctx);

// The program title each launcher id's companion answers to ("" for outside programs).
const char* CompanionTitle(int launcherId);

}  // namespace draw
