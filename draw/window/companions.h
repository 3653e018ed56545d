#pragma once
// Toldraw as the hub of the suite: bringing forward or starting the other programs, the
// help and tutorial files, the web update, and taking in the shape Tolshape hands back.
// The process and socket layer sits behind CompanionHost, so all of it runs headless.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"
#include "draw/window/toldraw_state.h"
#include "platform/ui_host.h"
#include "platform/voice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace draw {

// Launcher ids: the entries of LaunchTable.
inline constexpr int LaunchPost = 0;
inline constexpr int LaunchWizard = 1;
inline constexpr int LaunchShape = 2;
inline constexpr int LaunchToolpathEditor = 5;
inline constexpr int LaunchTerminal = 6;
inline constexpr int LaunchEditor = 7;

// The keyword before the bar of the text Tolshape sends when a new shape is ready.
inline constexpr const char* ShapeReadyKeyword = "LoadShape";
inline constexpr const char* ShapeExchangeFile = "Shape.tlm";

class CompanionHost {
public:
    virtual ~CompanionHost() = default;
    // Brings the running copy of a suite program forward through its instance socket;
    // false when no copy answers.
    virtual bool RaiseProgram(const std::string& programTitle) = 0;
    // Whether a task this run started is still running.
    virtual bool IsRunning(int64_t taskId) = 0;
    // The executable of a program as command lines name it ("Tolpost.exe"); empty when it
    // is not installed.
    virtual std::string ProgramPath(const std::string& name) = 0;
    // Starts a program with an argument vector; the task id, or 0 when it could not start.
    virtual int64_t Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Opens a document with the desktop's viewer; false when no viewer could be started.
    virtual bool OpenDocument(const std::string& path) = 0;
    // Asks a task to close as its close box would.
    virtual void Close(int64_t taskId, const std::string& programTitle) = 0;
    // Lets a task go on without this run holding it.
    virtual void Forget(int64_t taskId) = 0;
    virtual void FocusCanvas() {}
};

struct CompanionContext {
    ToldrawState& state;
    Drawing& drawing;     // its host shows the status line, runs events and Zoom Fit
    platform::UiHost& ui;
    CompanionHost& host;
    platform::Voice* voice = nullptr;  // the voice setting is on when set
};

// Brings the companion forward when it runs, else starts it; a program that cannot be
// started by its command line is reported once.
void RunCompanion(CompanionContext& ctx, const std::string& commandLine, int launcherId);
// The same with the arguments apart, each passed as it is (a path with blanks stays whole).
void RunCompanion(CompanionContext& ctx, const std::string& program, const std::vector<std::string>& args,
                  int launcherId);

// The Macro menu: Tolshape for the burning technology.
void StartShapeMacros(CompanionContext& ctx);
// "Tolshape.EXE " followed by the technology word: the last four letters of the technology
// section, lower-cased.
std::string ShapeCommandLine();

// The function tool bar's companions by button index (2 Tolpost, 3 Toledit, 4 Tolterm,
// 5 the shape wizard); false for an index that starts no companion.
bool RunFunctionCompanion(CompanionContext& ctx, int index);

// Help > Contents and the two tutorials: the file opens in the desktop's viewer, or the
// missing-file message is shown.
void ShowHelpContents(CompanionContext& ctx);
void ShowGeometryTutorial(CompanionContext& ctx);
void ShowMachiningTutorial(CompanionContext& ctx);

// Help > Web Update: the outside download program with the download page, the version and
// the technology word as one argument.
void StartWebUpdate(CompanionContext& ctx);
// The argument the download program gets.
std::string WebUpdateArgument(const std::string& downloadPage);
inline constexpr const char* DownloadPageSection = "Options";
inline constexpr const char* DownloadPageKey = "DownloadPage";

// A text that arrived on Toldraw's own socket. Only "LoadShape|" followed by anything is a
// shape hand-off; the shape is always WorkFolder + "Shape.tlm", never a path from the text.
// Returns whether the text was a shape hand-off.
bool AcceptShape(CompanionContext& ctx, DrawingFiles& files, const std::string& text);

}  // namespace draw
