#pragma once
// The port check ("Communication Port Check"): which of four ports open, and a loopback test
// of one of them: the handshake lines CTS, DSR and CD, then the 256 byte values written and
// read back. The window over it only shows this state and forwards clicks.
#include "platform/event_pump.h"
#include "platform/serial/serial_port.h"
#include "platform/ui_host.h"

#include <array>
#include <functional>
#include <string>

namespace term {

class PortCheck {
public:
    struct TickBox {
        std::string caption;
        bool visible = false;
        bool enabled = true;
        bool ticked = false;
    };

    // port: the window's own port (not the main window's); portOffset: BasePort - 1.
    PortCheck(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump, platform::UiHost& ui,
              int portOffset);
    ~PortCheck();

    // The text of the "Info" button's box.
    static std::string ConnectorInfo();

    void ProbePorts();     // window load and Restart
    void BuildPortList();  // after a click on a tick box
    void ClickPort(int index);  // the operator ticks or unticks box index
    void RunLoopTest();    // the Test button
    void OnComm(int code);

    // Received text conversion (DecodeMode); none by default.
    std::function<std::string(const std::string&)> decode;
    std::function<void()> changed;

    // Controls.
    std::array<TickBox, 4> Port;
    std::string Label1, Label2, TestCaption;
    bool Frame2Visible = false;
    bool TestHardware = false;
    // State.
    std::string PendingPorts, PortUnderTest;
    bool TickGuard = false;
    int PassCount = 0;

    static constexpr double LineSettle = 1.0;  // seconds before each line is read
    static constexpr double ReadBack = 0.3;    // seconds for the 256 bytes to come back
    static constexpr long CarrierTimeout = 10; // ms while writing, with the hardware check

private:
    void SetTestCaption();
    int BoxOf(const std::string& port) const;
    void Changed() { if (changed) changed(); }

    platform::SerialPort& port_;
    platform::Clock& clock_;
    platform::EventPump& pump_;
    platform::UiHost& ui_;
    int offset_;
};

}  // namespace term
