#include "com/core/tolcom.h"

#include "com/core/receive_display.h"
#include "platform/app_store.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolcom {

namespace {
constexpr char kXon = 17;
constexpr char kXoff = 19;

std::string FileNameOnly(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct EventText {
    int code;
    const char* text;
    bool error;
};
const EventText kEvents[] = {
    {3, "Change in CTS", false},          {4, "Change in DSR", false},
    {5, "Change in CD", false},           {6, "Phone Ringing", false},
    {7, "End of File", false},            {1001, "Break Received", true},
    {1002, "CTS Timeout", true},          {1003, "DSR Timeout", true},
    {1004, "Framing Error", true},        {1006, "Overrun Error", true},
    {1007, "CD Timeout", true},           {1008, "Receive Buffer Overflow", true},
    {1009, "Parity Error", true},         {1010, "Transmit Buffer Full", true},
    {1011, "Error retrieving DCB", true},
};
}  // namespace

std::string ConnectTimeText(double seconds) {
    long total = static_cast<long>(std::floor(seconds < 0 ? 0 : seconds)) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld ", total / 3600, total / 60 % 60, total % 60);
    return text;
}

Tolcom::Tolcom(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump, platform::UiHost& ui,
               ComHost& host, platform::AppStore& store, std::string programFolder)
    : port_(port), clock_(clock), pump_(pump), ui_(ui), host_(host), store_(store),
      folder_(platform::WithTrailingSeparator(programFolder)) {
    // A receive event for every character that arrives.
    port_.SetRThreshold(1);
    port_.SetInBufferSize(platform::DefaultInBufferSize);
    port_.SetOnComm([this](int code) { HandleCommEvent(code); });
}

Tolcom::~Tolcom() {
    port_.SetOnComm(nullptr);
    if (capture_.IsOpen()) FinishCapture();
}

std::string Tolcom::InputLogPath() const {
    return folder_ + (secondCopy_ ? platform::PerProcessName("LogInput", ".$$$") : std::string("LogInput.$$$"));
}

void Tolcom::Yield() {
    pump_.ProcessEvents();
    if (inYield_) return;
    inYield_ = true;
    port_.Poll();
    RunTimers();
    inYield_ = false;
}

void Tolcom::Wait() {
    clock_.Sleep(WaitQuantum);
    Yield();
}

void Tolcom::PumpMessages() { pump_.ProcessEvents(); }

void Tolcom::ShowFailure(const std::string& text) {
    ui_.MessageBox(text, title, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
}

// ---- Timers ----

void Tolcom::StartConnectClock() {
    connectStart_ = clock_.Seconds();
    timer1Next_ = connectStart_ + 1.0;
    timer1_ = true;
}

void Tolcom::StopConnectClock() {
    timer1_ = false;
    window.connectPanel.clear();
    Changed();
}

void Tolcom::SetStatusNote(const std::string& text, bool clearLater) {
    window.statusPanel = text;
    timer2_ = clearLater;
    if (clearLater) timer2Due_ = clock_.Seconds() + StatusNoteSeconds;
    Changed();
}

void Tolcom::TermChanged() {
    // The first change after a quiet spell shows at once (a typed key, a single reply); the
    // rest of a stream shows by the clock.
    if (clock_.Seconds() - termShownAt_ < TermInterval) {
        termPending_ = true;
        return;
    }
    termPending_ = false;
    termShownAt_ = clock_.Seconds();
    host_.TermChanged();
}

void Tolcom::ClearTerm() {
    window.termText.clear();
    ++window.termGeneration;
    // Shown at once, and no reason to hold back what arrives next.
    termPending_ = false;
    host_.TermChanged();
}

void Tolcom::RunTimers() {
    const double now = clock_.Seconds();
    if (termPending_ && now - termShownAt_ >= TermInterval) TermChanged();
    if (timer1_ && now >= timer1Next_) {
        // A tick that comes late shows the time of now; the next is a second after it.
        timer1Next_ = now + 1.0;
        window.connectPanel = ConnectTimeText(now - connectStart_);
        Changed();
    }
    if (timer2_ && now >= timer2Due_) {
        timer2_ = false;
        window.statusPanel = "Status: ";
        Changed();
    }
    // A capture whose write question is up stays open however long the answer takes: the
    // answer decides what becomes of it.
    if (timer3_ && now >= timer3Due_ && !writeQuestionUp_) {
        if (CaptureFileNumber != 0) {
            window.statusPanel = "Status: Closed Receive File ";
            CloseReceiveFile();
        }
        timer3_ = false;
    }
    // The machine is never left stopped: once the input has been read down, the XON that a
    // stop owes goes out whatever handling comes next, and input that waits after a handling
    // that read only part of it is handled again, as the control raises its event again.
    if (commDepth_ == 0 && port_.PortOpen()) {
        if (port_.InBufferCount() > 0) HandleCommEvent(platform::comm::EvReceive);
        else if (xoffSent_) SendXon();
    }
}

// ---- The port ----

std::string Tolcom::SettingsPanelText() const {
    return "Settings: " + port_.Settings() + " - " + props.Control + " - Com" + std::to_string(port_.CommPort());
}

bool Tolcom::ApplyBufferSize(int target) {
    if (port_.OutBufferSize() == target || !port_.PortOpen()) return true;
    port_.SetPortOpen(false);
    port_.SetInputLen(port_.Handshaking() == 0 ? 1 : 0);
    port_.SetOutBufferSize(target);
    return port_.SetPortOpen(true);
}

void Tolcom::ShowPortState() {
    const bool open = port_.PortOpen();
    port_.SetRTSEnable(open);
    port_.SetDTREnable(open);
    window.portChecked = open;
    SetEnabled("mnuSendText", open);
    SetEnabled("TransmitTextFile", open);
    window.lampOpen = open;
    if (open) {
        window.settingsPanel = SettingsPanelText();
        StartConnectClock();
        window.fileLabel = "Terminal Mode";
    } else {
        window.settingsPanel = "Settings: ";
        StopConnectClock();
        window.fileLabel = "Port Closed";
    }
    Changed();
}

void Tolcom::OpenClosePort() {
    port_.SetInputMode(props.Binary == 1 ? 1 : 0);
    ApplyBufferSize(BufferTarget(props.MaxBuffer));
    if (!port_.SetPortOpen(!port_.PortOpen())) ShowFailure(port_.ErrorText());
    // The note of a lost device belongs to the port that went; an open port ends it.
    if (port_.PortOpen() && !portLost_.empty()) {
        portLost_.clear();
        window.statusPanel = "Status: ";
    }
    ShowPortState();
}

void Tolcom::RunAutoBaud() {
    const bool wasOpen = port_.PortOpen();
    port_.SetPortOpen(false);
    timer1_ = false;
    window.visible = false;
    Changed();
    const bool shown = host_.ShowAutoBaud();
    if (wasOpen) port_.SetPortOpen(true);
    window.visible = true;
    timer1_ = true;
    timer1Next_ = clock_.Seconds() + 1.0;
    if (!shown) SetStatusNote("Status: the baud-rate detector is not part of this build", true);
    Changed();
}

// ---- Receiving ----

void Tolcom::SendXon() {
    // Only a held line is released, and it is released once: a handling that runs while
    // the XON waits to go out sees the line free.
    if (!xoffSent_) return;
    xoffSent_ = false;
    if (!port_.Output(std::string(1, kXon))) {
        xoffSent_ = true;
        return;
    }
    SetStatusNote("Status: Sent XOn ", false);
    PumpMessages();
}

void Tolcom::Echo(const std::string& bytes) {
    // A burst read in one piece would overfill the output buffer, which the port reports as
    // "Transmit Buffer Full" with nothing lost and no transfer running. The echo goes out as
    // the line makes room, which on the same line is as fast as the burst came; only a
    // machine that takes nothing for a long while gets the rest queued, and the report.
    const int size = std::max(1, port_.OutBufferSize());
    size_t at = 0;
    int lastCount = port_.OutBufferCount();
    double movedAt = clock_.Seconds();
    while (at < bytes.size() && port_.PortOpen()) {
        const int count = port_.OutBufferCount();
        if (count < lastCount) movedAt = clock_.Seconds();
        lastCount = count;
        const size_t room = count < size ? static_cast<size_t>(size - count) : 0;
        const bool stalled = clock_.Seconds() - movedAt > CloseWaitSeconds;
        if (room == 0 && !stalled) {
            Wait();
            continue;
        }
        const size_t n = stalled ? bytes.size() - at : std::min(room, bytes.size() - at);
        if (!port_.Output(bytes.substr(at, n))) return;
        at += n;
        lastCount = port_.OutBufferCount();
        movedAt = clock_.Seconds();
    }
}

void Tolcom::HandleReceived() {
    const int size = port_.InBufferSize();
    // One XOFF stops the machine; it owes nothing more until its XON.
    if (port_.Handshaking() == 0 && port_.InBufferCount() > size / 2 && !xoffSent_) {
        if (port_.Output(std::string(1, kXoff))) {
            xoffSent_ = true;
            SetStatusNote("Status: Sent XOff ", false);
            PumpMessages();
        }
    }
    const std::string received = port_.Input();
    if (SendFileNumber != 0) {
        // The send's pacing looks at every character; what it has not looked at yet
        // stays, so a flow character is never overwritten by a later read.
        if (port_.Handshaking() == 0) ReceivedText += received;
        else ReceivedText = received;
    } else {
        ReceivedText = received;
        ShowReceivedData(ReceivedText);
        if (CaptureFileNumber != 0) window.settingsPanel = "Bytes Received: " + std::to_string(CaptureLength());
        // The echo gives the machine back its own bytes, never the listing on the screen.
        if (props.Echo && !received.empty()) Echo(received);
        if (CaptureFileNumber != 0) {
            window.statusPanel = "Status: Receiving Data ";
            timer3_ = true;
            timer3Due_ = clock_.Seconds() + IdleCloseSeconds;
        }
        Changed();
    }
    if (xoffSent_ && port_.PortOpen() && port_.InBufferCount() < size / 4) SendXon();
}

void Tolcom::HandleCommEvent(int code) {
    // Other events (a line error's question, a lost port) may come inside a handling of
    // received characters; only the outermost handling is out of it.
    ++commDepth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{commDepth_};
    if (code == platform::comm::EvReceive) {
        // Never a handling of received characters inside another: what arrives during
        // this one is read by it, or by the next, which the port raises from the event
        // loop once this one has returned.
        if (receiving_) return;
        receiving_ = true;
        // The control raises its event for every character it receives; one read of the
        // port takes at most InputLen of them, so the handling runs again while more wait.
        do {
            HandleReceived();
        } while (port_.PortOpen() && port_.InputLen() > 0 && port_.InBufferCount() > 0);
        receiving_ = false;
        return;
    }
    if (code == platform::comm::EvSend) return;
    if (code == platform::comm::EventPortLost) {
        // The device went away: the port is closed already, and the window says so.
        portLost_ = port_.ErrorText();
        xoffSent_ = false;
        window.statusPanel = "Status: " + portLost_;
        ShowPortState();
        if (SendFileNumber == 0) ShowFailure(portLost_);
        return;
    }
    std::string text = "Unknown error or event";
    bool error = true;
    for (const EventText& e : kEvents)
        if (e.code == code) {
            text = e.text;
            error = e.error;
        }
    if (!error) {
        if (text != LastEventText) {
            LastEventText = text;
            SetStatusNote("Status: " + text, true);
        }
        return;
    }
    window.statusPanel = "Status: " + text;
    Changed();
    ui_.Beep(0);
    platform::MsgAnswer answer = ui_.MessageBox(text, "Click Cancel to quit, OK to ignore.",
                                                platform::MsgButtons::OkCancel, platform::MsgIcon::None);
    if (answer == platform::MsgAnswer::Cancel) port_.SetPortOpen(false);
    timer2_ = true;
    timer2Due_ = clock_.Seconds() + StatusNoteSeconds;
}

long Tolcom::CaptureLength() const { return static_cast<long>(capture_.Written()); }

void Tolcom::ShowReceivedData(std::string& data) {
    if (CaptureFileNumber != 0) {
        if (props.AscEia) {
            std::string translated;
            for (char c : data) {
                const int32_t v = tables.EiaAscTable[static_cast<unsigned char>(c)];
                if (v >= 0 && v <= 255) translated += static_cast<char>(v);
            }
            data = translated;
        }
        bool written = capture_.Write(data);
        while (CaptureFileNumber != 0 && !written) {
            // While the question is up the panel counts what reached the disk, part of this
            // arrival included.
            window.settingsPanel = "Bytes Received: " + std::to_string(CaptureLength());
            Changed();
            writeQuestionUp_ = true;
            const platform::MsgAnswer answer =
                ui_.MessageBox(platform::PathInText(CaptureFileName) + ": " + capture_.Error(), title,
                               platform::MsgButtons::RetryCancel, platform::MsgIcon::Critical);
            writeQuestionUp_ = false;
            if (answer != platform::MsgAnswer::Retry) {
                // What reached the file is kept; the rest of this arrival is given up.
                capture_.DropUnwritten();
                CloseReceiveFile();
                break;
            }
            // Goes on from the first byte that did not reach the file.
            written = capture_.Resume();
        }
    }
    if (!window.textDisplay) {
        if (host_.InputWaiting()) pump_.ProcessEvents();
        return;
    }
    if (AddToTerminal(window.termText, data, {props.Nulls, props.Discard, props.Decimal, props.Hex}))
        ++window.termGeneration;
    TermChanged();
    if (host_.InputWaiting()) pump_.ProcessEvents();
}

void Tolcom::OpenReceiveFile() {
    platform::FileChoice choice;
    choice.title = "Open Communications Receive File";
    choice.filter = "Receive Files (*.txt)|*.txt|All Files (*.*)|*.*";
    choice.folder = folder_;
    // A new name may be typed: the file is made when it opens. The replace question below
    // is the only one.
    choice.confirmOverwrite = false;
    platform::MsgAnswer replace = platform::MsgAnswer::No;
    for (;;) {
        std::optional<std::string> chosen = ui_.ChooseSaveFile(choice);
        if (!chosen) return;
        CaptureFileName = *chosen;
        if (!platform::FileExists(CaptureFileName)) break;
        replace = ui_.MessageBox("Replace existing file - " + platform::PathInText(CaptureFileName) + "?", title,
                                 platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
        if (replace != platform::MsgAnswer::Cancel) break;
    }
    // Yes starts a new file and No grows the old one; either way the old file stays as it
    // is until the capture closes.
    std::string kept;
    if (replace == platform::MsgAnswer::No && platform::FileExists(CaptureFileName) &&
        !platform::ReadFileBytes(CaptureFileName, kept)) {
        ShowFailure(platform::PathInText(CaptureFileName) + ": " + platform::SystemErrorText(errno));
        return;
    }
    if (!capture_.Open(CaptureFileName, platform::PathSpelling::AnyCase, platform::WriteMode::Through) ||
        !capture_.Write(kept)) {
        ShowFailure(platform::PathInText(CaptureFileName) + ": " + capture_.Error());
        capture_.Abandon();
        return;
    }
    CaptureFileNumber = 1;
    RememberCaptureFolder(capture_.TemporaryPath());
    window.caption = std::string(ApplicationTitle) + " - " + platform::PathInText(FileNameOnly(CaptureFileName));
    SetEnabled("mnuOpenLog", false);
    SetEnabled("mnuSendText", false);
    SetEnabled("mnuCloseLog", true);
    SetEnabled("OpenLogFile", false);
    SetEnabled("CloseLogFile", true);
    ClearTerm();
    window.fileLabel = "Receiving File - " + platform::PathInText(FileNameOnly(CaptureFileName));
    window.settingsPanel = "Bytes Received: " + std::to_string(CaptureLength());
    window.statusPanel = "Status: Waiting for Data ";
    Changed();
}

std::string Tolcom::FinishCapture() {
    if (capture_.Commit()) return {};
    const std::string why = capture_.Error();
    // Nothing that arrived is thrown away: the part stays on disk under the name the next
    // start would give it.
    const std::string kept = capture_.KeepPart();
    return platform::PathInText(CaptureFileName) + ": " + why +
           (kept.empty() ? std::string() : "\r\nWhat was received is kept in " + platform::PathInText(kept));
}

void Tolcom::CloseReceiveFile() {
    if (capture_.IsOpen()) {
        const std::string failure = FinishCapture();
        if (!failure.empty()) ShowFailure(failure);
    }
    CaptureFileNumber = 0;
    timer3_ = false;
    SetEnabled("mnuOpenLog", true);
    SetEnabled("mnuSendText", true);
    SetEnabled("OpenLogFile", true);
    SetEnabled("mnuCloseLog", false);
    SetEnabled("CloseLogFile", false);
    window.caption = ApplicationTitle;
    window.fileLabel = "Terminal Mode";
    window.settingsPanel = SettingsPanelText();
    Changed();
}

void Tolcom::SendTypedKey(int& key) {
    if (!port_.PortOpen()) {
        // Ordinary typing into the terminal text.
        if (key == 8) {
            if (!window.termText.empty()) {
                window.termText.pop_back();
                ++window.termGeneration;
            }
        } else if (key == 13) {
            window.termText += "\r\n";
        } else if (key > 0 && key < 256) {
            window.termText += static_cast<char>(key);
        }
        key = 0;
        TermChanged();
        return;
    }
    if (!port_.Output(std::string(1, static_cast<char>(key & 0xFF)))) {
        SetStatusNote("Status: " + port_.ErrorText(), true);
        key = 0;
        return;
    }
    pump_.ProcessEvents();
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", key);
    window.fileLabel = "Sent: Decimal " + std::to_string(key) + " - Hex " + hex;
    if (key > 32 && key < 128) window.fileLabel += " - [" + std::string(1, static_cast<char>(key)) + "]";
    key = 0;
    Changed();
}

void Tolcom::ToggleTextDisplay() {
    window.textDisplay = !window.textDisplay;
    Changed();
}

void Tolcom::ToolbarClick(const std::string& key) {
    if (key == "OpenLogFile") OpenReceiveFile();
    else if (key == "CloseLogFile") CloseReceiveFile();
    else if (key == "Properties") return;  // the window opens the sheet itself
    else if (key == "TransmitTextFile") TransmitFile();
    else if (key == "CancelSend") SendCancel = -1;
}

bool Tolcom::CloseHandling() {
    if (port_.PortOpen()) {
        double deadline = clock_.Seconds() + CloseWaitSeconds;
        while (port_.PortOpen() && port_.OutBufferCount() != 0) {
            Wait();
            if (clock_.Seconds() <= deadline) continue;
            platform::MsgAnswer a = ui_.MessageBox("Data cannot be sent", title, platform::MsgButtons::AbortRetryIgnore,
                                                   platform::MsgIcon::Question);
            if (a == platform::MsgAnswer::Abort) return false;
            if (a == platform::MsgAnswer::Retry) {
                deadline = clock_.Seconds() + CloseWaitSeconds;
                continue;
            }
            break;
        }
        // A send still running ends quietly with the program instead of failing on the
        // closed port.
        SendCancel = -1;
        port_.SetPortOpen(false);
    }
    if (CaptureFileNumber != 0) CloseReceiveFile();
    SendCancel = -1;
    return true;
}

std::string Tolcom::AboutText() const {
    char version[32];
    std::snprintf(version, sizeof version, " v%d.%02d", VersionMajor, VersionMinor);
    return title + version + " for Windows 95, 98, 2000, NT and XP\r\n\r\n" +
           "A serial terminal for CNC machine controls, part of the Tolmara suite.\r\n"
           "Type to the machine, capture what it sends, send text files and keep control profiles.\r\n\r\n";
}

}  // namespace tolcom
