// Tolshape: runs shape macros and hands the shape they build to the drawing program.
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/instance.h"
#include "platform/numeric_locale.h"
#include "platform/text8.h"
#include "shape/shape_startup.h"
#include "shape/ui/shape_ui_host.h"
#include "shape/ui/shape_window.h"
#include "suite/installation.h"
#include "suite/suite_settings.h"
#include "suite/version_check.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

// Starts up in one pass: claims the single-copy role, checks the installation and library version,
// then fills one ShapeState from the settings, the language file and the command line before the
// window is built on it. The window and the ui host need each other, so the host is made first and
// linked afterwards. A macro named at start is handed over before the event loop begins, so the
// run may be over before exec() is reached.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::UseCNumericLocale();
    QApplication::setApplicationName("Tolshape");
    suite::ScopeProgramsToInstallation();

    // One copy only: a second start ends at once.
    platform::Instance instance("Tolshape");
    if (!instance.BecomePrimary()) return 0;

    std::string error;
    if (!suite::EnsureInstallation(&error)) {
        QMessageBox::critical(nullptr, "Tolmara 2000", QString::fromStdString(error));
        return 1;
    }
    const std::string programFolder = platform::WithTrailingSeparator(suite::InstallationFolder());
    QDir::setCurrent(QString::fromLocal8Bit(programFolder.c_str()));

    shape::ShapeUiHost ui;
    // A settings change that cannot be stored is shown, not lost silently.
    platform::AppStore::ReportFailuresTo(&ui);
    if (!suite::CheckDllVersion(suite::TolshapeVersion, fnlib::KFABOUT(0), ui, [] { return false; }, programFolder))
        return 0;

    shape::ShapeState state;
    const suite::SettingsLocation location = suite::LocateSettingsFiles(programFolder);
    const std::string languageFolder = location.ResourceDir.empty() ? programFolder : location.ResourceDir;
    // With no ResourceDir the language file is sought in the installation folder; an EditionName
    // of "Abc" gives Abc.RC there.
    shape::LoadShapeMessages(state, platform::ResolvePath(platform::WithTrailingSeparator(languageFolder) +
                                                          location.EditionName + ".RC"));
    suite::SuiteIni ini(location.IniPath);
    // "Temp" becomes programFolder + "Temp", which joins cleanly because programFolder already
    // ends in a separator. "D:\Temp" is kept for its colon, and an empty entry stays empty for
    // ShapeFolderFrom.
    std::string temporary = ini.ReadIni("Options", "TemporaryDirectory");
    // A relative folder in the settings means one inside the installation folder.
    if (!temporary.empty() && temporary[0] != '/' && temporary[0] != '\\' && temporary.find(':') == std::string::npos)
        temporary = programFolder + temporary;
    const std::string shapeFolder = shape::ShapeFolderFrom(temporary, programFolder);

    QStringList args = QApplication::arguments();
    args.removeFirst();
    const std::string commandLine = platform::ToWindows1252(args.join(' '));
    // The store's name depends on the command line, so the arguments must be joined before the pen
    // colour can be read.
    platform::AppStore store(shape::PenColourApplication(commandLine));
    state.PenColour = shape::PenColourFrom(store.Read("Colour", "Pen"));
    suite::RemoveStaleTemporaries({programFolder, shapeFolder});
    shape::PrepareState(state, programFolder, shapeFolder);

    const shape::ShapeCommandLine command = shape::ParseShapeCommandLine(commandLine);
    state.TechnologyMode = command.TechnologyMode;
    state.CommandLineMacro = command.CommandLineMacro;
    state.UseFormAnswers = command.UseFormAnswers;

    shape::InstanceChannel channel;
    shape::ShapeWindow window(state, ui, channel);
    ui.SetWindow(&window);
    // Must be set before Start, which can already end the program.
    window.endProgram = [] { QCoreApplication::quit(); };
    QObject::connect(&instance, &platform::Instance::MessageReceived, &window, [&window](const QString& message) {
        // Matched by prefix, so a raise message with text after it still brings the window
        // forward; that text is ignored. Close must match exactly.
        if (message.startsWith(platform::RaiseMessage)) {
            window.show();
            window.raise();
            window.activateWindow();
        } else if (message == platform::CloseMessage) {
            window.close();
            QCoreApplication::quit();
        }
    });
    window.show();
    // Lets the window paint first, since Start runs before the event loop does.
    QCoreApplication::processEvents();
    // quit() has no effect until exec() runs, so a run that ends here is recognised by the hidden
    // window instead.
    window.Start(command.CommandText, command.RunAtOnce);
    // A run from the command line may already have ended the program.
    if (!window.isVisible()) return 0;
    return app.exec();
}
