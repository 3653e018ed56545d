// HideMenus on the main window: a language file that empties a caption takes the command,
// and the separator right after it, out of the menus.
#include "term/settings/tolterm_messages.h"
#include "term/transfer/tests/rig.h"
#include "term/transfer/ui/splash_window.h"
#include "term/transfer/ui/tolterm_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace tolterm {
namespace {

// The main window without an engine behind it, shown at a size.
struct ShownWindow {
    suite::MessageTable messages{0, 200};
    std::unique_ptr<ToltermWindow> window;
    ShownWindow(int width, int height) {
        term::LoadMessageTable(messages);
        window = std::make_unique<ToltermWindow>(messages);
        window->Attach(nullptr, nullptr, nullptr, false);
        window->resize(width, height);
        window->show();
    }
};

TEST(ToltermWindow, HideMenusTakesEmptyCommandsAway) {
    suite::MessageTable messages(0, 200);
    term::LoadMessageTable(messages);
    messages.Set(9, "");    // Receive File, followed by a separator
    messages.Set(176, "");  // Contents
    ToltermWindow window(messages);
    window.Attach(nullptr, nullptr, nullptr, false);
    window.HideEmptyMenus();

    auto visible = [&](const char* name) {
        QAction* a = window.findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a && a->isVisible();
    };
    EXPECT_FALSE(visible("MReceiveText"));
    EXPECT_FALSE(visible("help"));
    EXPECT_TRUE(visible("MSendText"));
    EXPECT_TRUE(visible("about"));

    QList<QAction*> file = window.findChild<QMenu*>("MFile")->actions();
    ASSERT_GE(file.size(), 4);
    EXPECT_FALSE(file[2]->isVisible()) << "the separator after Receive File goes with it";
    int shownSeparators = 0;
    for (QAction* a : file) shownSeparators += a->isSeparator() && a->isVisible();
    EXPECT_EQ(shownSeparators, 2) << "the others stay";
}

TEST(ToltermWindow, RowsStayTogetherWithoutTheTerminalScreen) {
    ShownWindow shown(500, 600);
    ToltermWindow& window = *shown.window;
    auto rows = [&] {
        QApplication::processEvents();
        std::vector<int> tops;
        for (const char* name : {"Command2", "Label2", "CTS", "DataIn"})
            tops.push_back(window.findChild<QWidget*>(name)->mapTo(&window, QPoint(0, 0)).y());
        return tops;
    };
    std::vector<int> withScreen = rows();
    window.SetTerminalVisible(false);
    EXPECT_EQ(rows(), withScreen);
    EXPECT_FALSE(window.findChild<QPlainTextEdit*>("Term")->isVisible());
    // Skip Wait is for the waits for the machine; until one runs it cannot be pressed.
    EXPECT_FALSE(window.findChild<QPushButton*>("Skip")->isEnabled());
}

// A status text longer than the window is wide is shown whole, on more lines, and the rows
// under it move down instead of being covered; the window keeps its width.
TEST(ToltermWindow, ALongStatusTextWrapsAndFits) {
    ShownWindow shown(400, 300);
    ToltermWindow& window = *shown.window;
    QApplication::processEvents();
    auto* label = window.findChild<QLabel*>("Label1");
    const int lampTop = window.findChild<QWidget*>("CTS")->mapTo(&window, QPoint(0, 0)).y();
    window.SetStatusLine("Receive stopped: No space left on device - 24576 bytes kept as "
                         "O1234.NC.tolterm~123456.part in /home/operator/NC/Programs/");
    QApplication::processEvents();
    EXPECT_EQ(window.width(), 400);
    const QFontMetrics metrics = label->fontMetrics();
    ASSERT_GT(metrics.horizontalAdvance(label->text()), label->width());
    EXPECT_GE(label->height(), 2 * metrics.height());
    EXPECT_GE(window.findChild<QWidget*>("CTS")->mapTo(&window, QPoint(0, 0)).y(),
              label->mapTo(&window, QPoint(0, label->height())).y());
    EXPECT_GT(window.findChild<QWidget*>("CTS")->mapTo(&window, QPoint(0, 0)).y(), lampTop);
}

// The status window's panel shows a long path whole, within the main window's width.
TEST(ToltermWindow, TheStatusPanelShowsALongTextWhole) {
    ShownWindow shown(400, 300);
    ToltermWindow& window = *shown.window;
    auto* status = window.findChild<QDialog*>("Form2");
    window.SetPanelText("Storing Data in File [/home/operator/NC/Programs/Lathe 2/O1234-second-op.NC]");
    status->resize(400, status->height());
    status->show();
    QApplication::processEvents();
    auto* panel = status->findChild<QLabel*>("Label1");
    const QFontMetrics metrics = panel->fontMetrics();
    ASSERT_GT(metrics.horizontalAdvance(panel->text()), 400);
    EXPECT_LE(status->width(), 400);
    EXPECT_GE(panel->contentsRect().height(), 2 * metrics.height());
    // The idle warning is two short lines, its first ended by LF CR.
    window.SetPanelText("Port Idle longer then 10 Seconds\n\rUse Cancel to End Receive!");
    EXPECT_GE(panel->heightForWidth(1000), 2 * metrics.height());
}

TEST(ToltermWindow, PortUtilityCommandsAreInTheirMenus) {
    suite::MessageTable messages(0, 200);
    term::LoadMessageTable(messages);
    for (bool bluetooth : {false, true}) {
        ToltermWindow window(messages);
        window.Attach(nullptr, nullptr, nullptr, bluetooth);
        auto names = [&](const char* menu) {
            std::vector<std::string> out;
            for (QAction* a : window.findChild<QMenu*>(menu)->actions())
                if (!a->objectName().isEmpty() && a->isVisible()) out.push_back(a->objectName().toStdString());
            return out;
        };
        std::vector<std::string> file = names("MFile");
        std::vector<std::string> expectedFile = {"MSendText", "MReceiveText", "MOpen", "mComTest", "mnuAutobaud",
                                                 "Msep1", "mnuCancel", "mnuShow", "MFileExit"};
        EXPECT_EQ(file, expectedFile);
        std::vector<std::string> port = names("MPort");
        port.resize(bluetooth ? 5 : 3);
        std::vector<std::string> expectedPort = {"MAscii", "mnuSep", "MSettings"};
        if (bluetooth) expectedPort.insert(expectedPort.end(), {"mnuMSepBluetooth", "mnuBluetooth"});
        EXPECT_EQ(port, expectedPort);
        EXPECT_EQ(window.findChild<QAction*>("mComTest")->text(), "Com &Test");
        EXPECT_EQ(window.findChild<QAction*>("mnuAutobaud")->text(), "&Autobaud");
        // Without a port of their own the utilities say so instead of doing nothing.
        for (const char* name : {"mComTest", "mnuAutobaud", "mnuBluetooth"}) {
            window.findChild<QLabel*>("Label1")->clear();
            window.findChild<QAction*>(name)->trigger();
            EXPECT_FALSE(window.findChild<QLabel*>("Label1")->text().isEmpty()) << name;
        }
    }
}

TEST(ToltermWindow, RaiseMessageRestoresTheWindow) {
    suite::MessageTable messages(0, 200);
    term::LoadMessageTable(messages);
    ToltermWindow window(messages);
    window.Attach(nullptr, nullptr, nullptr, false);
    window.showMinimized();
    QApplication::processEvents();
    window.HandleInstanceMessage("close");  // not Tolterm's to act on
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
    window.HandleInstanceMessage("raise");
    QApplication::processEvents();
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window.isVisible());
}

// A file dropped on the window is sent by its path, a name in the user's own letters too.
TEST(ToltermWindow, ADroppedFileIsSentByItsPath) {
    testing::Rig rig;
    const std::string path = rig.Write("Blech \xC3\xA4\xC3\xB6\xC3\xBC.NC", "G1 X1\r\nM30\r\n");  // "Blech äöü.NC"
    suite::MessageTable messages(0, 200);
    term::LoadMessageTable(messages);
    ToltermWindow window(messages);
    window.Attach(rig.term.get(), nullptr, nullptr, false);
    window.DropMe(QString::fromUtf8(path.c_str()));
    EXPECT_NE(rig.port.Sent().find("G1 X1"), std::string::npos) << rig.LastStatus();
    window.Attach(nullptr, nullptr, nullptr, false);
}

TEST(SplashWindow, ThePortTextReadsAsTheSuitesEightBitText) {
    // 0x80 is the euro sign in Windows-1252 and a control character in Latin-1.
    SplashWindow splash;
    splash.ShowPort("Port \x80 1");
    EXPECT_EQ(splash.lblPort->text(), QString::fromUtf8("Port \u20AC 1"));
}

}  // namespace
}  // namespace tolterm
