#pragma once
// Tolcom's terminal: the state of its one window and every command behind the menus, the
// tool bar, the port lamp and the keyboard, headless. The window mirrors WindowState and
// tells the core what the user did; the user is reached through platform::UiHost, time
// through Clock and EventPump, the line through SerialPort, stored values through AppStore.
#include "com/core/terminal_properties.h"
#include "platform/atomic_file.h"
#include "platform/event_pump.h"
#include "platform/serial/serial_port.h"
#include "platform/ui_host.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace platform {
class AppStore;
}

namespace tolcom {

struct ControlProfile;

inline constexpr const char* ApplicationTitle = "Tolmara Terminal";
inline constexpr int VersionMajor = 2;
inline constexpr int VersionMinor = 4;

// What the window shows. The core owns it; the window draws it on StateChanged.
struct WindowState {
    std::string caption = "Terminal";
    std::string fileLabel;  // lblFile
    std::string statusPanel = "Status:";
    std::string settingsPanel = "Settings:";
    std::string connectPanel;
    bool lampOpen = false;    // imgConnected in front
    bool portChecked = false;  // mnuOpen
    bool textDisplay = true;   // mnuFileDisplay
    bool visible = true;       // hidden while the baud-rate detector has the port
    // Menu items by name and tool bar buttons by key.
    std::map<std::string, bool> enabled = {
        {"mnuOpenLog", true},       {"mnuCloseLog", false}, {"mnuSendText", false},
        {"mnuCancelSend", false},   {"OpenLogFile", true},  {"CloseLogFile", false},
        {"Properties", true},       {"TransmitTextFile", false}, {"CancelSend", false}};
    // Captions of the profile menu items 1 to 15 (item 0 is always "Default").
    std::vector<std::string> profileMenu;
    std::string termText;  // txtTerm, bytes with CR LF line breaks
    // Moves on whenever termText loses text (emptied, its oldest part cut, a character taken
    // back); while it stays, the text has only grown at its end, and a window that showed it
    // may add just the new tail.
    unsigned termGeneration = 0;
};

// What the core asks of the window beyond drawing WindowState.
class ComHost {
public:
    virtual ~ComHost() = default;
    virtual void StateChanged() {}
    // The terminal text changed; told at most once per Tolcom::TermInterval while text keeps
    // arriving, the last change when the interval is up.
    virtual void TermChanged() {}
    // Shows the baud-rate detector modally over the hidden window; false when this build
    // has none (the caller then says so).
    virtual bool ShowAutoBaud() { return false; }
    // Whether keyboard or mouse input waits for the program.
    virtual bool InputWaiting() { return false; }
};

class Tolcom {
public:
    Tolcom(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump, platform::UiHost& ui,
           ComHost& host, platform::AppStore& store, std::string programFolder);
    ~Tolcom();
    Tolcom(const Tolcom&) = delete;
    Tolcom& operator=(const Tolcom&) = delete;

    // Program-wide state.
    TerminalProperties props;
    CodeTables tables;
    WindowState window;
    int SendFileNumber = 0;
    int SendCancel = -1;
    int XoffReceived = 0;
    std::string ReceivedText;
    int CaptureFileNumber = 0;
    std::string CaptureFileName;
    std::string LastEventText;
    std::string title = ApplicationTitle;

    // Start-up, from the window's load: secondCopy when another copy already runs.
    void Startup(bool secondCopy);

    // Commands.
    void OpenClosePort();
    void RunAutoBaud();
    void TransmitFile();
    void CancelTransmit() { SendCancel = -1; }
    void OpenReceiveFile();
    void CloseReceiveFile();
    void ToggleTextDisplay();
    void ToolbarClick(const std::string& key);
    // The key-press of the terminal text; key becomes 0 when it went to the port.
    void SendTypedKey(int& key);
    // The close handling; false when the user chose to keep the program running.
    bool CloseHandling();
    std::string AboutText() const;
    // The profile menu item index (0 "Default", 1 to 15 the listed names).
    void ApplyProfileFromMenu(int index);

    // The comm event of the port.
    void HandleCommEvent(int code);
    // Puts text on the screen and into the receive file; data becomes what was added.
    void ShowReceivedData(std::string& data);

    // Timers: the connect clock (Timer1), the status note (Timer2), the idle receive file
    // (Timer3). Due ticks run here; the window calls it often, the long loops on every pass.
    void RunTimers();
    void StartConnectClock();
    void StopConnectClock();
    bool ConnectClockRunning() const { return timer1_; }
    void SetStatusNote(const std::string& text, bool clearLater);

    // Moves the port to another number; false (and the failure shown, the old number back)
    // when the calling operation must end.
    bool SwitchPort(int newPort, bool applyBufferModes);
    // "Settings: 9600,e,7,1 - Default - Com1".
    std::string SettingsPanelText() const;
    // Echo, Fix Text, the displays, Discard Nulls and Asc-Eia of a checked profile.
    void TakeProfileFlags(const ControlProfile& profile);
    // Reads both code tables, showing a message for the first that fails; false then.
    bool ReadTables();
    // Shows a failure the way a check point does: its text, exclamation, the title.
    void ShowFailure(const std::string& text);

    // One pass of the event loop as the long commands run it, and a pass that first lets a
    // little time go by so that waiting does not spin.
    void Yield();
    void Wait();

    platform::SerialPort& Port() { return port_; }
    platform::AppStore& Store() { return store_; }
    platform::UiHost& Ui() { return ui_; }
    platform::Clock& ClockSource() { return clock_; }
    const std::string& ProgramFolder() const { return folder_; }
    // "LogInput.$$$" of this copy: a copy beside the first keeps its own.
    std::string InputLogPath() const;
    void Changed() { host_.StateChanged(); }

    static constexpr double WaitQuantum = 0.001;
    static constexpr double StatusNoteSeconds = 2.0;
    static constexpr double IdleCloseSeconds = 10.0;
    static constexpr double CloseWaitSeconds = 10.0;
    // A window shows a stream of arrivals this often, however small the pieces come: drawing
    // each one would cost more line time than the line gives at a fast speed.
    static constexpr double TermInterval = 0.1;
    // How many capture folders are remembered for the start after a crash.
    static constexpr int CaptureFoldersKept = 8;

private:
    void ShowPortState();
    void SetEnabled(const std::string& name, bool on) { window.enabled[name] = on; }
    void SendIdleControls();
    bool ApplyBufferSize(int target);
    void PaceChunk(std::FILE* log);
    void ExamineReceived(std::FILE* log);
    void SendXon();
    void Echo(const std::string& bytes);
    // One handling of received characters: pacing of the machine, display, echo, capture.
    void HandleReceived();
    long CaptureLength() const;
    // Replaces the chosen file with the capture; on failure keeps the part and returns what
    // to tell the user (the file, why, and where the part is kept).
    std::string FinishCapture();
    // The folders where captures were made, the newest first, so that a start after a crash
    // finds the part wherever it was; the program folder is always looked in.
    void RememberCaptureFolder(const std::string& partPath);
    std::vector<std::string> CaptureFolders() const;
    void TermChanged();
    void ClearTerm();
    void PumpMessages();

    platform::SerialPort& port_;
    platform::Clock& clock_;
    platform::EventPump& pump_;
    platform::UiHost& ui_;
    ComHost& host_;
    platform::AppStore& store_;
    std::string folder_;
    bool secondCopy_ = false;

    // The receive file: what arrives goes through to a new file at once (a killed program
    // leaves it for the next start to recover); the chosen file, kept or grown, is replaced
    // by it only when the capture closes.
    platform::AtomicFileWriter capture_;
    bool xoffSent_ = false;      // this terminal has stopped the machine and owes it an XON
    bool writeQuestionUp_ = false;  // the capture's Retry/Cancel question waits for the user
    std::string portLost_;       // why the port went away during the running send
    bool timer1_ = false, timer2_ = false, timer3_ = false;
    double connectStart_ = 0, timer1Next_ = 0, timer2Due_ = 0, timer3Due_ = 0;
    bool inYield_ = false;
    bool termPending_ = false;  // a change of the terminal text the window has not been told
    double termShownAt_ = -1e9;
    int commDepth_ = 0;  // comm event handlings running, nested ones counted
    bool receiving_ = false;  // a handling of received characters runs
};

// "hh:nn:ss " of an elapsed time, the hours counted within one day.
std::string ConnectTimeText(double seconds);

}  // namespace tolcom
