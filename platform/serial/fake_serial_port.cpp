#include "platform/serial/fake_serial_port.h"

#include <cmath>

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
    ClearQueue();
    xoffHeld_ = false;
    credit_ = 0;
    lastDrain_ = clock_.Seconds();
    ++opens_;
    return true;
}

void FakeSerialPort::CloseDevice() {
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
    double now = clock_.Seconds();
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
    queueHead_ += n;
    if (queueHead_ == queue_.size()) {
        ClearQueue();
        credit_ = 0;
    } else if (queueHead_ >= kCompactAt && queueHead_ * 2 >= queue_.size()) {
        queue_.erase(0, queueHead_);
        queueHead_ = 0;
    }
    OutputDrained(OutBufferCount());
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
    Lost("Port COM" + std::to_string(CommPort()) + " is gone: the device was removed");
}

}  // namespace platform
