// Toldraw: 2-D drawing and cutting paths for plate burning.
#include "draw/window/toldraw_startup.h"
#include "draw/window/ui/main_window.h"
#include "draw/window/ui/splash.h"
#include "platform/fnlib.h"
#include "platform/instance.h"
#include "platform/launcher.h"
#include "platform/numeric_locale.h"
#include "platform/text8.h"
#include "platform/ui/qt_ui_host.h"
#include "suite/installation.h"
#include "suite/suite_settings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::UseCNumericLocale();
    QApplication::setApplicationName("Toldraw");
    suite::ScopeProgramsToInstallation();

    QStringList args = QApplication::arguments();
    args.removeFirst();
    const QString commandLine = args.join(' ');

    // One copy per user and installation folder: a second start hands its command line to
    // the first and ends, touching nothing.
    platform::Instance instance("Toldraw");
    if (!instance.BecomePrimary()) {
        platform::Instance::Send("Toldraw", platform::RaiseMessage + "|" + commandLine);
        return 0;
    }

    // Messages that arrive while the start-up runs are kept for the window.
    QStringList early;
    QObject::connect(&instance, &platform::Instance::MessageReceived, [&early](const QString& m) { early << m; });

    std::string error;
    if (!suite::EnsureInstallation(&error)) {
        QMessageBox::critical(nullptr, "Tolmara 2000", QString::fromStdString(error));
        return 1;
    }

    platform::AppStore store("Tolmara 2000");
    platform::Launcher launcher;
    QPointer<draw::Splash> splash = new draw::Splash;
    splash->show();
    QApplication::processEvents();

    draw::ToldrawState state;
    platform::QtUiHost startupUi;
    platform::AppStore::ReportFailuresTo(&startupUi);
    draw::StartupContext ctx{startupUi,
                             store,
                             suite::InstallationFolder(),
                             platform::ToLocalPath(commandLine),
                             fnlib::KFABOUT(0),
                             [&] {
                                 // Only an installed update helper is started; what it fetches is
                                 // never run from here.
                                 QString helper = platform::Launcher::ProgramPath("Tolfetch.exe");
                                 return !helper.isEmpty() && launcher.Start(helper, {"|1.2"}) != 0;
                             },
                             [&] { if (splash) splash->hide(); }};
    if (draw::RunStartup(state, ctx) == draw::StartupOutcome::EndProgram) {
        if (splash) splash->close();
        return 0;
    }

    suite::RemoveStaleTemporaries({state.ProgramFolder, state.WorkFolder, state.GeometryFolder, state.ToolpathFolder});
    draw::MainWindow window(state, store, launcher);
    window.ApplyStartupState();
    window.show();
    // The window takes messages only once it is shown and the event loop runs: a "close" that
    // came while the start-up still let events through (a redraw) would otherwise close a
    // window that show() then brought back, and the program would never end.
    QTimer::singleShot(0, &window, [&window, &instance, &early] {
        instance.disconnect();
        QObject::connect(&instance, &platform::Instance::MessageReceived, &window, &draw::MainWindow::HandleInstanceMessage);
        window.OpenPendingDrawing();
        for (const QString& m : early) window.HandleInstanceMessage(m);
    });
    if (splash) splash->StartHideTimer();
    return app.exec();
}
