// The send engine and its pacing: what goes on the line, in which order, and how fast.
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "term/transfer/machine_request.h"
#include "term/transfer/send_text.h"
#include "term/transfer/terminal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace tolterm {

using namespace send_status;

namespace {
constexpr char DC1 = 17, DC2 = 18, DC3 = 19, DC4 = 20;

// "##.##": at most two decimals, no leading zero, the point always written.
std::string Countdown(double seconds) {
    std::string t = platform::FormatPicture("##.##", seconds < 0 ? 0 : seconds);
    return platform::Trim(t);
}
}  // namespace

struct Terminal::SendRun {
    std::string suppress, start, end, waitText, onFileChr, waitChr, eol, eofString;
    char comment = 0;
    bool debug = false;
    double debugSeconds = 0;
    std::string restoreText;
    int status = Normal;
    bool lineStartFlag = false;
    CodeEcho echo;
    std::FILE* file = nullptr;
    long size = 0;
    void Close() {
        if (file) std::fclose(file);
        file = nullptr;
    }
    ~SendRun() { Close(); }
    bool closedForBuffer = false, closeAtEnd = false;
    bool portWasPaced = true;
    std::string path;
    // The chunk loop's: the start and end strings found so far, the lines being shaped and
    // the buffer of the last read.
    std::optional<SendSelector> selector;
    std::optional<SendShaper> shaper;
    std::string read;
};

// The port keeps the line rate itself only where the program paces the send: its own flow
// control, delays after lines, the debug pause and waits for a device character inside the
// file. Anything else goes to the device as fast as it takes it, under the driver's flow
// control when the setting asks for one.
bool Terminal::SendNeedsPacing(const SendRun& run) const {
    return (s_.softwareFlow && !s_.flowNone) || s_.Number(key::EOLDelay) > 0 || run.debug || !run.onFileChr.empty();
}

void Terminal::EmitText(SendRun& run, const std::string& show, const std::string& send, bool whole) {
    WaitLineReady(run);
    EchoSent(run, show);
    if (CancelFlag != 0) return;
    WaitTxDrain();
    if (whole || !options_.charBuffer) {
        port_.Output(send);
    } else {
        for (char c : send) {
            port_.Output(std::string(1, c));
            // An event pass after every character costs, with a window to draw, more than the
            // line time of a character at 19200 baud; one every CharYieldInterval still
            // answers Cancel at once.
            if (clock_.Seconds() - charYieldAt_ >= CharYieldInterval) {
                charYieldAt_ = clock_.Seconds();
                Yield();
            }
            if (CancelFlag != 0) break;
        }
    }
    if (run.debug) platform::WaitSeconds(run.debugSeconds, clock_, pump_);
}

void Terminal::WaitLineReady(SendRun& run) {
    if (!s_.softwareFlow) return;
    if (s_.flowRts) {
        if (!port_.CTSHolding()) {
            Panel("Waiting for CTS");
            host_.SetLamp(Lamp::TX, false);
            host_.SetLamp(Lamp::CTS, false);
            while (!port_.CTSHolding() && CancelFlag == 0) Wait();
        }
        host_.SetLamp(Lamp::CTS, true);
        Panel(run.restoreText);
    } else if (s_.flowDsr) {
        if (!port_.DSRHolding()) {
            Panel("Waiting for DSR");
            host_.SetLamp(Lamp::TX, false);
            host_.SetLamp(Lamp::DSR, false);
            while (!port_.DSRHolding() && CancelFlag == 0) Wait();
        }
        host_.SetLamp(Lamp::DSR, true);
        Panel(run.restoreText);
    }
}

void Terminal::EchoSent(SendRun& run, const std::string& show) {
    if (!s_.screenText || show.empty()) return;
    if (!s_.decimalOut && !s_.hexOut) {
        AppendEcho(show);
        return;
    }
    AppendEcho(run.echo.Format(show, s_.decimalOut, s_.hexOut, true));
}

void Terminal::PaceChunk(SendRun& run) {
    int last = NoBacklogSeen;
    const int eighth = std::max(1, port_.OutBufferSize() / 8);  // a tiny buffer still drains
    const int target = eighth - 1;
    // With the program's XON/XOFF the machine's input is looked at after every chunk, also
    // when the line already carried the chunk while it was being written (a slow pass).
    bool lookAtInput = s_.softwareFlow && !s_.flowNone && s_.flowXon;
    while ((lookAtInput || port_.OutBufferCount() >= eighth) && CancelFlag == 0) {
        lookAtInput = false;
        if (!s_.softwareFlow || s_.flowNone) {
            WaitOutput(last, target);
        } else if (s_.flowXon) {
            do {
                if (port_.InBufferCount() > 0) RxBuffer += Decode(port_.Input());
                if (!RxBuffer.empty()) {
                    char c = RxBuffer[0];
                    RxBuffer.erase(0, 1);
                    if (c == DC3) {
                        XoffPaused = -1;
                        Panel("Waiting for XOn");
                        host_.SetLamp(Lamp::TX, false);
                    } else if (c == DC1) {
                        XoffPaused = 0;
                        Panel(run.restoreText);
                    } else {
                        Append(Screen::DataIn, std::to_string(static_cast<unsigned char>(c)));
                    }
                    Yield();
                } else if (XoffPaused != 0) {
                    Wait();
                } else {
                    WaitOutput(last, target);
                }
            } while (CancelFlag == 0 && (!RxBuffer.empty() || XoffPaused != 0));
        } else {
            WaitLineReady(run);
            Wait();
        }
    }
}

void Terminal::WaitTxEmpty() {
    int last = NoBacklogSeen;
    while (port_.OutBufferCount() > 0 && CancelFlag == 0) WaitOutput(last, 0);
}

void Terminal::EolPause(SendRun&) {
    double delay = s_.Number(key::EOLDelay);
    bool shown = delay > 0.25;
    double startAt = clock_.Seconds();
    while (clock_.Seconds() - startAt < delay && CancelFlag == 0) {
        if (shown) Status(Msg(term::ToltermText::EOLDelay) + Countdown(delay - (clock_.Seconds() - startAt)) + "]");
        Wait();
    }
    if (shown) Status("");
}

void Terminal::EofPause(SendRun&) {
    double delay = s_.Number(key::EOFDelay);
    bool shown = delay > 0.25;
    double startAt = clock_.Seconds();
    while (clock_.Seconds() - startAt < delay && CancelFlag == 0) {
        if (port_.InBufferCount() != 0 || lastReceiveAt_ >= startAt) {
            host_.SetLamp(Lamp::RX, true);
            std::string data = Decode(port_.Input());
            if (s_.screenText && !data.empty()) Append(Screen::DataIn, data);
            lastReceiveAt_ = -1;
            Yield();
            startAt = clock_.Seconds();  // the machine is still talking: the pause starts again
            continue;
        }
        if (shown) Status(Msg(term::ToltermText::EOFDelay) + Countdown(delay - (clock_.Seconds() - startAt)) + "]");
        Wait();
    }
}

void Terminal::WaitBeforeSend() {
    double startAt = clock_.Seconds();
    for (;;) {
        double left = s_.waitStartSecs - (clock_.Seconds() - startAt);
        if (left <= 0 || CancelFlag != 0) break;
        double tenths = std::floor(left * 10) / 10;
        std::string t = platform::StrNumber(tenths);
        if (t.rfind("0.", 0) == 0) t.erase(0, 1);
        Status("Wait before transmission: " + t);
        Wait();
    }
    Status("Auto send");
}

bool Terminal::WaitStartChar(SendRun& run) {
    run.restoreText = Msg(term::ToltermText::WaitingForStartCharacter) + s_.Value(key::SendWaitText) + "]";
    Panel(run.restoreText);
    ShowStatus();
    host_.EnableSkip(true);
    KickWatchdog();
    TransferKind = 1;
    while (RxBuffer.find(run.waitText) == std::string::npos && SkipFlag != -1 && CancelFlag == 0) {
        if (port_.InBufferCount() > 0) RxBuffer += Decode(port_.Input());
        Wait();
    }
    host_.EnableSkip(false);
    SkipFlag = 0;
    return CancelFlag == 0;
}

// Returns Normal, or the outcome that ends the send.
int Terminal::WaitDeviceChar(SendRun& run) {
    std::string saved = panel_;
    std::string waitText = Msg(term::ToltermText::WaitingForCharacter) + s_.Value(key::WaitChr) + "]";
    Panel(waitText);
    RxBuffer.clear();
    host_.EnableSkip(true);
    SkipFlag = 0;
    while (RxBuffer.find(run.waitChr) == std::string::npos && SkipFlag == 0 && CancelFlag == 0) {
        if (port_.InBufferCount() > 0) RxBuffer += Decode(port_.Input());
        Wait();
    }
    host_.EnableSkip(false);
    SkipFlag = 0;
    Panel(saved);
    run.restoreText = waitText;
    if (CancelFlag != 0) return CancelledAtCharacter;
    return Normal;
}

void Terminal::EmitNulls(SendRun& run, long count) {
    const std::string shown(1, static_cast<char>(options_.asciiNull));
    for (long i = 0; i < count && CancelFlag == 0; ++i) {
        EmitText(run, shown, std::string(1, '\0'), true);
        Yield();
    }
}

int Terminal::DriverHandshake(bool remote) const {
    if (s_.softwareFlow) return 0;
    long hs = s_.Rounded(key::Handshake);
    if (hs == 3) return 0;
    if (remote && s_.remoteMode && hs == 1) {
        long wait = s_.Rounded(key::SendWaitText);
        return (wait != 17 && wait != 19) ? 1 : 0;
    }
    return static_cast<int>(hs);
}

bool Terminal::WaitChosenSendFile(std::string& path) {
    RxBuffer.clear();
    SettingPath where = ResolveSettingPath(s_.Value(key::SendPath), options_.programFolder);
    const std::string& pattern = where.pattern;
    FolderNotice(where);
    platform::FileChoice choice;
    choice.title = Msg(term::ToltermText::SendFile);
    choice.folder = where.folder;
    // The dialog opens on the setting's own programs: a pattern put in the name box does not
    // filter the list here, so the pattern leads the filters whether or not a file was
    // chosen before.
    choice.filter = pattern.empty() ? Msg(term::ToltermText::MachineTextAllFilter)
                                    : pattern + "|" + pattern + "|" + Msg(term::ToltermText::MachineTextAllFilter);
    choice.defaultName = LastFileName;
    host_.SetExitEnabled(false);
    for (;;) {
        std::optional<std::string> chosen = ui_.ChooseOpenFile(choice);
        if (!chosen) {
            chunkSize_ = 0;
            host_.SetExitEnabled(true);
            return false;
        }
        if (platform::FileExists(*chosen)) {
            path = platform::ResolvePath(*chosen);
            return true;
        }
        ui_.MessageBox(platform::PathInText(*chosen) + Msg(term::ToltermText::NotFound), Msg(term::ToltermText::Tolterm),
                       platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    }
}

// The settings' texts for this send, and the command line's debug pause.
void Terminal::BeginSend(SendRun& run) {
    run.portWasPaced = port_.Paced();
    wdEnabled_ = false;
    CancelFlag = 0;
    XoffPaused = 0;
    portLost_.clear();
    // Skip Wait only ends a wait for the machine; outside those waits it does nothing.
    host_.EnableSkip(false);
    size_t d = options_.commandLine.find("/D");
    if (d != std::string::npos) {
        run.debug = true;
        run.debugSeconds = platform::Val(options_.commandLine.substr(d + 2));
    }
    run.suppress = DecodeCharSpec(s_.Value(key::Suppress));
    s_.suppressChars = run.suppress;
    std::string comment = DecodeCharSpec(s_.Value(key::Ignore));
    run.comment = comment.empty() ? 0 : comment[0];
    run.start = DecodeCharSpec(s_.Value(key::SaveStart));
    run.end = DecodeCharSpec(s_.Value(key::SaveEnd));
    run.waitText = DecodeCharSpec(s_.Value(key::SendWaitText));
    run.onFileChr = DecodeCharSpec(s_.Value(key::OnFileChr));
    run.waitChr = DecodeCharSpec(s_.Value(key::WaitChr));
    run.eol = DecodeCharSpec(s_.Value(key::EOLString));
    run.eofString = DecodeCharSpec(s_.Value(key::EOFString));
}

// False when the operator closed the file dialog: the send then never began.
bool Terminal::ChooseSendPath(SendRun& run) {
    if (DropPending || RemoteRequest) {
        run.path = RequestedFile;
    } else if (!WaitChosenSendFile(run.path)) {
        return false;
    }
    DropPending = false;
    screens_.Clear(Screen::Term);
    screens_.Clear(Screen::DataIn);
    host_.ScreenChanged(Screen::Term);
    host_.ScreenChanged(Screen::DataIn);
    return true;
}

// The file and the buffer size it asks for; false (and the refusal shown) when it cannot be
// opened.
bool Terminal::OpenSendFile(SendRun& run) {
    // A program a machine asked for is never read through a symbolic link.
    run.file = RemoteRequest ? OpenRequestedFile(run.path, RequestOpen::Read)
                             : std::fopen(platform::ResolvePath(run.path).c_str(), "rb");
    LastFileName = run.path;
    bool opened = run.file != nullptr;
    struct stat st {};
    if (opened && ::fstat(::fileno(run.file), &st) == 0) run.size = static_cast<long>(st.st_size);
    bytesLeft_ = run.size;
    if (!s_.remoteMode) s_.bufferMultiplier = static_cast<int>(RoundEven(run.size / 100000.0));
    s_.bufferMultiplier = std::max(1, s_.bufferMultiplier);
    s_.bufferFactor = std::min(1.0, 0.05 * s_.bufferMultiplier);
    if (!opened) {
        ui_.MessageBox("Cannot open " + platform::PathInText(run.path), Msg(term::ToltermText::Tolterm), platform::MsgButtons::Ok,
                       platform::MsgIcon::Exclamation);
        CancelFlag = -1;
        run.status = Normal;
        return false;
    }
    return true;
}

// The port opened, or reopened with a buffer the file needs; false when it would not open.
bool Terminal::OpenSendPort(SendRun& run) {
    double baud = s_.Number(key::BaudRate);
    if (port_.OutBufferSize() < RoundEven(baud * s_.bufferFactor) && !s_.remoteMode && !options_.fixedBuffer &&
        port_.PortOpen()) {
        port_.SetPortOpen(false);
        run.closedForBuffer = true;
    }
    if (s_.softwareFlow) port_.SetHandshaking(0);
    if (!port_.PortOpen()) {
        port_.SetSettings(s_.Value(key::BaudRate) + "," + s_.Value(key::Parity) + "," + s_.Value(key::DataBits) +
                          "," + s_.Value(key::StopBits));
        s_.bufferFactor = std::min(1.0, 0.05 * s_.bufferMultiplier);
        long size = s_.softwareFlow ? options_.maxBuffer : RoundEven(baud * s_.bufferFactor);
        if (size + size / 8 < static_cast<long>(run.eofString.size()))
            size = RoundEven(static_cast<double>(run.eofString.size()) * 1.25);
        port_.SetOutBufferSize(static_cast<int>(std::max(1L, size)));
        port_.SetCommPort(static_cast<int>(RoundEven(s_.Number(key::CommPort) + options_.portOffset)));
        port_.SetHandshaking(DriverHandshake(true));
        TogglePort();
        if (CancelFlag != 0) {
            run.Close();
            Yield();
            run.closeAtEnd = false;
            run.status = PortOpenFailure;
            return false;
        }
        Yield();
        if (!run.closedForBuffer) run.closeAtEnd = true;
    }
    TransferKind = 1;
    port_.SetPaced(SendNeedsPacing(run));
    return true;
}

// The wait for the machine's start character and the chunk size; false when the send ends
// before its data: cancelled during the wait, or an empty file.
bool Terminal::BeforeSendData(SendRun& run) {
    if (RemoteRequest) {
        CancelFlag = 0;
        ShowStatus();
        if (s_.waitStartSecs != 0) WaitBeforeSend();
    }
    bool dcWait = (run.waitText == std::string(1, DC1) || run.waitText == std::string(1, DC3)) && !s_.softwareFlow &&
                  s_.Rounded(key::Handshake) == 1;
    if (dcWait && port_.Handshaking() != 0) port_.SetHandshaking(0);
    if (!run.waitText.empty() && !WaitStartChar(run)) {
        run.status = CancelledAtStart;
        return false;
    }
    if (dcWait && port_.Handshaking() != 1) port_.SetHandshaking(1);
    run.restoreText = Msg(term::ToltermText::TransmittingFile) + platform::PathInText(run.path) + "]";
    Panel(run.restoreText);
    ShowStatus();
    KickWatchdog();
    // Chunks of a quarter of the buffer, so a read always fits once the buffer has drained
    // to a quarter; never less than one byte, whatever the buffer.
    chunkSize_ = static_cast<int>(RoundEven(port_.OutBufferSize() / 4.0));
    if (run.debug || s_.flowDsr) chunkSize_ = 1;
    chunkSize_ = std::max(1, chunkSize_);
    if (run.size == 0) {
        run.status = StartNotFound;
        EndSendData(run);
        return false;
    }
    return true;
}

void Terminal::SendLeadIn(SendRun& run) {
    if (s_.addWait && CancelFlag == 0) {
        EmitText(run, run.waitText, run.waitText, true);
        KickWatchdog();
    }
    if (s_.addPunch && CancelFlag == 0) {
        EmitText(run, std::string(1, DC2), std::string(1, DC2), true);
        KickWatchdog();
    }
    long nullsAtStart = s_.Rounded(key::NullsAtStart);
    if (nullsAtStart > 0) {
        EmitNulls(run, nullsAtStart);
        KickWatchdog();
    }
    if (s_.addSE && !run.start.empty() && CancelFlag == 0) {
        EmitText(run, run.start, run.start, true);
        if (s_.addEol) {
            EmitText(run, run.eol, run.eol, true);
            if (s_.Number(key::EOLDelay) > 0) EolPause(run);
        }
        KickWatchdog();
    }
}

// The next read of the file: a chunk, or one byte where the file holds device characters to
// wait for. A file that shrank while it was sent ends where it now ends.
void Terminal::ReadSendBytes(SendRun& run, std::string& into) {
    long size = std::min<long>(chunkSize_, bytesLeft_);
    if (!run.onFileChr.empty()) size = 1;
    into.resize(static_cast<size_t>(size));
    long got = static_cast<long>(std::fread(into.data(), 1, static_cast<size_t>(size), run.file));
    if (got < size) bytesLeft_ = got;
    into.resize(static_cast<size_t>(got));
    bytesLeft_ -= got;
}

// One read through the start and end strings: what of it goes on the line.
SendSelector::Step Terminal::SelectSendChunk(SendRun& run, std::string& chunk) {
    ReadSendBytes(run, run.read);
    host_.SetBytes(Msg(term::ToltermText::Bytes) + " " + std::to_string(bytesLeft_));
    auto step = run.selector->Feed(run.read, bytesLeft_ > 0, s_.addSE, chunk);
    if (run.selector->StartJustFound()) Status(Msg(term::ToltermText::FoundStartStringSendProgress));
    else if (!run.selector->StartFound() && !run.start.empty() && !s_.addSE)
        Status(Msg(term::ToltermText::SearchingForStartString));
    if (run.selector->Status() != Normal) run.status = run.selector->Status();
    else run.status = Normal;
    return step;
}

// A device character in the file: the wait for the machine, then the characters the setting
// skips after it. False when the send ends there.
bool Terminal::WaitOnFileChar(SendRun& run, std::string& chunk, bool& ended) {
    int outcome = WaitDeviceChar(run);
    if (outcome != Normal) {
        run.Close();
        run.status = outcome;
        return false;
    }
    long skip = s_.Rounded(key::Skip);
    for (long i = 0; i < skip; ++i) {
        if (bytesLeft_ == 0) {
            run.Close();
            run.status = EndOfFileAtCharacter;
            return false;
        }
        ReadSendBytes(run, chunk);
        host_.SetBytes(Msg(term::ToltermText::Bytes) + " " + std::to_string(bytesLeft_ + 1));
    }
    ended = bytesLeft_ == 0;
    return true;
}

// The chunk shaped into its lines and put on the line; false when the send table refused it.
bool Terminal::EmitChunk(SendRun& run, const std::string& chunk, bool ended) {
    std::string error;
    host_.SetLamp(Lamp::TX, true);
    std::vector<SendPiece> pieces = run.shaper->Feed(chunk, ended, s_.interpretEol, run.eol);
    bool translate = SendTableOn();
    port_.SetPaced(SendNeedsPacing(run));
    // Unpaced, the lines of a chunk reach the device together whatever we do between
    // them, so they go in one write, one character at a time (CharBuffer) included: writes
    // and events between them would only cost time, some 40 microseconds a character.
    bool oneBlock = !port_.Paced();
    std::string block;
    for (SendPiece& piece : pieces) {
        if (CancelFlag != 0) break;
        if (translate && !Translate(piece.text, s_.sendXlat, error)) break;
        if (oneBlock) {
            EchoSent(run, piece.text);
            if (CancelFlag == 0) block += piece.text;
            if (piece.lineEnd) KickWatchdog();
            continue;
        }
        EmitText(run, piece.text, piece.text, false);
        if (piece.lineEnd) {
            KickWatchdog();
            Yield();
            if (s_.Number(key::EOLDelay) > 0) EolPause(run);
        }
    }
    if (!block.empty() && CancelFlag == 0) EmitText(run, "", block, true);  // already echoed
    KickWatchdog();
    if (!error.empty()) {
        ui_.MessageBox(error, Msg(term::ToltermText::Tolterm), platform::MsgButtons::Ok,
                       platform::MsgIcon::Exclamation);
        CancelFlag = -1;
        return false;
    }
    return true;
}

// The file chunk by chunk; false when the send ends inside it, at a device character.
bool Terminal::SendChunks(SendRun& run) {
    run.selector.emplace(run.start, run.end);
    run.shaper.emplace(run.suppress, run.comment);
    run.read.assign(static_cast<size_t>(chunkSize_), '\0');
    bool ended = false;
    while (!ended && CancelFlag == 0) {
        if (bytesLeft_ == 0) break;
        std::string chunk;
        auto step = SelectSendChunk(run, chunk);
        if (step == SendSelector::Step::ReadMore) {
            Yield();
            continue;
        }
        if (step == SendSelector::Step::Nothing) break;
        ended = run.selector->EndFound() || bytesLeft_ == 0;
        if (!run.onFileChr.empty() && chunk == run.onFileChr && !WaitOnFileChar(run, chunk, ended)) return false;
        if (!EmitChunk(run, chunk, ended)) break;
        PaceChunk(run);
    }
    return true;
}

void Terminal::SendLeadOut(SendRun& run) {
    host_.SetBytes(Msg(term::ToltermText::Bytes0));
    if (s_.addSE && !run.end.empty() && CancelFlag == 0) {
        EmitText(run, run.end, run.end, true);
        KickWatchdog();
        if (s_.addEol) {
            EmitText(run, run.eol, run.eol, true);
            KickWatchdog();
            if (s_.Number(key::EOLDelay) > 0) EolPause(run);
        }
        WaitTxEmpty();
    }
    if (s_.interpretEof && CancelFlag == 0) {
        EmitText(run, run.eofString, run.eofString, true);
        KickWatchdog();
        WaitTxEmpty();
    }
    long nullsAtEnd = s_.Rounded(key::NullsAtEnd);
    if (CancelFlag == 0 && nullsAtEnd > 0) {
        EmitNulls(run, nullsAtEnd);
        WaitTxEmpty();
    }
    if (s_.addPunch && CancelFlag == 0) {
        EmitText(run, std::string(1, DC4), std::string(1, DC4), true);
        KickWatchdog();
        WaitTxEmpty();
    }
    EndSendData(run);
}

// The file closed, and the pause in which the machine may still answer.
void Terminal::EndSendData(SendRun& run) {
    run.Close();
    if (RoundEven(s_.Number(key::EOFDelay)) != 0 && CancelFlag == 0) EofPause(run);
}

// Each step that returns false has set the outcome the send ends with.
void Terminal::SendFile() {
    if (syncSettings) syncSettings(false);
    SendRun run;
    BeginSend(run);
    if (!ChooseSendPath(run)) return;
    if (OpenSendFile(run) && OpenSendPort(run) && BeforeSendData(run)) {
        SendLeadIn(run);
        if (SendChunks(run)) SendLeadOut(run);
    }
    FinishSend(run);
}

void Terminal::FinishSend(SendRun& run) {
    if (echoPending_) ShowEcho();
    if (run.closeAtEnd && port_.PortOpen()) {
        // Closing the port drops what it still holds: the program's tail must reach the
        // machine first.
        WaitTxEmpty();
        TogglePort();
    }
    TransferKind = 0;
    host_.SetLamp(Lamp::RX, false);
    // A cancel (the operator's, the watchdog's, a port that went away) is reported as such,
    // not as a start or end string the cancel kept from coming.
    if (CancelFlag != 0 && (run.status == StartNotFound || run.status == EndNotFound) && run.size > 0)
        run.status = Normal;
    std::string outcome;
    switch (run.status) {
    case Normal:
        outcome = CancelFlag != 0 ? Msg(term::ToltermText::SendCancelled) : Msg(term::ToltermText::SendCompleted);
        break;
    case StartNotFound: outcome = Msg(term::ToltermText::StartStringNotFound); break;
    case EndNotFound: outcome = Msg(term::ToltermText::EndStringNotFound); break;
    case PortOpenFailure: outcome = Msg(term::ToltermText::PortOpenFailure); break;
    case CancelledAtStart: outcome = Msg(term::ToltermText::CancelledWhileWaitingStartCharacter); break;
    case CancelledAtCharacter: outcome = Msg(term::ToltermText::CancelledWhileWaitingDeviceCharacter); break;
    case EndOfFileAtCharacter: outcome = Msg(term::ToltermText::EndFileWhileWaitingDeviceCharacter); break;
    default: outcome = Msg(term::ToltermText::UndefinedError); break;
    }
    Status(WithPortLost(outcome) + requestNote_);
    Yield();
    CancelFlag = -1;
    host_.SetLamp(Lamp::TX, false);
    host_.SetBytes("");
    host_.ShowStatusWindow(false);
    wdEnabled_ = false;
    chunkSize_ = 0;
    host_.SetExitEnabled(true);
    run.Close();
    port_.SetPaced(run.portWasPaced);
    if (s_.softwareFlow) port_.SetHandshaking(s_.flowXon ? 1 : s_.flowRts ? 2 : 0);
    if (syncSettings) syncSettings(true);
    bool dc = run.waitText == std::string(1, DC1) || run.waitText == std::string(1, DC3);
    if (dc && s_.remoteMode && !s_.softwareFlow && s_.Rounded(key::Handshake) == 1 && port_.Handshaking() != 0)
        port_.SetHandshaking(0);
}

}  // namespace tolterm
