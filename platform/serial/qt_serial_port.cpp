#include "platform/serial/qt_serial_port.h"

#include <QSerialPort>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {
// Often enough for line lamps and pacing, rarely enough to cost nothing.
constexpr int kPollMs = 10;
// Bytes the device object may hold beyond the port's input buffer. When both are full it
// stops reading, so a burst waits in the driver (and the writer is held back) instead of
// being thrown away.
constexpr qint64 kDeviceReadBuffer = 65536;
// How often an open device is asked whether it is still there.
constexpr double kPresenceCheckSeconds = 0.05;
// Line time the transmit FIFO holds, and the most characters it holds (a 16550's FIFO).
constexpr double kFifoSeconds = 0.0006;
constexpr int kFifoMost = 16;
// Line time lost to a held-up program that a paced send makes good afterwards: more than a
// busy machine keeps a waiting program from running, little enough that a machine's XOFF
// is still acted on within a few characters of it.
constexpr double kCatchUpSeconds = 0.02;

bool NoModemControl(int err) { return err == ENOTTY || err == EINVAL; }
}  // namespace

QtSerialPortBackend::QtSerialPortBackend(const PortMap& map, Clock* clock)
    : map_(map), clock_(clock ? clock : &steady_), device_(std::make_unique<QSerialPort>()),
      timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(kPollMs);
    QObject::connect(timer_.get(), &QTimer::timeout, device_.get(), [this] { Poll(); });
    QObject::connect(device_.get(), &QSerialPort::readyRead, device_.get(), [this] { ReadDevice(); });
    // A device that goes away while open reports a resource error; it is acted on at the
    // next poll, outside the device's own signal.
    QObject::connect(device_.get(), &QSerialPort::errorOccurred, device_.get(), [this](QSerialPort::SerialPortError e) {
        // The device's own text for this is its last read's EAGAIN, which tells the operator
        // nothing: every way a device goes away reads the same.
        if (e == QSerialPort::ResourceError && lostWhy_.empty()) lostWhy_ = LostText();
    });
    device_->setReadBufferSize(kDeviceReadBuffer);
}

QtSerialPortBackend::~QtSerialPortBackend() {
    timer_->stop();
    if (device_->isOpen()) device_->close();
}

std::string QtSerialPortBackend::LostText() const {
    return "Port COM" + std::to_string(CommPort()) + " (" + DevicePath() + ") is gone: " + platform::PortLostReason;
}

std::string QtSerialPortBackend::DevicePath() const { return map_.DevicePath(CommPort()); }

bool QtSerialPortBackend::OpenDevice(std::string& error) {
    std::string path = DevicePath();
    if (path.empty()) {
        error = "Port COM" + std::to_string(CommPort()) + " has no device";
        return false;
    }
    device_->setPortName(QString::fromStdString(path));
    if (!device_->open(QIODevice::ReadWrite)) {
        error = "Port COM" + std::to_string(CommPort()) + " (" + path + "): " + device_->errorString().toStdString();
        return false;
    }
    pending_.clear();
    credit_ = 0;
    driverHeld_ = 0;
    lastDrain_ = clock_->Seconds();
    firstBurst_ = -1;
    lastPresenceCheck_ = lastDrain_;
    lostWhy_.clear();
    modemLines_ = true;
    int bits = 0;
    if (::ioctl(device_->handle(), TIOCMGET, &bits) != 0) modemLines_ = false;
    lastModem_ = bits;
    counters_ = {};
    serial_icounter_struct ic{};
    if (::ioctl(device_->handle(), TIOCGICOUNT, &ic) == 0)
        counters_ = {ic.frame, ic.overrun, ic.parity, ic.brk, true};
    timer_->start();
    return true;
}

void QtSerialPortBackend::CloseDevice() {
    timer_->stop();
    // What the line has carried by now, and what stands in the FIFO, is no longer counted as
    // waiting: it must reach the device before the rest is dropped.
    if (device_->isOpen() && Paced()) {
        size_t carried = LineCarried(clock_->Seconds());
        Hand(std::min(pending_.size(), carried + static_cast<size_t>(FifoDepth())));
    }
    pending_.clear();
    if (device_->isOpen()) {
        // Only the input is thrown away: output the driver already holds still goes out, so
        // closing right after a send never cuts off the end of a program.
        device_->clear(QSerialPort::Input);
        device_->close();
    }
}

bool QtSerialPortBackend::ApplyLine(const LineSettings& line, std::string& error) {
    if (line.stopBits == "1.5") {
        error = "1.5 stop bits cannot be set on " + DevicePath();
        return false;
    }
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (line.parity) {
        case 'e': parity = QSerialPort::EvenParity; break;
        case 'o': parity = QSerialPort::OddParity; break;
        case 'm': parity = QSerialPort::MarkParity; break;
        case 's': parity = QSerialPort::SpaceParity; break;
        default: break;
    }
    auto refused = [&](const std::string& what) {
        error = DevicePath() + " cannot take " + what + " (" + device_->errorString().toStdString() + ")";
        return false;
    };
    if (!device_->setBaudRate(line.baud)) return refused(std::to_string(line.baud) + " baud");
    if (!device_->setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits)))
        return refused(std::to_string(line.dataBits) + " data bits");
    if (!device_->setParity(parity)) return refused(line.parity == 'n' ? "no parity" : "parity");
    if (!device_->setStopBits(line.stopBits == "2" ? QSerialPort::TwoStop : QSerialPort::OneStop))
        return refused(line.stopBits + " stop bits");
    // Some devices accept a format and quietly keep another; read it back.
    termios tio{};
    if (::tcgetattr(device_->handle(), &tio) != 0) return true;
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    if ((tio.c_cflag & CSIZE) != sizes[line.dataBits - 5]) {
        error = DevicePath() + " cannot take " + std::to_string(line.dataBits) + " data bits";
        return false;
    }
    bool wantParity = line.parity != 'n';
    if (((tio.c_cflag & PARENB) != 0) != wantParity) {
        error = DevicePath() + (wantParity ? " cannot take parity" : " cannot turn parity off");
        return false;
    }
    if (((tio.c_cflag & CSTOPB) != 0) != (line.stopBits == "2")) {
        error = DevicePath() + " cannot take " + line.stopBits + " stop bits";
        return false;
    }
    return true;
}

bool QtSerialPortBackend::ApplyHandshaking(int mode, std::string& error) {
    QSerialPort::FlowControl flow = mode == 1 ? QSerialPort::SoftwareControl
                                    : mode >= 2 ? QSerialPort::HardwareControl
                                                : QSerialPort::NoFlowControl;
    if (!device_->setFlowControl(flow)) {
        error = DevicePath() + ": " + device_->errorString().toStdString();
        return false;
    }
    if (mode != 3) return true;
    termios tio{};
    if (::tcgetattr(device_->handle(), &tio) != 0) {
        error = DevicePath() + ": " + std::strerror(errno);
        return false;
    }
    tio.c_iflag |= IXON | IXOFF;
    tio.c_iflag &= ~IXANY;
    if (::tcsetattr(device_->handle(), TCSANOW, &tio) != 0) {
        error = DevicePath() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool QtSerialPortBackend::SetModemBit(int bit, bool on, std::string& error) {
    if (!modemLines_) return true;
    if (::ioctl(device_->handle(), on ? TIOCMBIS : TIOCMBIC, &bit) == 0) return true;
    if (NoModemControl(errno)) {
        modemLines_ = false;
        return true;
    }
    error = DevicePath() + ": " + std::strerror(errno);
    return false;
}

bool QtSerialPortBackend::ApplyRts(bool on, std::string& error) { return SetModemBit(TIOCM_RTS, on, error); }
bool QtSerialPortBackend::ApplyDtr(bool on, std::string& error) { return SetModemBit(TIOCM_DTR, on, error); }

int QtSerialPortBackend::ModemBits() const {
    if (!PortOpen() || !modemLines_) return 0;
    int bits = 0;
    if (::ioctl(device_->handle(), TIOCMGET, &bits) != 0) return 0;
    return bits;
}

bool QtSerialPortBackend::CTSHolding() const { return (ModemBits() & TIOCM_CTS) != 0; }
bool QtSerialPortBackend::DSRHolding() const { return (ModemBits() & TIOCM_DSR) != 0; }
bool QtSerialPortBackend::CDHolding() const { return (ModemBits() & TIOCM_CD) != 0; }

bool QtSerialPortBackend::WriteDevice(const std::string& bytes, std::string&) {
    Drain();
    // What the credit holds now goes out at once.
    if (firstBurst_ < 0 && Paced()) firstBurst_ = credit_;
    pending_ += bytes;
    Drain();
    return true;
}

double QtSerialPortBackend::CatchUpCharacters() const {
    return std::max<double>(kFifoMost, kCatchUpSeconds * Line().CharactersPerSecond());
}

int QtSerialPortBackend::FifoDepth() const {
    return std::min(kFifoMost, static_cast<int>(std::floor(Line().CharactersPerSecond() * kFifoSeconds)));
}

int QtSerialPortBackend::OutBufferCount() const {
    if (!PortOpen()) return 0;
    int queued = static_cast<int>(pending_.size() - (Paced() ? LineCarried(clock_->Seconds()) : 0));
    if (Paced()) queued = std::max(0, queued - FifoDepth());
    int held = queued + static_cast<int>(device_->bytesToWrite());
    // Paced, the driver is handed no more than the line carries, so what it holds was last
    // seen at the previous pass; asking it on every count would cost a system call each time.
    if (Paced()) return held + driverHeld_;
    return held + DriverBacklog();
}

int QtSerialPortBackend::DriverBacklog() const {
    int queued = 0;
    if (::ioctl(device_->handle(), TIOCOUTQ, &queued) != 0) queued = 0;
    return queued;
}

size_t QtSerialPortBackend::LineCarried(double now) const {
    if (pending_.empty()) return 0;
    double carried = std::floor(credit_ + std::max(0.0, now - lastDrain_) * Line().CharactersPerSecond());
    return carried < static_cast<double>(pending_.size()) ? static_cast<size_t>(std::max(0.0, carried))
                                                           : pending_.size();
}

void QtSerialPortBackend::Drain() {
    if (!device_->isOpen()) return;
    double now = clock_->Seconds();
    double elapsed = std::max(0.0, now - lastDrain_);
    lastDrain_ = now;
    // The line's time counts however late we look. Time it stood idle because the program
    // was held up (a late wake-up, a busy machine) counts too, up to kCatchUpSeconds of it
    // (never less than an idle FIFO takes at once): so the send keeps to the line's schedule
    // instead of losing every delay the scheduler adds, and is never further ahead than that.
    const double idleMost = CatchUpCharacters();
    if (pending_.empty()) {
        credit_ = std::min(idleMost, credit_ + elapsed * Line().CharactersPerSecond());
        return;
    }
    size_t n = pending_.size();
    if (Paced()) {
        // Never more than the line can carry.
        credit_ += elapsed * Line().CharactersPerSecond();
        double whole = std::floor(credit_);
        if (whole < 1) return;
        if (whole < static_cast<double>(n)) n = static_cast<size_t>(whole);
        credit_ -= static_cast<double>(n);
    }
    Hand(n);
    if (pending_.empty()) credit_ = std::min(idleMost, credit_);
    OutputDrained(OutBufferCount());
}

void QtSerialPortBackend::Hand(size_t n) {
    size_t done = 0;
    // Straight to the device while nothing waits in the device object: going through it would
    // cost a round trip of the event loop (and its wake-ups) for every character.
    if (device_->bytesToWrite() == 0) {
        ssize_t w = ::write(device_->handle(), pending_.data(), n);
        if (w > 0) done = static_cast<size_t>(w);
    }
    if (done < n) {
        qint64 written = device_->write(pending_.data() + done, static_cast<qint64>(n - done));
        if (written > 0) done += static_cast<size_t>(written);
    }
    pending_.erase(0, done);
}

void QtSerialPortBackend::ReadDevice() {
    if (!device_->isOpen()) return;
    size_t room = InputRoom();
    if (room == 0) return;
    QByteArray data = device_->read(static_cast<qint64>(room));
    if (!data.isEmpty()) Received(std::string(data.constData(), static_cast<size_t>(data.size())));
}

void QtSerialPortBackend::PullInput() {
    if (!device_->isOpen()) return;
    if (device_->bytesAvailable() < static_cast<qint64>(InputRoom())) device_->waitForReadyRead(0);
    ReadDevice();
}

bool QtSerialPortBackend::DeviceGone() {
    if (!lostWhy_.empty()) return true;
    double now = clock_->Seconds();
    if (now - lastPresenceCheck_ < kPresenceCheckSeconds) return false;
    lastPresenceCheck_ = now;
    // A hang-up on a port opened with CLOCAL only comes from the device itself: a USB adapter
    // pulled out, or the far end of a pseudo-terminal closed.
    pollfd p{static_cast<int>(device_->handle()), 0, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) return false;
    lostWhy_ = LostText();
    return true;
}

void QtSerialPortBackend::WatchLines() {
    if (modemLines_) {
        int bits = ModemBits();
        int changed = bits ^ lastModem_;
        lastModem_ = bits;
        if (changed & TIOCM_CTS) Raise(comm::EvCts);
        if (changed & TIOCM_DSR) Raise(comm::EvDsr);
        if (changed & TIOCM_CD) Raise(comm::EvCd);
        if ((changed & TIOCM_RNG) && (bits & TIOCM_RNG)) Raise(comm::EvRing);
    }
    if (counters_.valid) {
        serial_icounter_struct ic{};
        if (::ioctl(device_->handle(), TIOCGICOUNT, &ic) == 0) {
            Counters now{ic.frame, ic.overrun, ic.parity, ic.brk, true};
            if (now.brk != counters_.brk) Raise(comm::EventBreak);
            if (now.frame != counters_.frame) Raise(comm::EventFrame);
            if (now.overrun != counters_.overrun) Raise(comm::EventOverrun);
            if (now.parity != counters_.parity) Raise(comm::EventRxParity);
            counters_ = now;
        }
    }
}

void QtSerialPortBackend::ReceiveEventPosted() {
    // The next pass of the event loop, not the next tick of the poll timer: a handler that
    // reads a character per event still takes a burst at the speed it can.
    if (receivePassAsked_) return;
    receivePassAsked_ = true;
    QTimer::singleShot(0, device_.get(), [this] {
        receivePassAsked_ = false;
        RaisePostedReceive();
    });
}

void QtSerialPortBackend::Poll() {
    if (!device_->isOpen()) return;
    RaisePostedReceive();
    if (!device_->isOpen()) return;
    if (DeviceGone()) {
        std::string why = lostWhy_;
        Lost(why);
        return;
    }
    Drain();
    if (!device_->isOpen()) return;
    if (device_->bytesToWrite() > 0) device_->waitForBytesWritten(0);
    // Without the driver's own flow control nothing holds the device back from the rate it is
    // handed bytes at; with it, an XOFF or a low CTS keeps them there.
    driverHeld_ = Paced() && Handshaking() != 0 ? DriverBacklog() : 0;
    WatchLines();
}

}  // namespace platform
