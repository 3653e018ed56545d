/*
 * Carries out the actions behind Tolpost's window and keeps their results in one TolpostState.
 * StartTolpost fills that state from the settings, then hands a file named on the command line to
 * SelectPost or SelectToolpath, which also serve the buttons and dropped files. StartRun passes
 * the chosen toolpath to RunPost; StatusAfterRun, CommsWarning and EditTarget afterwards read
 * LastRun and the output paths to tell what became of the program. Settings may hold relative
 * paths, which ProgramPath completes from ProgramFolder, so that field must be set before the
 * rest.
 */
#include "post/tolpost_session.h"

#include "platform/fnlib.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/whole_number.h"
#include "post/post_loader.h"
#include "post/post_processor.h"
#include "suite/message_table.h"
#include "suite/version_check.h"

#include <algorithm>
#include <fstream>

namespace post {

namespace {
// The cast to unsigned char matters: std::tolower is undefined for the negative values that bytes
// above 127 give where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string WithoutQuotes(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return platform::Trim(s);
}

std::string FolderPart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What an interrupted run left behind: unfinished NC programs beside the toolpath, in the
// post's output folder or wherever a run's mark says it was writing, and subroutine stores in
// the temporary folder. Only files of processes that are gone are removed, so the marks of a
// copy still running may be read too.
void RemoveStaleOutputFiles(const TolpostState& state) {
    std::vector<std::string> outputFolders = {
        state.ProgramFolder, FolderPart(ProgramPath(state, state.ToolFileUsed)),
        platform::NormalizeSeparators(state.Post.PostOutputFolder), state.TempFolder};
    const std::string markPattern = std::string(WritingMarkStem) + "-*.$$$";
    // The marks must be read before the last call below removes them, as they can name folders
    // that the settings no longer do. A mark that is empty or holds a line break is not taken as a
    // folder.
    for (const std::string& mark : platform::ListFiles(state.TempFolder, markPattern)) {
        std::string folder;
        if (platform::ReadFileBytes(state.TempFolder + mark, folder) && !folder.empty() &&
            folder.find_first_of("\r\n") == std::string::npos)
            outputFolders.push_back(folder);
    }
    suite::RemoveStaleTemporaries(outputFolders);
    for (const std::string& folder : outputFolders) platform::RemoveStaleProcessFiles(folder, "*.part-*-*", ".part-");
    platform::RemoveStaleProcessFiles(state.TempFolder, "POST-S-*.$$$", "POST-S-");
    platform::RemoveStaleProcessFiles(state.TempFolder, markPattern, std::string(WritingMarkStem) + "-");
}

int IniNumber(const suite::SuiteIni& ini, const char* key, int fallback) {
    std::string v = ini.ReadIni("PostProcessor", key);
    return v.empty() ? fallback : platform::WholePart<int>(platform::Val(v)).value_or(fallback);
}
}  // namespace

// ProgramFolder ends in a separator, so joining is plain: with "/opt/tol/", "jobs/a.pst" becomes
// "/opt/tol/jobs/a.pst". A leading slash or a colon as second character marks a path as absolute.
// Empty stays empty, so that "nothing chosen" does not turn into the program folder.
std::string ProgramPath(const TolpostState& state, const std::string& path) {
    if (path.empty()) return path;
    std::string p = platform::NormalizeSeparators(path);
    bool absolute = p[0] == '/' || (p.size() > 1 && p[1] == ':');
    return absolute ? p : state.ProgramFolder + p;
}

bool StartTolpost(TolpostState& state, RunHost& host, const std::string& programFolder, const std::string& commandLine) {
    state.ProgramFolder = platform::WithTrailingSeparator(programFolder);
    if (!suite::CheckDllVersion(suite::TolpostVersion, fnlib::KFABOUT(0), host.Ui(), nullptr, state.ProgramFolder))
        return false;
    state.MessageTable = MakeMessageTable();
    suite::SettingsLocation loc = suite::LocateSettingsFiles(state.ProgramFolder);
    state.Ini = suite::SuiteIni(loc.IniPath);
    std::string resource = loc.ResourceDir.empty() ? state.ProgramFolder : platform::WithTrailingSeparator(loc.ResourceDir);
    suite::ApplyLanguageFile(resource + loc.EditionName + ".RC", suite::TolpostLanguage, state.MessageTable);

    const suite::SuiteIni& ini = state.Ini;
    state.AsciiNullCode = IniNumber(ini, "AsciiNull", 248);
    state.ToolFileUsed = ini.ReadIni("PostProcessor", "ToolFileUsed");
    state.PostProcessorUsed = ini.ReadIni("PostProcessor", "PostProcessorUsed");
    std::string editor = ini.ReadIni("PostProcessor", "Editor");
    if (editor.empty()) editor = "Toledit.EXE";
    state.EditorPath = editor;
    state.AllowDisplay = IniNumber(ini, "AllowDisplay", 1);
    std::string temp = ini.ReadIni("Options", "TemporaryDirectory");
    state.TempFolder = platform::WithTrailingSeparator(temp.empty() ? state.ProgramFolder : ProgramPath(state, temp));

    // Marked as not loaded up front: if the remembered post is gone, the mark stays and
    // StartAllowed refuses. That case passes without a message here, unlike in SelectPost.
    state.Post.PostReloadNeeded = true;
    host.ProcessEvents();
    if (!state.PostProcessorUsed.empty() && platform::FileExists(ProgramPath(state, state.PostProcessorUsed)))
        LoadPostFile(state, ProgramPath(state, state.PostProcessorUsed), host);

    // Needs TempFolder, and looks beside the remembered toolpath, so it runs before the command
    // line can replace that.
    RemoveStaleOutputFiles(state);

    // The lowered copy serves only the search, so the path keeps its case. The whole command line
    // counts as a single path, and it must be in the state before the Select call, which with
    // skipDialog set reads it from there.
    std::string lowered = Lower(commandLine);
    if (lowered.find(".cfg") != std::string::npos) {
        state.PostProcessorUsed = WithoutQuotes(commandLine);
        SelectPost(state, host, true);
    }
    if (lowered.find(".pst") != std::string::npos) {
        state.ToolFileUsed = WithoutQuotes(commandLine);
        SelectToolpath(state, host, true);
    }
    return true;
}

std::string ToolpathFolder(const TolpostState& state) {
    // Toldraw writes its toolpaths into the signed-in user's toolpath folder; the shipped
    // settings hold the plain section, which a user without one of their own falls back to.
    const std::string user = state.Ini.ReadIni("Login", "CurrentUser");
    // For a user OP1 the section is "ToolPathBurnOP1"; with nobody signed in this already reads
    // the plain section, so the second lookup is skipped.
    std::string folder = state.Ini.ReadIni("ToolPathBurn" + user, "ToolPathDirectory");
    if (folder.empty() && !user.empty()) folder = state.Ini.ReadIni("ToolPathBurn", "ToolPathDirectory");
    folder = platform::Trim(folder);
    if (folder.empty()) return state.ProgramFolder;
    return platform::WithTrailingSeparator(ProgramPath(state, folder));
}

bool StartAllowed(const TolpostState& state) {
    return !state.Post.PostReloadNeeded && !state.ToolFileUsed.empty() &&
           platform::FileExists(ProgramPath(state, state.ToolFileUsed));
}

// Backing out of the dialog returns early and leaves the selection, the settings file and the
// output box as they were. Otherwise the name in ToolFileUsed is checked and saved, and the output
// is cleared.
void SelectToolpath(TolpostState& state, RunHost& host, bool skipDialog) {
    const auto& msg = state.MessageTable;
    std::string path = ProgramPath(state, state.ToolFileUsed);
    if (!skipDialog) {
        platform::FileChoice choice;
        size_t slash = path.find_last_of("/\\");
        choice.folder = slash == std::string::npos ? ToolpathFolder(state) : platform::WithTrailingSeparator(path.substr(0, slash));
        choice.defaultName = slash == std::string::npos ? "" : path.substr(slash + 1);
        choice.filter =
            msg[TolpostText::ToolPathFiles] + " *.pst|*.pst|" + msg[TolpostText::ToolPathFiles] + " *.cnk|*.cnk";
        choice.title = msg[TolpostText::NewToolPath];
        auto chosen = host.Ui().ChooseOpenFile(choice);
        if (!chosen || chosen->empty()) return;
        state.ToolFileUsed = *chosen;
        path = *chosen;
    }
    if (!platform::FileExists(path)) {
        host.Ui().MessageBox(
            msg[TolpostText::ToolPathBracket] + platform::PathInText(state.ToolFileUsed) + msg[TolpostText::NotFound],
            "", platform::MsgButtons::Ok, platform::MsgIcon::None);
        // The emptied name is saved below as well, so the next start does not bring the missing
        // file back.
        state.ToolFileUsed.clear();
    } else {
        // Only the first byte is looked at, and an empty file gets the same message. It is just a
        // warning: the path stays selected and is saved.
        std::ifstream in(platform::ResolvePath(path), std::ios::binary);
        char first = 0;
        if (!in.get(first) || first != '1')
            host.Ui().MessageBox("Looks like a Windows Shortcut", "Link file Error", platform::MsgButtons::Ok,
                                 platform::MsgIcon::Exclamation);
    }
    suite::CheckIniWrite(state.Ini.WriteIni("PostProcessor", "ToolFileUsed", state.ToolFileUsed), state.Ini, host.Ui());
    host.ClearOutput();
}

void SelectPost(TolpostState& state, RunHost& host, bool skipDialog) {
    const auto& msg = state.MessageTable;
    if (!skipDialog) {
        std::string path = ProgramPath(state, state.PostProcessorUsed);
        platform::FileChoice choice;
        size_t slash = path.find_last_of("/\\");
        choice.folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        choice.defaultName = slash == std::string::npos ? "" : path.substr(slash + 1);
        choice.filter = msg[TolpostText::ProcessorFiles] + " *.CFG|*.CFG";
        choice.title = msg[TolpostText::NewPostProcessor];
        auto chosen = host.Ui().ChooseOpenFile(choice);
        if (!chosen || chosen->empty()) return;
        state.PostProcessorUsed = *chosen;
    }
    // Set before the file is looked for: if it is missing, the post loaded earlier no longer
    // counts and StartAllowed refuses until another is loaded.
    state.Post.PostReloadNeeded = true;
    std::string path = ProgramPath(state, state.PostProcessorUsed);
    if (!platform::FileExists(path)) {
        host.Ui().MessageBox(msg[TolpostText::PostProcessor] + state.PostProcessorUsed + msg[TolpostText::NotFound], "",
                             platform::MsgButtons::Ok, platform::MsgIcon::None);
        state.PostProcessorUsed.clear();
    } else {
        LoadPostFile(state, path, host);
    }
    suite::CheckIniWrite(state.Ini.WriteIni("PostProcessor", "PostProcessorUsed", state.PostProcessorUsed), state.Ini,
                         host.Ui());
    host.ClearOutput();
}

// Unlike StartTolpost, takes the path as it comes, without removing quotes. The ending is sought
// in a lowered copy, so "JOB.PST" matches; a path with neither text changes nothing.
void TakeFileArgument(TolpostState& state, RunHost& host, const std::string& path) {
    std::string lowered = Lower(path);
    if (lowered.find(".cfg") != std::string::npos) {
        state.PostProcessorUsed = path;
        SelectPost(state, host, true);
    }
    if (lowered.find(".pst") != std::string::npos) {
        state.ToolFileUsed = path;
        SelectToolpath(state, host, true);
    }
}

RunOutcome StartRun(TolpostState& state, RunHost& host) {
    if (state.Post.PostReloadNeeded) LoadPostFile(state, ProgramPath(state, state.PostProcessorUsed), host);
    state.StoredShowCount = 0;
    host.ClearOutput();
    std::string toolpath = ProgramPath(state, state.ToolFileUsed);
    std::string remembered = state.ToolFileUsed;
    // RunPost sees the full path in the state, while the settings may hold a relative one:
    // "jobs/a.pst" stands as "/opt/tol/jobs/a.pst" during the run and is put back afterwards. If
    // the run itself changed the name, the new one is kept.
    state.ToolFileUsed = toolpath;
    RunOutcome outcome = RunPost(state, toolpath, host);
    if (state.ToolFileUsed == toolpath) state.ToolFileUsed = remembered;
    return outcome;
}

// Builds the line in two steps: first the output's name and size, then a remark by status. A
// status without a case of its own, or NotRun with no detail, leaves the first part alone.
std::string StatusAfterRun(const TolpostState& state) {
    const auto& msg = state.MessageTable;
    const std::string name = platform::PathInText(state.OutputName);
    std::string text;
    // Zero bytes give no size text, 1200 give the name and "[1200 bytes]". From 48000 on, a run
    // that was not cancelled gets the display warning instead, if the box is in use.
    if (state.OutputByteCount < 48000) {
        if (state.OutputByteCount > 0)
            text = " " + name + "  [" + std::to_string(state.OutputByteCount) + " bytes]";
    } else if (state.LastRun.status == RunStatus::Cancelled) {
        // The box's size says nothing of a program that was not kept.
        text = " " + name;
    } else if (state.AllowDisplay) {
        text = " " + name + msg[TolpostText::WarningDisplaySizeExceeded];
    }
    switch (state.LastRun.status) {
    case RunStatus::NotRun:
        // Start backed out of before anything was written.
        if (!state.LastRun.detail.empty()) text = " " + state.LastRun.detail;
        break;
    case RunStatus::Cancelled:
        // wroteOutput is asked first, since an incomplete file also exists on disk; only without
        // it does an existing file mean the earlier program.
        if (state.LastRun.wroteOutput) text += "  (cancelled: the NC file is incomplete)";
        else if (platform::FileExists(state.OutputPath)) text += "  (cancelled: the NC file was kept as it was)";
        else text += "  (cancelled: no NC file was written)";
        break;
    case RunStatus::Failed: {
        std::string why = state.LastRun.detail.substr(0, state.LastRun.detail.find_first_of("\r\n"));
        if (!state.LastRun.partialPath.empty())
            text += "  (failed: " + platform::PathInText(state.OutputPath) +
                    (platform::FileExists(state.OutputPath) ? " was kept as it was" : " was not written") +
                    ", the part written is " + platform::PathInText(state.LastRun.partialPath);
        else
            text += state.LastRun.wroteOutput ? "  (failed: the NC file is incomplete" : "  (failed: no NC file was written";
        // Each error let pass was asked once; how often it came tells a slip from a fault
        // that runs through the whole program.
        std::string passed;
        for (const RunOutcome::PassedError& e : state.LastRun.passedErrors)
            passed += (passed.empty() ? "" : "; ") + e.text + " (" + std::to_string(e.count) +
                      (e.count == 1 ? " block)" : " blocks)");
        // The counted list replaces the reason when it already contains it: "Bad arc" and "Bad arc
        // (3 blocks)" show only the latter. Otherwise the reason comes first and the list follows
        // after a semicolon.
        if (!passed.empty() && (why.empty() || passed.find(why) != std::string::npos)) why = passed;
        else if (!passed.empty()) why += "; " + passed;
        text += (why.empty() ? "" : ", " + why) + ")";
        break;
    }
    default: break;
    }
    return text;
}

// Empty text makes OnComms go ahead without asking; that covers NotRun as well as a complete run.
std::string CommsWarning(const TolpostState& state) {
    const RunStatus status = state.LastRun.status;
    if (status != RunStatus::Failed && status != RunStatus::Cancelled) return "";
    std::string text = "The last run did not complete: the NC file [" + platform::PathInText(state.OutputPath) + "] ";
    if (state.LastRun.wroteOutput) text += "is incomplete.";
    else if (platform::FileExists(state.OutputPath)) text += "is the one from before that run.";
    else text += "was not written.";
    return text + "\r\nSend it anyway?";
}

// After a failed or cancelled run the choice goes from the separate partial file to an incomplete
// program in place, then to the older program, and last to nothing.
EditChoice EditTarget(const TolpostState& state) {
    const std::string& last = state.LastOutputPath.empty() ? state.ToolFileUsed : state.LastOutputPath;
    const RunStatus status = state.LastRun.status;
    // A renumbered program chosen since names a file of its own.
    if ((status != RunStatus::Failed && status != RunStatus::Cancelled) || last != state.OutputPath) return {last, ""};
    const std::string& partial = state.LastRun.partialPath;
    if (!partial.empty() && platform::FileExists(partial))
        return {partial, " " + platform::PathInText(partial) + " is the part written before the run failed, not a "
                         "complete program"};
    if (state.LastRun.wroteOutput) return {last, ""};
    if (platform::FileExists(last))
        return {last, " " + platform::PathInText(last) + " is the program from before the last run, which wrote none"};
    // OnEdit starts no editor for an empty path and only shows the note.
    return {"", " The last run wrote no program: " + platform::PathInText(last) + " does not exist"};
}

}  // namespace post
