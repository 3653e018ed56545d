/*
 * Checks, applies and remembers a serial port's settings and buffers what it receives, leaving the
 * device itself to virtual hooks. A line format or handshaking mode is checked, applied if the
 * port is open, and stored only once that has worked; opening applies the stored values together.
 * Bytes enter through Received, wait in input_ from inHead_ on, and leave through Input. Raise
 * passes events to the handler but holds back a receive event during its own handling, and
 * RaisePostedReceive delivers it afterwards.
 */
#include "platform/serial/serial_port.h"

#include <cctype>
#include <vector>

namespace platform {

namespace {
// Spaces are dropped wherever they stand, so "9600, n, 8, 1" still gives four parts. Empty fields
// are kept: an empty text gives one empty part, and a trailing comma adds one.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string item;
    for (char c : text) {
        if (c == ',') {
            parts.push_back(item);
            item.clear();
        } else if (c != ' ') {
            item += c;
        }
    }
    parts.push_back(item);
    return parts;
}

bool AllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

constexpr char kEofChar = 26;
// Read bytes are dropped from the front of the input once this many have gathered.
constexpr size_t kCompactAt = 4096;
}  // namespace

std::optional<LineSettings> LineSettings::Parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LineSettings> {
        if (error) *error = "Invalid port settings \"" + text + "\": " + why;
        return std::nullopt;
    };
    std::vector<std::string> parts = SplitCommas(text);
    if (parts.size() != 4) return fail("expected speed,parity,data bits,stop bits");
    LineSettings s;
    // At most seven digits keeps the value within int, so std::stoi cannot throw here.
    if (!AllDigits(parts[0]) || parts[0].size() > 7) return fail("bad speed");
    s.baud = std::stoi(parts[0]);
    if (s.baud <= 0) return fail("bad speed");
    if (parts[1].size() != 1) return fail("bad parity");
    s.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(parts[1][0])));
    if (std::string("noems").find(s.parity) == std::string::npos) return fail("bad parity");
    if (parts[2].size() != 1 || parts[2][0] < '4' || parts[2][0] > '8') return fail("bad data bits");
    s.dataBits = parts[2][0] - '0';
    if (parts[3] != "1" && parts[3] != "1.5" && parts[3] != "2") return fail("bad stop bits");
    s.stopBits = parts[3];
    return s;
}

std::string LineSettings::Text() const {
    return std::to_string(baud) + "," + std::string(1, parity) + "," + std::to_string(dataBits) + "," + stopBits;
}

// Every character carries one start bit, and a parity bit unless parity is 'n': 7 data bits, even
// parity and 2 stop bits cost 1 + 7 + 1 + 2 = 11.
double LineSettings::BitsPerCharacter() const {
    double stop = stopBits == "1.5" ? 1.5 : stopBits == "2" ? 2.0 : 1.0;
    return 1.0 + dataBits + (parity == 'n' ? 0.0 : 1.0) + stop;
}

bool SerialPort::SetCommPort(int number) {
    if (open_) return Fail("Operation not valid while the port is open");
    if (number < FirstPortNumber || number > LastPortNumber) return Fail("Invalid port number " + std::to_string(number));
    port_ = number;
    return true;
}

bool SerialPort::SetSettings(const std::string& text) {
    std::string why;
    std::optional<LineSettings> parsed = LineSettings::Parse(text, &why);
    if (!parsed) return Fail(why);
    if (open_ && !ApplyLine(*parsed, why)) {
        // The device may have taken part of the new format, so the old one is applied again. Its
        // own error goes to a separate string, so that the caller sees why the new format was
        // refused.
        std::string ignored;
        ApplyLine(line_, ignored);
        return Fail(why);
    }
    line_ = *parsed;
    return true;
}

bool SerialPort::SetHandshaking(int mode) {
    if (mode < 0 || mode > 3) return Fail("Invalid handshaking " + std::to_string(mode));
    std::string why;
    if (open_ && !ApplyHandshaking(mode, why)) return Fail(why);
    handshaking_ = mode;
    return true;
}

bool SerialPort::SetPortOpen(bool open) {
    // Opening an open port is an error, but closing a closed one succeeds.
    if (open == open_) {
        if (open) return Fail("Port already open");
        return true;
    }
    if (!open) {
        CloseDevice();
        open_ = false;
        ClearInput();
        return true;
    }
    std::string why;
    if (!OpenDevice(why)) return Fail(why);
    // The device only counts as open once it carries exactly what was asked for; a format
    // it cannot take is reported rather than silently changed.
    if (!ApplyLine(line_, why) || !ApplyHandshaking(handshaking_, why) || !ApplyDtr(dtr_, why) ||
        (handshaking_ < 2 && !ApplyRts(rts_, why))) {
        CloseDevice();
        return Fail(why);
    }
    open_ = true;
    ClearInput();
    // Both flags describe the output queue of the previous session, which may have ended with
    // either set.
    txFullRaised_ = false;
    aboveSThreshold_ = false;
    return true;
}

bool SerialPort::SetRTSEnable(bool on) {
    std::string why;
    // With RTS/CTS the driver owns the RTS line.
    if (open_ && handshaking_ < 2 && !ApplyRts(on, why)) return Fail(why);
    rts_ = on;
    return true;
}

bool SerialPort::SetDTREnable(bool on) {
    std::string why;
    if (open_ && !ApplyDtr(on, why)) return Fail(why);
    dtr_ = on;
    return true;
}

bool SerialPort::SetInBufferSize(int size) {
    if (open_) return Fail("Operation not valid while the port is open");
    if (size < 1) return Fail("Invalid buffer size");
    inSize_ = size;
    return true;
}

bool SerialPort::SetOutBufferSize(int size) {
    if (open_) return Fail("Operation not valid while the port is open");
    if (size < 1) return Fail("Invalid buffer size");
    outSize_ = size;
    return true;
}

int SerialPort::InBufferCount() {
    if (open_) PullInput();
    return static_cast<int>(input_.size() - inHead_);
}

std::string SerialPort::Input() {
    if (open_) PullInput();
    size_t waiting = input_.size() - inHead_;
    size_t n = inputLen_ == 0 ? waiting : std::min(waiting, static_cast<size_t>(inputLen_));
    std::string out = input_.substr(inHead_, n);
    inHead_ += n;
    // Raise compares this total before and after the handler to see whether it read anything.
    readTotal_ += n;
    if (inHead_ == input_.size()) {
        ClearInput();
    } else if (inHead_ >= kCompactAt && inHead_ * 2 >= input_.size()) {
        input_.erase(0, inHead_);
        inHead_ = 0;
    }
    return out;
}

void SerialPort::ClearInput() {
    input_.clear();
    inHead_ = 0;
    receivePosted_ = false;
}

bool SerialPort::ReceiveDue() const {
    return open_ && rThreshold_ > 0 && input_.size() - inHead_ >= static_cast<size_t>(rThreshold_);
}

size_t SerialPort::InputRoom() const {
    size_t waiting = input_.size() - inHead_;
    // The subtraction is unsigned and would wrap if more were waiting than the size allows, hence
    // the test for 0.
    return waiting >= static_cast<size_t>(inSize_) ? 0 : static_cast<size_t>(inSize_) - waiting;
}

void SerialPort::Lost(const std::string& why) {
    // A repeated report finds the port closed and raises nothing. The state and error text are
    // settled before the event, so the handler already sees a closed port.
    if (!open_) return;
    CloseDevice();
    open_ = false;
    ClearInput();
    error_ = why;
    Raise(comm::EventPortLost);
}

bool SerialPort::Output(const std::string& bytes) {
    if (!open_) return Fail("Operation not valid while the port is closed");
    std::string why;
    if (!WriteDevice(bytes, why)) return Fail(why);
    // Arms the send event, which OutputDrained raises only after the queue has first reached the
    // threshold.
    if (sThreshold_ > 0 && OutBufferCount() >= sThreshold_) aboveSThreshold_ = true;
    if (OutBufferCount() > outSize_ && !txFullRaised_) {
        // Set before raising, so a handler that calls Output does not raise the event again while
        // the queue is still too long.
        txFullRaised_ = true;
        Raise(comm::EventTxFull);
    }
    return true;
}

void SerialPort::Received(const std::string& bytes) {
    bool eof = false;
    size_t dropped = 0;
    for (char c : bytes) {
        // Discarded NULs are skipped before the room check, so they neither take space nor count
        // as dropped.
        if (c == 0 && nullDiscard_) continue;
        // Noted before the room check, so an end-of-file character is reported even when the full
        // buffer drops it.
        if (c == kEofChar) eof = true;
        if (input_.size() - inHead_ >= static_cast<size_t>(inSize_)) {
            ++dropped;
            continue;
        }
        input_ += c;
    }
    // Events wait until the whole block is stored, and an overflow raises one however many bytes
    // it cost: with a size of 4, "123456" keeps "1234" and raises 1008 once.
    if (dropped > 0) Raise(comm::EventRxOver);
    if (eof) Raise(comm::EvEof);
    // Counted afresh, because a handler of the events above may have read or cleared the input.
    if (rThreshold_ > 0 && input_.size() - inHead_ >= static_cast<size_t>(rThreshold_)) Raise(comm::EvReceive);
}

void SerialPort::Raise(int code) {
    if (code != comm::EvReceive) {
        commEvent_ = code;
        if (onComm_) onComm_(code);
        return;
    }
    // A handler that asks how much input waits, or lets the window system run, would
    // otherwise be entered again for what arrives, once per read: a burst read a character
    // at a time nests as deep as it is long.
    if (inReceive_) {
        receiveArrived_ = true;
        return;
    }
    commEvent_ = code;
    if (!onComm_) return;
    receivePosted_ = false;
    receiveArrived_ = false;
    const unsigned long long readBefore = readTotal_;
    // A copy: the handler may hand the port to another (SetOnComm) while it runs.
    const CommHandler handler = onComm_;
    inReceive_ = true;
    handler(code);
    inReceive_ = false;
    // A handler that took nothing, with nothing new arriving, gets no further event, or unread
    // input would raise one on every poll. With a threshold of 1, a handler reading one byte of
    // "abc" leaves two, so another event is posted.
    if ((receiveArrived_ || readTotal_ != readBefore) && ReceiveDue()) {
        receivePosted_ = true;
        ReceiveEventPosted();
    }
    receiveArrived_ = false;
}

void SerialPort::RaisePostedReceive() {
    if (!receivePosted_ || inReceive_) return;
    // Cleared first because Raise may post the next event. The threshold is checked again since
    // input may have been read in between.
    receivePosted_ = false;
    if (ReceiveDue()) Raise(comm::EvReceive);
}

// The count is what remains queued. With a send threshold of 4, a queue of 10 arms the event, and
// the first call reporting 3 or fewer raises it once.
void SerialPort::OutputDrained(int count) {
    if (count <= outSize_) txFullRaised_ = false;
    if (sThreshold_ > 0 && aboveSThreshold_ && count < sThreshold_) {
        aboveSThreshold_ = false;
        Raise(comm::EvSend);
    }
}

}  // namespace platform
