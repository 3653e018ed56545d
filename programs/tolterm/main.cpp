// Tolterm: the DNC terminal that sends NC programs to machine controls and stores theirs.
#include "platform/event_pump.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/instance.h"
#include "platform/numeric_locale.h"
#include "platform/serial/port_map.h"
#include "platform/serial/qt_serial_port.h"
#include "platform/text8.h"
#include "platform/ui/qt_ui_host.h"
#include "suite/installation.h"
#include "suite/suite_settings.h"
#include "suite/version_check.h"
#include "term/settings/term_config.h"
#include "term/settings/tolterm_messages.h"
#include "term/settings/ui/settings_window.h"
#include "term/transfer/config_sync.h"
#include "term/transfer/machine_request.h"
#include "term/transfer/startup.h"
#include "term/transfer/ui/splash_window.h"
#include "term/transfer/ui/tolterm_window.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::UseCNumericLocale();
    QApplication::setApplicationName("Tolterm");
    suite::ScopeProgramsToInstallation();

    // One copy only: a second start ends at once, silently.
    platform::Instance instance("Tolterm");
    if (!instance.BecomePrimary()) return 0;
    tolterm::SplashWindow splash;
    splash.Load();

    std::string error;
    if (!suite::EnsureInstallation(&error)) {
        QMessageBox::critical(nullptr, "Tolmara 2000", QString::fromStdString(error));
        return 1;
    }
    QStringList args = QApplication::arguments();
    args.removeFirst();
    tolterm::StartupCommand command = tolterm::ParseCommandLine(platform::ToWindows1252(args.join(' ')));
    // The development switch names a fixed Windows folder; here the installation folder
    // is always the program folder.
    std::string programFolder = platform::WithTrailingSeparator(suite::InstallationFolder());
    // Relative names (of setting files, tables, dialogs) mean the program folder.
    QDir::setCurrent(QString::fromLocal8Bit(programFolder.c_str()));
    tolterm::EnsureProgramFolders(programFolder);

    platform::QtUiHost ui;
    if (!suite::CheckDllVersion(suite::ToltermVersion, fnlib::KFABOUT(0), ui, [] { return false; }, programFolder))
        return 0;

    suite::MessageTable& messages = term::Messages();
    term::LoadMessageTable(messages);
    suite::SettingsLocation location = suite::LocateSettingsFiles(programFolder);
    tolterm::ApplyToltermLanguage(programFolder, location.EditionName, messages);
    suite::SuiteIni ini(location.IniPath);
    suite::RemoveStaleTemporaries({programFolder});

    std::string decodeWarning;
    tolterm::CommSettings comm = tolterm::ReadCommSettings(ini, &decodeWarning);
    for (int n = 35; n <= 38; ++n) messages.Set(n, messages[n] + std::to_string(comm.portOffset + n - 34));
    if (command.manyPorts) comm.options.portOffset = comm.portOffset = 0;
    comm.options.programFolder = programFolder;
    comm.options.commandLine = command.commandLine;

    platform::PortMap portMap;
    platform::SteadyClock clock;
    platform::QtSerialPortBackend port(portMap, &clock);
    platform::QtEventPump pump;
    tolterm::ToltermWindow window(messages);
    QObject::connect(&instance, &platform::Instance::MessageReceived, &window,
                     &tolterm::ToltermWindow::HandleInstanceMessage);
    ui.SetParent(&window);
    term::TermConfig config(programFolder, ini, port, ui, window);
    config.Comm.ManyPortsMode = command.manyPorts;
    config.Comm.PortOffset = comm.portOffset;
    config.Comm.MaxBuffer = comm.options.maxBuffer;
    config.Comm.PortOpen = term::NumericValue(ini.ReadIni("Communications", "PortOpen")) != 0;
    // The port list of the settings window: in many-ports mode with PortCheck 1 only the
    // ports that open, else all sixteen.
    std::vector<int> ports;
    if (comm.portCheck == 1)
        ports = tolterm::ProbePorts(port, command.manyPorts, comm.portOffset,
                                    [&](const std::string& text) { splash.ShowPort(text); });
    if (!command.manyPorts || comm.portCheck != 1) {
        ports.clear();
        for (int n = platform::FirstPortNumber; n <= platform::LastPortNumber; ++n) ports.push_back(n);
    }
    config.Controls.cboComm.clear();
    for (int n : ports) config.Controls.cboComm.push_back(std::to_string(n));
    port.SetCommPort(1);
    config.WindowLoad();
    config.FillLists();
    config.LoadRecentMenu();
    term::SettingsWindow dialog(config, &portMap, &window);

    tolterm::TransferSettings settings;
    tolterm::Terminal terminal(port, clock, pump, ui, window, settings, messages, comm.options);
    terminal.LastFileName = command.lastFileName;
    terminal.syncSettings = [&](bool ended) {
        if (ended)
            tolterm::ReturnDerived(settings, config);
        else
            tolterm::CopySettings(config, settings);
    };
    window.Attach(&terminal, &config, &dialog, comm.bluetooth);
    window.AttachUtilities(std::make_unique<platform::QtSerialPortBackend>(portMap, &clock), &clock, &pump, &ui);
    window.UpdateCaption();

    if (!decodeWarning.empty())
        QMessageBox::warning(nullptr, "Decode set: Unicode",
                             platform::FromWindows1252("Unrecognised DecodeStyle [" + decodeWarning + "]"));

    // The window is up before the setting file is read: a box saying the file cannot be used
    // opens over it, not in a corner of the screen.
    splash.hide();
    window.show();
    QCoreApplication::processEvents();

    std::string name = command.hasSetting ? command.settingName : ini.ReadIni("Control Files", "ControlUsed");
    std::string configuration = tolterm::ConfigurationName(name, messages[term::ToltermText::Default]);
    config.SettingValues[34] = configuration;
    std::string startNote;
    if (!platform::FileExists(programFolder + configuration + ".SET")) {
        config.LoadMissingSetting();
        startNote = messages[term::ToltermText::ConfigurationBracket] + configuration + "]" +
                    messages[term::ToltermText::NotFound] + " - defaults in use";
    } else if (!config.LoadSettingFile()) {
        // The box has said why the file cannot be used.
        config.LoadMissingSetting();
        startNote = "Setting file [" + configuration + ".SET] cannot be used - defaults in use";
    }
    config.SetText("Control", configuration);
    window.SetConfigurationLabel(messages[term::ToltermText::ConfigurationFile] + configuration + "]");
    tolterm::CopySettings(config, settings);
    terminal.SettingsInForce();
    // A receive that a killed run left unfinished is kept where the operator looks for it.
    std::string recovered = tolterm::RecoverInterruptedReceives(
        {programFolder, tolterm::ResolveSettingPath(settings.Value(tolterm::key::ReceivePath), programFolder).folder});
    if (!recovered.empty()) startNote += (startNote.empty() ? "" : "; ") + recovered;
    if (!startNote.empty()) window.SetStatusLine(startNote);
    window.UpdateCaption();
    if (term::NumericValue(ini.ReadIni("Options", "HideMenus")) > 0) window.HideEmptyMenus();
    QCoreApplication::processEvents();
    // What the setting file put in the window may have made it taller.
    window.KeepOnScreen();
    int result = app.exec();
    terminal.Shutdown();
    return result;
}
