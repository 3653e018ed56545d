// Tolpost: turns a toolpath into the NC program of one machine control.
#include "platform/instance.h"
#include "platform/launcher.h"
#include "platform/numeric_locale.h"
#include "platform/text8.h"
#include "platform/ui/qt_ui_host.h"
#include "post/tolpost_session.h"
#include "post/ui/post_window.h"
#include "suite/installation.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::UseCNumericLocale();
    QApplication::setApplicationName("Tolpost");
    suite::ScopeProgramsToInstallation();

    QStringList args = QApplication::arguments();
    args.removeFirst();
    const QString commandLine = args.join(' ');

    // One copy per user takes the messages of the others (Toldraw finds it by its title);
    // a second copy still runs, with temporary files of its own.
    platform::Instance instance("Tolpost");
    if (!instance.BecomePrimary()) instance.Listen();

    std::string error;
    if (!suite::EnsureInstallation(&error)) {
        QMessageBox::critical(nullptr, "Tolmara 2000", QString::fromStdString(error));
        return 1;
    }

    platform::Launcher launcher;
    platform::QtUiHost ui;
    post::TolpostState state;
    post::PostWindow window(state, ui, launcher);
    QObject::connect(&instance, &platform::Instance::MessageReceived, &window, &post::PostWindow::HandleInstanceMessage);
    window.show();
    QApplication::processEvents();
    if (!post::StartTolpost(state, window.Host(), suite::InstallationFolder(), platform::ToLocalPath(commandLine)))
        return 0;
    window.Refresh();
    return app.exec();
}
