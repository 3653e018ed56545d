/*
 * Runs TermConfig end to end on fakes: a temporary program folder with real setting files, a
 * FakeSerialPort on a virtual clock, a ScriptedUiHost and a window that records its texts. A
 * typical test queues answers, loads a configuration, works the controls as a user would, then
 * compares settings, derived flags, port, INI entries, files and the boxes shown. The loaders take
 * the configuration's name from kControlFile, so it is set before they are called. State builds up
 * within a test, which is why messages are often cleared between steps.
 */
#include "platform/file_lookup.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/testing/bad_number_fields.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "term/settings/setting_file.h"
#include "term/settings/term_config.h"
#include "term/settings/tolterm_messages.h"

#include <gtest/gtest.h>

namespace term {
namespace {

using platform::MsgAnswer;

std::string Data(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

// Keeps the last text of each kind for a test to read. TogglePort still runs the base code, so the
// port really opens or closes and the status line is set on the usual path.
struct RecordingWindow : TermWindow {
    std::string caption, label, exitCaption, status;
    bool terminal = false;
    int toggles = 0;
    bool TogglePort(platform::SerialPort& port, platform::UiHost& ui) override {
        ++toggles;
        return TermWindow::TogglePort(port, ui);
    }
    void SetCaption(const std::string& t) override { caption = t; }
    void SetConfigurationLabel(const std::string& t) override { label = t; }
    void SetExitCaption(const std::string& t) override { exitCaption = t; }
    void SetStatusLine(const std::string& t) override { status = t; }
    void SetTerminalVisible(bool v) override { terminal = v; }
};

// Members are built from top to bottom and destroyed in reverse: the folder has to exist before
// ini and config take its path, the clock before the port, and config comes last because it keeps
// references to ini, port, ui and window.
class TermConfigTest : public ::testing::Test {
protected:
    platform::testing::TempFolder dir;
    suite::SuiteIni ini{dir.File("Tolmara 2000.INI")};
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    platform::testing::ScriptedUiHost ui;
    RecordingWindow window;
    TermConfig config{dir.Path(), ini, port, ui, window};

    // Copies the sample files so that a test can rewrite them without touching the shared data.
    // Files a test adds later can still be loaded by name, though they are not in the lists filled
    // here.
    void SetUp() override {
        dir.Write("Tolmara 2000.INI", "[Control Files]\r\n");
        for (const char* f : {"FANUC.SET", "HEID.SET", "BADVALUES.SET", "ROUTER.CON", "EIA.TBL", "SHORT.TBL"}) {
            std::string bytes;
            ASSERT_TRUE(platform::ReadFileBytes(Data(f), bytes));
            dir.Write(f, bytes);
        }
        config.FillLists();
        config.WindowLoad();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : ui.messages) t.push_back(m.text);
        return t;
    }
    // The loader's result is dropped, so a test that expects trouble looks at the messages. The
    // name goes into the setting and not into the window's Control box.
    void LoadByDialog(const std::string& name) {
        config.SettingValues[kControlFile] = name;
        config.LoadSettings();
    }
    std::string Ini(const std::string& key) { return ini.ReadIni("Control Files", key); }
};

TEST_F(TermConfigTest, DialogLoaderShowsTheMachine) {
    LoadByDialog("FANUC");
    EXPECT_TRUE(ui.messages.empty()) << Texts().front();
    for (const char* option : {"Baud48", "Data7", "Stop2", "EvenParity", "Com2", "optXonFlow", "EchoOff"})
        EXPECT_TRUE(config.IsSelected(option)) << option;
    EXPECT_EQ(config.Pending.Port, 2);
    EXPECT_EQ(config.Pending.Baud, "4800");
    EXPECT_EQ(config.HandshakeChoice, 1);
    EXPECT_TRUE(config.Derived.FlowXon);
    EXPECT_FALSE(config.Derived.SoftwareFlow);
    EXPECT_EQ(config.Check("chkAPI"), 1);
    EXPECT_EQ(config.Text("SendPath"), "C:\\NC\\FANUC\\*.NC");
    EXPECT_EQ(config.Text("SendTable"), "EIA.TBL");
    EXPECT_EQ(config.Derived.SuppressChars, std::string("\0\x7f", 2));
    EXPECT_TRUE(config.Ticked("ScreenText"));
    EXPECT_TRUE(config.Ticked("EvaluateFile"));
    EXPECT_TRUE(window.terminal);
    EXPECT_FALSE(config.Derived.RemoteMode);
    EXPECT_EQ(window.exitCaption, "Exit");
    EXPECT_FALSE(port.PortOpen());
    // EIA.TBL holds (7b + 3) mod 256 for byte b, so byte 1 goes out as 10; byte 255 would be 252
    // if the last line were used.
    EXPECT_EQ(config.SendXlat[1], 10);
    EXPECT_EQ(config.SendXlat[254], (254 * 7 + 3) % 256);
    EXPECT_EQ(config.SendXlat[255], 255) << "a machine table's 256th line is not read";
    EXPECT_EQ(config.ReceiveXlat, IdentityTable());
}

TEST_F(TermConfigTest, BadValuesAreReportedAndReplaced) {
    LoadByDialog("BADVALUES");
    // Comparing the whole list also fixes the order of the checks, from baud rate to handshake,
    // and that each speaks once. A refused value is replaced by its default, except the port.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Invalid Baud Rate", "Invalid Data Bits", "Invalid Stop Bits",
                                                 "Invalid Parity", "Invalid Port", "Invalid Hand Shake"}));
    EXPECT_EQ(ui.messages.front().title, "Tolterm");
    MachineSettings& v = config.SettingValues;
    EXPECT_EQ(v[kBaudRate], "9600");
    EXPECT_EQ(v[kDataBits], "8");
    EXPECT_EQ(v[kStopBits], "1");
    EXPECT_EQ(v[kParity], "N");
    EXPECT_EQ(v[kCommPort], "7") << "a bad port stays, with no button selected";
    EXPECT_FALSE(config.IsSelected("Com1") || config.IsSelected("Com2") || config.IsSelected("Com3") ||
                 config.IsSelected("Com4"));
    EXPECT_EQ(v[kHandshake], "0");
    EXPECT_EQ(v[kEcho], "0");
    EXPECT_EQ(v[kUseAPI], "1");
    EXPECT_EQ(v[kSendTable], "None");
    EXPECT_TRUE(config.IsSelected("Baud96"));
}

TEST_F(TermConfigTest, AMissingFileGivesTheDefaults) {
    LoadByDialog("NOSUCH");
    // Empty values fail the same six checks as bad ones, hence six boxes. The joined text below
    // reads 9600, 8, 1, N, handshake 0, echo 0, UseAPI 1.
    EXPECT_EQ(ui.messages.size(), 6u);
    MachineSettings& v = config.SettingValues;
    EXPECT_EQ(v[kBaudRate] + v[kDataBits] + v[kStopBits] + v[kParity] + v[kHandshake] + v[kEcho] + v[kUseAPI],
              "960081N001");
    EXPECT_FALSE(config.Derived.SoftwareFlow);
}

// A file that is there but is no setting file is named once, with what is wrong with it, by
// every road that loads one; the configuration in force, the port and the file stay as they
// were.
TEST_F(TermConfigTest, AFileThatIsNoSettingFileIsNamedOnceAndChangesNothing) {
    // The opening lines are a valid section with a good key, so nothing but the size, just over 2
    // MiB, can be the reason for the refusal.
    std::string huge = "[Setting Data]\r\nBaudRate=2400\r\n";
    while (huge.size() <= 2 * 1024 * 1024) huge += "; " + std::string(1000, 'x') + "\r\n";
    // Names are written with one capital because the recent list rewrites them that way, as FANUC
    // 0M to Fanuc 0m; one expected text then fits all three roads.
    const struct {
        const char* name;
        std::string bytes, why;
    } cases[] = {
        {"Empty", "", "it is empty"},
        {"Blank", "\r\n  \r\n\r\n", "it holds only blank lines"},
        {"Junk", std::string("\0\xff[\x80==\x1a\n", 9), "it has no [Setting Data] section"},
        {"Cronly", "[Setting Data]\rBaudRate=2400\rDataBits=7\r", "its lines end in CR alone, not CR LF"},
        {"Nosection", "BaudRate=2400\r\nDataBits=7\r\n", "it has no [Setting Data] section"},
        {"Other", "[Setting Data]\r\nColour=1\r\n[Machine]\r\nBaudRate=2400\r\n",
         "its [Setting Data] section holds none of the settings"},
        {"Huge", huge, "it is " + std::to_string(huge.size()) + " bytes long, and a setting file is a few hundred"},
    };
    // A setting that is a number when it is used, holding none: read as 0 it would be a delay
    // or a port nobody set.
    std::vector<std::pair<std::string, std::string>> bad;
    // BaudRate is good in each of these files, so the reason must name EOLDelay and quote its
    // text; one bad number refuses the file as a whole.
    for (const auto& field : platform::testing::BadNumberFields) {
        const std::string value(field.text);
        bad.push_back({"[Setting Data]\r\nBaudRate=2400\r\nEOLDelay=" + value + "\r\n",
                       "its EOLDelay holds " + std::string(field.beyondRange ? "a number no setting can be" : "no number") +
                           " (" + value + ")"});
    }
    LoadByDialog("FANUC");
    config.SetText("Control", "FANUC");
    config.LoadCombo();  // the window collected, as after any pick
    ASSERT_TRUE(ui.messages.empty());
    const MachineSettings before = config.SettingValues;
    struct Named {
        std::string name, bytes, why;
    };
    std::vector<Named> all;
    for (const auto& c : cases) all.push_back({c.name, c.bytes, c.why});
    for (size_t i = 0; i < bad.size(); ++i) all.push_back({"Nonumber" + std::to_string(i), bad[i].first, bad[i].second});
    for (const auto& c : all) {
        SCOPED_TRACE(c.name);
        const std::string file = c.name + ".SET";
        dir.Write(file, c.bytes);
        const std::string said = "Setting file [" + dir.File(file) + "] cannot be used: " + c.why + ".";

        // Picked in the settings window.
        ui.messages.clear();
        config.SetText("Control", c.name);
        // The answer takes LoadCombo past its question to the load itself, so two texts are
        // expected: the question, then the refusal. The box goes back to FANUC and the name does
        // not reach the recent list.
        ui.answers = {MsgAnswer::Yes};
        config.LoadCombo();
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Load File [" + c.name + "]", said}));
        EXPECT_EQ(config.SettingValues, before);
        EXPECT_EQ(config.Text("Control"), "FANUC");
        EXPECT_NE(Ini("RecentFile1"), c.name);

        // Picked from the recent list, with the port open.
        ui.messages.clear();
        // Written straight into the INI entry, since a refused configuration does not get into the
        // list by itself; LoadRecentMenu then builds menu entry 1 from it.
        ini.WriteIni("Control Files", "RecentFile1", c.name);
        config.LoadRecentMenu();
        // A good load from the recent list closes the port. A refused one must leave it open, as a
        // running connection would otherwise be lost for nothing.
        ASSERT_TRUE(port.SetPortOpen(true));
        config.OpenRecentSetting(1);
        EXPECT_EQ(Texts(), std::vector<std::string>{said});
        EXPECT_EQ(config.SettingValues, before);
        EXPECT_TRUE(port.PortOpen());
        EXPECT_NE(Ini("ControlUsed"), c.name);
        ASSERT_TRUE(port.SetPortOpen(false));

        // Named at start.
        ui.messages.clear();
        config.SettingValues[kControlFile] = c.name;
        EXPECT_FALSE(config.LoadSettingFile());
        EXPECT_EQ(Texts(), std::vector<std::string>{said});
        // The test put the rejected name there itself, so it puts the old one back before the
        // settings are compared as a whole.
        config.SettingValues[kControlFile] = before[kControlFile];
        EXPECT_EQ(config.SettingValues, before);

        EXPECT_EQ(dir.Read(file), c.bytes);
    }
}

// Two copies of Tolterm on one installation folder: a save made from the older copy of a
// setting file asks before it writes over the newer one, and No leaves the other copy's save.
TEST_F(TermConfigTest, ASaveFromAnOlderCopyAsksBeforeItWritesOverTheNewer) {
    // The second copy shares the folder and the INI object but has its own port, boxes and window,
    // as a second running program would.
    platform::FakeSerialPort portB{clock};
    platform::testing::ScriptedUiHost uiB;
    RecordingWindow windowB;
    TermConfig b{dir.Path(), ini, portB, uiB, windowB};
    b.FillLists();
    b.WindowLoad();
    // Both copies load the same bytes before either saves. A save compares the file on disk with
    // what its own copy last read or wrote.
    b.SettingValues[kControlFile] = "FANUC";
    b.LoadSettings();
    LoadByDialog("FANUC");

    // A saves Echo on; its own next save asks only the usual question.
    for (int save = 0; save < 2; ++save) {
        // The second round matters: the first save changed the file, so unless the copy remembers
        // its own write, the next save would take it for someone else's.
        ui.messages.clear();
        config.Activate();
        config.SetText("Control", "FANUC");
        config.SelectOption("EchoOn");
        ui.answers = {MsgAnswer::Yes};
        config.Save();
        EXPECT_EQ(Texts(), std::vector<std::string>{"Overwrite File [FANUC]?"});
    }
    const std::string savedByA = dir.Read("FANUC.SET");
    ASSERT_NE(savedByA.find("Echo=1"), std::string::npos);

    // B, loaded before, saves 9600 baud.
    b.Activate();
    b.SetText("Control", "FANUC");
    b.SelectOption("Baud96");
    uiB.answers = {MsgAnswer::No};
    b.Save();
    ASSERT_EQ(uiB.messages.size(), 1u);
    EXPECT_EQ(uiB.messages[0].text.rfind("Setting file [FANUC.SET] was changed on disk since it was loaded or saved "
                                          "here, by another copy of Tolterm or another program.",
                                          0),
              0u)
        << uiB.messages[0].text;
    EXPECT_EQ(uiB.messages[0].title, "File Exists");
    EXPECT_EQ(dir.Read("FANUC.SET"), savedByA) << "No leaves the other copy's save";

    uiB.messages.clear();
    // The name and the 9600 pick outlast the No, so this save needs no new input. B still holds
    // Echo off from its own load, and Yes therefore drops A's Echo=1.
    uiB.answers = {MsgAnswer::Yes};
    b.Activate();
    b.Save();
    EXPECT_EQ(uiB.messages.size(), 1u);
    MachineSettings saved;
    ReadSettingFile(dir.File("FANUC.SET"), saved);
    EXPECT_EQ(saved[kBaudRate], "9600");
    EXPECT_EQ(saved[kEcho], "0") << "Yes writes B's settings, as asked";

    // The dialog's other save asks the same.
    ui.messages.clear();
    // B's write has now made A the older copy. SaveSettings returns false on No, because nothing
    // was written.
    ui.answers = {MsgAnswer::No};
    config.SettingValues[kControlFile] = "FANUC";
    EXPECT_FALSE(config.SaveSettings());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("was changed on disk"), std::string::npos);
}

TEST_F(TermConfigTest, CheckBoxRuleAndRemoteTexts) {
    // Both boxes start ticked so that the outcomes can be told apart: -1 leaves the 1 in place, 2
    // replaces it.
    config.SetCheck("AddEOL", 1);
    config.SetCheck("AddSE", 1);
    LoadByDialog("HEID");
    EXPECT_EQ(config.Check("ScreenText"), 0) << "True reads as 0";
    EXPECT_EQ(config.Check("AddSE"), 1) << "-1 leaves the box as it was";
    EXPECT_EQ(config.Check("AddEOL"), 2) << "2 greys the box";
    EXPECT_EQ(config.Derived.DownloadIdentText, "D  1");
    EXPECT_EQ(config.Derived.DownloadStartText, "\r");
    EXPECT_EQ(config.Derived.UploadIdentText, "U ");
    EXPECT_EQ(config.Derived.UploadStartText, "<CR>");
    EXPECT_FLOAT_EQ(config.Derived.WaitStartSecs, 1.5f);
    EXPECT_TRUE(config.IsSelected("optRTSFlow"));
}

TEST_F(TermConfigTest, RemoteModeOpensAClosedPort) {
    // With all four request texts present the load opens the port by itself, though Comm.PortOpen
    // is false. The buffer is the 480 of 9600 baud times the multiplier 10, which gives 4800.
    LoadByDialog("HEID");
    EXPECT_TRUE(config.Derived.RemoteMode);
    EXPECT_EQ(window.exitCaption, "[Exit]");
    EXPECT_EQ(config.Derived.BufferMultiplier, 10);
    ASSERT_TRUE(port.PortOpen());
    EXPECT_EQ(port.Settings(), "9600,n,8,1");
    EXPECT_EQ(port.OutBufferSize(), 4800);
    EXPECT_EQ(port.Handshaking(), 2);
    EXPECT_EQ(port.RThreshold(), 1);
    EXPECT_TRUE(port.RTSEnable());
    EXPECT_TRUE(port.DeviceDtr());
    EXPECT_EQ(window.status, "Communications Port 1 Open");

    // One request string missing: nothing is done to the port.
    ASSERT_TRUE(port.SetPortOpen(false));
    dir.Write("HALF.SET", "[Setting Data]\r\nBaudRate=9600\r\nDataBits=8\r\nStopBits=1\r\nParity=N\r\nCommPort=1\r\n"
                          "Handshake=0\r\nDownloadIdent=D\r\nDownloadStart=<cr>\r\nUploadIdent=U\r\n");
    LoadByDialog("HALF");
    EXPECT_FALSE(config.Derived.RemoteMode);
    EXPECT_EQ(config.Derived.BufferMultiplier, 1);
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(TermConfigTest, LegacyFileIsImported) {
    dir.Write("ASCII.TBL", std::string());  // present but empty: it gives no entry, identity kept
    // The file on disk is ROUTER.CON, so the name matches in any case. The loader imports it and
    // stores the name without the extension.
    LoadByDialog("router.con");
    EXPECT_EQ(config.SettingValues[kControlFile], "router");
    EXPECT_EQ(config.SettingValues[kFileNameTable], "None");
    EXPECT_EQ(config.SettingValues[kHandshake], "1");
    EXPECT_TRUE(config.IsSelected("Baud24"));
    EXPECT_TRUE(config.IsSelected("Com3"));
    EXPECT_EQ(config.SendXlat, IdentityTable());
    for (const std::string& text : Texts()) EXPECT_EQ(text.find("ASCII.TBL"), std::string::npos) << text;
}

TEST_F(TermConfigTest, TablesStartFromTheIdentityAndAreFoundWithTheirExtension) {
    LoadByDialog("FANUC");
    ASSERT_NE(config.SendXlat, IdentityTable());
    // The next machine has no send table: the codes of the last one do not stay in force.
    LoadByDialog("HEID");
    EXPECT_EQ(config.SendXlat, IdentityTable());

    // A name without extension: the dialog loader stores the extension, the start-up loader
    // finds the same file; a missing one is reported by both.
    dir.Write("T1.SET", "[Setting Data]\r\nSendTable=EIA\r\nReceiveTable=NOPE\r\n");
    ui.messages.clear();
    LoadByDialog("T1");
    EXPECT_EQ(config.SettingValues[kSendTable], "EIA.TBL");
    EXPECT_EQ(config.SendXlat[0], 3);
    EXPECT_EQ(Texts().back(), "File [NOPE.TBL] not found!");

    ui.messages.clear();
    config.SettingValues[kControlFile] = "T1";
    config.LoadSettingFile();
    // This loader keeps the name as the file has it, without the extension, yet finds EIA.TBL:
    // entry 0 is 3 again.
    EXPECT_EQ(config.SettingValues[kSendTable], "EIA");
    EXPECT_EQ(config.SendXlat[0], 3);
    bool reported = false;
    for (const std::string& t : Texts()) reported |= t == "File [NOPE.TBL] not found!";
    EXPECT_TRUE(reported);
}

// A machine table gives entries 0 to 254 from its first 255 lines: byte 255 goes out as
// itself whatever a 256th line says, and a short table changes only the entries it gives.
TEST_F(TermConfigTest, MachineTablesGiveTheEntriesOfTheirFirst255Lines) {
    dir.Write("LONG.TBL", [] {
        std::string text;
        for (int k = 0; k < 300; ++k) text += std::to_string(k % 256 == 255 ? 0 : 255 - k % 256) + "\r\n";
        return text;
    }());
    // SHORT.TBL gives entries 0 to 9, from 200 to 209, so byte 10 is the first to keep its own
    // value. LONG.TBL gives 245 there and 1 for byte 254.
    struct Case {
        const char* table;
        int entry0, entry9, entry10, entry254;
    } cases[] = {
        {"EIA.TBL", 3, (9 * 7 + 3) % 256, (10 * 7 + 3) % 256, (254 * 7 + 3) % 256},
        {"SHORT.TBL", 200, 209, 10, 254},
        {"LONG.TBL", 255, 246, 245, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        dir.Write("T2.SET", std::string("[Setting Data]\r\nSendTable=") + c.table + "\r\n");
        ui.messages.clear();
        LoadByDialog("T2");
        // T2.SET lacks the line settings, so boxes about those do come. None may name the table,
        // although ReadCodeTableFile itself calls such lengths wrong.
        for (const std::string& text : Texts()) EXPECT_EQ(text.find(c.table), std::string::npos) << text;
        EXPECT_EQ(config.SendXlat[0], c.entry0);
        EXPECT_EQ(config.SendXlat[9], c.entry9);
        EXPECT_EQ(config.SendXlat[10], c.entry10);
        EXPECT_EQ(config.SendXlat[254], c.entry254);
        EXPECT_EQ(config.SendXlat[255], 255);
    }
}

// Many ports: a configuration that names no port (its file is missing) keeps the port in use
// in the caption and on the port, at start and when the window's settings are collected.
TEST_F(TermConfigTest, AConfigurationWithoutAPortKeepsThePortInUse) {
    config.Comm.ManyPortsMode = true;
    config.Controls.cboComm = {"1", "2", "5"};
    ASSERT_TRUE(port.SetCommPort(1));
    config.Pending.Port = 1;
    config.SettingValues[kControlFile] = "NOSUCH";
    config.LoadSettingFile();
    EXPECT_EQ(window.caption, "Tolterm v1.26 on Com [1]");
    EXPECT_EQ(config.SettingValues[kCommPort], "1");
    // Blanked to try the same on the collecting path, where the pending port must stay 1 because
    // ApplyPendingPort hands it on to the port.
    config.SettingValues[kCommPort] = "";
    config.CollectSettings();
    EXPECT_EQ(window.caption, "Tolterm v1.26 on Com [1]");
    EXPECT_EQ(config.Pending.Port, 1);
    EXPECT_TRUE(config.ApplyPendingPort());
    EXPECT_EQ(port.CommPort(), 1);
}

TEST_F(TermConfigTest, StartUpLoaderDifferences) {
    dir.Write("E.SET", "[Setting Data]\r\nBaudRate=9600\r\nDataBits=8\r\nStopBits=1\r\nParity=N\r\nCommPort=3\r\n"
                       "Handshake=2\r\nEvaluateFile=1\r\n");
    // Index 2 is port 3, the one the file asks for. The file's line settings are good, so the
    // missing port is the single message.
    config.Controls.comEnabled[2] = false;
    config.SettingValues[kControlFile] = "E";
    config.LoadSettingFile();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Required Port 3 not Available!"});
    EXPECT_EQ(config.SettingValues[kSendTable], "") << "no None for the start-up loader";
    EXPECT_TRUE(config.IsSelected("optRTSFlow"));
    EXPECT_TRUE(config.Ticked("EvaluateFile"));

    // Many ports: a port that is not in the list ends the load before the port is touched.
    config.Comm.ManyPortsMode = true;
    config.Controls.cboComm = {"1", "2", "5"};
    dir.Write("M.SET", "[Setting Data]\r\nBaudRate=9600\r\nDataBits=8\r\nStopBits=1\r\nParity=N\r\nCommPort=17\r\n"
                       "Handshake=0\r\n");
    ui.messages.clear();
    // With this set, a load that ran to its end would open the port; the closed port below shows
    // that it stopped early. The caption has already taken port 17 by then.
    config.Comm.PortOpen = true;
    config.SettingValues[kControlFile] = "M";
    config.LoadSettingFile();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Required Port 17 not Available!"});
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(window.caption, "Tolterm v1.26 on Com [17]");

    // With the port in the list and PortOpen set, the port is set up and opened.
    dir.Write("M.SET", "[Setting Data]\r\nBaudRate=2400\r\nDataBits=8\r\nStopBits=1\r\nParity=N\r\nCommPort=5\r\n"
                       "Handshake=3\r\nUseAPI=0\r\n");
    ui.messages.clear();
    config.LoadSettingFile();
    EXPECT_TRUE(ui.messages.empty()) << Texts().front();
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(port.CommPort(), 5);
    EXPECT_EQ(port.Handshaking(), 0) << "DSR flow is the program's own";
    EXPECT_EQ(port.OutBufferSize(), 16) << "MaxBuffer when the program paces";
    // Port 5 is the third entry of the list, so its index is 2.
    EXPECT_EQ(config.Controls.cboCommIndex, 2);
}

TEST_F(TermConfigTest, OptionsWriteAtOnceAndCancelKeepsThem) {
    // A button's number is stored as it is and the offset is added for the port: Com3 stores 3 and
    // asks for port 3 + 4 = 7.
    config.Comm.PortOffset = 4;
    LoadByDialog("FANUC");
    ASSERT_TRUE(port.SetPortOpen(true));
    config.SelectOption("Com3");
    EXPECT_EQ(config.SettingValues[kCommPort], "3");
    EXPECT_EQ(config.Pending.Port, 7);
    EXPECT_EQ(window.caption, "Tolterm v1.26 on Com [7]");
    config.SelectOption("Baud19");
    config.SetCheck("HexOut", 1);
    config.SetText("SuppressText", "1,2");
    config.Activate();
    // The loader itself does not rename the window: FANUC is in force, yet the caption still says
    // Default.
    EXPECT_EQ(config.Controls.caption, "Communication Settings [Default]");
    // Cancel hides the window and takes nothing back, since each pick was stored when it was made.
    // The port keeps its first settings, as no step here applied the pending ones.
    config.Cancel();
    EXPECT_FALSE(config.Controls.visible);
    EXPECT_EQ(config.SettingValues[kBaudRate], "19200");
    EXPECT_EQ(port.Settings(), "9600,n,8,1") << "the port changes only on Save or Exit";
    EXPECT_EQ(port.CommPort(), 1);
    EXPECT_TRUE(config.Ticked("HexOut"));
    EXPECT_EQ(config.Text("SuppressText"), "1,2");
}

TEST_F(TermConfigTest, ApplyPendingPort) {
    struct Case { bool open; int multiplier; bool software; int expectedSize; };
    // At 9600 baud the size is 480 with multiplier 1, but 30 gives 9600 and not 14400, so growth
    // has a limit. A closed port is left at 512, and with software flow the size is MaxBuffer, 16.
    const Case cases[] = {{true, 1, false, 480}, {false, 1, false, 512}, {true, 30, false, 9600}, {true, 1, true, 16}};
    for (const Case& c : cases) {
        platform::FakeSerialPort p(clock);
        TermConfig cfg(dir.Path(), ini, p, ui, window);
        cfg.WindowLoad();
        ASSERT_TRUE(p.SetSettings("4800,n,8,1"));
        if (c.open) ASSERT_TRUE(p.SetPortOpen(true));
        // Counted from here, because the port may have been opened already. An open port is closed
        // for the change and opened once more; a closed one is not opened at all.
        int opens = p.Opens();
        cfg.Derived.BufferMultiplier = c.multiplier;
        cfg.Derived.SoftwareFlow = c.software;
        cfg.SelectOption("Baud96");
        cfg.SelectOption("optDSRFlow");
        ASSERT_TRUE(cfg.ApplyPendingPort());
        EXPECT_EQ(p.Settings(), "9600,n,8,1");
        EXPECT_EQ(p.PortOpen(), c.open);
        EXPECT_EQ(p.Opens(), opens + (c.open ? 1 : 0));
        EXPECT_EQ(p.OutBufferSize(), c.expectedSize) << c.multiplier;
        EXPECT_EQ(p.Handshaking(), 0) << "DSR is watched by the program";
    }
}

TEST_F(TermConfigTest, RefusedPortIsReportedRestoredAndSaveStops) {
    LoadByDialog("FANUC");
    ASSERT_TRUE(port.SetCommPort(2));
    ASSERT_TRUE(port.SetPortOpen(true));
    port.missingPorts = {4};
    config.SelectOption("Com4");
    config.SetText("Control", "NEWMILL");
    ui.messages.clear();
    config.Activate();
    config.Save();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_NE(ui.messages[0].text.find("COM4"), std::string::npos);
    // Save applies the port before it writes, so a refusal puts the number back to 2, keeps the
    // window up and leaves no file.
    EXPECT_EQ(port.CommPort(), 2);
    EXPECT_FALSE(port.PortOpen()) << "a port closed for the change stays closed";
    EXPECT_FALSE(platform::FileExists(dir.File("NEWMILL.SET")));
    EXPECT_TRUE(config.Controls.visible);
}

TEST_F(TermConfigTest, SaveWritesANewMachine) {
    LoadByDialog("FANUC");
    // The blanks around the name go when the window is collected; in the same way the path is put
    // in capitals and EIA gains its .TBL.
    config.SetText("Control", " LATHE2 ");
    config.SetText("SendPath", "c:\\progs\\*.nc");
    config.SetText("SendTable", "EIA");
    config.SelectOption("optDSRFlow");
    config.Activate();
    config.Save();
    EXPECT_TRUE(ui.messages.empty()) << Texts().front();
    EXPECT_FALSE(config.Controls.visible);
    MachineSettings saved;
    ReadSettingFile(dir.File("LATHE2.SET"), saved);
    // Reading the file back must give the settings in memory, key for key, so the tidied values
    // stand in both places.
    EXPECT_EQ(saved, config.SettingValues);
    EXPECT_EQ(saved[kControlFile], "LATHE2");
    EXPECT_EQ(saved[kSendPath], "C:\\PROGS\\*.NC");
    EXPECT_EQ(saved[kSendTable], "EIA.TBL");
    EXPECT_EQ(saved[kHandshake], "3");
    EXPECT_EQ(saved[kDSRFlow], "1") << "the flags follow the saved choice";
    EXPECT_TRUE(config.Derived.FlowDsr);
    EXPECT_FALSE(config.Derived.FlowXon);
    EXPECT_EQ(saved[kUseFileList], "keep me");
    EXPECT_EQ(Ini("RecentFile1"), "LATHE2");
    EXPECT_EQ(Ini("ControlUsed"), "LATHE2");
    EXPECT_EQ(window.label, "Configuration File [LATHE2]");
    std::string text = dir.Read("LATHE2.SET");
    EXPECT_EQ(text.rfind("[Setting Data]\r\nBaudRate=4800\r\n", 0), 0u);
}

TEST_F(TermConfigTest, OverwriteQuestion) {
    LoadByDialog("FANUC");
    const std::string before = dir.Read("FANUC.SET");
    // The name is cut at the dot, so FANUC.2 means FANUC and meets the existing file.
    config.SetText("Control", "FANUC.2");
    config.SelectOption("Baud96");

    ui.answers = {MsgAnswer::No};
    config.Activate();
    config.Save();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Overwrite File [FANUC]?");
    EXPECT_EQ(ui.messages[0].title, "File Exists");
    EXPECT_EQ(dir.Read("FANUC.SET"), before);
    // No writes nothing; the name is still the one in use, and the window closes.
    EXPECT_FALSE(config.Controls.visible);
    EXPECT_EQ(Ini("ControlUsed"), "FANUC");
    EXPECT_EQ(Ini("RecentFile1"), "FANUC");
    EXPECT_EQ(window.label, "Configuration File [FANUC]");

    ui.answers = {MsgAnswer::Yes};
    config.Activate();
    config.Save();
    EXPECT_FALSE(config.Controls.visible);
    MachineSettings saved;
    ReadSettingFile(dir.File("FANUC.SET"), saved);
    EXPECT_EQ(saved[kBaudRate], "9600");
    EXPECT_EQ(saved[kControlFile], "FANUC");
    // Only the changed line differs; the user's key order stays.
    std::string expected = before;
    // 13 is the length of BaudRate=4800; the rest of the expected text is the old file, byte for
    // byte.
    expected.replace(expected.find("BaudRate=4800"), 13, "BaudRate=9600");
    EXPECT_EQ(dir.Read("FANUC.SET"), expected);
}

TEST_F(TermConfigTest, ExitRebuildsTheFlowFlags) {
    LoadByDialog("FANUC");
    config.SetText("Control", "FANUC");
    // The choice moves from XON to RTS and the API box is cleared. Exit has to rebuild the flags
    // and SoftwareFlow from both, or the transfers would go on using XON.
    config.SelectOption("optRTSFlow");
    config.SetCheck("chkAPI", 0);
    config.Exit();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(config.Derived.FlowRts);
    EXPECT_FALSE(config.Derived.FlowXon);
    EXPECT_TRUE(config.Derived.SoftwareFlow);
    EXPECT_FALSE(config.Controls.visible);
    EXPECT_EQ(Ini("ControlUsed"), "") << "Exit stores nothing";

    config.SettingValues[kHandshake] = "9";
    config.RebuildFlowFlags();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid Hand Shake"});
    EXPECT_EQ(config.SettingValues[kHandshake], "0");
    EXPECT_TRUE(config.Derived.FlowNone());
}

TEST_F(TermConfigTest, SwitchingConfigurations) {
    LoadByDialog("FANUC");
    // The same machine, in other case: no question, no load, the window is still collected.
    config.SetText("Control", "fanuc");
    config.SetText("SkipText", " 5 ");
    // Names are compared without case, so this counts as no change. LoadCombo still collects the
    // window: the typed 5 loses its blanks and the name takes the typed spelling.
    config.LoadCombo();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(config.SettingValues[kSkip], "5");
    EXPECT_EQ(config.SettingValues[kControlFile], "fanuc");

    // Another machine, answered No: nothing loads but the values take the new name.
    config.SetText("Control", "HEID");
    ui.answers = {MsgAnswer::No};
    config.LoadCombo();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Load File [HEID]");
    EXPECT_EQ(ui.messages[0].title, "Control Changed");
    EXPECT_EQ(config.SettingValues[kControlFile], "HEID");
    EXPECT_EQ(config.SettingValues[kBaudRate], "4800");

    // Answered Yes: the machine loads and joins the recent list.
    config.SettingValues[kControlFile] = "FANUC";
    ui.answers = {MsgAnswer::Yes};
    config.LoadCombo();
    EXPECT_EQ(config.SettingValues[kBaudRate], "9600");
    EXPECT_EQ(window.label, "Configuration File [HEID]");
    EXPECT_EQ(Ini("RecentFile1"), "HEID");
    EXPECT_EQ(config.Controls.caption, "Communication Settings [HEID]");

    // A name without a file: no question.
    ui.messages.clear();
    config.SetText("Control", "LATHE9");
    config.LoadCombo();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(config.SettingValues[kControlFile], "LATHE9");
}

TEST_F(TermConfigTest, RecentListHasNoDoublesAndLosesNothing) {
    // LoadRecentMenu blanks entries whose setting file is gone, so the names added here need a
    // file, if only an empty section.
    for (const char* f : {"LATHE", "HEID2"}) dir.Write(std::string(f) + ".SET", "[Setting Data]\r\n");
    ini.WriteIni("Control Files", "RecentFile1", "Fanuc");
    ini.WriteIni("Control Files", "RecentFile2", "");
    ini.WriteIni("Control Files", "RecentFile3", "Heid");
    config.LoadRecentMenu();
    // The new name goes in first and older ones move down until an empty place takes up the shift:
    // Fanuc fills place 2 and Heid stays at 3.
    config.AddRecentFile("Lathe");
    EXPECT_EQ(Ini("RecentFile1"), "Lathe");
    EXPECT_EQ(Ini("RecentFile2"), "Fanuc");
    EXPECT_EQ(Ini("RecentFile3"), "Heid");
    EXPECT_EQ(Ini("RecentFile4"), "");
    config.AddRecentFile("HEID");  // already there, in another case: keeps its place
    EXPECT_EQ(Ini("RecentFile1"), "Lathe");
    EXPECT_EQ(Ini("RecentFile3"), "Heid");

    // A full list drops only its oldest entry.
    for (int i = 1; i <= 24; ++i) {
        std::string name = "M" + std::to_string(i);
        dir.Write(name + ".SET", "[Setting Data]\r\n");
        ini.WriteIni("Control Files", "RecentFile" + std::to_string(i), name);
    }
    config.LoadRecentMenu();
    config.AddRecentFile("HEID2");
    EXPECT_EQ(Ini("RecentFile1"), "HEID2");
    EXPECT_EQ(Ini("RecentFile2"), "M1");
    EXPECT_EQ(Ini("RecentFile24"), "M23");
}

TEST_F(TermConfigTest, RecentMenuAndOpeningARecentMachine) {
    dir.Write("FANUC 0M.SET", "[Setting Data]\r\nBaudRate=2400\r\nDataBits=8\r\nStopBits=1\r\nParity=N\r\n"
                              "CommPort=1\r\nHandshake=1\r\n");
    ini.WriteIni("Control Files", "RecentFile1", "FANUC 0M");
    ini.WriteIni("Control Files", "RecentFile2", "GONE");
    ini.WriteIni("Control Files", "RecentFile3", "Not Used");
    // The entry is shown because HEID.SET lies in the program folder; the stored folder is not
    // where the file is looked for, and the caption is cut to heid.
    ini.WriteIni("Control Files", "RecentFile4", "C:\\TOL\\heid.set");
    config.LoadRecentMenu();
    EXPECT_EQ(config.RecentMenu[1].caption, "Fanuc 0m");
    EXPECT_TRUE(config.RecentMenu[1].visible);
    EXPECT_FALSE(config.RecentMenu[2].visible);
    EXPECT_EQ(Ini("RecentFile2"), "") << "a machine whose file is gone is blanked";
    EXPECT_FALSE(config.RecentMenu[3].visible);
    EXPECT_EQ(config.RecentMenu[4].caption, "heid");
    EXPECT_TRUE(config.RecentMenu[0].visible);
    EXPECT_TRUE(config.IsRecentFile("HEID"));

    // Open at first, so the closed state below is the work of the load. The new line settings
    // reach the port all the same: 2400 baud gives a buffer of 120, as 9600 gives 480.
    ASSERT_TRUE(port.SetPortOpen(true));
    config.OpenRecentSetting(1);
    EXPECT_TRUE(ui.messages.empty()) << Texts().front();
    EXPECT_EQ(config.SettingValues[kControlFile], "Fanuc 0m");
    EXPECT_EQ(Ini("ControlUsed"), "Fanuc 0m");
    EXPECT_EQ(config.Text("Control"), "Fanuc 0m");
    EXPECT_FALSE(port.PortOpen()) << "closed for the load";
    EXPECT_EQ(port.Settings(), "2400,n,8,1");
    EXPECT_EQ(port.OutBufferSize(), 120);
    EXPECT_EQ(port.Handshaking(), 1);

    ::remove(dir.File("HEID.SET").c_str());
    // The file was deleted after the menu was built, so the entry can still be clicked. The click
    // reports it, hides the entry and leaves the current machine in force.
    config.OpenRecentSetting(4);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Configuration [C:\\tol\\heid.set] not found!"});
    EXPECT_FALSE(config.RecentMenu[4].visible);
    EXPECT_EQ(config.SettingValues[kControlFile], "Fanuc 0m");
}

// A switch to an older ".CON" configuration puts a name without a setting file at the top of
// the list: the entry that showed another name there before is hidden, not left to answer a
// click with "not found".
TEST_F(TermConfigTest, ASwitchToAnOlderControlFileLeavesNoStaleRecentEntry) {
    ini.WriteIni("Control Files", "RecentFile1", "Fanuc");
    config.LoadRecentMenu();
    ASSERT_TRUE(config.RecentMenu[1].visible);
    config.SetText("Control", "ROUTER.CON");
    ui.answers = {MsgAnswer::Yes};
    config.LoadCombo();
    EXPECT_EQ(Ini("RecentFile2"), "Fanuc");
    // Clicks each entry that can be seen: it must load without a box and put its own caption into
    // kControlFile.
    for (int i = 1; i <= 24; ++i) {
        const RecentEntry& entry = config.RecentMenu[static_cast<size_t>(i)];
        if (!entry.visible) continue;
        SCOPED_TRACE(i);
        ui.messages.clear();
        config.OpenRecentSetting(i);
        EXPECT_TRUE(ui.messages.empty()) << Texts().front();
        EXPECT_EQ(config.SettingValues[kControlFile], entry.caption);
    }
    EXPECT_FALSE(config.RecentMenu[1].visible);
    EXPECT_TRUE(config.RecentMenu[2].visible);
    EXPECT_EQ(config.RecentMenu[2].caption, "Fanuc");
}

// A configuration without a file keeps the port the window shows ticked: the caption names it
// and a save stores it.
TEST_F(TermConfigTest, AMissingConfigurationKeepsThePortInUse) {
    ASSERT_TRUE(config.IsSelected("Com1"));
    config.SettingValues[kControlFile] = "LATHE9";
    config.LoadMissingSetting();
    EXPECT_TRUE(config.IsSelected("Com1"));
    EXPECT_EQ(config.SettingValues[kCommPort], "1");
    ui.answers = {MsgAnswer::Yes};
    config.Activate();
    config.SetText("Control", "LATHE9");
    config.Save();
    MachineSettings saved;
    ReadSettingFile(dir.File("LATHE9.SET"), saved);
    EXPECT_EQ(saved[kCommPort], "1");
}

TEST_F(TermConfigTest, WindowLoadFollowsThePort) {
    platform::FakeSerialPort p(clock);
    // These differ from 9600,n,8,1, so the ticks below must have been read from the port. Port 6
    // less the offset 4 gives the button Com2.
    ASSERT_TRUE(p.SetSettings("4800,e,7,2"));
    ASSERT_TRUE(p.SetHandshaking(2));
    ASSERT_TRUE(p.SetCommPort(6));
    TermConfig cfg(dir.Path(), ini, p, ui, window);
    cfg.Comm.PortOffset = 4;
    cfg.EchoOnFlag = true;
    cfg.WindowLoad();
    for (const char* option : {"Baud48", "EvenParity", "Data7", "Stop2", "optRTSFlow", "EchoOn", "Com2"})
        EXPECT_TRUE(cfg.IsSelected(option)) << option;
    EXPECT_TRUE(cfg.Derived.FlowRts);
    EXPECT_EQ(cfg.SettingValues[kCommPort], "2");
    EXPECT_EQ(cfg.Text("Control"), "Default");
    EXPECT_EQ(cfg.Text("EOLString"), "13,10");
    EXPECT_TRUE(cfg.EchoOn());

    // Port 1 less the offset 4 is -3, which no button from 1 to 4 stands for.
    ASSERT_TRUE(p.SetCommPort(1));
    TermConfig outside(dir.Path(), ini, p, ui, window);
    outside.Comm.PortOffset = 4;
    ui.messages.clear();
    outside.WindowLoad();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid Port"});
}

TEST_F(TermConfigTest, ListsAndFolderChoice) {
    // None heads the table list. Setting files are listed without their extension, while a .CON
    // file keeps it and so can be told from them.
    EXPECT_EQ(config.Controls.lists["SendTable"], (std::vector<std::string>{"None", "EIA.TBL", "SHORT.TBL"}));
    EXPECT_EQ(config.Controls.lists["Control"],
              (std::vector<std::string>{"BADVALUES", "FANUC", "HEID", "ROUTER.CON"}));
    config.SetText("SendPath", "D:\\OLD\\*.NC");
    // The new folder replaces D:\OLD and the pattern *.NC is kept, all in capitals. With the one
    // scripted input used up, the second call counts as a cancel and ReceivePath stays empty.
    ui.inputs = {std::string("/srv/progs")};
    config.ChooseFolder(true);
    EXPECT_EQ(config.Text("SendPath"), "/SRV/PROGS/*.NC");
    config.ChooseFolder(false);  // cancelled
    EXPECT_EQ(config.Text("ReceivePath"), "");
}

}  // namespace
}  // namespace term

namespace term {
namespace {

TEST(DistributionFiles, TheSampleMachineLoadsCleanly) {
    platform::testing::TempFolder dir;
    for (const char* f : {"GENERIC.SET", "ASCII.TBL"}) {
        std::string bytes;
        ASSERT_TRUE(platform::ReadFileBytes(std::string(TOLMARA_DIST_DIR) + "/" + f, bytes)) << f;
        dir.Write(f, bytes);
    }
    suite::SuiteIni ini(dir.File("Tolmara 2000.INI"));
    platform::VirtualClock clock;
    platform::FakeSerialPort port(clock);
    platform::testing::ScriptedUiHost ui;
    TermWindow window;
    TermConfig config(dir.Path(), ini, port, ui, window);
    config.SettingValues[kControlFile] = "GENERIC";
    // Neither FillLists nor WindowLoad has run: the loader works on a fresh TermConfig.
    config.LoadSettings();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(config.IsSelected("Baud96"));
    EXPECT_TRUE(config.Derived.FlowXon);
    EXPECT_FALSE(config.Derived.SoftwareFlow) << "the driver does XON/XOFF";
    std::string text = dir.Read("GENERIC.SET");
    // Loading can tidy values, so this shows that the sample is already in tidied form: saving it
    // would not change a byte.
    EXPECT_EQ(BuildSettingFile(text, config.SettingValues), text);
    // Starts as zeros, so an identity afterwards comes from the file, entry 255 included.
    XlatTable t{};
    EXPECT_EQ(ReadCodeTableFile(dir.File("ASCII.TBL"), t).status, TableStatus::Ok);
    EXPECT_EQ(t, IdentityTable());
}

}  // namespace
}  // namespace term
