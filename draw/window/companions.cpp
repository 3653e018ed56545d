#include "draw/window/companions.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/toldraw_shutdown.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <cctype>

namespace draw {

namespace {

constexpr const char* TechnologySection = "ToolPathBurn";

// Ids whose running copy is found by its program title rather than by the task this run
// started: the suite's programs the user may have started themselves.
bool FoundByTitle(int launcherId) {
    return launcherId == LaunchPost || launcherId == LaunchTerminal || launcherId == LaunchEditor;
}

// The ids that the desktop opens like a document; a failure there is the desktop's to show.
bool OpenedAsDocument(int launcherId) {
    return launcherId == 3 || launcherId == LaunchTerminal || launcherId == LaunchEditor || launcherId == 8;
}

// "Tolsplice.exe <path>/Tolmara 2000": the program, then everything after the first blank as
// one argument (a toolpath path may hold blanks).
void SplitCommandLine(const std::string& commandLine, std::string& program, std::vector<std::string>& args) {
    auto blank = commandLine.find(' ');
    program = commandLine.substr(0, blank);
    args.clear();
    if (blank != std::string::npos && blank + 1 < commandLine.size()) args.push_back(commandLine.substr(blank + 1));
}

int64_t& Entry(ToldrawState& s, int launcherId) { return s.LaunchTable[static_cast<size_t>(launcherId)]; }

void OpenHelpFile(CompanionContext& ctx, const std::string& fileName, const std::string& missingTitle) {
    const std::string path = ctx.state.ProgramFolder + fileName;
    if (platform::FileExists(path) && ctx.host.OpenDocument(platform::ResolvePath(path))) return;
    ctx.ui.MessageBox(Msg(ToldrawText::HelpFileMissingFrom) + platform::PathInText(ctx.state.ProgramFolder) + "]",
                      missingTitle, platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

}  // namespace

void RunCompanion(CompanionContext& ctx, const std::string& commandLine, int launcherId) {
    std::string program;
    std::vector<std::string> args;
    SplitCommandLine(commandLine, program, args);
    RunCompanion(ctx, program, args, launcherId);
}

void RunCompanion(CompanionContext& ctx, const std::string& program, const std::vector<std::string>& args,
                  int launcherId) {
    if (launcherId < 0 || launcherId >= static_cast<int>(ctx.state.LaunchTable.size())) return;
    Drawing& d = ctx.drawing;
    d.Command.PromptText.clear();
    d.Host->ShowStatus(d.Command.PromptText);
    d.Command.PickStep = 0;

    const std::string title = CompanionTitle(launcherId);
    int64_t& entry = Entry(ctx.state, launcherId);
    if (FoundByTitle(launcherId)) {
        // A copy this run started that does not answer yet is still starting: a second copy
        // would only hand over to it and end, and the table would lose the first one.
        if (ctx.host.RaiseProgram(title) || (entry != 0 && ctx.host.IsRunning(entry))) {
            d.Host->YieldEvents();
            return;
        }
    } else if (entry != 0 && ctx.host.IsRunning(entry)) {
        // An outside program's window cannot be raised from here; it is left where it is,
        // and no second copy is started.
        if (!title.empty()) ctx.host.RaiseProgram(title);
        d.Host->YieldEvents();
        return;
    }

    const std::string executable = ctx.host.ProgramPath(program);
    const int64_t task = executable.empty() ? 0 : ctx.host.Start(executable, args);
    if (OpenedAsDocument(launcherId)) {
        entry = task;
        return;
    }
    if (task == 0) {
        std::string commandLine = program;
        for (const std::string& a : args) commandLine += " " + a;
        ctx.ui.MessageBox(
            "[" + platform::PathInText(ctx.state.ProgramFolder + commandLine) + Msg(ToldrawText::NotFound),
            ProgramTitle, platform::MsgButtons::Ok, platform::MsgIcon::None);
        return;
    }
    entry = task;
}

std::string ShapeCommandLine() {
    std::string word = std::string(TechnologySection).substr(std::string(TechnologySection).size() - 4);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "Tolshape.EXE " + word;
}

void StartShapeMacros(CompanionContext& ctx) { RunCompanion(ctx, ShapeCommandLine(), LaunchShape); }

bool RunFunctionCompanion(CompanionContext& ctx, int index) {
    switch (index) {
    case 2: RunCompanion(ctx, "Tolpost.exe", LaunchPost); return true;
    case 3: RunCompanion(ctx, "Toledit.exe", LaunchEditor); return true;
    case 4: RunCompanion(ctx, "Tolterm.exe", LaunchTerminal); return true;
    case 5: RunCompanion(ctx, "Tolwizard.EXE burn", LaunchWizard); return true;
    default: return false;
    }
}

void ShowHelpContents(CompanionContext& ctx) {
    OpenHelpFile(ctx, std::string(ProgramTitle) + Msg(ToldrawText::HelpChm),
                 std::string(ProgramTitle) + Msg(ToldrawText::HelpChmIsMissing));
}
void ShowGeometryTutorial(CompanionContext& ctx) { OpenHelpFile(ctx, "Tolprimer1.chm", "Tolprimer1 missing"); }
void ShowMachiningTutorial(CompanionContext& ctx) { OpenHelpFile(ctx, "Tolprimer4.chm", "Tolprimer4 missing"); }

std::string WebUpdateArgument(const std::string& downloadPage) {
    std::string word = ShapeCommandLine().substr(ShapeCommandLine().rfind(' ') + 1);
    return downloadPage + "|" + platform::NumberForm(2.15 + 3.0 / 1000) + "|" + word;
}

void StartWebUpdate(CompanionContext& ctx) {
    const std::string page = ctx.state.Ini.ReadIni(DownloadPageSection, DownloadPageKey);
    const std::string executable = ctx.host.ProgramPath("Tolfetch.exe");
    if (!executable.empty() && ctx.host.Start(executable, {WebUpdateArgument(page)}) != 0) {
        ctx.drawing.Host->YieldEvents();
        return;
    }
    if (ctx.voice) ctx.voice->Speak(Msg(ToldrawText::TolfetchExeMissingFrom) + ctx.state.ProgramFolder);
    ctx.ui.MessageBox(Msg(ToldrawText::TolfetchExeMissingFrom) + platform::PathInText(ctx.state.ProgramFolder) + "  ",
                      "Tolmara 2000", platform::MsgButtons::Ok, platform::MsgIcon::Critical);
}

bool AcceptShape(CompanionContext& ctx, DrawingFiles& files, const std::string& text) {
    auto bar = text.find('|');
    if (bar == std::string::npos) {
        ctx.host.FocusCanvas();
        return false;
    }
    Drawing& d = ctx.drawing;
    const std::string keyword = text.substr(0, bar);
    d.Host->YieldEvents();
    // Exactly the keyword: anything else on the socket is not a shape hand-off.
    if (keyword != ShapeReadyKeyword) {
        ctx.host.FocusCanvas();
        return false;
    }
    int64_t& wizard = Entry(ctx.state, LaunchWizard);
    if (wizard != 0) {
        d.Host->YieldEvents();
        ctx.host.Close(wizard, "");
        d.Host->YieldEvents();
        wizard = 0;
    }
    int64_t& shape = Entry(ctx.state, LaunchShape);
    if (shape != 0) {
        ctx.host.Forget(shape);
        shape = 0;
    }
    files.QuietLoad = -1;
    d.CurrentElement.Group = 0;
    d.DrawingModified = -1;
    files.ColourByLayer = -1;
    std::string path = ctx.state.WorkFolder + ShapeExchangeFile;
    LoadGeometryFile(d, files, path);
    files.ColourByLayer = 0;
    d.Host->UpdateGeometryMenus();
    files.QuietLoad = 0;
    if (d.ViewFitted) d.Host->ZoomFit();
    ctx.host.FocusCanvas();
    return true;
}

}  // namespace draw
