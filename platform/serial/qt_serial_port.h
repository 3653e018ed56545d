#pragma once
// The serial port on a real device (or a pseudo-terminal): QSerialPort for the device, with
// termios on its handle for what Qt lacks: handshaking 3 (XON/XOFF together with RTS/CTS),
// a read-back that catches formats the device silently refuses (7 data bits or parity on a
// pseudo-terminal), modem lines polled for the line events, and the kernel's line-error
// counters where the device keeps them.
//
// Output is held in a queue of our own and handed to the device at the line rate, so that
// OutBufferCount tells the truth about what is still to go and a program that waits for the
// queue to drain responds to the machine's flow control within a few characters. As on a
// UART, the first characters of the queue stand in a transmit FIFO that is not counted: it
// holds about half a millisecond of line time, which is what lets a program that refills a
// 16-byte buffer at its last character keep a fast line busy through a late wake-up.
#include "platform/event_pump.h"
#include "platform/serial/port_map.h"
#include "platform/serial/serial_port.h"

#include <algorithm>
#include <memory>

class QSerialPort;
class QTimer;

namespace platform {

class QtSerialPortBackend : public SerialPort {
public:
    // clock may be null (the steady clock). The map is copied.
    explicit QtSerialPortBackend(const PortMap& map, Clock* clock = nullptr);
    ~QtSerialPortBackend() override;

    bool CTSHolding() const override;
    bool DSRHolding() const override;
    bool CDHolding() const override;
    int OutBufferCount() const override;
    void Poll() override;
    // Characters of the paced queue that stand in the transmit FIFO, out of the count: none
    // below 19200 baud, where one character already outlasts a late wake-up, at most 16.
    int FifoDepth() const;
    // Line time (in characters) that an idle line makes good at once: what a held-up
    // program missed, or an idle FIFO takes, whichever is more.
    double CatchUpCharacters() const;
    // The line time (in characters) the first paced output after the open made good at once:
    // how long the open line had stood idle, at most CatchUpCharacters. A measure of the
    // line's rate from the first character on adds it back, as a real line takes its time.
    double FirstBurstCharacters() const { return std::max(0.0, firstBurst_); }

    // False on devices without modem control (pseudo-terminals): RTS and DTR are then only
    // remembered and the input lines read as low.
    bool ModemLinesAvailable() const override { return modemLines_; }
    std::string DevicePath() const;
    // "Port COM1 (/dev/ttyUSB0) is gone: the device was disconnected".
    std::string LostText() const;

protected:
    bool OpenDevice(std::string& error) override;
    void CloseDevice() override;
    bool ApplyLine(const LineSettings& line, std::string& error) override;
    bool ApplyHandshaking(int mode, std::string& error) override;
    bool ApplyRts(bool on, std::string& error) override;
    bool ApplyDtr(bool on, std::string& error) override;
    bool WriteDevice(const std::string& bytes, std::string& error) override;
    void PullInput() override;
    void ReceiveEventPosted() override;

private:
    int ModemBits() const;
    bool SetModemBit(int bit, bool on, std::string& error);
    void Drain();
    // Hands the first n pending bytes to the device.
    void Hand(size_t n);
    // Pending bytes the line has had time to carry by now, not yet handed over.
    size_t LineCarried(double now) const;
    int DriverBacklog() const;
    void WatchLines();
    void ReadDevice();
    bool DeviceGone();

    PortMap map_;
    SteadyClock steady_;
    Clock* clock_;
    std::unique_ptr<QSerialPort> device_;
    std::unique_ptr<QTimer> timer_;
    std::string pending_;
    double lastDrain_ = 0;
    double credit_ = 0;
    double firstBurst_ = -1;  // until the first paced output after the open
    int driverHeld_ = 0;  // the device's own backlog at the last poll
    double lastPresenceCheck_ = 0;
    bool receivePassAsked_ = false;
    std::string lostWhy_;
    bool modemLines_ = true;
    int lastModem_ = 0;
    struct Counters { int frame = 0, overrun = 0, parity = 0, brk = 0; bool valid = false; } counters_;
};

}  // namespace platform
