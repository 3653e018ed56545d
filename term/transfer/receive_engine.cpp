// The receive engine: stores what the machine sends.
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "term/transfer/machine_request.h"
#include "term/transfer/receive_filter.h"
#include "term/transfer/terminal.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace tolterm {

using namespace receive_status;

namespace {
constexpr char DC1 = 17, DC2 = 18, DC3 = 19, DC4 = 20;
constexpr double IdleSeconds = 10;
constexpr int BlockSize = 128;
// Program XON/XOFF and RTS/DTR flow: pause the machine above this many waiting bytes and
// let it go on below the lower mark.
constexpr int FlowHigh = 2048, FlowLow = 48;
}  // namespace

bool Terminal::ChooseReceiveFile(std::string& path) {
    SettingPath where = ResolveSettingPath(s_.Value(key::ReceivePath), options_.programFolder);
    const std::string& pattern = where.pattern;
    FolderNotice(where);
    std::string ext;
    if (!pattern.empty()) {
        size_t dot = pattern.find('.');
        ext = dot == std::string::npos ? "." + pattern : pattern.substr(dot);
    }
    platform::FileChoice choice;
    choice.title = Msg(term::ToltermText::ReceiveFile);
    choice.folder = where.folder;
    // The overwrite question below is the one the operator answers.
    choice.confirmOverwrite = false;
    if (LastFileName.empty()) {
        choice.filter = Msg(term::ToltermText::MachineTextAllFilter);
        choice.defaultName = ext.empty()         ? Msg(term::ToltermText::UntitledMC)
                             : ext.back() == '*' ? Msg(term::ToltermText::Untitled)
                                                 : Msg(term::ToltermText::Untitled) + ext;
    } else {
        choice.filter = ext.empty() ? Msg(term::ToltermText::MachineTextAllFilter)
                                    : "*" + ext + "|*" + ext + "|" + Msg(term::ToltermText::MachineTextAllFilter);
        choice.defaultName = LastFileName;
    }
    std::optional<std::string> chosen = ui_.ChooseSaveFile(choice);
    if (!chosen) return false;
    path = *chosen;
    if (path.size() >= 2 && path.compare(path.size() - 2, 2, ".*") == 0) path.erase(path.size() - 2);
    std::string name = path.substr(path.find_last_of("\\/") == std::string::npos ? 0 : path.find_last_of("\\/") + 1);
    if (!ext.empty() && ext.back() != '*' && name.find('.') == std::string::npos) path += ext;
    path = platform::ResolvePath(path);
    if (platform::FileExists(path)) {
        auto answer = ui_.MessageBox(Msg(term::ToltermText::OverwriteFile) + platform::PathInText(path) + "]",
                                     Msg(term::ToltermText::FileExists), platform::MsgButtons::YesNo,
                                     platform::MsgIcon::Question);
        // Yes lets the received program replace the old one; it goes only when the new file
        // is there, so a receive that fails or never starts leaves it whole.
        if (answer != platform::MsgAnswer::Yes) return false;
    }
    return true;
}

void Terminal::ReceiveFlowCheck() {
    int waiting = port_.InBufferCount();
    if (s_.flowXon) {
        if (waiting > FlowHigh && XoffPaused == 0) {
            port_.Output(std::string(1, DC3));
            XoffPaused = -1;
        }
        if (waiting < FlowLow && XoffPaused != 0) {
            port_.Output(std::string(1, DC1));
            XoffPaused = 0;
        }
    } else if (s_.flowRts) {
        if (waiting > FlowHigh) {
            port_.SetRTSEnable(false);
            host_.SetLamp(Lamp::RTS, false);
        }
        if (waiting < FlowLow && !port_.RTSEnable()) {
            port_.SetRTSEnable(true);
            host_.SetLamp(Lamp::RTS, true);
        }
    } else if (s_.flowDsr) {
        if (waiting > FlowHigh) {
            port_.SetDTREnable(false);
            host_.SetLamp(Lamp::DSR, false);
        }
        if (waiting < FlowLow && !port_.DTREnable()) {
            port_.SetDTREnable(true);
            host_.SetLamp(Lamp::DSR, true);
        }
    }
}

void Terminal::WriteReceived(const std::string& bytes) {
    if (!receiveFile_.IsOpen() || receiveWriteFailed_ || bytes.empty()) return;
    if (!receiveFile_.Write(bytes)) ReceiveWriteFailed();
}

void Terminal::ReceiveWriteFailed() {
    receiveWriteFailed_ = true;
    CancelFlag = -1;
}

namespace {
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }
}  // namespace

void Terminal::FinishReceivedFile(bool cut) {
    if (!receiveFile_.IsOpen()) return;
    const std::string target = receiveFile_.TargetPath();
    std::string error, kept;
    long long size = receiveFile_.Written();
    if (receiveWriteFailed_) {
        error = receiveFile_.Error();
        kept = receiveFile_.KeepPart();
    } else if (cut) {
        // A program cut short never takes the name the machine or the operator gave: a
        // later request for that name would send the machine half a program.
        kept = receiveFile_.KeepPart();
        receiveEnded_ = " - ";
        receiveEnded_ += kept.empty() ? "nothing stored"
                                      : std::to_string(size) + " bytes kept as " + NameOf(kept) + " in " + FolderOf(kept);
        receiveEnded_ += ", " + NameOf(target) + " not written";
        return;
    } else {
        if (!receiveFile_.Commit()) {
            error = receiveFile_.Error();
            kept = receiveFile_.KeepPart();
        }
    }
    receiveWriteFailed_ = false;
    if (error.empty()) return;
    // What arrived stays on disk under the part's name, and the operator learns where: the
    // outcome code alone would read as a cancel.
    receiveEnded_ = "Receive stopped: " + error;
    if (!kept.empty())
        receiveEnded_ += " - " + std::to_string(size) + " bytes kept as " + NameOf(kept) + " in " + FolderOf(kept);
    // A machine's own upload has no operator to click a box away: the status line says it,
    // and the station goes on serving the next request.
    if (RemoteRequest) return;
    ui_.MessageBox("Cannot write " + target + ": " + error +
                       (kept.empty() ? std::string() : "\r\nWhat arrived is kept in " + kept),
                   Msg(term::ToltermText::Tolterm), platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
}

// What the steps of one receive share: the settings' texts, the target and what the machine
// sent before the receive began, the port as the receive found it, and the filter with the
// idle watch of the data loop.
struct Terminal::ReceiveRun {
    std::string suppress, start, end, waitText, eofString;
    std::string path, pending;
    int status = Ready;
    bool openedPort = false;
    bool dc = false;  // the start character is XON or XOFF
    std::optional<ReceiveFilter> filter;
    int idleState = 0;  // 0 waiting, 1 receiving, 2 idle too long
    double lastReceived = 0;
    long stored = 0;
};

void Terminal::BeginReceive(ReceiveRun& run) {
    XoffPaused = 0;
    CancelFlag = 0;
    portLost_.clear();
    receiveEnded_.clear();
    cancelCause_.clear();
    wdEnabled_ = false;
    run.suppress = DecodeCharSpec(s_.Value(key::Suppress));
    s_.suppressChars = run.suppress;
    run.start = DecodeCharSpec(s_.Value(key::SaveStart));
    run.end = DecodeCharSpec(s_.Value(key::SaveEnd));
    receiveAwaitsEnd_ = !run.end.empty();
    run.waitText = DecodeCharSpec(s_.Value(key::SendWaitText));
    run.eofString = DecodeCharSpec(s_.Value(key::EOFString));
}

// False when the operator closed the file dialog or refused the overwrite.
bool Terminal::ChooseReceivePath(ReceiveRun& run) {
    if (RemoteRequest) {
        run.path = RequestedFile;
        run.pending = RxBuffer;
        return true;
    }
    return ChooseReceiveFile(run.path);
}

// False (and the refusal shown) when the target cannot be written.
bool Terminal::OpenReceiveFile(ReceiveRun& run) {
    screens_.Clear(Screen::Term);
    host_.ScreenChanged(Screen::Term);
    RxBuffer.clear();
    // A file a machine named is never written through a symbolic link: the new file only
    // ever replaces a regular file (or takes a free name).
    receiveWriteFailed_ = false;
    bool failed = RemoteRequest && !RegularOrFree(run.path);
    if (!failed)
        failed = !receiveFile_.Open(run.path, platform::PathSpelling::AnyCase, platform::WriteMode::Through) ||
                 !receiveFile_.Write(ReceivePrefix);
    ReceivePrefix.clear();
    LastFileName = run.path;
    if (failed) {
        std::string why = !receiveFile_.Error().empty() ? ": " + receiveFile_.Error()
                          : RemoteRequest                ? ": not a regular file"
                                                         : "";
        receiveFile_.Abandon();
        const std::string text = "Cannot write " + platform::PathInText(run.path) + why;
        if (RemoteRequest) Status(text);
        else ui_.MessageBox(text, Msg(term::ToltermText::Tolterm), platform::MsgButtons::Ok,
                            platform::MsgIcon::Exclamation);
        CancelFlag = -1;
        return false;
    }
    return true;
}

// A port that would not open abandons the receive file: nothing arrived.
void Terminal::OpenReceivePort(ReceiveRun& run) {
    if (s_.softwareFlow) port_.SetHandshaking(0);
    port_.SetRThreshold(0);
    run.dc = run.waitText == std::string(1, DC1) || run.waitText == std::string(1, DC3);
    if (port_.PortOpen()) return;
    port_.SetRThreshold(1);
    port_.SetSettings(s_.Value(key::BaudRate) + "," + s_.Value(key::Parity) + "," + s_.Value(key::DataBits) + "," +
                      s_.Value(key::StopBits));
    s_.bufferFactor = std::min(1.0, s_.bufferMultiplier * 0.05);
    long size = s_.softwareFlow ? options_.maxBuffer : RoundEven(s_.Number(key::BaudRate) * s_.bufferFactor);
    port_.SetOutBufferSize(static_cast<int>(std::max(1L, size)));
    port_.SetCommPort(static_cast<int>(RoundEven(s_.Number(key::CommPort) + options_.portOffset)));
    long hs = s_.Rounded(key::Handshake);
    int mode = hs == 3 ? 0 : static_cast<int>(hs);
    if (s_.remoteMode && hs == 1) {
        long w = s_.Rounded(key::SendWaitText);
        mode = (w != 17 && w != 19) || s_.softwareFlow ? 1 : 0;
    }
    port_.SetHandshaking(mode);
    run.status = PortFailure;
    TogglePort();
    if (CancelFlag != 0) {
        receiveFile_.Abandon();  // nothing arrived: the target stays as it was
    } else {
        run.openedPort = true;
    }
    // An open port takes no receive events while the engine polls it.
    port_.SetRThreshold(0);
}

void Terminal::ReceiveLeadIn(ReceiveRun& run) {
    if (run.dc && s_.remoteMode && !s_.softwareFlow && s_.Rounded(key::Handshake) == 1 && port_.Handshaking() != 1)
        port_.SetHandshaking(1);
    TransferKind = 2;
    if (!run.waitText.empty() && s_.addWait) {
        EchoText = run.waitText;
        WaitTxDrain();
        port_.Output(run.waitText);
    }
    if (s_.addPunch) {
        EchoText = std::string(1, DC4);
        WaitTxDrain();
        port_.Output(EchoText);
    }
    Panel(Msg(term::ToltermText::WaitingDataFile) + platform::PathInText(run.path) + "]");
    ShowStatus();
    host_.EnableSkip(false);
    KickWatchdog();
}

// One block from the machine (or what it sent before the receive began) through the filter
// into the file and onto the screen.
void Terminal::TakeReceivedBlock(ReceiveRun& run) {
    ReceiveFilter& filter = *run.filter;
    run.lastReceived = clock_.Seconds();
    host_.SetLamp(Lamp::RX, true);
    std::string block;
    if (run.pending.empty()) {
        port_.SetInputLen(std::min(port_.InBufferCount(), BlockSize));
        block = Decode(port_.Input());
        port_.SetInputLen(0);
    } else {
        block.swap(run.pending);
    }
    if (s_.echoOn) {
        WaitTxDrain();
        port_.Output(block);
    }
    if (RemoteRequest) KickWatchdog();
    if (s_.softwareFlow) ReceiveFlowCheck();
    if (run.idleState != 1) {
        Panel(filter.StartFound() ? Msg(term::ToltermText::StoringDataInFile) + platform::PathInText(run.path) + "]"
                                  : Msg(term::ToltermText::ReceivingData));
        run.idleState = 1;
        Yield();
    }
    if (s_.softwareFlow && (s_.flowRts || s_.flowDsr)) ReceiveFlowCheck();
    ReceiveOptions options;
    const std::string& table = s_.Value(key::ReceiveTable);
    options.translate = !table.empty() && table != Msg(term::ToltermText::None);
    options.interpretEol = s_.interpretEol;
    options.addSE = s_.addSE;
    options.addEol = s_.addEol;
    filter.Feed(block, options);
    if (filter.StartJustFound()) run.idleState = 0;
    if (!filter.StartFound() || filter.Output().empty()) return;
    WriteReceived(filter.Output());
    run.stored += static_cast<long>(filter.Output().size());
    host_.SetBytes(Msg(term::ToltermText::Bytes) + " " + std::to_string(run.stored));
    if (!s_.screenText) return;
    if (!s_.decimalOut && !s_.hexOut) {
        Append(Screen::Term, filter.Output());
    } else {
        CodeEcho echo;
        Append(Screen::Term, echo.Format(filter.Output(), s_.decimalOut, s_.hexOut, false));
    }
}

// A line quiet for longer than IdleSeconds after data says so, and starts the watchdog.
void Terminal::WatchReceiveIdle(ReceiveRun& run) {
    if (run.idleState == 0 || clock_.Seconds() - run.lastReceived <= IdleSeconds) return;
    Panel(Msg(term::ToltermText::PortIdleLongerThen10Seconds) + "\n\r" + Msg(term::ToltermText::UseCancelEndReceive));
    if (!wdEnabled_) {
        wdInterval_ = RoundEven(s_.Number(key::WaitReset) * 1000) / 1000.0;
        wdEnabled_ = true;
        wdDeadline_ = clock_.Seconds() + wdInterval_;
    }
    run.idleState = 2;
    run.lastReceived = clock_.Seconds();
}

// Until the end string or a cancel; the file's tail after it.
void Terminal::ReceiveData(ReceiveRun& run) {
    run.filter.emplace(run.start, run.end, run.suppress, s_.receiveXlat);
    ReceiveFilter& filter = *run.filter;
    filter.SetStatus(Ready);
    run.idleState = 0;
    run.lastReceived = clock_.Seconds();
    run.stored = 0;
    for (;;) {
        if (!run.pending.empty() || port_.InBufferCount() != 0) TakeReceivedBlock(run);
        else Wait();
        WatchReceiveIdle(run);
        if (filter.EndFound() || CancelFlag != 0) break;
    }
    run.status = filter.Status();
    if (!filter.StartFound()) return;
    if (filter.PendingEol()) WriteReceived("\r\n");
    if (s_.interpretEof) WriteReceived(run.eofString);
    if (s_.addPunch) {
        EchoText = std::string(1, DC2);
        WaitTxDrain();
        port_.Output(EchoText);
        if (RemoteRequest) KickWatchdog();
    }
}

void Terminal::FinishReceive(ReceiveRun& run) {
    if (run.openedPort && port_.PortOpen()) TogglePort();
    host_.SetLamp(Lamp::RX, false);
    // Cut short: the line went away, or the receive was ended before the end string that
    // closes every program of this machine arrived.
    const bool cut = !portLost_.empty() || (!run.end.empty() && run.filter && !run.filter->EndFound());
    const bool failedBefore = receiveWriteFailed_;
    FinishReceivedFile(cut);
    std::string outcome;
    switch (run.status) {
    case Found:
        outcome = CancelFlag != 0 ? Msg(term::ToltermText::ReceiveCancelled) : Msg(term::ToltermText::ReceiveCompleted);
        break;
    case Ready: outcome = Msg(term::ToltermText::ReceiveCancelled); break;
    case NoStart: outcome = Msg(term::ToltermText::CancelledWhileWaitingStartCharacter); break;
    case PortFailure: outcome = Msg(term::ToltermText::PortOpenFailure); break;
    case FindEndFailed: outcome = Msg(term::ToltermText::FindEndFailed); break;
    case NoEnd: outcome = Msg(term::ToltermText::CancelledWhileWaitingEndCharacter); break;
    default: outcome = Msg(term::ToltermText::UndefinedError); break;
    }
    if (cut && !failedBefore) {
        // Why it ended, then where what arrived went; the note of a numbered name would
        // say the program was stored.
        std::string why = WithPortLost(outcome);
        if (portLost_.empty() && !cancelCause_.empty()) why += " - " + cancelCause_;
        Status(why + receiveEnded_);
    } else {
        Status(WithPortLost(receiveEnded_.empty() ? outcome : receiveEnded_) + requestNote_);
    }
    Yield();
    CancelFlag = -1;
    host_.SetBytes("");
    host_.ShowStatusWindow(false);
    TransferKind = 0;
    port_.SetRThreshold(1);
    wdEnabled_ = false;
    if (run.dc && s_.remoteMode && !s_.softwareFlow && s_.Rounded(key::Handshake) == 1 && port_.Handshaking() != 0)
        port_.SetHandshaking(0);
    if (s_.softwareFlow) port_.SetHandshaking(s_.flowXon ? 1 : s_.flowRts ? 2 : 0);
    if (syncSettings) syncSettings(true);
}

void Terminal::ReceiveFile() {
    if (syncSettings) syncSettings(false);
    ReceiveRun run;
    BeginReceive(run);
    if (!ChooseReceivePath(run) || !OpenReceiveFile(run)) return;
    OpenReceivePort(run);
    if (receiveFile_.IsOpen()) {
        ReceiveLeadIn(run);
        ReceiveData(run);
    }
    FinishReceive(run);
}

}  // namespace tolterm
