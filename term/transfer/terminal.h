#pragma once
// Tolterm's transfer engines and the state they share: the send engine, the receive engine,
// the comm-event handler with the machine's requests, the watchdog, the port switch and the
// keys typed to the machine. Headless: the windows reach it through TerminalHost, the user
// through platform::UiHost, time through Clock and EventPump, the line through SerialPort.
#include "platform/atomic_file.h"
#include "platform/event_pump.h"
#include "platform/serial/serial_port.h"
#include "platform/ui_host.h"
#include "suite/message_table.h"
#include "term/settings/tolterm_text.h"
#include "term/transfer/screen_text.h"
#include "term/transfer/send_text.h"
#include "term/transfer/transfer_settings.h"

#include <cstdio>
#include <functional>
#include <string>

namespace tolterm {

enum class Lamp { CTS, RTS, DSR, DTR, TX, RX };

struct SettingPath;

// What the engines do to the main window and the status window.
class TerminalHost {
public:
    virtual ~TerminalHost() = default;
    virtual void SetStatusLine(const std::string& text) { (void)text; }  // Form1.Label1
    virtual void SetPanelText(const std::string& text) { (void)text; }   // Form2.Label1
    virtual void ShowStatusWindow(bool show) { (void)show; }
    virtual void EnableSkip(bool on) { (void)on; }
    virtual void SetLamp(Lamp lamp, bool red) { (void)lamp; (void)red; }
    virtual void SetBytes(const std::string& text) { (void)text; }
    virtual void ScreenChanged(Screen screen) { (void)screen; }
    virtual void SetExitEnabled(bool on) { (void)on; }
    virtual void SetExitCaption(const std::string& text) { (void)text; }
    virtual void SetPortChecked(bool on) { (void)on; }
    // Runs call after the current event has been handled (a queued call). The default runs
    // it at once, for tests that do not care.
    virtual void Post(std::function<void()> call) { call(); }
};

// The start-up options the engines read.
struct TerminalOptions {
    std::string programFolder;  // with its separator
    std::string commandLine;    // upper case, start-up switches removed
    int portOffset = 0;
    int portCheck = 1;
    int maxBuffer = 16;
    bool fixedBuffer = false;
    bool charBuffer = true;
    int hideStatus = 0;
    int asciiNull = 248;
    int decodeMode = 64;
};

// Outcome codes of a send.
namespace send_status {
inline constexpr int Normal = 0, StartNotFound = 1, EndNotFound = 2, PortOpenFailure = 3, CancelledAtStart = 4,
                     CancelledAtCharacter = 5, EndOfFileAtCharacter = 6;
}

class Terminal {
public:
    Terminal(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump, platform::UiHost& ui,
             TerminalHost& host, TransferSettings& settings, const suite::MessageTable& messages,
             TerminalOptions options);
    ~Terminal();

    // Shared state of the program.
    int CancelFlag = 0;
    int TransferKind = 0;
    int RemoteRequest = 0;
    std::string RequestedFile;
    bool DropPending = false;
    std::string RxBuffer;
    int XoffPaused = 0;
    int SkipFlag = 0;
    std::string EchoText;
    std::string LastStatusText;
    std::string ReceivePrefix;
    std::string LastFileName;

    // The commands: refused with a status text while a transfer runs.
    void SendCommand();
    void ReceiveCommand();
    void DropMe(const std::string& path);
    // The engines themselves.
    void SendFile();
    void ReceiveFile();

    void OnComm(int code);
    // The settings were put in force: what the machine sent while they were not (the port
    // opens as the setting file is read) is searched for its requests now, not when the
    // machine next sends.
    void SettingsInForce();
    bool TogglePort();
    void KickWatchdog();
    void WatchdogTick();
    bool WatchdogEnabled() const { return wdEnabled_; }
    void CancelTransfer();  // Cancel of the status window and Cancel Send
    void SkipWait() { SkipFlag = -1; }
    void ShowStatus();      // Show Status
    void HideStatus();      // Hide Status of the status window
    void KeyTyped(char k);        // into the Term screen
    void StatusKeyTyped(char k);  // into the status window's Cancel button
    // The close request: false (and the refusal shown) while a transfer runs.
    bool RequestClose();
    // The program ends: an open receive file is flushed and closed, a transfer stops.
    void Shutdown();

    // Called when a transfer starts and ends, so the engines read the configuration as it
    // is at that moment (ended: true when the transfer is over).
    std::function<void(bool ended)> syncSettings;

    // One pass of the event loop as the engines run it.
    void Yield();

    Screens& ScreenText() { return screens_; }
    const TerminalOptions& Options() const { return options_; }
    // Received text as DecodeMode converts it.
    std::string Decoded(const std::string& block) const { return Decode(block); }
    TransferSettings& Settings() { return s_; }
    platform::SerialPort& Port() { return port_; }
    const std::string& PanelText() const { return panel_; }

    // Longest waits that yield without sleeping; a pure wait sleeps this long per pass.
    static constexpr double WaitQuantum = 0.001;
    // The echo of a send reaches the screen at an event pass at most this often, and in full
    // when the send ends: redrawing the screen for each piece of a send costs more line time
    // than the line can spare.
    static constexpr double EchoInterval = 0.1;
    static constexpr double CharYieldInterval = 0.005;
    // How much earlier than the line's own drain time a paced wait wakes up: more than a
    // sleep overshoots, so the next write comes while the line still has a character to send.
    static constexpr double PaceLead = 0.0001;

private:
    struct SendRun;
    // Pacing of the send.
    void EmitText(SendRun& run, const std::string& show, const std::string& send, bool whole);
    void WaitLineReady(SendRun& run);
    void EchoSent(SendRun& run, const std::string& show);
    void PaceChunk(SendRun& run);
    void WaitTxEmpty();
    void EolPause(SendRun& run);
    void EofPause(SendRun& run);
    void WaitBeforeSend();
    bool WaitStartChar(SendRun& run);
    int WaitDeviceChar(SendRun& run);
    void EmitNulls(SendRun& run, long count);
    void FinishSend(SendRun& run);
    // The steps of SendFile, in the order it runs them.
    void BeginSend(SendRun& run);
    bool ChooseSendPath(SendRun& run);
    bool OpenSendFile(SendRun& run);
    bool OpenSendPort(SendRun& run);
    bool BeforeSendData(SendRun& run);
    void SendLeadIn(SendRun& run);
    bool SendChunks(SendRun& run);
    void ReadSendBytes(SendRun& run, std::string& into);
    SendSelector::Step SelectSendChunk(SendRun& run, std::string& chunk);
    bool WaitOnFileChar(SendRun& run, std::string& chunk, bool& ended);
    bool EmitChunk(SendRun& run, const std::string& chunk, bool ended);
    void SendLeadOut(SendRun& run);
    void EndSendData(SendRun& run);
    bool SendNeedsPacing(const SendRun& run) const;
    int DriverHandshake(bool remote) const;
    bool WaitChosenSendFile(std::string& path);
    bool ChooseReceiveFile(std::string& path);
    // The steps of ReceiveFile, in the order it runs them.
    struct ReceiveRun;
    void BeginReceive(ReceiveRun& run);
    bool ChooseReceivePath(ReceiveRun& run);
    bool OpenReceiveFile(ReceiveRun& run);
    void OpenReceivePort(ReceiveRun& run);
    void ReceiveLeadIn(ReceiveRun& run);
    void ReceiveData(ReceiveRun& run);
    void TakeReceivedBlock(ReceiveRun& run);
    void WatchReceiveIdle(ReceiveRun& run);
    void FinishReceive(ReceiveRun& run);

    void Wait();  // a pass of a waiting loop
    // A pass of a wait for the transmit buffer to hold no more than target bytes; a wait
    // starts with NoBacklogSeen, so that its first pass gives an unpaced device a chance
    // before any sleep.
    void WaitOutput(int& lastCount, int target);
    static constexpr int NoBacklogSeen = 1 << 30;
    void WaitTxDrain();
    void Panel(const std::string& text);
    // The notice before a file dialog: a setting folder that is refused or missing.
    void FolderNotice(const SettingPath& where);
    // The outcome of a transfer, with the reason when the port went away during it.
    std::string WithPortLost(const std::string& outcome) const;
    void Status(const std::string& text);
    void Append(Screen screen, const std::string& text);
    // The send's echo: on the screen at once, in the window by the clock (EchoInterval).
    void AppendEcho(const std::string& text);
    void ShowEcho();
    std::string Decode(const std::string& block) const;
    std::string PortNumberText() const;
    bool SendTableOn() const;
    void ReceiveFlowCheck();
    void WriteReceived(const std::string& bytes);
    // Ends the received file: what arrived replaces the target unless a write failed or the
    // receive was cut short; then the target stays as it was and what reached the disk is
    // kept as the part the next start would recover ("O1234.recovered.NC"). After a failed
    // write the operator is told the system's text and where the part is; after a cut,
    // receiveEnded_ holds where it went for the status line.
    void FinishReceivedFile(bool cut);
    void ReceiveWriteFailed();
    // Looks for a machine's request in RxBuffer; a request found is served after the
    // current event, and until then nothing more is read from the port.
    bool QueueRequest();
    void ServeRequest(int kind, std::string name);
    void Refuse(const std::string& text);
    const std::string& Msg(int n) const { return messages_[n]; }
    const std::string& Msg(term::ToltermText id) const { return Msg(static_cast<int>(id)); }

    platform::SerialPort& port_;
    platform::Clock& clock_;
    platform::EventPump& pump_;
    platform::UiHost& ui_;
    TerminalHost& host_;
    TransferSettings& s_;
    const suite::MessageTable& messages_;
    TerminalOptions options_;
    Screens screens_;
    std::string panel_;

    bool wdEnabled_ = false;
    double wdInterval_ = 2.0;
    double wdDeadline_ = 0;

    // The file being received: what arrives goes, block by block, to a new file that
    // replaces the target when the receive ends, however it ends; a failed write stops the
    // receive, leaves the target as it was and keeps the new file. Should the program be
    // killed, the new file stays on disk too, for the next start to recover.
    platform::AtomicFileWriter receiveFile_;
    bool receiveWriteFailed_ = false;
    bool receiveAwaitsEnd_ = false;  // the running receive ends whole only with its end string
    std::string pendingEvent_, pendingError_;
    int requestQueued_ = 0;  // the kind of a recognised request not yet served
    std::string portLost_;   // why the port went away during the current transfer
    // Where a machine's request was served from or stored to when that is not the name it
    // asked for (an upload under a numbered name, the ".err" program sent for a missing one).
    std::string requestNote_;
    std::string receiveEnded_;  // why a receive stopped that no outcome code tells
    std::string cancelCause_;   // who ended the current transfer: Cancel, the watchdog, a port error
    double lastReceiveAt_ = -1;  // when the comm handler last read data
    int chunkSize_ = 0;
    long bytesLeft_ = 0;
    bool inYield_ = false;
    bool echoPending_ = false;   // echoed text the window has not been told of
    double echoShownAt_ = -1e9;  // when it was last told
    double charYieldAt_ = -1e9;  // the last event pass between the characters of a write
};

}  // namespace tolterm
