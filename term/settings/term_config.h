#pragma once
// Tolterm's configuration state: the machine settings in force, what the loaders derive from
// them, the three code tables and the state of the settings window's controls. The window
// (ui/settings_window.h) only shows and edits Controls; every rule lives here, so the dialog's
// state is the live setting store that the transfers read while Tolterm runs.
#include "platform/serial/serial_port.h"
#include "platform/ui_host.h"
#include "suite/suite_settings.h"
#include "term/settings/code_table.h"
#include "term/settings/setting_values.h"
#include "term/settings/term_window.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace term {

// Start-up options of the terminal.
struct CommOptions {
    bool ManyPortsMode = false;  // "/16PORTS": the port list instead of four port buttons
    int PortOffset = 0;          // added to the stored port number 1..4
    int MaxBuffer = 16;          // transmit buffer when the program paces the data itself
    bool PortOpen = false;       // open the port after loading a configuration
};

struct DerivedSettings {
    bool FlowXon = false, FlowRts = false, FlowDsr = false;
    bool SoftwareFlow = false;  // the program does the flow control (UseAPI false)
    std::string SuppressChars;
    std::string DownloadIdentText, UploadIdentText, DownloadStartText, UploadStartText;
    float WaitStartSecs = 0, WaitResetSecs = 0;
    bool RemoteMode = false;  // the machine requests and announces programs itself
    int BufferMultiplier = 1;
    double BufferFactor = BufferFactorFor(1);
    bool FlowNone() const { return !FlowXon && !FlowRts && !FlowDsr; }
};

struct PendingPortSettings {
    int Port = 1;
    std::string Baud = "9600", Parity = "N", DataBits = "8", StopBits = "1";
};

// The settings window's controls as state, by object name.
struct ConfigControls {
    std::map<std::string, std::string> selected;  // option group -> selected option ("" none)
    std::array<bool, 4> comEnabled{true, true, true, true};
    std::vector<std::string> cboComm;  // port numbers as text
    int cboCommIndex = -1;
    std::map<std::string, int> checks;        // 0 clear, 1 ticked, 2 greyed
    std::map<std::string, std::string> texts;  // text boxes and the texts of the combo boxes
    std::map<std::string, std::vector<std::string>> lists;  // SendTable, ReceiveTable, FileNameTable, Control
    std::string caption;
    bool visible = false;
    std::string focus;  // the control that has the focus
};

struct RecentEntry {
    std::string caption;
    bool visible = false;
};

// An option button: its group and the value its handler stores.
struct OptionInfo {
    const char* name;
    const char* group;
    const char* value;
};
const std::vector<OptionInfo>& Options();
// The option of a group with a value, or nullptr.
const OptionInfo* FindOption(const std::string& group, const std::string& value);

class TermConfig {
public:
    TermConfig(std::string programFolder, suite::SuiteIni& ini, platform::SerialPort& port, platform::UiHost& ui,
               TermWindow& window);

    // Program-wide state.
    MachineSettings SettingValues;
    DerivedSettings Derived;
    XlatTable SendXlat = IdentityTable(), ReceiveXlat = IdentityTable(), FileNameXlat = IdentityTable();
    CommOptions Comm;
    PendingPortSettings Pending;
    int HandshakeChoice = 0;
    bool EchoOnFlag = false;
    bool PortListLoading = false;
    ConfigControls Controls;
    std::array<std::string, 25> RecentFiles{};
    std::array<RecentEntry, 25> RecentMenu{};  // entry 0 is the separator

    const std::string& ProgramFolder() const { return folder_; }
    platform::SerialPort& Port() { return port_; }

    // Called after every change of Controls made by code, so a shown window can follow.
    std::function<void()> onControlsChanged;

    // The window's controls.
    void SelectOption(const std::string& option);  // runs its handler, as a click does
    bool IsSelected(const std::string& option) const;
    const std::string& Text(const std::string& control) const;
    void SetText(const std::string& control, const std::string& text) { Controls.texts[control] = text; }
    int Check(const std::string& control) const;
    void SetCheck(const std::string& control, int state) { Controls.checks[control] = state; }
    void ClickPortList(int index);  // cboComm

    // What the transfers read at the moment of use.
    bool Ticked(const std::string& checkBox) const { return Check(checkBox) != 0; }
    bool EchoOn() const { return IsSelected("EchoOn"); }

    // The window's life.
    void WindowLoad();   // once, before the first configuration loads
    void FillLists();    // the table and configuration lists from the program folder
    void Activate();     // every time the window is shown
    void Cancel();
    void CloseBox() { Cancel(); }
    void Save();         // OKButton
    void Exit();         // Use
    void ChooseFolder(bool sendFolder);  // "Send From" / "Save To"
    void FocusConfiguration();           // "Configuration"

    // Loading, collecting, applying.
    // The two loaders; false, after one box that names the file and says why, when the file
    // cannot be used: then nothing changed.
    bool LoadSettings();     // the dialog's loader (imports ".CON" files)
    bool LoadSettingFile();  // the main window's loader
    // The configuration named at start has no file: every setting as a missing file reads,
    // with the line settings' replacements (9600, 8, 1, N, no handshake, no echo, the port
    // driver's flow control) in the dialog, and the port left as it is.
    void LoadMissingSetting();
    void CollectSettings();
    bool ApplyPendingPort();
    bool SaveSettings();     // true when the file was written
    void LoadCombo();

    // Recent configurations.
    void OpenRecentSetting(int index);
    void LoadRecentMenu();
    bool IsRecentFile(const std::string& name) const;
    void AddRecentFile(const std::string& name);
    void ShiftRecentFiles(const std::string& name);

    // The flow flags and SoftwareFlow from settings 6 and 44 (message 84 for a bad 6).
    void RebuildFlowFlags();

private:
    enum class TableLoader { Dialog, StartUp, Collect };
    bool WriteSettings();
    // The overwrite question before the configuration `name` is written; a file that changed
    // on disk since this copy loaded or wrote it (another Tolterm saved it) is named as such.
    bool ConfirmOverwrite(const std::string& name);
    // False, after saying why, when the file at path cannot be loaded.
    bool UsableSettingFile(const std::string& path, bool legacy = false);
    // The setting file as this copy last loaded or wrote it.
    struct KnownFile {
        std::string path;
        bool exists = false;
        std::string bytes;
    };
    void Remember(const std::string& path);
    KnownFile known_;
    void CheckLineSettings(bool clearFirst);  // load checks of settings 1 to 4
    void CheckHandshake();
    void ShowSettingValues();  // the text boxes and check boxes from the values
    void ReadUseApi();
    // Sets BufferFactor; the transmit buffer for a speed, or MaxBuffer when the program paces.
    int TransmitBufferSize(const std::string& baud);  // the values as they stand, under ControlFile
    void LoadCodeTable(XlatTable& table, int setting, TableLoader loader);
    void ShowMessage(const std::string& text);
    void Changed();
    void ClearGroup(const std::string& group) { Controls.selected[group].clear(); }
    void SetCheckFrom(const std::string& control, const std::string& value);
    void ComputeRemoteTexts();
    bool SetUpPort(bool ruleB);
    void SetPortCaption(int port);
    void UpdateTerminalVisibility();
    void RunHandler(const OptionInfo& option);
    std::string SettingPath(const std::string& name) const;

    std::string folder_;
    suite::SuiteIni& ini_;
    platform::SerialPort& port_;
    platform::UiHost& ui_;
    TermWindow& window_;
};

}  // namespace term
