// "&AutoBaud": the terminal lends its port number to the detector, which reads a machine on a
// port of its own; "Close" after a good reading hands the settings to the terminal.
#include "com/core/auto_baud_window.h"
#include "rig.h"

#include <gtest/gtest.h>

namespace tolcom {
namespace {

using testing::Rig;

struct AutoBaudRig : Rig {
    platform::FakeSerialPort own{clock};
    AutoBaudWindow window{*com, own, clock, pump};
    AutoBaudRig() {
        store->Write("Properties", "CommPort", "3");
        Start();
    }
    // The machine sends a line at the detector's first trial, and the status settles.
    void MachineSends() {
        for (char c : std::string("N10 G01 X5\r\n")) own.PeerSend(std::string(1, c));
        for (int k = 0; k < 200; ++k) {
            clock.Advance(0.01);
            own.Poll();
            window.Tick();
        }
    }
};

TEST(AutoBaud, GoodReadingGoesToTheTerminalAndTheStore) {
    AutoBaudRig rig;
    bool windowHidden = false;
    rig.host.autoBaud = [&] {
        windowHidden = !rig.com->window.visible;
        EXPECT_FALSE(rig.port.PortOpen()) << "the terminal lends its port";
        rig.window.Showing();
        EXPECT_EQ(rig.own.CommPort(), 3);
        EXPECT_TRUE(rig.own.PortOpen());
        EXPECT_EQ(rig.window.detector.Info(), "Send Data to Evaluate");
        rig.MachineSends();
        EXPECT_EQ(rig.window.detector.Info(), "Read OK");
        EXPECT_TRUE(rig.window.Close());
        return true;
    };
    rig.com->RunAutoBaud();
    EXPECT_TRUE(windowHidden);
    EXPECT_TRUE(rig.com->window.visible);
    EXPECT_EQ(rig.port.Settings(), "9600,e,7,1");
    EXPECT_EQ(rig.Stored("Settings"), "9600,e,7,1");
    EXPECT_TRUE(rig.port.PortOpen());
    EXPECT_FALSE(rig.own.PortOpen());
    EXPECT_TRUE(rig.com->ConnectClockRunning());
    // The panel keeps its text until the port is next switched.
    EXPECT_EQ(rig.com->window.settingsPanel, "Settings: 9600,n,8,1 - Default - Com3");
}

TEST(AutoBaud, ShownAgainItKeepsItsPortClosedUntilTheTitleBarClosesIt) {
    AutoBaudRig rig;
    rig.window.Showing();
    EXPECT_FALSE(rig.window.Close());  // no reading yet: nothing handed over
    EXPECT_EQ(rig.port.Settings(), "9600,n,8,1");
    EXPECT_EQ(rig.Stored("Settings"), "<missing>");
    rig.window.Showing();
    EXPECT_FALSE(rig.own.PortOpen());
    EXPECT_EQ(rig.window.StopStart(), "Stop");
    EXPECT_TRUE(rig.own.PortOpen());
    rig.window.TitleBarClose();
    EXPECT_FALSE(rig.own.PortOpen());
    rig.window.Showing();
    EXPECT_TRUE(rig.own.PortOpen());
}

TEST(AutoBaud, WithoutADetectorTheCommandSaysSo) {
    Rig rig;
    rig.Start();
    rig.com->RunAutoBaud();
    EXPECT_EQ(rig.host.autoBaudShown, 1);
    EXPECT_TRUE(rig.port.PortOpen());
    EXPECT_NE(rig.com->window.statusPanel.find("detector"), std::string::npos);
}

}  // namespace
}  // namespace tolcom
