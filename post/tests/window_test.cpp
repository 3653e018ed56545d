#include "platform/launcher.h"
#include "platform/ui/qt_ui_host.h"
#include "post/tests/post_fixture.h"
#include "post/tolpost_session.h"
#include "post/ui/post_window.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace post::testing {
namespace {

TEST(Window, ShowsTheChosenFilesAndEnablesStart) {
    platform::testing::TempFolder folder;
    QDir(QString::fromStdString(folder.Path())).mkpath("Posts");
    std::string stored;
    ASSERT_TRUE(edit_tools::ScramblePost(ReadData("iso_burn.plain"), stored));
    folder.Write("Posts/ISO.CFG", stored);
    folder.Write("plate.pst", ReadData("burn_plate.pst"));
    folder.Write("Tolmara 2000.INI",
                 "[PostProcessor]\r\nToolFileUsed=plate.pst\r\nPostProcessorUsed=Posts/ISO.CFG\r\nAllowDisplay=0\r\n");
    TolpostState state;
    platform::QtUiHost ui;
    platform::Launcher launcher;
    PostWindow window(state, ui, launcher);
    ASSERT_TRUE(StartTolpost(state, window.Host(), folder.Path(), ""));
    window.Refresh();
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "Posts/ISO.CFG");
    EXPECT_EQ(window.findChild<QLabel*>("Label3")->text(), "plate.pst");
    EXPECT_TRUE(window.findChild<QPushButton*>("Command2")->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>("Command1")->isVisibleTo(&window));
    EXPECT_FALSE(window.findChild<QPlainTextEdit*>("Term")->isVisibleTo(&window));
    EXPECT_EQ(window.findChild<QPushButton*>("Command8")->text(), "Comms");
}

}  // namespace
}  // namespace post::testing
