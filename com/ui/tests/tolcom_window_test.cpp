// The terminal window over a virtual line: what it shows after start-up and as text arrives,
// every menu item and tool bar button doing something, the property sheet's widgets, and the
// detector window. With TOLCOM_SHOT_DIR set, the windows are saved there as pictures.
#include "com/core/control_profile.h"
#include "com/ui/auto_baud_dialog.h"
#include "com/ui/properties_dialog.h"
#include "com/ui/tolcom_window.h"
#include "platform/app_store.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/atomic_file.h"
#include "platform/testing/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace tolcom {
namespace {

// Runs the events Qt has queued without moving the virtual clock; the tests advance that
// themselves.
class QuickPump : public platform::EventPump {
public:
    explicit QuickPump(platform::VirtualClock& clock) : clock_(clock) {}
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    platform::VirtualClock& clock_;
};

// Without the folder variable this does nothing. The name "autobaud" is saved as
// com27-autobaud.png.
void Shot(QWidget& w, const char* name) {
    const QByteArray dir = qgetenv("TOLCOM_SHOT_DIR");
    if (dir.isEmpty()) return;
    w.grab().save(QString::fromLocal8Bit(dir) + "/com27-" + name + ".png");
}

// Closes the modal window that the next command opens, once it is up.
void CloseNextModal(std::function<void(QWidget*)> before = nullptr) {
    // Must be called before the command, because a modal window blocks the caller in its own event
    // loop, where this timer then fires. The callback is copied since this function has returned
    // by then. If no modal window is up after 50 ms, nothing is closed.
    QTimer::singleShot(50, [before] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (before) before(modal);
        modal->close();
    });
}

// A complete terminal on fake ports and a virtual clock. The member order matters: the clock comes
// before the ports and pump built on it, and com is last, so it is destroyed before the window,
// store and ports it was given.
struct WindowRig {
    platform::testing::TempFolder folder, storeDir;
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    platform::FakeSerialPort detectorPort{clock};
    QuickPump pump{clock};
    platform::testing::ScriptedUiHost ui;
    std::unique_ptr<platform::AppStore> store;
    TolcomWindow window;
    std::unique_ptr<Tolcom> com;

    // before: what the program folder holds before the start, beyond the profile Fanuc.
    explicit WindowRig(std::function<void(platform::testing::TempFolder&)> before = {}) {
        // Set before the store is made, so that the test uses its own folder and not the user's
        // settings.
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        store = std::make_unique<platform::AppStore>(ApplicationTitle);
        folder.Write("Fanuc.tsd", "1\r\n4800,e,7,1\r\n0\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nFalse\r\nFanuc\r\n40\r\n1\r\n");
        if (before) before(folder);
        com = std::make_unique<Tolcom>(port, clock, pump, ui, window, *store, folder.Path());
        // The terminal is built with the window and the window then gets the terminal; both links
        // stand before Startup runs.
        window.Attach(com.get(), &detectorPort);
        com->Startup(false);
        window.show();
        QCoreApplication::processEvents();
    }
    ~WindowRig() {
        // The body runs before the members are destroyed, so the window is hidden while the
        // terminal behind it still exists.
        window.hide();
        qunsetenv("TOLMARA_STORE_DIR");
    }
    // The label must exist: the result of findChild is used without a null check.
    QString Panel(const char* key) { return window.findChild<QLabel*>(key)->text(); }
};

TEST(TolcomWindow, ShowsThePortAndWhatArrives) {
    WindowRig rig;
    EXPECT_EQ(rig.window.windowTitle(), "Tolmara Terminal v2.04");
    // The temporary store was empty, so these are the settings the terminal starts with when
    // nothing is stored.
    EXPECT_EQ(rig.Panel("Settings"), "Settings: 9600,n,8,1 - Default - Com1");
    EXPECT_EQ(rig.Panel("lblFile"), "Terminal Mode");
    auto* lamp = rig.window.findChild<QStackedWidget*>("Frame1");
    EXPECT_EQ(lamp->currentWidget()->objectName(), "imgConnected");
    EXPECT_TRUE(rig.window.Action("mnuOpen")->isChecked());
    EXPECT_TRUE(rig.window.Action("TransmitTextFile")->isEnabled());
    EXPECT_FALSE(rig.window.Action("CloseLogFile")->isEnabled());
    // The folder holds one profile, so the first entry carries its name and the second stays
    // hidden.
    EXPECT_EQ(rig.window.Action("mnuS1")->text(), "Fanuc");
    EXPECT_TRUE(rig.window.Action("mnuS1")->isVisible());
    EXPECT_FALSE(rig.window.Action("mnuS2")->isVisible());

    rig.port.PeerSend("N10 G01 X5\r\nN20 M30\r\n");
    QCoreApplication::processEvents();
    // Each CR LF pair is shown as one line break.
    EXPECT_EQ(rig.window.ShownTerminalText(), "N10 G01 X5\nN20 M30\n");
    Shot(rig.window, "terminal-text");
    // With both flags on, a byte is shown as its decimal code, a semicolon, its hex code and a
    // colon: "A" gives 65;41: and the CR LF after it gives 13;0D:10;0A:.
    rig.com->props.Decimal = true;
    rig.com->props.Hex = true;
    rig.port.PeerSend("A\r\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.window.ShownTerminalText(), "N10 G01 X5\nN20 M30\n") << "a stream shows by the clock";
    // The second arrival waits for the display interval. Both steps are needed: the clock has to
    // pass it and RunTimers has to act on it.
    rig.clock.Advance(Tolcom::TermInterval);
    rig.com->RunTimers();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.window.ShownTerminalText().endsWith("65;41:13;0D:10;0A:\n"));
    Shot(rig.window, "terminal-codes");

    // A key typed into the terminal goes to the port.
    auto* term = rig.window.findChild<TermEdit*>("txtTerm");
    // The event goes straight to the widget, so the test does not depend on keyboard focus. "G" is
    // 71 in decimal and 47 in hex.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, "G");
    QApplication::sendEvent(term, &key);
    EXPECT_EQ(rig.Panel("lblFile"), "Sent: Decimal 71 - Hex 47 - [G]");
    // The fake port runs on the virtual clock, so time is advanced and the port polled before its
    // sent bytes are read.
    rig.clock.Advance(1);
    rig.port.Poll();
    EXPECT_EQ(rig.port.Sent(), "G");

    // The lamp does what Port Open does.
    auto* closed = rig.window.findChild<QLabel*>("imgConnected");
    // The port is open at this point, so a press on the connected picture has to close it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(closed, &press);
    EXPECT_FALSE(rig.port.PortOpen());
    EXPECT_EQ(lamp->currentWidget()->objectName(), "imgNotConnected");
    EXPECT_EQ(rig.Panel("lblFile"), "Port Closed");
}

// A long note in the status panel is shown whole, on more lines, in a window that stays
// within the screen: where an interrupted capture is kept, and why the port went away.
TEST(TolcomWindow, LongStatusNotesWrapWhole) {
    // The long name without spaces makes the note too wide for one line and gives it few places to
    // break.
    const std::string captureName = "capture-of-the-long-plasma-table-program-from-the-second-shift.txt";
    WindowRig rig([&](platform::testing::TempFolder& folder) {
        // A copy killed while it captured: its part is recovered and named at the start.
        const pid_t gone = ::fork();
        // The child leaves through _exit, so it does not run the parent's exit handlers. Once
        // waitpid has reaped it, the process id belongs to an owner that is no longer running.
        if (gone == 0) ::_exit(0);
        ::waitpid(gone, nullptr, 0);
        // The name is built from the capture, the owner mark, a tilde and the process id, so with
        // id 4321 it ends in ~4321.part.
        folder.Write(captureName + "." + platform::TemporaryOwner() + "~" + std::to_string(gone) + ".part", "part");
    });
    auto* status = rig.window.findChild<QLabel*>("Status");
    // Measures the height the text needs when wrapped at the label's width and compares it with
    // the height the label has. The 100000 is just a height no note reaches. Text 700 pixels wide
    // in a label of 300 needs at least three lines, and the label must have room for them.
    auto wholeOnScreen = [&](const char* what, bool moreLines) {
        // Lets the layout take in the new text before anything is measured.
        QCoreApplication::processEvents();
        const QString text = status->text();
        const QRect screen = rig.window.screen()->availableGeometry();
        EXPECT_LE(rig.window.frameGeometry().width(), screen.width()) << what;
        const QRect room = status->contentsRect();
        const QRect needed = status->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                                Qt::TextWrapAnywhere, text);
        EXPECT_LE(needed.height(), room.height()) << what << ": " << text.toStdString();
        if (moreLines) EXPECT_GT(needed.height(), status->fontMetrics().height()) << what << ": on more lines";
        Shot(rig.window, what);
    };
    ASSERT_TRUE(rig.Panel("Status").startsWith("Status: Interrupted capture kept in "));
    ASSERT_TRUE(rig.Panel("Status").contains("recovered")) << rig.Panel("Status").toStdString();
    wholeOnScreen("recovered-note", true);
    rig.port.Unplug();
    ASSERT_TRUE(rig.Panel("Status").startsWith("Status: Port COM1 is gone")) << rig.Panel("Status").toStdString();
    // This note may fit on one line, so just its fit is checked and not that it wraps.
    wholeOnScreen("lost-port-note", false);
}

TEST(TolcomWindow, EveryMenuItemAndButtonDoesSomething) {
    WindowRig rig;
    // Each command: what it changes that the user sees or is asked.
    auto asked = [&] { return rig.ui.fileChoices.size() + rig.ui.messages.size(); };
    // mnuOpen stands last because a closed port counts as a change below: were it earlier, every
    // later item could pass without doing anything. mnuS1 comes before mnuS0 so that the check
    // after the loop also shows that Default left Fanuc's settings in place.
    struct Item {
        const char* name;
        bool modal;  // opens a window of its own, closed again here
    } items[] = {{"mnuFileDisplay", false}, {"mnuOpenLog", false}, {"mnuSendText", false},
                 {"mnuProperties", true},   {"mnuAutoBaud", true},  {"mnuS1", false},
                 {"mnuS0", false},          {"mnuHelpAbout", true}, {"OpenLogFile", false},
                 {"TransmitTextFile", false}, {"Properties", true}, {"mnuOpen", false}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        QAction* a = rig.window.Action(item.name);
        ASSERT_TRUE(a);
        const size_t before = asked();
        // Two values in one number: the display flag and twice the count of port openings. With a
        // flag of 0 or 1 they cannot cancel out: flag 1 and three openings give 7, flag 0 and four
        // give 8.
        const int changesBefore = rig.com->window.textDisplay + rig.port.Opens() * 2;
        const std::string settingsBefore = rig.com->window.settingsPanel;
        bool modalSeen = false;
        // Armed before the trigger, which does not return until the modal window is closed.
        if (item.modal) CloseNextModal([&](QWidget*) { modalSeen = true; });
        a->trigger();
        QCoreApplication::processEvents();
        // Any one sign is enough: a question or message, a modal window, a new settings panel, a
        // switched display, another port opening or a closed port.
        const bool changed = asked() > before || modalSeen || rig.com->window.settingsPanel != settingsBefore ||
                             rig.com->window.textDisplay + rig.port.Opens() * 2 != changesBefore ||
                             !rig.port.PortOpen();
        EXPECT_TRUE(changed);
        // The first trigger hides the terminal text; the second brings it back so that the later
        // items start from the usual view.
        if (std::string(item.name) == "mnuFileDisplay") {
            EXPECT_FALSE(rig.window.findChild<TermEdit*>("txtTerm")->isVisible());
            a->trigger();
        }
    }
    // The profile Fanuc went to the port; Default has no file and says so.
    EXPECT_EQ(rig.port.Settings(), "4800,e,7,1");
}

TEST(TolcomWindow, PropertySheetWidgetsFollowTheModel) {
    WindowRig rig;
    PropertiesDialog sheet(*rig.com, &rig.window);
    // Shown with show() and not exec(), so the test goes on and can work the widgets itself.
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.findChild<QComboBox*>("cboSpeed")->currentText(), "9600");
    EXPECT_EQ(sheet.findChild<QComboBox*>("cboParity")->currentText(), "None");
    EXPECT_EQ(sheet.findChild<QComboBox*>("cboPort")->currentText(), "Com1");
    EXPECT_EQ(sheet.findChild<QLineEdit*>("txtMaxBuffer")->text(), "40");
    EXPECT_TRUE(sheet.findChild<QRadioButton*>("optFlow0")->isChecked());
    // click() sends the signals of a real click and so runs the handler, which setChecked would
    // not do. Turning the option on must grey out the Asc-Eia frame.
    sheet.findChild<QRadioButton*>("optNulls1")->click();
    EXPECT_FALSE(sheet.findChild<QWidget*>("fraAscEia")->isEnabled());
    Shot(sheet, "property-sheet");
    // Setting these two texts runs no handler. The echo click that follows collects them and
    // redraws, so they reach the saved settings only if they survive that redraw.
    sheet.findChild<QComboBox*>("cboSpeed")->setCurrentText("19200");
    sheet.findChild<QComboBox*>("cboControl")->setCurrentText("Haas");
    sheet.findChild<QRadioButton*>("optEcho1")->click();
    ASSERT_TRUE(sheet.Ok());
    EXPECT_EQ(rig.port.Settings(), "19200,n,8,1");
    EXPECT_TRUE(rig.com->props.Echo && rig.com->props.Nulls);
    EXPECT_EQ(rig.Panel("Settings"), "Settings: 19200,n,8,1 - Haas - Com1");
    std::string error;
    // The folder held no Haas profile before, so reading one proves that saving under a typed name
    // wrote it.
    EXPECT_TRUE(ReadControlProfile(rig.folder.Path(), "Haas", &error)) << error;
}

TEST(TolcomWindow, DetectorWindowShowsItsReading) {
    WindowRig rig;
    AutoBaudDialog dialog(*rig.com, rig.detectorPort, &rig.window);
    // The checks are queued first because ShowModal blocks; they run inside its event loop 30 ms
    // later.
    QTimer::singleShot(30, [&] {
        EXPECT_TRUE(rig.detectorPort.PortOpen());
        EXPECT_EQ(dialog.findChild<QLabel*>("Info")->text(), "Send Data to Evaluate");
        // Each character is a separate arrival, as from a slow line.
        for (char c : std::string("G01 X10\r\n")) rig.detectorPort.PeerSend(std::string(1, c));
        // Moves past the detector's one-second status delay. Tick is then called directly, so the
        // result does not hang on the window's own timer.
        rig.clock.Advance(1.5);
        dialog.Model().Tick();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.findChild<QLabel*>("Info")->text(), "Read OK");
        Shot(dialog, "autobaud");
        // Ends the modal loop; without it ShowModal would not return.
        dialog.findChild<QPushButton*>("cmdClose")->click();
    });
    rig.port.SetPortOpen(false);
    dialog.ShowModal();
    EXPECT_FALSE(rig.detectorPort.PortOpen());
    // Closing handed the detector's reading to the terminal's port, which had started with
    // 9600,n,8,1.
    EXPECT_EQ(rig.port.Settings(), "9600,e,7,1");
}

TEST(TolcomWindow, DetectorWindowFitsTheScreenWithEveryRefusedSettingAndShowsAWholeBurst) {
    WindowRig rig;
    // A device that takes only 8 data bits without parity refuses the first 35 trials, and
    // the note lists them all.
    rig.detectorPort.onlyEightBitsNoParity = true;
    AutoBaudDialog dialog(*rig.com, rig.detectorPort, &rig.window);
    const std::string line = "N0010 G01 X125.500 Y-40.250 F1200 (FIRST CUTS)\r\n";
    // 46 visible characters and CR LF make exactly 48.
    ASSERT_GE(line.size(), 48u);
    QTimer::singleShot(30, [&] {
        const QString info = dialog.findChild<QLabel*>("Info")->text();
        EXPECT_TRUE(info.contains("refused")) << info.toStdString();
        QCoreApplication::processEvents();
        const QRect frame = dialog.frameGeometry();
        // The long note must wrap: on a single line it would push the window past this width.
        EXPECT_LE(frame.width(), 1280) << info.size() << " characters of note";
        EXPECT_LE(frame.height(), 800);
        for (const char* name : {"cmdClose", "cmdResample", "cmdStop"}) {
            auto* button = dialog.findChild<QPushButton*>(name);
            // The button's far corner is mapped into the dialog's coordinates, so its right edge
            // is what is compared.
            EXPECT_LE(button->mapTo(&dialog, QPoint(button->width(), button->height())).x(), 1280) << name;
        }
        for (QRadioButton* option : dialog.findChildren<QRadioButton*>())
            EXPECT_LE(option->mapTo(&dialog, QPoint(option->width(), 0)).x(), 1280) << option->text().toStdString();
        // The machine's whole line in one arrival.
        rig.detectorPort.PeerSend(line);
        auto* text = dialog.findChild<QPlainTextEdit*>("Text1");
        // The two bytes of CR LF are cut off and one line break is put in their place, which is
        // how the text area gives the line back.
        const std::string expected = line.substr(0, line.size() - 2) + "\n";
        QElapsedTimer waited;
        waited.start();
        // The text area is limited by real time and not by the virtual clock, so the loop keeps
        // polling and running events for up to five seconds until a redraw shows the whole line.
        while (text->toPlainText().toStdString() != expected && waited.elapsed() < 5000) {
            rig.detectorPort.Poll();
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        EXPECT_EQ(text->toPlainText().toStdString(), expected);
        Shot(dialog, "autobaud-refused");
        // The checks above are EXPECT and not ASSERT, which would leave this function early; a
        // failed one still gets here and the window still closes.
        dialog.findChild<QPushButton*>("cmdClose")->click();
    });
    rig.port.SetPortOpen(false);
    dialog.ShowModal();
}

}  // namespace
}  // namespace tolcom
