#pragma once
// What Tolpost's window does, without the window: start-up from the suite settings and the
// command line, choosing the toolpath and the post, dropped files and the Start button.
#include "post/post_state.h"

#include <string>

namespace post {

// Start-up: message table and language file, settings keys, the remembered post and
// toolpath, then the command line. False when the program must end (library too old).
bool StartTolpost(TolpostState& state, RunHost& host, const std::string& programFolder, const std::string& commandLine);

// The Toolpath and Processor buttons; skipDialog takes the path already set.
void SelectToolpath(TolpostState& state, RunHost& host, bool skipDialog);
void SelectPost(TolpostState& state, RunHost& host, bool skipDialog);

// A dropped file or a command line: ".cfg" selects the post, ".pst" the toolpath.
void TakeFileArgument(TolpostState& state, RunHost& host, const std::string& path);

bool StartAllowed(const TolpostState& state);

// Where the Tool Path dialog opens when no toolpath was chosen yet: the toolpath folder of the
// suite settings (relative to the program folder), else the program folder itself.
std::string ToolpathFolder(const TolpostState& state);

// The Start button: reloads a post marked for it, runs, and gives the status line text.
RunOutcome StartRun(TolpostState& state, RunHost& host);
std::string StatusAfterRun(const TolpostState& state);
// The question Comms asks before it hands on the program of a run that did not complete;
// empty after a complete run.
std::string CommsWarning(const TolpostState& state);
// What Edit opens for the last program: after a run that did not complete, the part it wrote
// (said to be partial) or, with none, nothing; the note is for the status line.
struct EditChoice {
    std::string path;  // empty: nothing to open
    std::string note;  // empty: the program itself
};
EditChoice EditTarget(const TolpostState& state);

// A path from the settings or a command line, relative ones taken from the program folder.
std::string ProgramPath(const TolpostState& state, const std::string& path);

}  // namespace post
