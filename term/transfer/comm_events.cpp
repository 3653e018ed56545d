// The port's events: lamps, line changes and errors, the idle display, and the requests by
// which a machine asks for or announces a program.
#include "platform/file_lookup.h"
#include "term/transfer/machine_request.h"
#include "term/transfer/terminal.h"

#include <unistd.h>

namespace tolterm {

namespace {
constexpr size_t RxLimit = 8192, RxDrop = 4096;
}

void Terminal::OnComm(int code) {
    namespace comm = platform::comm;
    switch (code) {
    case comm::EvSend:
        if (CancelFlag == 0) host_.SetLamp(Lamp::TX, true);
        if (TransferKind == 2) {
            if (s_.screenText && !EchoText.empty()) {
                unsigned char first = static_cast<unsigned char>(EchoText[0]);
                std::string shown = EchoText;
                if (EchoText != "\r" && EchoText != "\n" && first < 32) shown = "<" + std::to_string(first) + ">";
                Append(Screen::DataIn, shown);
            }
            if (CancelFlag == 0) host_.SetLamp(Lamp::TX, false);
        }
        break;
    case comm::EvReceive: {
        // A receive reads the port itself; so does the engine a recognised request is about
        // to start: what follows the request stays in the port for it.
        if (TransferKind == 2 || requestQueued_ != 0) break;
        port_.SetRThreshold(0);
        std::string last;
        bool readAny = false;
        while (s_.remoteMode || CancelFlag != -1) {
            host_.SetLamp(Lamp::RX, true);
            std::string block = Decode(port_.Input());
            RxBuffer += block;
            if (!block.empty()) lastReceiveAt_ = clock_.Seconds();
            if (s_.screenText) Append(Screen::DataIn, ControlCodesShown(block, s_.suppressChars));
            last = block;
            readAny = true;
            // Each block is searched before the buffer is cut, so a request never falls out
            // of it unseen however the machine's bytes are split into reads.
            if (s_.remoteMode && TransferKind == 0 && QueueRequest()) break;
            if (RxBuffer.size() > RxLimit) RxBuffer.erase(0, RxDrop);
            pump_.ProcessEvents();
            if (port_.InBufferCount() == 0) break;
        }
        if (s_.echoOn && readAny && !last.empty()) {
            WaitTxDrain();
            port_.Output(last);
        }
        port_.SetRThreshold(1);
        if (port_.InBufferCount() == 0) host_.SetLamp(Lamp::RX, false);
        break;
    }
    case comm::EventPortLost:
        // The device is gone: whatever runs on it ends now, and the operator is told which.
        portLost_ = port_.ErrorText();
        CancelFlag = -1;
        wdEnabled_ = false;
        host_.SetPortChecked(false);
        for (Lamp lamp : {Lamp::RTS, Lamp::DTR, Lamp::CTS, Lamp::DSR}) host_.SetLamp(lamp, false);
        pendingEvent_ = portLost_;
        break;
    case comm::EvCts:
        host_.SetLamp(Lamp::CTS, port_.CTSHolding());
        pendingEvent_ = port_.CTSHolding() ? Msg(term::ToltermText::ClearSendHighDetected)
                                           : Msg(term::ToltermText::ClearSendLowDetected);
        break;
    case comm::EvDsr:
        host_.SetLamp(Lamp::DSR, port_.DSRHolding());
        pendingEvent_ = port_.DSRHolding() ? Msg(term::ToltermText::DataSetReadyHighDetected)
                                           : Msg(term::ToltermText::DataSetReadyLowDetected);
        break;
    case comm::EvCd: pendingEvent_ = Msg(term::ToltermText::ChangeInCDDetected); break;
    case comm::EvRing: break;
    case comm::EvEof: pendingEvent_ = Msg(term::ToltermText::EndOfFileDetected); break;
    case comm::EventBreak: pendingEvent_ = Msg(term::ToltermText::BreakReceived); break;
    case comm::EventCtsTimeout: pendingError_ = Msg(term::ToltermText::CTSTimeout); break;
    case comm::EventDsrTimeout: pendingError_ = Msg(term::ToltermText::DSRTimeout); break;
    case comm::EventFrame: pendingEvent_ = Msg(term::ToltermText::FramingError); break;
    case comm::EventOverrun: pendingError_ = Msg(term::ToltermText::OverrunError); break;
    case comm::EventCdTimeout: break;
    case comm::EventRxOver: pendingError_ = Msg(term::ToltermText::ReceiveBufferOverflow); break;
    case comm::EventRxParity: pendingEvent_ = Msg(term::ToltermText::ParityError); break;
    case comm::EventTxFull:
        if (options_.portCheck == 1) pendingError_ = Msg(term::ToltermText::TransmitBufferFull);
        break;
    default: pendingError_ = Msg(term::ToltermText::UnknownErrorOrEvent); break;
    }

    // Common tail.
    host_.SetLamp(Lamp::RX, false);
    host_.SetLamp(Lamp::TX, false);
    if (!pendingEvent_.empty()) {
        Status(pendingEvent_);
        pendingEvent_.clear();
    } else if (!pendingError_.empty()) {
        std::string error;
        error.swap(pendingError_);
        ui_.Beep(48);
        if (RemoteRequest) {
            Status(error);
        } else if (ui_.MessageBox(error, Msg(term::ToltermText::PressCancelQuitOkIgnore),
                                  platform::MsgButtons::OkCancel,
                                  platform::MsgIcon::None) == platform::MsgAnswer::Cancel) {
            port_.SetPortOpen(false);
            CancelFlag = -1;
            cancelCause_ = "ended after " + error;
        }
    }
}

void Terminal::Refuse(const std::string& text) { Status(text); }

void Terminal::SettingsInForce() {
    if (!s_.remoteMode || TransferKind != 0 || requestQueued_ != 0 || !port_.PortOpen()) return;
    if (!RxBuffer.empty() && QueueRequest()) return;
    if (port_.InBufferCount() > 0) host_.Post([this] { OnComm(platform::comm::EvReceive); });
}

bool Terminal::QueueRequest() {
    RequestRules rules;
    rules.downloadIdent = s_.downloadIdentText;
    rules.downloadStart = s_.downloadStartText;
    rules.uploadIdent = s_.uploadIdentText;
    rules.uploadStart = s_.uploadStartText;
    rules.evaluateFile = s_.evaluateFile;
    const std::string& table = s_.Value(key::FileNameTable);
    if (!table.empty() && table != Msg(term::ToltermText::None)) rules.nameTable = &s_.fileNameXlat;
    MachineRequest request = RecognizeRequest(RxBuffer, rules);
    if (request.kind == RequestKind::None) return false;
    // The engine runs after this event, not inside it: the port's handler is never entered
    // again from within itself.
    int kind = static_cast<int>(request.kind);
    requestQueued_ = kind;
    std::string name = request.name;
    host_.Post([this, kind, name] {
        ServeRequest(kind, name);
        requestQueued_ = 0;
        // Bytes that came after the request and that no engine took wait for the next event.
        if (port_.PortOpen() && TransferKind == 0 && port_.InBufferCount() > 0)
            host_.Post([this] { OnComm(platform::comm::EvReceive); });
    });
    return true;
}

void Terminal::ServeRequest(int kind, std::string name) {
    std::string shown = ControlCodesShown(name.substr(0, ShownNameLength), "");
    if (TransferKind != 0) {
        Refuse("Transfer in operation, request refused [" + shown + "]");
        return;
    }
    std::string why = RefuseName(name);
    if (kind == static_cast<int>(RequestKind::Download)) {
        // The send engine reads the port as it needs; the handler may collect again.
        requestQueued_ = 0;
        if (!why.empty()) {
            Refuse("Request refused [" + shown + "]: " + why);
            return;
        }
        PathPattern path = SplitRequestPath(s_.Value(key::SendPath), options_.programFolder);
        if (!path.refused.empty()) {
            Refuse("Request refused [" + shown + "]: " + path.refused);
            return;
        }
        std::optional<std::string> file = FindDownload(path, name, s_.evaluateFile);
        if (!file) {
            std::string err = options_.programFolder + s_.Value(key::ControlFile) + ".err";
            Yield();
            if (platform::FileExists(err)) {
                file = platform::ResolvePath(err);
                // The machine got a program, but not the one it asked for.
                requestNote_ = " - " + ControlCodesShown(file->substr(file->find_last_of('/') + 1), "") +
                               " sent in place of [" + shown + "]";
            }
        }
        if (!file) {
            Refuse("Request refused [" + shown + "]: " + WhyNoDownload(path, name));
            return;
        }
        RemoteRequest = 1;
        RequestedFile = *file;
        SendFile();
        requestNote_.clear();
        RemoteRequest = 0;
        RequestedFile.clear();
        return;
    }
    PathPattern path = SplitRequestPath(s_.Value(key::ReceivePath), options_.programFolder);
    if (!path.refused.empty()) {
        Refuse("Request refused [" + shown + "]: " + path.refused);
        return;
    }
    // A name that cannot be a file here, or that the file system refuses, still keeps the
    // machine's program: it goes to a numbered UPLOAD file whose first line is the name.
    std::optional<std::string> target;
    std::string failed = path.folder + name;
    if (why.empty()) {
        target = UploadTarget(path, name, s_.evaluateFile);
        if (!target) {
            Refuse("No free upload number for [" + shown + "]");
            return;
        }
        failed = *target;
        std::FILE* created = OpenRequestedFile(*target, RequestOpen::Create);
        if (created) {
            // The empty file only proves the name can be made. The program takes the name
            // when it has arrived whole; an empty file under it would stay beside the part
            // of a receive that was cut short or killed, and be sent for the next request.
            std::fclose(created);
            ::unlink(target->c_str());
        } else {
            target.reset();
        }
    }
    if (!target) {
        target = FallbackUploadTarget(path.folder);
        if (!target) {
            Refuse("No free upload number for [UPLOAD.]");
            return;
        }
        ReceivePrefix = failed + "\r\n";
    }
    RemoteRequest = 2;
    RequestedFile = *target;
    // The operator is told where a program that could not keep its own name went.
    const std::string stored = target->substr(target->find_last_of('/') + 1);
    const std::string asked = name.find('.') == std::string::npos ? name + path.extension : name;
    if (stored != asked) requestNote_ = " - stored as " + ControlCodesShown(stored, "");
    ReceiveFile();
    requestNote_.clear();
    RemoteRequest = 0;
    RequestedFile.clear();
}

}  // namespace tolterm
