#pragma once
// A virtual serial line for tests. Time comes from a VirtualClock: Poll() drains the output
// queue at the line rate (baud / bits per character characters per second) into Sent(),
// which is what the machine on the other end has received. The machine's side is scripted:
// bytes it sends, its CTS, DSR and CD lines, and line errors.
#include "platform/event_pump.h"
#include "platform/serial/serial_port.h"

#include <set>
#include <string>

namespace platform {

class FakeSerialPort : public SerialPort {
public:
    explicit FakeSerialPort(VirtualClock& clock) : clock_(clock) {}

    bool CTSHolding() const override { return PortOpen() && cts_; }
    bool DSRHolding() const override { return PortOpen() && dsr_; }
    bool CDHolding() const override { return PortOpen() && cd_; }
    int OutBufferCount() const override { return static_cast<int>(queue_.size() - queueHead_); }
    void Poll() override;

    // The machine's side.
    void PeerSend(const std::string& bytes);  // with the driver's XON/XOFF, 17 and 19 steer output
    void SetCts(bool on);
    void SetDsr(bool on);
    void SetCd(bool on);
    void Ring();
    // Raises a line error or another event code as the driver would report it.
    void Inject(int code);
    // The device is pulled out: an open port is lost, and opening it fails until it is back.
    void Unplug();

    // Ports whose open fails, for the "device missing" paths.
    std::set<int> missingPorts;
    // Data bits or parity the simulated device cannot take (like a pseudo-terminal).
    bool onlyEightBitsNoParity = false;

    // Everything that left the output queue, in order.
    const std::string& Sent() const { return sent_; }
    void ClearSent() { sent_.clear(); }
    bool HeldByXoff() const { return xoffHeld_; }
    int Opens() const { return opens_; }
    // Line states of the last apply, for checks that RTS and DTR reach the device.
    bool DeviceRts() const { return deviceRts_; }
    bool DeviceDtr() const { return deviceDtr_; }

protected:
    bool OpenDevice(std::string& error) override;
    void CloseDevice() override;
    bool ApplyLine(const LineSettings& line, std::string& error) override;
    bool ApplyHandshaking(int mode, std::string& error) override;
    bool ApplyRts(bool on, std::string& error) override;
    bool ApplyDtr(bool on, std::string& error) override;
    bool WriteDevice(const std::string& bytes, std::string& error) override;

private:
    bool OutputHeld() const;

    void ClearQueue();

    VirtualClock& clock_;
    // The output queue: the bytes from queueHead_ on are still to go. Sent bytes are dropped
    // from the front only now and then, so a long send costs time in proportion to its size.
    std::string queue_;
    size_t queueHead_ = 0;
    std::string sent_;
    double lastDrain_ = 0;
    double credit_ = 0;  // fraction of a character already paid for
    bool cts_ = true, dsr_ = true, cd_ = false;
    bool xoffHeld_ = false;
    bool deviceRts_ = false, deviceDtr_ = false;
    int opens_ = 0;
};

}  // namespace platform
