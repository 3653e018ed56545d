// Toledit: the multi-document editor of NC programs.
#include "edit/editor/document_files.h"
#include "edit/editor/editor_state.h"
#include "edit/editor/temp_files.h"
#include "edit/editor/ui/editor_frame.h"
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/launcher.h"
#include "platform/number_format.h"
#include "platform/numeric_locale.h"
#include "platform/ui/qt_ui_host.h"
#include "suite/installation.h"
#include "suite/suite_settings.h"
#include "suite/version_check.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::UseCNumericLocale();
    // Several copies may run at once; none looks for another.
    QApplication::setApplicationName("Toledit");
    suite::ScopeProgramsToInstallation();

    std::string error;
    if (!suite::EnsureInstallation(&error)) {
        QMessageBox::critical(nullptr, "Tolmara 2000", QString::fromStdString(error));
        return 1;
    }
    const std::string programFolder = platform::WithTrailingSeparator(suite::InstallationFolder());
    platform::QtUiHost ui;
    // A settings change that cannot be stored is shown, not lost silently.
    platform::AppStore::ReportFailuresTo(&ui);
    if (!suite::CheckDllVersion(suite::ToleditVersion, fnlib::KFABOUT(0), ui, [] { return false; }, programFolder))
        return 0;

    toledit::EditorState state;
    state.ProgramFolder = programFolder;
    suite::SettingsLocation location = suite::LocateSettingsFiles(programFolder);
    toledit::ApplyToleditLanguage(location.ResourceDir.empty() ? programFolder : location.ResourceDir,
                                  location.EditionName, state.Messages);
    state.IniPath = location.IniPath;
    state.TerminalPresent = platform::Launcher::ProgramPath("Tolterm.exe").isEmpty() ? 0 : 1;
    suite::SuiteIni ini(location.IniPath);
    const std::string asciiNull = ini.ReadIni("PostProcessor", "AsciiNull");
    if (!asciiNull.empty()) state.AsciiNullChar = std::atoi(asciiNull.c_str());
    if (platform::Val(ini.ReadIni("Recent Files", "RealEIA")) > 0) state.RealEiaMode = -1;
    state.PrinterFontName = ini.ReadIni("Recent Files", "PrinterFontName");
    state.PrinterFontSize = std::atof(ini.ReadIni("Recent Files", "PrinterFontSize").c_str());
    state.PrinterFontBold = ini.ReadIni("Recent Files", "PrinterFontBold") == "1";
    state.PrinterFontItalic = ini.ReadIni("Recent Files", "PrinterFontItalic") == "1";
    // The header is left off only when NoPrintHeaders says so with a false value.
    const std::string noHeaders = ini.ReadIni("Options", "NoPrintHeaders");
    state.SuppressHeaders = noHeaders == "0" || noHeaders == "False" || noHeaders == "false" ? -1 : 0;
    if (platform::Val(ini.ReadIni("Recent Files", "AllowToolBar")) > 0) state.ToolbarAllowed = 1;
    std::string folder = ini.ReadIni("Recent Files", "ToleditDirectory");
    if (!folder.empty()) {
        if (folder.back() != '\\' && folder.back() != '/') folder += "\\";
        state.LastFolder = platform::NormalizeSeparators(folder);
    } else {
        platform::AppStore store("Tolmara 2000");
        state.LastFolder = store.Read("CNCToledit", "Directory", programFolder);
    }

    // The whole command line is one path, neither split at blanks nor stripped of quotes.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    const std::string commandLine = args.join(' ').toStdString();

    // A copy that was killed while it saved left its temporary file beside the file it was
    // writing: in the settings folder, the folder the dialogs start in, or the folder of the
    // file or post definition named at start.
    auto folderOf = [](const std::string& path) {
        const size_t slash = path.find_last_of("/\\");
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    };
    suite::RemoveStaleTemporaries({programFolder, folderOf(location.IniPath), state.LastFolder,
                                   folderOf(toledit::ParseCommandLine(commandLine).path)});

    // A save that a kill cut off left its temporaries wherever its file was, and a killed
    // copy left its own folder (a post definition's plain text among what it held).
    state.SaveNoteFolder = platform::AppStore::Folder();
    toledit::ClearKilledSaves(state.SaveNoteFolder);
    const std::string systemTemp = QDir::tempPath().toStdString();
    toledit::RemoveDeadTempFolders(systemTemp);
    toledit::OwnTempFolder ownTemp(systemTemp);
    if (!ownTemp.Path().empty()) state.PostTextPath = ownTemp.Path() + "/~POST.TMP";

    toledit::EditorFrame frame(state, ui);
    ui.SetParent(&frame);
    frame.ShowWithinScreen();
    frame.Load(commandLine);
    return app.exec();
}
