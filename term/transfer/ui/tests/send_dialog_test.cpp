// The Send File dialog as the user meets it: the real file dialog on the offscreen platform,
// opened by the send engine for a machine setting whose programs are "NC\*.NC".
#include "platform/ui/qt_ui_host.h"
#include "term/transfer/tests/rig.h"

#include <QApplication>
#include <QListView>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace tolterm {
namespace {

struct Shown {
    std::string title, filter;
    QStringList files;
};

// Reads the dialog once it is up and has listed its folder (the listing comes in the
// background, so it is waited for), then cancels it.
void ReadAndCancel(Shown& shown, int triesLeft = 500) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QListView* view = dialog ? dialog->findChild<QListView*>("listView") : nullptr;
    const bool listed = view && view->model()->rowCount(view->rootIndex()) > 0;
    if (!listed && triesLeft > 0) {
        QTimer::singleShot(20, [&shown, triesLeft] { ReadAndCancel(shown, triesLeft - 1); });
        return;
    }
    if (!dialog) return;
    shown.title = dialog->windowTitle().toStdString();
    shown.filter = dialog->selectedNameFilter().toStdString();
    if (view)
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            shown.files << view->model()->index(row, 0, view->rootIndex()).data().toString();
    dialog->reject();
}

TEST(SendDialog, OpensOnTheSettingsSendPattern) {
    for (bool earlierFile : {false, true}) {
        SCOPED_TRACE(earlierFile ? "after an earlier transfer" : "the first send");
        testing::Rig rig;
        std::filesystem::create_directories(rig.temp.File("NC"));
        rig.Write("NC/O1234.NC", "");
        rig.Write("NC/O1234.MC", "");
        rig.settings.Value(key::SendPath) = "NC\\*.NC";
        rig.settings.Derive();
        platform::QtUiHost ui;
        Terminal term(rig.port, rig.clock, rig.pump, ui, rig.host, rig.settings, rig.messages, rig.options);
        if (earlierFile) term.LastFileName = rig.temp.File("NC/O1234.NC");
        Shown shown;
        QTimer::singleShot(0, [&shown] { ReadAndCancel(shown); });
        term.SendFile();
        EXPECT_EQ(shown.title, "Send File");
        EXPECT_EQ(shown.filter, "*.NC (*.NC)");
        EXPECT_TRUE(shown.files.contains("O1234.NC")) << shown.files.join(", ").toStdString();
        EXPECT_FALSE(shown.files.contains("O1234.MC")) << shown.files.join(", ").toStdString();
    }
}

}  // namespace
}  // namespace tolterm
