#include "term/transfer/terminal.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "term/transfer/machine_request.h"

#include <cctype>
#include <cmath>

namespace tolterm {

Terminal::Terminal(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump,
                   platform::UiHost& ui, TerminalHost& host, TransferSettings& settings,
                   const suite::MessageTable& messages, TerminalOptions options)
    : port_(port), clock_(clock), pump_(pump), ui_(ui), host_(host), s_(settings), messages_(messages),
      options_(std::move(options)), screens_(options_.asciiNull) {
    port_.SetOnComm([this](int code) { OnComm(code); });
}

Terminal::~Terminal() {
    port_.SetOnComm(nullptr);
    Shutdown();
}

void Terminal::Yield() {
    // The port's events and the watchdog run here; a nested pass (an event handler that
    // yields) only lets the window system run.
    if (echoPending_ && clock_.Seconds() - echoShownAt_ >= EchoInterval) ShowEcho();
    pump_.ProcessEvents();
    if (inYield_) return;
    inYield_ = true;
    port_.Poll();
    if (wdEnabled_ && wdInterval_ > 0 && clock_.Seconds() >= wdDeadline_) {
        wdDeadline_ = clock_.Seconds() + wdInterval_;
        WatchdogTick();
    }
    inYield_ = false;
}

void Terminal::Wait() {
    clock_.Sleep(WaitQuantum);
    Yield();
}

void Terminal::WaitOutput(int& lastCount, int target) {
    int count = port_.OutBufferCount();
    if (port_.Paced()) {
        // The queue drains at the line rate, so the moment it reaches target is known: sleep
        // until shortly before it and look again. A fixed sleep would leave a small buffer
        // (16 bytes is about a millisecond at 115200 baud) empty most of the time.
        double due = (count - target) / port_.Line().CharactersPerSecond();
        if (due > PaceLead) clock_.Sleep(std::min(WaitQuantum, due - PaceLead));
        Yield();
        return;
    }
    // An unpaced port whose backlog shrank since the last pass is taking data as fast as it
    // gets it: a sleep here would only leave the device idle.
    bool moving = count < lastCount;
    lastCount = count;
    if (moving) Yield();
    else Wait();
}

void Terminal::WaitTxDrain() {
    int last = NoBacklogSeen;
    const int quarter = port_.OutBufferSize() / 4;  // at most 7 of 30, as the division rounds down
    for (;;) {
        if (port_.OutBufferCount() <= quarter) return;
        WaitOutput(last, quarter);
        if (CancelFlag != 0) return;
    }
}

void Terminal::Panel(const std::string& text) {
    panel_ = text;
    host_.SetPanelText(text);
}

void Terminal::Status(const std::string& text) { host_.SetStatusLine(text); }

void Terminal::FolderNotice(const SettingPath& where) {
    if (!where.refused.empty()) {
        ui_.MessageBox(where.refused, Msg(term::ToltermText::Tolterm), platform::MsgButtons::Ok,
                       platform::MsgIcon::Exclamation);
        return;
    }
    if (where.named && where.folder.size() > 1 && !platform::FolderExists(where.folder))
        ui_.MessageBox(Msg(term::ToltermText::Path) + platform::PathInText(where.folder) + "] " + Msg(term::ToltermText::NotFound),
                       Msg(term::ToltermText::Tolterm), platform::MsgButtons::Ok, platform::MsgIcon::None);
}

std::string Terminal::WithPortLost(const std::string& outcome) const {
    return portLost_.empty() ? outcome : outcome + " - " + portLost_;
}

void Terminal::Append(Screen screen, const std::string& text) {
    screens_.Append(screen, text);
    host_.ScreenChanged(screen);
}

void Terminal::AppendEcho(const std::string& text) {
    screens_.Append(Screen::Term, text);
    echoPending_ = true;
}

void Terminal::ShowEcho() {
    echoPending_ = false;
    echoShownAt_ = clock_.Seconds();
    host_.ScreenChanged(Screen::Term);
}

std::string Terminal::Decode(const std::string& block) const {
    std::string out = block;
    switch (options_.decodeMode) {
    case 1:
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        break;
    case 2:
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        break;
    case 3: {
        bool wordStart = true;
        for (char& c : out) {
            unsigned char u = static_cast<unsigned char>(c);
            c = static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
            wordStart = std::isspace(u) != 0;
        }
        break;
    }
    default:  // one character per byte: the bytes pass unchanged
        break;
    }
    return out;
}

std::string Terminal::PortNumberText() const {
    return std::to_string(static_cast<long>(s_.Number(key::CommPort)) + options_.portOffset);
}

bool Terminal::SendTableOn() const {
    const std::string& t = s_.Value(key::SendTable);
    return !t.empty() && t != Msg(term::ToltermText::None);
}

bool Terminal::TogglePort() {
    bool ok = true;
    port_.SetRThreshold(1);
    ok = port_.SetRTSEnable(false) && ok;
    port_.SetParityReplace("");
    ok = port_.SetPortOpen(!port_.PortOpen()) && ok;
    ok = port_.SetRTSEnable(true) && ok;
    if (!ok) {
        ui_.MessageBox(port_.ErrorText(), Msg(term::ToltermText::Tolterm), platform::MsgButtons::Ok,
                       platform::MsgIcon::Exclamation);
        CancelFlag = -1;
        return false;
    }
    bool open = port_.PortOpen();
    port_.SetDTREnable(open);
    host_.SetPortChecked(open);
    if (open) {
        Status(Msg(term::ToltermText::CommunicationsPort) + PortNumberText() + Msg(term::ToltermText::Open));
    } else {
        host_.SetExitCaption(Msg(term::ToltermText::Exit));
        Status(Msg(term::ToltermText::CommunicationsPort) + PortNumberText() + Msg(term::ToltermText::Closed));
    }
    host_.SetLamp(Lamp::RTS, open);
    host_.SetLamp(Lamp::DTR, open);
    host_.SetLamp(Lamp::DSR, port_.DSRHolding());
    host_.SetLamp(Lamp::CTS, port_.CTSHolding());
    return true;
}

void Terminal::KickWatchdog() {
    if (RemoteRequest == 0) return;
    wdEnabled_ = true;
    wdDeadline_ = clock_.Seconds() + wdInterval_;
}

void Terminal::WatchdogTick() {
    // Ends the stalled transfer and resets the line, so machine and terminal can start over.
    CancelFlag = -1;
    cancelCause_ = "no data for " + platform::NumberForm(wdInterval_) + " s (Reset Time)";
    port_.SetPortOpen(!port_.PortOpen());
    port_.SetRThreshold(1);
    port_.SetRTSEnable(false);
    port_.SetParityReplace("");
    port_.SetPortOpen(!port_.PortOpen());
    port_.SetRTSEnable(true);
}

void Terminal::CancelTransfer() {
    CancelFlag = -1;
    cancelCause_ = "ended by Cancel";
    host_.SetLamp(Lamp::TX, false);
    wdEnabled_ = false;
}

void Terminal::ShowStatus() {
    host_.ShowStatusWindow(true);
    if (s_.remoteMode) {
        wdEnabled_ = false;
        wdInterval_ = RoundEven(s_.waitResetSecs * 1000) / 1000.0;
    }
}

void Terminal::HideStatus() {
    LastStatusText = panel_;
    host_.ShowStatusWindow(false);
    wdEnabled_ = false;
}

void Terminal::KeyTyped(char k) {
    if (!port_.PortOpen()) return;
    EchoText = std::string(1, k);
    if (k == 17 || k == 19) {
        if (s_.softwareFlow) {
            port_.Output(EchoText);
            Yield();
        } else {
            // The driver would take the flow character itself; it has to reach the machine.
            int hs = port_.Handshaking();
            port_.SetHandshaking(0);
            Yield();
            WaitTxDrain();
            port_.Output(std::string(1, k));
            Yield();
            port_.SetHandshaking(hs);
        }
        EchoText = "<" + std::to_string(static_cast<int>(k)) + ">";
        Append(Screen::DataIn, EchoText);
        Yield();
        return;
    }
    WaitTxDrain();
    port_.Output(std::string(1, k));
    if (k == 10 || k == 13) {
        EchoText = "<" + std::to_string(static_cast<int>(k)) + ">";
        Append(Screen::DataIn, EchoText);
    }
    Yield();
}

void Terminal::StatusKeyTyped(char k) {
    if (!port_.PortOpen()) return;
    EchoText = std::string(1, k);
    if ((k == 17 || k == 19) && !s_.softwareFlow) {
        int hs = port_.Handshaking();
        port_.SetHandshaking(0);
        Yield();
        port_.Output(EchoText);
        Yield();
        port_.SetHandshaking(hs);
        Yield();
        return;
    }
    port_.Output(EchoText);
    Yield();
}

bool Terminal::RequestClose() {
    if (TransferKind == 0) return true;
    Panel(Msg(term::ToltermText::CannotEndWhileTransferOperation));
    Yield();
    ui_.Beep(48);
    return false;
}

void Terminal::Shutdown() {
    // A receive that waits for its end string when Tolterm closes is cut short.
    FinishReceivedFile(receiveAwaitsEnd_ || !portLost_.empty());
    if (TransferKind != 0) CancelFlag = -1;
}

void Terminal::SendCommand() {
    if (TransferKind != 0) {
        Status(std::string("Transfer in operation, command refused"));
        return;
    }
    SendFile();
}

void Terminal::ReceiveCommand() {
    if (TransferKind != 0) {
        Status(std::string("Transfer in operation, command refused"));
        return;
    }
    ReceiveFile();
}

void Terminal::DropMe(const std::string& path) {
    // One transfer at a time: a file dropped during a transfer is not sent inside it.
    if (TransferKind != 0) {
        Status(std::string("Transfer in operation, command refused"));
        return;
    }
    RequestedFile = path;
    DropPending = true;
    SendFile();
    DropPending = false;
    RequestedFile.clear();
}

}  // namespace tolterm
