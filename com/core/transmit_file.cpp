/*
 * Sends a chosen file out of the port one output buffer at a time. TransmitFile reads, translates
 * and queues each piece, then PaceChunk runs the event loop until that piece has drained. While
 * SendFileNumber is nonzero, HandleReceived only stores arrivals in ReceivedText; ExamineReceived
 * empties that text and turns its flow characters into XoffReceived, which holds the pacing loop.
 * SendCancel is set to 0 as a send starts, and a nonzero value ends its loops.
 */
#include "com/core/receive_display.h"
#include "com/core/tolcom.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <cerrno>
#include <cstdio>

namespace tolcom {

namespace {
constexpr unsigned char kXon = 17;
constexpr unsigned char kXoff = 19;
}

void Tolcom::SendIdleControls() {
    SetEnabled("mnuSendText", true);
    SetEnabled("mnuOpenLog", true);
    SetEnabled("TransmitTextFile", true);
    SetEnabled("OpenLogFile", true);
    SetEnabled("mnuCancelSend", false);
    SetEnabled("CancelSend", false);
    Changed();
}

// Judges the stored arrivals first and then what still waits in the port, so characters keep their
// order. Bytes 19, 65, 17 set XoffReceived to -1, leave it, then set it to 0, and the send goes
// on; 17, 19 leave it held.
void Tolcom::ExamineReceived(std::FILE* log) {
    if (port_.PortOpen() && port_.InBufferCount() >= 1) ReceivedText += port_.Input();
    if (ReceivedText.empty()) return;
    // Every character of what arrived counts: an XOFF behind other text still stops the
    // send, and the last flow character decides.
    for (char ch : ReceivedText) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == kXoff) {
            XoffReceived = -1;
            window.statusPanel = "Status: XOFF";
            // A clearing still due from an earlier XON note would otherwise wipe this text in
            // RunTimers.
            timer2_ = false;
        } else if (c == kXon) {
            XoffReceived = 0;
            SetStatusNote("Status: XON", true);
        } else {
            window.statusPanel = "Status: Chr," + std::to_string(c);
            timer2_ = false;
        }
        if (log) std::fprintf(log, "<%u>", static_cast<unsigned>(c));
    }
    if (log) std::fflush(log);
    // Emptied so that the next pass neither logs nor judges the same characters again.
    ReceivedText.clear();
    Changed();
}

// Returns when the output buffer is empty or the send is cancelled. With no handshaking, the inner
// loop runs at least once per pass, so arrivals are examined even when nothing is held; it sleeps
// only on repeats.
void Tolcom::PaceChunk(std::FILE* log) {
    do {
        if (port_.Handshaking() == 0) {
            bool first = true;
            // Held by the machine's XOFF until its XON; a port that went away ends the hold.
            while (first || (XoffReceived != 0 && SendCancel == 0 && port_.PortOpen())) {
                if (!first) clock_.Sleep(WaitQuantum);
                first = false;
                ExamineReceived(log);
                Yield();
            }
        }
        Wait();
    } while (port_.OutBufferCount() != 0 && SendCancel == 0);
}

void Tolcom::TransmitFile() {
    SetEnabled("mnuSendText", false);
    SetEnabled("mnuOpenLog", false);
    SetEnabled("OpenLogFile", false);
    SetEnabled("mnuCancelSend", true);
    SetEnabled("CancelSend", true);
    SetEnabled("TransmitTextFile", false);
    Changed();

    platform::FileChoice choice;
    choice.title = "Send File";
    choice.filter = "Tolmara Files (*.mc?)|*.mc?|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    choice.folder = folder_;
    std::string path;
    for (;;) {
        std::optional<std::string> chosen = ui_.ChooseOpenFile(choice);
        if (!chosen) {
            SendIdleControls();
            return;
        }
        path = *chosen;
        if (platform::FileExists(path)) break;
        ui_.MessageBox(platform::PathInText(path) + " not found!", title, platform::MsgButtons::Ok,
                       platform::MsgIcon::Exclamation);
    }

    std::FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "rb");
    std::FILE* log = nullptr;
    // A reason found here later belongs to this send. HandleCommEvent shows no message for a lost
    // port while SendFileNumber is set, and leaves the report to this function.
    portLost_.clear();
    if (!file) {
        ShowFailure(platform::PathInText(path) + ": " + platform::SystemErrorText(errno));
    } else {
        // What the terminal showed before is no answer of the machine to this send.
        ReceivedText.clear();
        SendFileNumber = 1;
        SendCancel = 0;
        ClearTerm();
        window.fileLabel = "Transmitting File - " + platform::PathInText(path);
        std::fseek(file, 0, SEEK_END);
        const long length = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        window.settingsPanel = "Bytes remaining: " + std::to_string(length);
        Changed();
        Yield();
        int target = 512;
        if (props.MaxBuffer > 0) {
            // The send goes on without a log if this fails, as ExamineReceived tests the pointer.
            log = std::fopen(InputLogPath().c_str(), "wb");
            target = props.MaxBuffer;
        }
        // Must come before the chunk size is read below: it may close and reopen the port to
        // change the output buffer.
        ApplyBufferSize(target);
        StartConnectClock();
        const size_t chunkSize = static_cast<size_t>(port_.OutBufferSize());
        std::string chunk(chunkSize, '\0');
        long sent = 0;
        // With a 512-byte buffer, a 1300-byte file goes out as 512, 512 and 276, and the panel
        // counts down 788, 276, 0.
        while (sent < length && SendCancel == 0) {
            const size_t got = std::fread(chunk.data(), 1, chunkSize, file);
            if (got == 0) {
                ShowFailure(platform::PathInText(path) + ": " + platform::SystemErrorText(errno));
                break;
            }
            std::string data = chunk.substr(0, got);
            // Counts bytes read from the file, so characters the code table drops do not upset the
            // remaining count.
            sent += static_cast<long>(got);
            // Under "Fix Text" the screen shows a received NUL as 250, so a file captured
            // that way goes out with its NULs again.
            if (props.Nulls && !props.Discard)
                for (char& c : data)
                    if (static_cast<unsigned char>(c) == NulStandIn) c = 0;
            // The port gets the translated copy, while data stays untranslated for the screen.
            std::string line = data;
            if (props.AscEia) {
                line.clear();
                for (char c : data) {
                    const int32_t v = tables.AscEiaTable[static_cast<unsigned char>(c)];
                    if (v >= 0 && v <= 255) line += static_cast<char>(v);
                }
            }
            if (!port_.Output(line)) {
                ShowFailure(portLost_.empty() ? port_.ErrorText() : portLost_);
                break;
            }
            window.settingsPanel = "Bytes remaining: " + std::to_string(length - sent);
            Changed();
            ShowReceivedData(data);
            PaceChunk(log);
        }
        if (!portLost_.empty() && SendCancel == 0 && sent >= length)
            ShowFailure(portLost_);  // the last chunk was queued before the port went away
    }
    if (file) std::fclose(file);
    if (log) std::fclose(log);
    SendFileNumber = 0;
    ReceivedText.clear();
    SendIdleControls();
    if (port_.PortOpen()) {
        window.fileLabel = "Terminal Mode";
        window.settingsPanel = "Settings: " + port_.Settings() + " - " + props.Control;
    } else {
        // Has to follow SendIdleControls, which enabled the send commands whatever the port's
        // state.
        ShowPortState();  // a port lost during the send: nothing can be sent until it opens
    }
    Changed();
    SendCancel = -1;
}

}  // namespace tolcom
