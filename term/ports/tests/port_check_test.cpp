/*
 * Runs PortCheck against a fake port on virtual time, with scripted answers to its message boxes.
 * Make builds a new check and probes the ports; the tests then act through ClickPort and
 * RunLoopTest and read the labels, ticks and pending list that result. LinePump stands in for the
 * event loop while the check waits. RunLoopTest returns when the test and its retries are over, so
 * a test that must change something midway does it from onTick.
 */
#include "term/ports/port_check.h"

#include "platform/serial/fake_serial_port.h"
#include "platform/testing/scripted_ui_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace term {
namespace {

using platform::MsgAnswer;

// Window events as the test's line sees them: time moves and the line carries its bytes.
class LinePump : public platform::EventPump {
public:
    LinePump(platform::VirtualClock& clock, platform::FakeSerialPort& port) : clock_(clock), port_(port) {}
    // Moves time by 10 ms, lets the port deliver its bytes, then calls the hook, so onTick sees
    // the state after that delivery. Without the advance the timed waits would not end.
    void ProcessEvents() override {
        clock_.Advance(0.01);
        port_.Poll();
        if (onTick) onTick();
    }
    std::function<void()> onTick;

private:
    platform::VirtualClock& clock_;
    platform::FakeSerialPort& port_;
};

class PortCheckTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    LinePump pump{clock, port};
    platform::testing::ScriptedUiHost ui;
    std::unique_ptr<PortCheck> check;

    void Make(int offset) {
        check.reset();  // the old window lets go of the port first
        check = std::make_unique<PortCheck>(port, clock, pump, ui, offset);
        check->ProbePorts();
    }
};

TEST_F(PortCheckTest, ProbeWithBasePortFive) {
    std::vector<std::string> probed;
    check = std::make_unique<PortCheck>(port, clock, pump, ui, 4);
    // Keeps one entry for each change of Label2 and drops repeats in a row. Entry 0 is the empty
    // label from before the probing, so entries 1 to 4 belong to ports 5 to 8.
    check->changed = [&] {
        if (probed.empty() || probed.back() != check->Label2) probed.push_back(check->Label2);
    };
    check->ProbePorts();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(check->Port[k].caption, "Com" + std::to_string(5 + k));
        EXPECT_TRUE(check->Port[k].enabled && check->Port[k].ticked && check->Port[k].visible);
    }
    EXPECT_EQ(probed.front(), "");
    EXPECT_EQ(probed[1], "Checking for Com Port: 5");
    EXPECT_EQ(probed[4], "Checking for Com Port: 8");
    EXPECT_EQ(check->Label2, "Valid Ports - 5,6,7,8");
    EXPECT_TRUE(check->Frame2Visible);
    EXPECT_EQ(check->TestCaption, "Test Com5 using Loopback");
    EXPECT_EQ(check->PendingPorts, "6,7,8,");
    EXPECT_TRUE(port.RTSEnable() && port.DTREnable());
}

TEST_F(PortCheckTest, PortsHeldOrMissingAreUnavailable) {
    auto held = std::make_shared<std::set<int>>();
    platform::FakeSerialPort mainPort(clock);
    port.heldPorts = mainPort.heldPorts = held;
    // Both fakes use the same held set, so opening port 2 on mainPort makes it unavailable to the
    // port being probed. It drops out like the missing port 4, leaving 1 and 3.
    ASSERT_TRUE(mainPort.SetCommPort(2) && mainPort.SetPortOpen(true));
    port.missingPorts = {4};
    Make(0);
    EXPECT_FALSE(check->Port[1].enabled);
    EXPECT_FALSE(check->Port[3].enabled);
    EXPECT_TRUE(check->Port[0].enabled && check->Port[2].enabled);
    EXPECT_EQ(check->Label2, "Valid Ports - 1,3");
    EXPECT_EQ(check->PortUnderTest, "1");
    EXPECT_EQ(check->PendingPorts, "3,");
    // No port at all: the last probe text stays and the test frame stays hidden.
    port.missingPorts = {1, 3, 4};
    PortCheck none(port, clock, pump, ui, 0);
    none.ProbePorts();
    EXPECT_EQ(none.Label2, "Checking for Com Port: 4");
    EXPECT_FALSE(none.Frame2Visible);
}

// Three passes are needed: CTS, DSR and the data coming back. With the hardware check off both
// lines count as passed whatever their state, so the first row passes with all lines down, and the
// same row without echo reaches 2 and fails. CD adds no pass, so its failure is listed just when
// another check fails too.
TEST_F(PortCheckTest, LoopbackRules) {
    struct Case {
        bool hardware, cts, dsr, cd, echo;
        const char* label;
        std::vector<std::string> failures;
    };
    const Case cases[] = {
        {false, false, false, false, true, "Com1 - Passed Loopback", {}},
        {true, true, true, true, true, "Com1 - Passed Loopback", {}},
        // A missing carrier only reaches the report; it does not count against the passes.
        {true, true, true, false, true, "Com1 - Passed Loopback", {}},
        {true, false, true, false, true, "Com1 - Failed Loopback", {"Failed CTS Check", "Failed CD Check"}},
        {true, false, true, true, true, "Com1 - Failed Loopback", {"Failed CTS Check"}},
        {true, true, false, true, true, "Com1 - Failed Loopback", {"Failed DSR Check"}},
        {false, false, false, false, false, "Com1 - Failed Loopback", {"Failed Data Flow Check"}},
        {true, false, false, false, false, "Com1 - Failed Loopback",
         {"Failed CTS Check", "Failed DSR Check", "Failed CD Check", "Failed Data Flow Check"}},
    };
    for (const Case& c : cases) {
        Make(0);
        ui.messages.clear();
        ui.answers = {MsgAnswer::No};
        port.SetCts(c.cts);
        port.SetDsr(c.dsr);
        port.SetCd(c.cd);
        port.loopback = c.echo;
        check->TestHardware = c.hardware;
        check->RunLoopTest();
        SCOPED_TRACE(c.label + std::to_string(c.hardware) + std::to_string(c.cts) + std::to_string(c.dsr) +
                     std::to_string(c.cd));
        EXPECT_EQ(check->Label1, c.label);
        EXPECT_FALSE(port.PortOpen());
        // Either way the next ticked port is the one under test.
        EXPECT_EQ(check->PortUnderTest, "2");
        EXPECT_EQ(check->TestCaption, "Test Com2 using Loopback");
        if (c.failures.empty()) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(check->PassCount, 3);
            EXPECT_TRUE(check->Port[0].ticked);
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        std::string report = "Com1\r\n\r\n";
        for (const std::string& f : c.failures) report += f + "\r\n";
        EXPECT_EQ(ui.messages[0].text, report + "\r\nRetry Test");
        EXPECT_EQ(ui.messages[0].title, "Port Check");
        EXPECT_EQ(ui.messages[0].buttons, platform::MsgButtons::YesNo);
        EXPECT_FALSE(check->Port[0].ticked);  // "No" unticks it without rebuilding the list
        EXPECT_EQ(check->PendingPorts, "3,4,");
    }
}

TEST_F(PortCheckTest, RetryYesRepeatsOnTheSamePortCountingFromZero) {
    Make(0);
    port.loopback = false;
    ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
    std::vector<int> opens;
    check->RunLoopTest();
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Com1\r\n\r\nFailed Data Flow Check\r\n\r\nRetry Test");
    // Still 2 after two failing rounds: the CTS and DSR passes of the first round are not added to
    // those of the second.
    EXPECT_EQ(check->PassCount, 2);
    // The second round passes once the plug is in.
    Make(0);
    ui.messages.clear();
    ui.answers = {MsgAnswer::Yes};
    // Puts the plug in once the first failure has been reported, so the round after Yes gets its
    // bytes back.
    pump.onTick = [&] {
        if (!ui.messages.empty()) port.loopback = true;
    };
    check->RunLoopTest();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(check->Label1, "Com1 - Passed Loopback");
    EXPECT_EQ(check->PassCount, 3);
}

// ClickPort toggles a box; the first ticked port comes under test and the later ones stay pending.
// Unticking 1, 2 and 3 leaves port 4. Unticking that as well leaves nothing to test, so it beeps
// and the caption keeps Com4.
TEST_F(PortCheckTest, TicksRebuildTheListAndNoneBeeps) {
    Make(0);
    check->ClickPort(0);
    EXPECT_EQ(check->PortUnderTest, "2");
    EXPECT_EQ(check->PendingPorts, "3,4,");
    check->ClickPort(1);
    check->ClickPort(2);
    EXPECT_EQ(check->PortUnderTest, "4");
    EXPECT_TRUE(ui.beeps.empty());
    check->ClickPort(3);
    EXPECT_EQ(ui.beeps.size(), 1u);
    EXPECT_EQ(check->TestCaption, "Test Com4 using Loopback");
    // The last port tested with no port left after it: the next click tests it again.
    check->ClickPort(3);
    port.loopback = true;
    check->RunLoopTest();
    EXPECT_EQ(check->PortUnderTest, "4");
}

TEST_F(PortCheckTest, APortThatVanishesDuringTheTestFailsAndNothingHangs) {
    Make(0);
    port.loopback = true;
    ui.answers = {MsgAnswer::No};
    // Pulls the port during the read-back, recognised by the label; the PortOpen test keeps Unplug
    // from being repeated on later ticks. The loop test must then end with a data failure instead
    // of waiting for bytes that cannot come.
    pump.onTick = [&] {
        if (check->Label1 == "Com1 - Data Flow Read" && port.PortOpen()) port.Unplug();
    };
    check->RunLoopTest();
    EXPECT_EQ(check->Label1, "Com1 - Failed Loopback");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Failed Data Flow Check"), std::string::npos);
}

TEST_F(PortCheckTest, ReceivedTextIsDecodedBeforeTheComparison) {
    Make(0);
    port.loopback = true;
    // The echo on the line is intact; the added character makes the decoded text differ from the
    // bytes sent, so the failure proves that the comparison uses the decoded text.
    check->decode = [](const std::string& s) { return s + "!"; };
    ui.answers = {MsgAnswer::No};
    check->RunLoopTest();
    EXPECT_EQ(check->Label1, "Com1 - Failed Loopback");
}

TEST(PortCheckInfo, ConnectorText) {
    EXPECT_EQ(PortCheck::ConnectorInfo(),
              "For a 9 Pin Socket\n    Link 2 and 3\n    Link 7 and 8\n    Link 4, 6 and 1\n\n\n"
              "For a 25 Pin Socket\n    Link 2 and 3\n    Link 4 and 5\n    Link 6, 8 and 20\n\n");
}

}  // namespace
}  // namespace term
