/*
 * Drives the settings window through its real controls, found by object name, and checks the
 * result in the settings object, the files and the scripted user interface. Each test starts with
 * a fresh temporary folder, the FANUC machine loaded and the window shown. Questions are answered
 * from a queue, so an answer has to be in ui.answers before the action that asks. Where Qt sends a
 * signal for user input alone, the tests either simulate keys and mouse or emit the signal by
 * hand.
 */
#include "platform/file_lookup.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/serial/port_map.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "term/settings/setting_file.h"
#include "term/settings/ui/settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace term {
namespace {

using platform::MsgAnswer;

// The order of the members counts. config is built from the folder, ini, port, ui and window above
// it, and scrn comes last so that it is destroyed first, as its destructor still writes to config.
class SettingsWindowTest : public ::testing::Test {
protected:
    platform::testing::TempFolder dir;
    suite::SuiteIni ini{dir.File("Tolmara 2000.INI")};
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    platform::testing::ScriptedUiHost ui;
    TermWindow window;
    TermConfig config{dir.Path(), ini, port, ui, window};
    std::unique_ptr<SettingsWindow> scrn;

    // Works on copies in the temporary folder, so that saving leaves the test data alone. The
    // files are in place before FillLists, and the machine is loaded before the window is made,
    // whose constructor already shows the settings.
    void SetUp() override {
        for (const char* f : {"FANUC.SET", "HEID.SET", "EIA.TBL"}) {
            std::string bytes;
            ASSERT_TRUE(platform::ReadFileBytes(std::string(TOLMARA_DATA) + "/" + f, bytes));
            dir.Write(f, bytes);
        }
        config.FillLists();
        config.WindowLoad();
        config.SettingValues[kControlFile] = "FANUC";
        config.LoadSettings();
        config.SetText("Control", "FANUC");
        scrn = std::make_unique<SettingsWindow>(config);
        scrn->ShowWindow();
    }
    // From here on a close event is accepted; until then the window would turn it down and pass it
    // to the settings object.
    void TearDown() override { scrn->AllowClose(); }
    // Searches the whole window, hidden pages included. The type counts as well as the name:
    // asking for "SendPath" as a QRadioButton finds nothing, and the failure message gives the
    // name.
    template <class W> W* Find(const char* name) {
        W* w = scrn->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // click() calls the button directly, without mouse or focus, so it works on pages that are not
    // showing. Tests about focus need real mouse events instead.
    void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
};

// The send and save folders are paths: chosen or typed, they keep the file system's letters.
TEST_F(SettingsWindowTest, FoldersKeepTheFileSystemsLetters) {
    const std::string folder = dir.Path() + "Programme \xC3\xA4\xC3\xB6\xC3\xBC";  // "Programme äöü"
    // The folder that the scripted host hands back when the "Send from" button asks for one.
    ui.inputs = {folder};
    Click("Command3D11");
    // Names are found without regard to case, so the folder is kept in capitals.
    EXPECT_TRUE(Find<QLineEdit>("SendPath")->text().endsWith(QString::fromUtf8("PROGRAMME \xC3\xA4\xC3\xB6\xC3\xBC/*.NC")))
        << Find<QLineEdit>("SendPath")->text().toStdString();
    EXPECT_TRUE(config.Text("SendPath").ends_with("PROGRAMME \xC3\xA4\xC3\xB6\xC3\xBC/*.NC")) << config.Text("SendPath");
    QLineEdit* save = Find<QLineEdit>("ReceivePath");
    const QString typed = QString::fromUtf8("/nc/\xC3\xA4/*.NC");
    save->setText(typed);
    // setText does not emit textEdited, so the signal that typing would cause is sent by hand. The
    // check after it expects UTF-8 bytes: the letter stays C3 A4 and does not become the single
    // byte E4 of Windows-1252.
    emit save->textEdited(typed);
    EXPECT_EQ(config.Text("ReceivePath"), "/nc/\xC3\xA4/*.NC");
}

TEST_F(SettingsWindowTest, TabsShowOnePageEach) {
    auto* tabs = Find<QTabBar>("tbsOptions");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(1), "Port Settings");
    EXPECT_EQ(tabs->tabData(3).toString(), "Group4");
    EXPECT_EQ(scrn->windowTitle(), "Communication Settings [FANUC]");
    // Checks all 16 pairs of tab and page, so a page that stayed visible under another would show
    // up as well as a missing one.
    for (int tab = 0; tab < 4; ++tab) {
        tabs->setCurrentIndex(tab);
        for (int page = 0; page < 4; ++page)
            EXPECT_EQ(Find<QFrame>(("Frame" + std::to_string(page)).c_str())->isVisible(), page == tab);
    }
}

TEST_F(SettingsWindowTest, TabClicksKeepTheDialogsSizeAndItsButtonsInPlace) {
    auto* tabs = Find<QTabBar>("tbsOptions");
    QApplication::processEvents();
    auto sizeOf = [&] { return std::to_string(scrn->width()) + " x " + std::to_string(scrn->height()); };
    const std::string size = sizeOf();
    auto buttonsAt = [&] {
        // Layout changes are carried out by posted events; without handling them first, the
        // positions read here could be those from before the click.
        QApplication::processEvents();
        std::string at;
        for (const char* name : {"OKButton", "Use", "CancelButton"}) {
            const QPoint p = Find<QWidget>(name)->pos();
            at += std::to_string(p.x()) + "," + std::to_string(p.y()) + " ";
        }
        return at;
    };
    const std::string buttons = buttonsAt();
    // Each round ends on tab 0 and the next begins with tab 1, so all twelve clicks really change
    // the page.
    for (int round = 0; round < 3; ++round)
        for (int tab : {1, 2, 3, 0}) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            ASSERT_EQ(tabs->currentIndex(), tab);
            EXPECT_EQ(buttonsAt(), buttons) << "round " << round << ", tab " << tab;
            EXPECT_EQ(sizeOf(), size) << "round " << round << ", tab " << tab;
        }
    // Every page fits the dialog as it first came up.
    for (int page = 0; page < 4; ++page) {
        QWidget* frame = Find<QWidget>(("Frame" + std::to_string(page)).c_str());
        // Compares what a page needs at least with the place that all pages share, which also
        // covers pages whose contents would be cut off without the dialog growing.
        EXPECT_LE(frame->minimumSizeHint().height(), frame->parentWidget()->height()) << page;
        EXPECT_LE(frame->minimumSizeHint().width(), frame->parentWidget()->width()) << page;
    }
}

TEST_F(SettingsWindowTest, ControlsShowTheLoadedMachine) {
    for (const char* option : {"Baud48", "Data7", "Stop2", "EvenParity", "Com2", "optXonFlow", "EchoOff"})
        EXPECT_TRUE(Find<QRadioButton>(option)->isChecked()) << option;
    EXPECT_FALSE(Find<QRadioButton>("Baud96")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("SendPath")->text(), "C:\\NC\\FANUC\\*.NC");
    EXPECT_EQ(Find<QComboBox>("SendTable")->currentText(), "EIA.TBL");
    EXPECT_EQ(Find<QComboBox>("SendTable")->count(), 2);
    EXPECT_TRUE(Find<QCheckBox>("ScreenText")->isChecked());
    // text() returns the caption as it was set, so both ampersands are there although the screen
    // shows one.
    EXPECT_EQ(Find<QCheckBox>("AddSE")->text(), "Add Start && End");
    EXPECT_TRUE(Find<QCheckBox>("chkAPI")->isChecked());
    EXPECT_EQ(Find<QPushButton>("OKButton")->text(), "Save");
}

TEST_F(SettingsWindowTest, EveryKindOfControlReachesTheSettings) {
    Find<QTabBar>("tbsOptions")->setCurrentIndex(1);
    // Every option button, by its object name, writes its setting at once.
    const std::map<std::string, int> keyOfGroup = {{"Baud", kBaudRate}, {"Data", kDataBits}, {"Stop", kStopBits},
                                                   {"Parity", kParity},  {"Flow", kHandshake}, {"Echo", kEcho},
                                                   {"Com", kCommPort}};
    // Goes through the program's own option table, so an option added there without a button, or
    // with a group missing from keyOfGroup, makes this test fail.
    for (const OptionInfo& o : Options()) {
        Click(o.name);
        EXPECT_EQ(config.SettingValues[keyOfGroup.at(o.group)], o.value) << o.name;
        EXPECT_TRUE(Find<QRadioButton>(o.name)->isChecked()) << o.name;
    }
    Click("Baud19");
    Click("EchoOn");
    // Auto-exclusion is off for these buttons, so this shows that Refresh clears the others from
    // the settings.
    EXPECT_FALSE(Find<QRadioButton>("Baud48")->isChecked()) << "one option per group";
    EXPECT_TRUE(config.EchoOn());

    Find<QTabBar>("tbsOptions")->setCurrentIndex(2);
    QLineEdit* suppress = Find<QLineEdit>("SuppressText");
    suppress->clear();
    // clear sends no textEdited; the typed keys do, one at a time, and the settings hold "0",
    // "0,", "0,1" and finally "0,10".
    QTest::keyClicks(suppress, "0,10");
    EXPECT_EQ(config.Text("SuppressText"), "0,10");
    Click("AddPunch");
    EXPECT_TRUE(config.Ticked("AddPunch")) << "check boxes count at once";
    Click("Command3D1");
    // Focus cannot be checked where the platform gives no window the focus, so that case passes
    // too.
    EXPECT_TRUE(suppress->hasFocus() || !QApplication::focusWindow());
}

TEST_F(SettingsWindowTest, SaveWritesAndHides) {
    Click("Baud96");
    // setEditText raises editTextChanged, which stores the name as typing would. Save then writes
    // under the new name, not over the FANUC file.
    Find<QComboBox>("Control")->setEditText("LATHE2");
    Click("OKButton");
    EXPECT_FALSE(scrn->isVisible());
    MachineSettings saved;
    ReadSettingFile(dir.File("LATHE2.SET"), saved);
    EXPECT_EQ(saved[kBaudRate], "9600");
    EXPECT_EQ(saved[kControlFile], "LATHE2");
    EXPECT_EQ(ini.ReadIni("Control Files", "ControlUsed"), "LATHE2");
    EXPECT_EQ(ini.ReadIni("Control Files", "RecentFile1"), "LATHE2");
    EXPECT_EQ(config.RecentMenu[1].caption, "Lathe2");
}

TEST_F(SettingsWindowTest, CancelAndTheCloseBoxOnlyHide) {
    QTest::keyClicks(Find<QLineEdit>("SkipText"), "7");
    Click("Baud19");
    Click("CancelButton");
    EXPECT_FALSE(scrn->isVisible());
    EXPECT_FALSE(platform::FileExists(dir.File("LATHE2.SET")));
    // The baud rate was clicked to 19200 but then cancelled, so the port must not have received
    // it. The settings object still keeps the choice, as the checks after showing the window again
    // confirm.
    EXPECT_EQ(port.Settings(), "9600,n,8,1");
    scrn->ShowWindow();
    EXPECT_EQ(Find<QLineEdit>("SkipText")->text(), "07") << "what was typed is still there";
    EXPECT_TRUE(Find<QRadioButton>("Baud19")->isChecked());
    // Goes through closeEvent, which ignores the event, so the hiding has to come from the
    // settings object by way of Refresh.
    scrn->close();
    EXPECT_FALSE(scrn->isVisible());
    EXPECT_NE(scrn->findChild<QTabBar*>("tbsOptions"), nullptr) << "the window stays loaded";
}

TEST_F(SettingsWindowTest, PickingAnotherMachineLoadsIt) {
    QComboBox* control = Find<QComboBox>("Control");
    int heid = control->findText("HEID");
    ASSERT_GE(heid, 0);
    // Queued first, because the question is asked and answered while the signal below is still
    // being delivered.
    ui.answers = {MsgAnswer::Yes};
    control->setCurrentIndex(heid);
    // setCurrentIndex changes the text but does not emit activated, which Qt keeps for a user's
    // pick; the handler that loads the machine needs it.
    emit control->activated(heid);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Load File [HEID]");
    EXPECT_TRUE(Find<QRadioButton>("Baud96")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>("optRTSFlow")->isChecked());
    EXPECT_EQ(Find<QComboBox>("SendTable")->currentText(), "None");
    EXPECT_EQ(scrn->windowTitle(), "Communication Settings [HEID]");
    Click("Use");
    EXPECT_FALSE(scrn->isVisible());
    EXPECT_TRUE(config.Derived.FlowRts);
}

// A machine named by typing, then Exit: the switch is asked and, answered Yes, made; the
// window goes with the one Exit.
TEST_F(SettingsWindowTest, ExitAfterASwitchAnsweredYesClosesTheWindow) {
    // One pass answers Yes for a machine that exists from the start, the other No for a file
    // written in the loop. In both the window must be gone after a single click.
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        scrn->ShowWindow();
        QComboBox* control = Find<QComboBox>("Control");
        control->setEditText(answer == MsgAnswer::Yes ? "HEID" : "FANUC2");
        dir.Write("FANUC2.SET", "[Setting Data]\r\nBaudRate=9600\r\n");
        ui.messages.clear();
        ui.answers = {answer};
        Click("Use");
        ASSERT_FALSE(ui.messages.empty());
        // rfind with position 0 can match just at the start, so this tests that the message begins
        // with these words.
        EXPECT_EQ(ui.messages[0].text.rfind("Load File [", 0), 0u) << ui.messages[0].text;
        EXPECT_FALSE(scrn->isVisible());
        config.SetText("Control", "FANUC");
        config.LoadCombo();
    }
}

// A name typed in the Control box that matches an entry (a setting file, an older ".CON"
// file) is only text until Exit: the click on Exit that takes the focus from the box must not
// ask about the switch on its own, for a question raised there swallowed that click and the
// window stayed open after Exit. Leaving the box for another control asks nothing either.
TEST_F(SettingsWindowTest, LeavingTheControlBoxWithATypedNameAsksNothing) {
    std::string con;
    ASSERT_TRUE(platform::ReadFileBytes(std::string(TOLMARA_DATA) + "/ROUTER.CON", con));
    dir.Write("ROUTER.CON", con);
    dir.Write("ASCII.TBL", "");
    // The lists are read again after the files are added. This matters for the test: leaving the
    // box causes an activation only if the typed text matches an entry, so "ROUTER.CON" has to be
    // in the list.
    config.FillLists();
    struct Case {
        const char* typed;
        const char* leaveBy;  // the control that takes the focus
        const char* loaded;   // the caption after Exit
    } cases[] = {{"HEID", "Use", "HEID"}, {"ROUTER.CON", "Use", "ROUTER.CON"}, {"HEID", "SendPath", "HEID"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " then " + c.leaveBy);
        // Brings each case back to FANUC, with an answer ready in case the switch is asked, and
        // then drops the messages so that the later count starts at zero.
        config.SetText("Control", "FANUC");
        ui.answers = {MsgAnswer::Yes};
        config.LoadCombo();
        ui.messages.clear();
        scrn->ShowWindow();
        QApplication::setActiveWindow(scrn.get());
        // Focus events reach just the active window, so without this wait the box might never gain
        // the focus that it is meant to lose.
        ASSERT_TRUE(QTest::qWaitForWindowActive(scrn.get()));
        QComboBox* control = Find<QComboBox>("Control");
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        // With the old name selected, the first key replaces it; otherwise the typed letters would
        // be added to "FANUC".
        control->lineEdit()->selectAll();
        QTest::keyClicks(control, c.typed);
        ASSERT_EQ(config.Text("Control"), c.typed);
        QWidget* next = Find<QWidget>(c.leaveBy);
        // Press and release are sent apart, because the press alone moves the focus. Between the
        // two, the test can see that no question was raised and nothing was loaded.
        QTest::mousePress(next, Qt::LeftButton, {}, next->rect().center());
        EXPECT_FALSE(control->hasFocus());
        EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
        EXPECT_EQ(config.SettingValues[kControlFile], "FANUC") << "nothing loaded yet";
        ui.answers = {MsgAnswer::Yes};
        QTest::mouseRelease(next, Qt::LeftButton, {}, next->rect().center());
        // For "Use" the release has completed the click already. The case that leaves by
        // "SendPath" still needs its Exit here, and then exactly one question must have been asked
        // in total.
        if (std::string(c.leaveBy) != "Use") Click("Use");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, std::string("Load File [") + c.typed + "]");
        EXPECT_FALSE(scrn->isVisible()) << "one Exit closes the window";
        EXPECT_EQ(config.Controls.caption, std::string("Communication Settings [") + c.loaded + "]");
    }
}

TEST_F(SettingsWindowTest, ManyPortsModeShowsThePortList) {
    config.Comm.ManyPortsMode = true;
    config.Controls.cboComm = {"1", "5", "9"};
    scrn->Refresh();
    Find<QTabBar>("tbsOptions")->setCurrentIndex(1);
    EXPECT_FALSE(Find<QWidget>("fraComm0")->isVisible());
    QComboBox* list = Find<QComboBox>("cboComm");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 3);
    // The list reports a position, not a port: index 2 is the third entry, "9", so port 9 is
    // expected.
    emit list->activated(2);
    EXPECT_EQ(config.SettingValues[kCommPort], "9");
    EXPECT_EQ(config.Pending.Port, 9);

    // With a port map the lists name the devices.
    qputenv("TOLMARA_PORTS", "2=/dev/ttyUSB0;9=/dev/ttyACM1");
    platform::PortMap map;
    // The map takes the variable in while it is built, so it can be removed at once and does not
    // reach other tests.
    qunsetenv("TOLMARA_PORTS");
    config.Comm.ManyPortsMode = false;
    // A second window on the same settings object takes over its change callback from scrn. map is
    // declared before it and so outlives it.
    SettingsWindow named(config, &map);
    EXPECT_EQ(named.findChild<QRadioButton*>("Com2")->text(), "Com (/dev/ttyUSB0)");
    config.Comm.ManyPortsMode = true;
    // ManyPortsMode was set directly in the field, which notifies nobody, so the window has to be
    // refreshed by hand.
    named.Refresh();
    EXPECT_EQ(named.findChild<QComboBox*>("cboComm")->itemText(2), "Com9 (/dev/ttyACM1)");
    named.AllowClose();
}

}  // namespace
}  // namespace term
