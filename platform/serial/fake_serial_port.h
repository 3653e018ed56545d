#pragma once
// A virtual serial line for tests. Time comes from a VirtualClock: Poll() drains the output
// queue at the line rate (baud / bits per character characters per second) into Sent(),
// which is what the machine on the other end has received. The machine's side is scripted:
// bytes it sends, its CTS, DSR and CD lines, and line errors.
#include "platform/event_pump.h"
#include "platform/serial/serial_port.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
    // The machine sends at its own line settings ("4800,o,7,1"): the bytes go onto the wire
    // as a bit signal at that speed, after what it sent before, and Poll() hands the port
    // what its receiver makes of the signal at the port's own settings, character by
    // character as each stop bit passes. Matching settings give the bytes; others give what a
    // real UART gives: garbage bytes, framing errors (1004, the byte kept) and parity errors
    // (1009, the byte replaced by ParityReplace when that is set), each byte handed over
    // before its error is raised. A closed port loses what is on the wire. idleBits keeps
    // the line idle for that many bit times after each character, as a control that pauses
    // between characters does.
    bool PeerSendAt(const std::string& settings, const std::string& bytes, int idleBits = 0);
    // When the wire has carried everything sent with PeerSendAt.
    double WireIdleAt() const;
    // Raises a line error or another event code as the driver would report it.
    void Inject(int code);
    // The device is pulled out: an open port is lost, and opening it fails until it is back.
    void Unplug();

    // Ports whose open fails, for the "device missing" paths.
    std::set<int> missingPorts;
    // Ports held open by any fake that shares this set (another window's port): opening a
    // held port fails as a busy device does.
    std::shared_ptr<std::set<int>> heldPorts;
    // Like a pseudo-terminal: the input lines cannot be read.
    bool modemLines = true;
    bool ModemLinesAvailable() const override { return modemLines; }
    // A loopback plug: every byte that leaves the output queue comes back as received.
    bool loopback = false;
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
    void PollLine();
    bool OutputHeld() const;
    // The signal on the receive wire: runs of bits at one speed, in time order.
    struct WireRun {
        double start = 0;
        double bitTime = 0;
        std::vector<char> bits;
        double End() const { return start + bitTime * static_cast<double>(bits.size()); }
    };
    int WireLevel(double t) const;
    bool NextFallingEdge(double from, double& edge) const;
    void ReceiveWire(double now);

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
    std::deque<WireRun> wire_;
    double rxCursor_ = 0;  // the receiver hunts for a start bit from here on
    int heldNumber_ = 0;
};

}  // namespace platform
