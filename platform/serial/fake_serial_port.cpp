#include "platform/serial/fake_serial_port.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {
constexpr char kXon = 17;
constexpr char kXoff = 19;
constexpr size_t kCompactAt = 4096;
}

void FakeSerialPort::ClearQueue() {
    queue_.clear();
    queueHead_ = 0;
}

bool FakeSerialPort::OpenDevice(std::string& error) {
    if (missingPorts.count(CommPort())) {
        error = "Port COM" + std::to_string(CommPort()) + " is not available";
        return false;
    }
    if (heldPorts && heldPorts->count(CommPort())) {
        error = "Port COM" + std::to_string(CommPort()) + " is already open";
        return false;
    }
    if (heldPorts) heldPorts->insert(heldNumber_ = CommPort());
    ClearQueue();
    xoffHeld_ = false;
    wire_.clear();
    rxCursor_ = clock_.Seconds();
    credit_ = 0;
    lastDrain_ = clock_.Seconds();
    ++opens_;
    return true;
}

void FakeSerialPort::CloseDevice() {
    if (heldPorts && heldNumber_) heldPorts->erase(heldNumber_);
    heldNumber_ = 0;
    wire_.clear();
    ClearQueue();
    deviceRts_ = deviceDtr_ = false;
}

bool FakeSerialPort::ApplyLine(const LineSettings& line, std::string& error) {
    if (onlyEightBitsNoParity && line.dataBits != 8) {
        error = "The device cannot take " + std::to_string(line.dataBits) + " data bits";
        return false;
    }
    if (onlyEightBitsNoParity && line.parity != 'n') {
        error = "The device cannot take parity";
        return false;
    }
    return true;
}

bool FakeSerialPort::ApplyHandshaking(int, std::string&) { return true; }

bool FakeSerialPort::ApplyRts(bool on, std::string&) {
    deviceRts_ = on;
    return true;
}

bool FakeSerialPort::ApplyDtr(bool on, std::string&) {
    deviceDtr_ = on;
    return true;
}

bool FakeSerialPort::WriteDevice(const std::string& bytes, std::string&) {
    Poll();  // what the line has sent so far leaves first
    // A carrier-detect timeout set and no carrier: the driver reports it as the write starts.
    if (CDTimeout() > 0 && !cd_) Raise(comm::EventCdTimeout);
    queue_ += bytes;
    return true;
}

bool FakeSerialPort::OutputHeld() const {
    int h = Handshaking();
    if ((h == 1 || h == 3) && xoffHeld_) return true;
    if ((h == 2 || h == 3) && !cts_) return true;
    return false;
}

void FakeSerialPort::Poll() {
    PollLine();
    // A receive event that a handling left due comes from here, the virtual event loop.
    RaisePostedReceive();
}

void FakeSerialPort::PollLine() {
    double now = clock_.Seconds();
    ReceiveWire(now);
    double elapsed = now - lastDrain_;
    lastDrain_ = now;
    size_t waiting = queue_.size() - queueHead_;
    if (!PortOpen() || waiting == 0) {
        credit_ = 0;
        return;
    }
    // A poll at the same instant keeps the part of a character already paid for; dropping
    // it would slow the line below its rate whenever the port is polled twice in a row.
    if (elapsed <= 0 || OutputHeld()) return;
    credit_ += elapsed * Line().CharactersPerSecond();
    double whole = std::floor(credit_);
    size_t n = whole >= static_cast<double>(waiting) ? waiting : static_cast<size_t>(whole);
    credit_ -= static_cast<double>(n);
    if (n == 0) return;
    sent_.append(queue_, queueHead_, n);
    std::string echoed = loopback ? queue_.substr(queueHead_, n) : std::string();
    queueHead_ += n;
    if (queueHead_ == queue_.size()) {
        ClearQueue();
        credit_ = 0;
    } else if (queueHead_ >= kCompactAt && queueHead_ * 2 >= queue_.size()) {
        queue_.erase(0, queueHead_);
        queueHead_ = 0;
    }
    OutputDrained(OutBufferCount());
    if (!echoed.empty()) Received(echoed);
}

void FakeSerialPort::PeerSend(const std::string& bytes) {
    if (!PortOpen()) return;
    Poll();
    std::string data;
    bool soft = Handshaking() == 1 || Handshaking() == 3;
    for (char c : bytes) {
        // The driver consumes the flow characters; the program never sees them.
        if (soft && c == kXoff) {
            xoffHeld_ = true;
        } else if (soft && c == kXon) {
            xoffHeld_ = false;
        } else {
            data += c;
        }
    }
    if (!data.empty()) Received(data);
}

void FakeSerialPort::SetCts(bool on) {
    Poll();
    if (on == cts_) return;
    cts_ = on;
    if (PortOpen()) Raise(comm::EvCts);
}

void FakeSerialPort::SetDsr(bool on) {
    if (on == dsr_) return;
    dsr_ = on;
    if (PortOpen()) Raise(comm::EvDsr);
}

void FakeSerialPort::SetCd(bool on) {
    if (on == cd_) return;
    cd_ = on;
    if (PortOpen()) Raise(comm::EvCd);
}

void FakeSerialPort::Ring() {
    if (PortOpen()) Raise(comm::EvRing);
}

void FakeSerialPort::Inject(int code) {
    if (PortOpen()) Raise(code);
}

}  // namespace platform

namespace platform {

void FakeSerialPort::Unplug() {
    missingPorts.insert(CommPort());
    if (heldPorts && heldNumber_) heldPorts->erase(heldNumber_);
    heldNumber_ = 0;
    Lost("Port COM" + std::to_string(CommPort()) + " is gone: " + PortLostReason);
}

}  // namespace platform

namespace platform {

namespace {
int Ones(unsigned value) {
    int n = 0;
    for (; value; value >>= 1) n += static_cast<int>(value & 1);
    return n;
}

// The parity bit a sender adds, or the one a receiver expects, for these data bits.
int ParityBit(char parity, unsigned data) {
    switch (parity) {
    case 'e': return Ones(data) % 2;
    case 'o': return 1 - Ones(data) % 2;
    case 'm': return 1;
    default: return 0;  // space
    }
}
}  // namespace

bool FakeSerialPort::PeerSendAt(const std::string& settings, const std::string& bytes, int idleBits) {
    std::optional<LineSettings> line = LineSettings::Parse(settings);
    if (!line) return false;
    if (!PortOpen() || bytes.empty()) return true;
    Poll();
    WireRun run;
    run.bitTime = 1.0 / line->baud;
    run.start = std::max(clock_.Seconds(), WireIdleAt());
    int stopBits = line->stopBits == "1" ? 1 : 2;
    for (char c : bytes) {
        unsigned data = static_cast<unsigned char>(c) & ((1u << line->dataBits) - 1);
        run.bits.push_back(0);
        for (int b = 0; b < line->dataBits; ++b) run.bits.push_back(static_cast<char>((data >> b) & 1));
        if (line->parity != 'n') run.bits.push_back(static_cast<char>(ParityBit(line->parity, data)));
        for (int b = 0; b < stopBits + std::max(idleBits, 0); ++b) run.bits.push_back(1);
    }
    wire_.push_back(std::move(run));
    return true;
}

double FakeSerialPort::WireIdleAt() const { return wire_.empty() ? 0.0 : wire_.back().End(); }

int FakeSerialPort::WireLevel(double t) const {
    for (const WireRun& run : wire_) {
        if (t < run.start) return 1;
        if (t < run.End()) return run.bits[static_cast<size_t>((t - run.start) / run.bitTime)];
    }
    return 1;  // an idle line is high
}

bool FakeSerialPort::NextFallingEdge(double from, double& edge) const {
    for (const WireRun& run : wire_) {
        if (run.End() <= from) continue;
        double first = std::ceil((from - run.start) / run.bitTime);
        size_t i = first > 0 ? static_cast<size_t>(first) : 0;
        for (; i < run.bits.size(); ++i) {
            // Runs begin after idle or a stop bit, so the level before a run is high.
            int before = i == 0 ? 1 : run.bits[i - 1];
            if (before == 1 && run.bits[i] == 0) {
                edge = run.start + run.bitTime * static_cast<double>(i);
                return true;
            }
        }
    }
    return false;
}

// The receiver: at each falling edge it samples the middle of every bit of a frame at the
// port's own speed and format, as a UART does, whatever speed the signal was sent at.
void FakeSerialPort::ReceiveWire(double now) {
    while (PortOpen() && !wire_.empty()) {
        double edge = 0;
        if (!NextFallingEdge(rxCursor_, edge)) {
            // Nothing but high level ahead: what has passed can go.
            while (!wire_.empty() && wire_.front().End() <= now) wire_.pop_front();
            break;
        }
        const LineSettings line = Line();
        double bit = 1.0 / line.baud;
        auto sample = [&](int k) { return WireLevel(edge + (k + 0.5) * bit); };
        if (edge + 0.5 * bit > now) break;
        if (sample(0) != 0) {  // a glitch, not a start bit
            rxCursor_ = edge + 0.5 * bit;
            continue;
        }
        int parityAt = line.parity == 'n' ? 0 : line.dataBits + 1;
        int stopAt = line.dataBits + 1 + (parityAt ? 1 : 0);
        double frameEnd = edge + (stopAt + 0.5) * bit;
        if (frameEnd > now) break;
        unsigned data = 0;
        for (int b = 0; b < line.dataBits; ++b) data |= static_cast<unsigned>(sample(1 + b)) << b;
        bool parityError = parityAt && sample(parityAt) != ParityBit(line.parity, data);
        bool framingError = sample(stopAt) == 0;
        rxCursor_ = frameEnd;
        while (!wire_.empty() && wire_.front().End() <= rxCursor_) wire_.pop_front();
        std::string byte(1, static_cast<char>(data));
        if (parityError && !ParityReplace().empty()) byte = ParityReplace().substr(0, 1);
        Received(byte);
        if (framingError) Raise(comm::EventFrame);
        else if (parityError) Raise(comm::EventRxParity);
    }
    if (!PortOpen()) wire_.clear();
}

}  // namespace platform
