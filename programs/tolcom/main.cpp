// Tolcom: the small serial terminal a service engineer types at a machine control with.
#include "com/core/tolcom.h"
#include "com/ui/tolcom_window.h"
#include "platform/app_store.h"
#include "platform/event_pump.h"
#include "platform/instance.h"
#include "platform/numeric_locale.h"
#include "platform/serial/port_map.h"
#include "platform/serial/qt_serial_port.h"
#include "platform/ui/qt_ui_host.h"
#include "suite/installation.h"
#include "suite/suite_settings.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::UseCNumericLocale();
    QApplication::setApplicationName(tolcom::ApplicationTitle);
    suite::ScopeProgramsToInstallation();

    // A copy started beside a running one runs too, under its own title and store.
    platform::Instance instance("Tolcom");
    const bool secondCopy = !instance.BecomePrimary();

    std::string error;
    if (!suite::EnsureInstallation(&error)) {
        QMessageBox::critical(nullptr, tolcom::ApplicationTitle, QString::fromStdString(error));
        return 1;
    }
    const std::string programFolder = suite::InstallationFolder();
    const std::string title = std::string(tolcom::ApplicationTitle) + (secondCopy ? " 2" : "");
    suite::RemoveStaleTemporaries({programFolder}, {{"LogInput-*.$$$", "LogInput-"}});

    platform::PortMap portMap;
    platform::SteadyClock clock;
    platform::QtSerialPortBackend port(portMap, &clock);
    platform::QtSerialPortBackend detectorPort(portMap, &clock);
    platform::QtEventPump pump;
    platform::AppStore store(title);
    platform::QtUiHost ui;
    // A settings change that cannot be stored is shown, not lost silently.
    platform::AppStore::ReportFailuresTo(&ui);
    tolcom::TolcomWindow window;
    ui.SetParent(&window);
    tolcom::Tolcom terminal(port, clock, pump, ui, window, store, programFolder);
    window.Attach(&terminal, &detectorPort);
    window.PlaceOnScreen(secondCopy);
    terminal.Startup(secondCopy);
    window.StateChanged();
    window.show();
    const int result = app.exec();
    if (port.PortOpen()) port.SetPortOpen(false);
    return result;
}
