#pragma once
// Tolpost's window-level state (what lives from run to run) and the run host through which a
// run reaches the user. A run itself owns everything else and starts fresh each time.
#include "platform/event_pump.h"
#include "platform/ui_host.h"
#include "post/tolpost_messages.h"
#include "suite/suite_settings.h"

#include <string>
#include <vector>

namespace post {

inline constexpr int PostLineLimit = 1000;

// "POST-W-<pid>-<run>.$$$" in the temporary folder holds the folder a run is writing its NC
// program into.
inline constexpr const char* WritingMarkStem = "POST-W";

// The loaded post definition: its plain lines and what the loader derives from them.
struct PostFile {
    std::vector<std::string> PostLines = std::vector<std::string>(PostLineLimit + 1);
    int LineCount = 0;
    std::string PostDescription;
    std::string PostOutputFolder;
    std::string PostOutputExtension;
    bool PostReloadNeeded = true;
};

// How a run ended, so the window and Comms can tell a complete program from a partial one.
enum class RunStatus { NotRun, Completed, Cancelled, Failed };

struct RunOutcome {
    RunStatus status = RunStatus::NotRun;
    std::string detail;          // the reason of a failed run, for the status line
    bool exitProgram = false;    // the user chose to end the program (or closed the window)
    bool subroutineOpen = false; // the run ended while a subroutine was being stored
    bool wroteOutput = false;    // an NC file was written (complete or not)
    std::string partialPath;     // a failed run: where the part it wrote went
    // Errors the user let pass, each asked once: its text and in how many blocks it came.
    struct PassedError {
        std::string text;
        long count = 0;
    };
    std::vector<PassedError> passedErrors;
};

struct TolpostState {
    suite::MessageTable MessageTable = MakeMessageTable();
    std::string ProgramFolder;  // with a trailing separator
    std::string ToolFileUsed;
    std::string PostProcessorUsed;
    std::string EditorPath;
    std::string TempFolder;     // with a trailing separator
    int AsciiNullCode = 248;
    int AllowDisplay = 1;
    suite::SuiteIni Ini;

    PostFile Post;

    std::string OutputName, OutputPath, LastOutputPath;
    long long OutputByteCount = 0;
    int CancelRequest = 0;  // 1 Cancel pressed, 10 window closed during a run

    // Tick boxes read when a run starts.
    bool ToolingOnly = false;
    bool CountBytes = false;
    bool DebugInfo = false;

    // Display bookkeeping of the output box.
    int StoringSubroutine = 0;
    long long DisplayCallCount = 0;
    long long StoredShowCount = 0;

    RunOutcome LastRun;
    int RunCounter = 0;  // gives each run's temporary files their own names
};

// The user side of a run and of the loader: dialogs through the UiHost, the output box, the
// status panel and the event loop.
class RunHost {
public:
    explicit RunHost(platform::UiHost& ui) : ui_(ui) {}
    virtual ~RunHost() = default;
    platform::UiHost& Ui() { return ui_; }
    // The clock that rations a run's display and event passes; tests drive their own.
    void SetClock(platform::Clock& clock) { clock_ = &clock; }
    // Inline: asked at every line a run writes.
    platform::Clock& RunClock() {
        static platform::SteadyClock steady;
        return clock_ ? *clock_ : steady;
    }
    virtual void ProcessEvents() {}
    // One finished line of the output box; the box may show it only at the next FlushOutput.
    virtual void ShowLine(const std::string& line) { (void)line; }
    // Brings the output box up to date with every line handed to ShowLine.
    virtual void FlushOutput() {}
    virtual void ClearOutput() {}
    virtual void SetStatus(const std::string& text) { ui_.SetStatus(text); }

private:
    platform::UiHost& ui_;
    platform::Clock* clock_ = nullptr;
};

}  // namespace post
