// The port's events: lamps, line changes and errors, the idle display, and the requests by
// which a machine asks for or announces a program.
#include "platform/file_lookup.h"
#include "term/transfer/machine_request.h"
#include "term/transfer/terminal.h"

#include <fstream>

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
        if (TransferKind == 2) break;
        port_.SetRThreshold(0);
        std::string last;
        bool readAny = false;
        while (s_.remoteMode || CancelFlag != -1) {
            host_.SetLamp(Lamp::RX, true);
            std::string block = Decode(port_.Input());
            RxBuffer += block;
            if (!block.empty()) lastReceiveAt_ = clock_.Seconds();
            if (RxBuffer.size() > RxLimit) RxBuffer.erase(0, RxDrop);
            if (s_.screenText) Append(Screen::DataIn, ControlCodesShown(block, s_.suppressChars));
            last = block;
            readAny = true;
            pump_.ProcessEvents();
            if (port_.InBufferCount() == 0) break;
        }
        if (s_.echoOn && readAny && !last.empty()) {
            WaitTxDrain();
            port_.Output(last);
        }
        port_.SetRThreshold(1);
        if (port_.InBufferCount() == 0) host_.SetLamp(Lamp::RX, false);
        if (s_.remoteMode && TransferKind == 0) {
            RequestRules rules;
            rules.downloadIdent = s_.downloadIdentText;
            rules.downloadStart = s_.downloadStartText;
            rules.uploadIdent = s_.uploadIdentText;
            rules.uploadStart = s_.uploadStartText;
            rules.evaluateFile = s_.evaluateFile;
            const std::string& table = s_.Value(key::FileNameTable);
            if (!table.empty() && table != Msg(91)) rules.nameTable = &s_.fileNameXlat;
            MachineRequest request = RecognizeRequest(RxBuffer, rules);
            if (request.kind != RequestKind::None) {
                // The engine runs after this event, not inside it: the port's handler is
                // never entered again from within itself.
                int kind = static_cast<int>(request.kind);
                std::string name = request.name;
                host_.Post([this, kind, name] { ServeRequest(kind, name); });
            }
        }
        break;
    }
    case comm::EvCts:
        host_.SetLamp(Lamp::CTS, port_.CTSHolding());
        pendingEvent_ = port_.CTSHolding() ? Msg(31) : Msg(32);
        break;
    case comm::EvDsr:
        host_.SetLamp(Lamp::DSR, port_.DSRHolding());
        pendingEvent_ = port_.DSRHolding() ? Msg(51) : Msg(52);
        break;
    case comm::EvCd: pendingEvent_ = Msg(29); break;
    case comm::EvRing: break;
    case comm::EvEof: pendingEvent_ = Msg(62); break;
    case comm::EventBreak: pendingEvent_ = Msg(18); break;
    case comm::EventCtsTimeout: pendingError_ = Msg(47); break;
    case comm::EventDsrTimeout: pendingError_ = Msg(57); break;
    case comm::EventFrame: pendingEvent_ = Msg(75); break;
    case comm::EventOverrun: pendingError_ = Msg(100); break;
    case comm::EventCdTimeout: break;
    case comm::EventRxOver: pendingError_ = Msg(107); break;
    case comm::EventRxParity: pendingEvent_ = Msg(102); break;
    case comm::EventTxFull:
        if (options_.portCheck == 1) pendingError_ = Msg(147);
        break;
    default: pendingError_ = Msg(151); break;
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
        } else if (ui_.MessageBox(error, Msg(106), platform::MsgButtons::OkCancel, platform::MsgIcon::None) ==
                   platform::MsgAnswer::Cancel) {
            port_.SetPortOpen(false);
            CancelFlag = -1;
        }
    }
}

void Terminal::Refuse(const std::string& text) { Status(text); }

void Terminal::ServeRequest(int kind, std::string name) {
    std::string shown = ControlCodesShown(name.substr(0, MaxRequestedName), "");
    if (TransferKind != 0) {
        Refuse("Transfer in operation, request refused [" + shown + "]");
        return;
    }
    std::string why = RefuseName(name);
    if (!why.empty()) {
        Refuse("Request refused [" + shown + "]: " + why);
        return;
    }
    if (kind == static_cast<int>(RequestKind::Download)) {
        PathPattern path = SplitRequestPath(s_.Value(key::SendPath), options_.programFolder);
        std::optional<std::string> file = FindDownload(path, name, s_.evaluateFile);
        if (!file) {
            std::string err = options_.programFolder + s_.Value(key::ControlFile) + ".err";
            Yield();
            if (platform::FileExists(err)) file = platform::ResolvePath(err);
        }
        if (!file) return;
        RemoteRequest = 1;
        RequestedFile = *file;
        SendFile();
        RemoteRequest = 0;
        RequestedFile.clear();
        return;
    }
    PathPattern path = SplitRequestPath(s_.Value(key::ReceivePath), options_.programFolder);
    std::optional<std::string> target = UploadTarget(path, name, s_.evaluateFile);
    if (!target) {
        Refuse("No free upload number for [" + shown + "]");
        return;
    }
    bool created = static_cast<bool>(std::ofstream(*target, std::ios::binary));
    if (!created) {
        std::optional<std::string> fallback = FallbackUploadTarget(path.folder);
        if (!fallback) {
            Refuse("No free upload number for [UPLOAD.]");
            return;
        }
        ReceivePrefix = *target + "\r\n";
        target = fallback;
    }
    RemoteRequest = 2;
    RequestedFile = *target;
    ReceiveFile();
    RemoteRequest = 0;
    RequestedFile.clear();
}

}  // namespace tolterm
