#include "draw/window/toldraw_startup.h"

#include "draw/geometry/chains/chain_work_folder.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/status_line.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "suite/message_table.h"
#include "suite/version_check.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace draw {

std::string MakeTitlePrefix() {
    return std::string(ProgramTitle) + " v2." + platform::FormatPicture("00", 15) + "3" + " - ";
}

std::string AbsoluteFolder(const std::string& folder, const std::string& programFolder) {
    std::string f = folder;
    const bool drive = f.size() >= 2 && f[1] == ':';
    const bool network = f.rfind("\\\\", 0) == 0 || f.rfind("//", 0) == 0;
    const bool rooted = !f.empty() && f[0] == '/';
    if (!drive && !network && !rooted) f = platform::WithTrailingSeparator(programFolder) + f;
    while (f.size() > 1 && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    return f;
}

std::string CommandLineDrawing(const std::string& commandLine, std::string* importFolder) {
    std::string name;
    for (char c : commandLine)
        if (c != '"') name += c;
    name = platform::Trim(name);
    if (name.size() < 2) return name;
    // The extension: searched backwards from the second-last character.
    size_t dot = name.rfind('.', name.size() - 2);
    if (dot == std::string::npos) return name;
    std::string ext = name.substr(dot), stem = name.substr(0, dot);
    std::string upper = ext;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper != ".TLI") return name;
    auto isSep = [](char c) { return c == '\\' || c == '/'; };
    size_t p1 = std::string::npos;
    for (size_t i = stem.size(); i-- > 1;)
        if (isSep(stem[i])) { p1 = i; break; }
    if (p1 == std::string::npos) return stem;
    size_t p2 = std::string::npos;
    for (size_t i = p1; i-- > 0;)
        if (isSep(stem[i])) { p2 = i; break; }
    if (p2 == std::string::npos) return stem;
    if (importFolder) *importFolder = stem.substr(0, p2);
    return stem.substr(0, p2 + 1) + stem.substr(p1 + 1) + ".Geo";
}

namespace {

void FillGeometryErrorTable(ToldrawState& s) {
    const int fromMessages[] = {681, 569, 311, 768, 945, 329, 670, 1071, 652, 659, 796};
    for (int i = 0; i < 11; ++i) s.GeometryErrorTable[static_cast<size_t>(i + 1)] = Msg(fromMessages[i]);
    s.GeometryErrorTable[12] = "ILL Function Error";
    s.GeometryErrorTable[13] = "ILA Function Error";
    s.GeometryErrorTable[14] = "IAA Function Error";
    s.GeometryErrorTable[15] = Msg(ToldrawText::SubUnavaliableSlipNotSet);
    s.GeometryErrorTable[16] = Msg(ToldrawText::TextBoxStructureIncorrect);
    const char* glyphs[] = {"comma", "semicoln", "question", "squotes", "colon", "period", "quote",
                            "and",   "excl",     "plus",     "minus",   "divide", "times", "equal"};
    for (int i = 0; i < 14; ++i) s.GeometryErrorTable[static_cast<size_t>(17 + i)] = glyphs[i];
}

void DeleteFiles(const std::string& folder, const std::string& pattern) {
    for (const auto& name : platform::ListFiles(folder, pattern)) platform::RemoveFile(folder + name);
}

}  // namespace

StartupOutcome RunStartup(ToldrawState& s, StartupContext& ctx) {
    s.ProgramFolder = platform::WithTrailingSeparator(ctx.programFolder);

    if (!suite::CheckDllVersion(suite::ToldrawVersion, ctx.libraryVersion, ctx.ui, ctx.startDownloader,
                                s.ProgramFolder)) {
        if (ctx.hideSplash) ctx.hideSplash();
        return StartupOutcome::EndProgram;
    }
    s.NtFamily = false;  // no NT-family system here: the draw-delay calibration takes /10

    s.Location = suite::LocateSettingsFiles(s.ProgramFolder);
    s.Ini = suite::SuiteIni(s.Location.IniPath);
    SettingSources src{s.Ini, ctx.store, ""};

    ReadEarlyKeys(s.Settings, src);
    const std::string& app = s.Settings.AppPath;
    if (app.rfind("\\\\", 0) == 0 || (app.size() >= 2 && app[1] == ':') || (!app.empty() && app[0] == '/'))
        s.ProgramFolder = platform::WithTrailingSeparator(app);

    // Message table, then the language file over it. Toldraw always looks for it under the
    // plain edition name.
    LoadMessageTable(Messages());
    const std::string languageFile = (s.Location.ResourceDir.empty() ? s.ProgramFolder : s.Location.ResourceDir) +
                                     suite::BaseEditionName + ".rc";
    s.LanguageLoaded = suite::ApplyLanguageFile(languageFile, suite::ToldrawLanguage, Messages());
    Messages().Set(0, "Toldraw: 2-D drawing and cutting paths");

    FillGeometryErrorTable(s);

    s.UserName = s.Settings.CurrentUser;
    s.MenuUserVisible = s.Settings.AllowPathChanges;
    s.GeometryFolder =
        s.Settings.GeometryDirectory.empty() ? Msg(ToldrawText::BurnGeometry) : s.Settings.GeometryDirectory;
    s.ToolpathFolder =
        s.Settings.ToolPathDirectory.empty() ? Msg(ToldrawText::BurnToolpath) : s.Settings.ToolPathDirectory;
    s.GeometryFolder = AbsoluteFolder(s.GeometryFolder, s.ProgramFolder);
    s.ToolpathFolder = AbsoluteFolder(s.ToolpathFolder, s.ProgramFolder);
    s.TitlePrefix = MakeTitlePrefix();

    ReadGroupA(s.Settings, src, s.NtFamily, s.Ini);
    s.ImportFolder = platform::WithTrailingSeparator(s.GeometryFolder);
    s.RecentBaseFolder = s.ImportFolder;
    ReadGroupB(s.Settings, src);
    // Every chain number starts free, so no chain file of an earlier run may stay: the
    // program folder's go first, as the work folder is not settled yet (those of a run that
    // worked there), the work folder's below.
    DeleteFiles(s.ProgramFolder, "*" + s.ChainExtension);
    // The work folder always ends with a separator before names are appended to it.
    s.WorkFolder = platform::WithTrailingSeparator(s.Settings.TempDirectory.empty() ? s.ProgramFolder
                                                                                     : s.Settings.TempDirectory);
    ReadRegistryValues(s.Settings, src, Msg(ToldrawText::Layer));

    s.RectangleDatum = 4;
    s.StayOpen = 1;
    s.AxisLabelX = platform::Trim(Msg(ToldrawText::XSpaced));
    s.AxisLabelY = platform::Trim(Msg(ToldrawText::YSpaced));
    s.AxisLabelTable = {{{"", ""}, {s.AxisLabelX, s.AxisLabelY}, {s.AxisLabelX, "Z"}, {"Z", s.AxisLabelY}}};
    s.Caption = Msg(ToldrawText::RadiusSpacedTag);  // radius input until the drawing's caption replaces it
    ReadLaterKeys(s.Settings, src);

    // Chain files in the work folder itself are left from before each copy had a folder of its
    // own (none is written there now); chain numbers start free in this copy's own folder, and
    // another copy working in the same work folder keeps its chains.
    DeleteFiles(s.WorkFolder, "*" + s.ChainExtension);
    s.ChainFolder = ClaimChainFolder(s.WorkFolder, static_cast<long>(::getpid()));

    // The command-line drawing: remembered for Import when it exists, else a new drawing.
    s.CurrentFileName = "New File.Geo";
    if (!platform::Trim(ctx.commandLine).empty()) {
        std::string importFolder;
        std::string name = CommandLineDrawing(ctx.commandLine, &importFolder);
        if (!importFolder.empty()) s.ImportFolder = platform::WithTrailingSeparator(importFolder);
        if (platform::FileExists(name)) {
            s.CurrentFileName = name;
            s.Caption = s.TitlePrefix + "[" + platform::PathInText(BaseFileName(name)) + "]";
            s.DirectImport = true;
            s.PendingImport = name;
        }
    }
    if (s.PendingImport.empty()) s.Caption = s.TitlePrefix + Msg(ToldrawText::Notice);

    ReadGroupC(s.Settings, src);

    if (!platform::FolderExists(s.GeometryFolder) || !platform::FolderExists(s.ToolpathFolder)) {
        if (ctx.hideSplash) ctx.hideSplash();
        auto answer = ctx.ui.MessageBox(Msg(ToldrawText::CreateFolderStructureContinue),
                                        Msg(ToldrawText::RequiredDirectoryMissing), platform::MsgButtons::YesNo,
                                        platform::MsgIcon::Critical);
        if (answer != platform::MsgAnswer::Yes) return StartupOutcome::EndProgram;
        suite::MakeFolder(s.GeometryFolder);
        suite::MakeFolder(s.ToolpathFolder);
    }

    ReadGroupD(s.Settings, src);
    return StartupOutcome::Ready;
}

}  // namespace draw
