#pragma once
// The serial communications control the terminals talk to: one object per window that uses a
// port. Properties keep their values while the port is closed and are applied when it opens
// (RTS and DTR included), so a caller can set a port up completely before opening it.
// Failures never throw: the call returns false and ErrorText() holds the description that
// callers show to the operator.
//
// Backends: QtSerialPortBackend (a real device, qt_serial_port.h) and FakeSerialPort (a
// virtual line for tests, fake_serial_port.h).
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The codes of the comm event.
namespace comm {
inline constexpr int EvSend = 1;       // transmit queue fell below SThreshold
inline constexpr int EvReceive = 2;    // RThreshold characters (or more) are waiting
inline constexpr int EvCts = 3;
inline constexpr int EvDsr = 4;
inline constexpr int EvCd = 5;
inline constexpr int EvRing = 6;
inline constexpr int EvEof = 7;        // an end-of-file character (26) arrived
inline constexpr int EventBreak = 1001;
inline constexpr int EventCtsTimeout = 1002;
inline constexpr int EventDsrTimeout = 1003;
inline constexpr int EventFrame = 1004;
inline constexpr int EventOverrun = 1006;
inline constexpr int EventCdTimeout = 1007;
inline constexpr int EventRxOver = 1008;
inline constexpr int EventRxParity = 1009;
inline constexpr int EventTxFull = 1010;
inline constexpr int EventDcb = 1011;
// Not a code of the control: the device went away while open (unplugged, or the far end of a
// pseudo-terminal closed). The port is closed by then and ErrorText says which device.
inline constexpr int EventPortLost = 1100;
}  // namespace comm

// What every port says when its device went away while open (a USB adapter pulled out, the
// far end of a pseudo-terminal closed), after "Port COMn ... is gone: ".
inline constexpr const char* PortLostReason = "the device was disconnected";

inline constexpr int FirstPortNumber = 1;
inline constexpr int LastPortNumber = 16;
// The terminals' input buffer: room for a whole burst of a machine between two reads of a
// receive, so a program sent in one write is never cut.
inline constexpr int DefaultInBufferSize = 16384;

// "9600,e,7,1": speed, parity letter (n, o, e, m, s in either case), data bits, stop bits.
struct LineSettings {
    int baud = 9600;
    char parity = 'n';
    int dataBits = 8;
    std::string stopBits = "1";  // "1", "1.5" or "2"

    // Empty optional and a reason in error for a text that is not a line format.
    static std::optional<LineSettings> Parse(const std::string& text, std::string* error = nullptr);
    // The canonical text, parity in lower case: "9600,n,8,1".
    std::string Text() const;
    // Start bit, data bits, parity bit and stop bits: what one character costs on the line.
    double BitsPerCharacter() const;
    // Characters per second at this speed and format.
    double CharactersPerSecond() const { return baud / BitsPerCharacter(); }
};

class SerialPort {
public:
    using CommHandler = std::function<void(int code)>;

    SerialPort() = default;
    virtual ~SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    int CommPort() const { return port_; }
    // Refused while the port is open and outside 1..16.
    bool SetCommPort(int number);

    std::string Settings() const { return line_.Text(); }
    // Applied at once to an open port; a format the device cannot take is refused with the
    // reason and the previous format stays.
    bool SetSettings(const std::string& text);
    const LineSettings& Line() const { return line_; }

    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both.
    int Handshaking() const { return handshaking_; }
    bool SetHandshaking(int mode);

    bool PortOpen() const { return open_; }
    bool SetPortOpen(bool open);

    bool RTSEnable() const { return rts_; }
    bool SetRTSEnable(bool on);
    bool DTREnable() const { return dtr_; }
    bool SetDTREnable(bool on);

    // Input lines; false while the port is closed.
    virtual bool CTSHolding() const = 0;
    // False on devices without modem control (pseudo-terminals): their input lines read as
    // low, which then says nothing about what is plugged in.
    virtual bool ModemLinesAvailable() const { return true; }
    virtual bool DSRHolding() const = 0;
    virtual bool CDHolding() const = 0;

    long CDTimeout() const { return cdTimeout_; }
    void SetCDTimeout(long ms) { cdTimeout_ = ms; }

    int InBufferSize() const { return inSize_; }
    bool SetInBufferSize(int size);   // refused while open
    int OutBufferSize() const { return outSize_; }
    bool SetOutBufferSize(int size);  // refused while open

    int InBufferCount();
    int InputLen() const { return inputLen_; }
    void SetInputLen(int n) { inputLen_ = n < 0 ? 0 : n; }
    // Removes and returns up to InputLen waiting bytes (all of them for 0).
    std::string Input();
    int InputMode() const { return inputMode_; }
    void SetInputMode(int mode) { inputMode_ = mode; }

    // Queues bytes for sending in order. Refused on a closed port. Bytes are never dropped:
    // a queue that grows past OutBufferSize raises 1010 once and keeps them.
    bool Output(const std::string& bytes);
    virtual int OutBufferCount() const = 0;

    // Paced (the default): the port hands bytes to the device no faster than the line
    // carries them, so OutBufferCount is the line's own backlog and flow control done by the
    // program acts within a few characters. Unpaced: bytes go to the device as fast as it
    // takes them and the driver's flow control, or the reader's speed, does the rest; a plain
    // send needs nothing more, and a pseudo-terminal has no line rate to keep. A virtual line
    // drains at its rate either way.
    bool Paced() const { return paced_; }
    void SetPaced(bool on) { paced_ = on; }

    int RThreshold() const { return rThreshold_; }
    void SetRThreshold(int n) { rThreshold_ = n < 0 ? 0 : n; }
    int SThreshold() const { return sThreshold_; }
    void SetSThreshold(int n) { sThreshold_ = n < 0 ? 0 : n; }
    const std::string& ParityReplace() const { return parityReplace_; }
    void SetParityReplace(std::string text) { parityReplace_ = std::move(text); }
    bool NullDiscard() const { return nullDiscard_; }
    void SetNullDiscard(bool on) { nullDiscard_ = on; }

    // The receive event (2) is never raised inside its own handling, whatever the handler
    // reads or lets run: input that arrives meanwhile, or that a handler reading part of the
    // input leaves waiting, raises the next event from the event loop (Poll) once the
    // handling has returned, as often as the handler takes some and leaves some.
    void SetOnComm(CommHandler handler) { onComm_ = std::move(handler); }
    // The code of the event being handled (or the last one raised).
    int CommEvent() const { return commEvent_; }

    // Description of the last failure.
    const std::string& ErrorText() const { return error_; }

    // Lets the backend move data, watch its lines and raise events; the event pump of a
    // program calls it, and tests call it directly.
    virtual void Poll() {}

protected:
    // Backend hooks. The base has already checked arguments and state.
    virtual bool OpenDevice(std::string& error) = 0;
    virtual void CloseDevice() = 0;
    virtual bool ApplyLine(const LineSettings& line, std::string& error) = 0;  // only while open
    virtual bool ApplyHandshaking(int mode, std::string& error) = 0;            // only while open
    virtual bool ApplyRts(bool on, std::string& error) = 0;                     // only while open
    virtual bool ApplyDtr(bool on, std::string& error) = 0;                     // only while open
    virtual bool WriteDevice(const std::string& bytes, std::string& error) = 0;
    // The backend's own input that has not reached the base yet (pulled by InBufferCount).
    virtual void PullInput() {}

    // Backends hand received bytes here: discards NULs when asked, bounds the buffer to
    // InBufferSize (1008 for the excess), raises 7 for an end-of-file character and 2 when
    // RThreshold is reached. A backend that can leave bytes with the device offers no more
    // than InputRoom, so nothing is dropped that the line itself did not lose.
    void Received(const std::string& bytes);
    size_t InputRoom() const;
    // The device went away: the port is closed, ErrorText becomes why, and 1100 is raised.
    void Lost(const std::string& why);
    void Raise(int code);
    // A receive event is due again after a handling; a backend whose Poll is not called by
    // the program's event loop asks for a pass of it here. Poll delivers it in any case.
    virtual void ReceiveEventPosted() {}
    // Raises the receive event that a handling left due (from Poll, outside any handling).
    void RaisePostedReceive();
    // Backends call this when their queue shrinks, for the send event and the full flag.
    void OutputDrained(int count);
    bool Fail(const std::string& text) { error_ = text; return false; }

private:
    void ClearInput();
    bool ReceiveDue() const;

    int port_ = 1;
    LineSettings line_;
    int handshaking_ = 0;
    bool open_ = false;
    bool rts_ = false;
    bool dtr_ = false;
    long cdTimeout_ = 0;
    int inSize_ = DefaultInBufferSize;
    int outSize_ = 512;
    int inputLen_ = 0;
    int inputMode_ = 0;
    int rThreshold_ = 0;
    int sThreshold_ = 0;
    std::string parityReplace_ = "?";
    bool nullDiscard_ = false;
    CommHandler onComm_;
    int commEvent_ = 0;
    std::string error_;
    // Received bytes not yet read: those before inHead_ have been read already and are
    // dropped in one go now and then, so reading a burst in blocks stays linear.
    std::string input_;
    size_t inHead_ = 0;
    bool txFullRaised_ = false;
    bool aboveSThreshold_ = false;
    bool inReceive_ = false;        // the receive event's handler is running
    bool receiveArrived_ = false;   // input arrived while it ran
    bool receivePosted_ = false;    // a receive event waits for the next Poll
    unsigned long long readTotal_ = 0;  // bytes Input has returned, to see a handler take some
    bool paced_ = true;
};

}  // namespace platform
