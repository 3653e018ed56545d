/*
 * Checks up to four consecutive serial ports with a loopback plug that feeds a port's output back
 * to its own input. ProbePorts finds the ports that open and ticks their boxes, and BuildPortList
 * turns the ticks into a queue. RunLoopTest tests the port at the head of that queue and then
 * moves on to the next, one port per call. PortUnderTest holds the head and PendingPorts the rest,
 * so probing or ticking has to come before a test.
 */
#include "term/ports/port_check.h"

#include <cstdlib>

namespace term {

namespace {
const std::string kNl = "\r\n";
}

PortCheck::PortCheck(platform::SerialPort& port, platform::Clock& clock, platform::EventPump& pump,
                     platform::UiHost& ui, int portOffset)
    : port_(port), clock_(clock), pump_(pump), ui_(ui), offset_(portOffset) {
    // As the window's port is designed: whole reads, no receive events.
    port_.SetSettings("9600,n,8,1");
    port_.SetInputLen(0);
    port_.SetRThreshold(0);
    port_.SetOnComm([this](int code) { OnComm(code); });
}

// The handler captures this, so it is removed before the port is closed; an event raised by the
// close then cannot reach an object being destroyed.
PortCheck::~PortCheck() {
    port_.SetOnComm(nullptr);
    if (port_.PortOpen()) port_.SetPortOpen(false);
}

std::string PortCheck::ConnectorInfo() {
    const char* lines[] = {"For a 9 Pin Socket", "    Link 2 and 3", "    Link 7 and 8", "    Link 4, 6 and 1", "", "",
                           "For a 25 Pin Socket", "    Link 2 and 3", "    Link 4 and 5", "    Link 6, 8 and 20", ""};
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    return text;
}

void PortCheck::SetTestCaption() { TestCaption = "Test Com" + PortUnderTest + " using Loopback"; }

// Maps a port number to its index in Port: with offset 4, "6" gives 6 - 1 - 4 = 1. The result can
// fall outside 0 to 3, so callers check it before indexing.
int PortCheck::BoxOf(const std::string& port) const { return std::atoi(port.c_str()) - 1 - offset_; }

void PortCheck::ProbePorts() {
    PendingPorts.clear();
    Label1.clear();
    Label2.clear();
    PortUnderTest = std::to_string(offset_ + 1);
    SetTestCaption();
    // With the plug in place these two outputs drive the inputs that RunLoopTest reads: RTS feeds
    // CTS, and DTR feeds DSR and carrier detect. RunLoopTest does not raise them itself.
    port_.SetRTSEnable(true);
    port_.SetDTREnable(true);
    Changed();
    pump_.ProcessEvents();
    for (int k = 1; k <= 4; ++k) {
        int n = offset_ + k;
        TickBox& box = Port[k - 1];
        box.visible = true;
        box.caption = "Com" + std::to_string(n);
        Label2 = "Checking for Com Port: " + std::to_string(n);
        Changed();
        pump_.ProcessEvents();
        // Stops at the first step that fails; a port that passes is closed again, ready for the
        // test to open.
        bool ok = port_.SetCommPort(n) && port_.SetPortOpen(true) && port_.SetPortOpen(false);
        if (ok) {
            PendingPorts += std::to_string(n) + ",";
            box.enabled = true;
            TickGuard = true;
            box.ticked = true;
            TickGuard = false;
        } else {
            box.enabled = false;  // its tick stays as it was
        }
    }
    if (!PendingPorts.empty()) {
        // Built before BuildPortList runs, because that call clears PendingPorts and refills it
        // from the ticks.
        Label2 = "Valid Ports - " + PendingPorts.substr(0, PendingPorts.size() - 1);
        Frame2Visible = true;
        BuildPortList();
    }
    Changed();
}

void PortCheck::BuildPortList() {
    PendingPorts.clear();
    for (int k = 1; k <= 4; ++k)
        if (Port[k - 1].ticked) PendingPorts += std::to_string(offset_ + k) + ",";
    if (PendingPorts.empty()) {
        ui_.Beep(0);
        return;
    }
    // Every entry ends in a comma, so one is always found here: "1,3," becomes port "1" with "3,"
    // still waiting.
    size_t comma = PendingPorts.find(',');
    PortUnderTest = PendingPorts.substr(0, comma);
    PendingPorts = PendingPorts.substr(comma + 1);
    SetTestCaption();
    Changed();
}

void PortCheck::ClickPort(int index) {
    if (index < 0 || index > 3 || !Port[index].enabled) return;
    Port[index].ticked = !Port[index].ticked;
    // Rebuilding starts the queue again at the first ticked box, including ports already tested.
    if (!TickGuard) BuildPortList();
    Changed();
}

void PortCheck::OnComm(int code) {
    // A missing carrier while writing: the timeout going back to 0 is what the check reads.
    if (code == platform::comm::EventCdTimeout) port_.SetCDTimeout(0);
}

void PortCheck::RunLoopTest() {
    const std::string comN = "Com" + PortUnderTest;
    for (;;) {
        std::string report = comN + kNl + kNl;
        PassCount = 0;
        port_.SetCDTimeout(0);
        if (TestHardware) Label1 = comN + " - CTS Check";
        Changed();
        // Every failing step is skipped: a port that does not open reads nothing back.
        port_.SetCommPort(std::atoi(PortUnderTest.c_str()));
        port_.SetPortOpen(true);
        pump_.ProcessEvents();
        platform::WaitSeconds(LineSettle, clock_, pump_);
        if (!TestHardware) {
            PassCount = 2;
        } else {
            if (port_.CTSHolding()) ++PassCount;
            else report += "Failed CTS Check" + kNl;
            Label1 = comN + " - RTS Check";
            Changed();
            platform::WaitSeconds(LineSettle, clock_, pump_);
            if (port_.DSRHolding()) ++PassCount;
            else report += "Failed DSR Check" + kNl;
            // Set before the writes, since a 0 found after them is reported as a failed CD check.
            port_.SetCDTimeout(CarrierTimeout);
        }
        Label1 = comN + " - Data Flow Write";
        Changed();
        pump_.ProcessEvents();
        std::string sent;
        // Covers all 256 byte values, which needs the 8 data bits set in the constructor.
        for (int code = 0; code <= 255; ++code) {
            std::string one(1, static_cast<char>(code));
            sent += one;
            port_.Output(one);
        }
        pump_.ProcessEvents();
        Label1 = comN + " - Data Flow Read";
        Changed();
        platform::WaitSeconds(ReadBack, clock_, pump_);
        std::string received;
        // The port is asked again on each round because ProcessEvents may have let something close
        // it.
        while (port_.PortOpen() && port_.InBufferCount() > 0) {
            std::string block = port_.Input();
            received += decode ? decode(block) : block;
            pump_.ProcessEvents();
        }
        if (TestHardware && port_.CDTimeout() == 0) report += "Failed CD Check" + kNl;
        if (received == sent) ++PassCount;
        else report += "Failed Data Flow Check" + kNl;
        // Closed before the question is shown, so a retry begins by opening it afresh.
        if (port_.PortOpen()) port_.SetPortOpen(false);
        pump_.ProcessEvents();
        int box = BoxOf(PortUnderTest);
        // Three passes are CTS, DSR and data; without the hardware test the count starts at 2,
        // leaving data to decide.
        if (PassCount == 3) {
            Label1 = comN + " - Passed Loopback";
            if (box >= 0 && box < 4) Port[box].enabled = true;
            Changed();
            break;
        }
        Label1 = comN + " - Failed Loopback";
        Changed();
        report += kNl + "Retry Test";
        if (ui_.MessageBox(report, "Port Check", platform::MsgButtons::YesNo, platform::MsgIcon::Question) ==
            platform::MsgAnswer::Yes)
            continue;
        if (box >= 0 && box < 4) {
            TickGuard = true;
            Port[box].ticked = false;
            TickGuard = false;
        }
        break;
    }
    // Reached after a pass or a declined retry. When the queue is empty PortUnderTest stays, so
    // another call tests the same port again.
    size_t comma = PendingPorts.find(',');
    if (comma != std::string::npos) {
        PortUnderTest = PendingPorts.substr(0, comma);
        PendingPorts = PendingPorts.substr(comma + 1);
        SetTestCaption();
        pump_.ProcessEvents();
    }
    Changed();
}

}  // namespace term
