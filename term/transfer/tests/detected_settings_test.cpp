// The detector's choice reaches the machine settings through the settings dialog's options.
#include "term/transfer/config_sync.h"

#include "platform/serial/fake_serial_port.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "suite/suite_settings.h"
#include "term/ports/auto_baud.h"
#include "term/settings/setting_values.h"

#include <gtest/gtest.h>

namespace tolterm {
namespace {

// Each case takes the detector's text through ChoiceFor, DialogOptions and ApplyDetectedOptions,
// then reads the four values back from a config built afresh, so no selection carries over between
// cases. The parity letter comes back as a capital: "4800,o,7,1" must end as 4800, O, 7 and 1.
TEST(DetectedSettings, CloseSelectsTheShownOptionsAndLoadComboTakesThem) {
    struct Case { const char* shown; const char* baud; const char* parity; const char* data; const char* stop; };
    // Between them the cases cover parities O, N and E, 7 and 8 data bits, and 1 and 2 stop bits.
    const Case cases[] = {
        {"4800,o,7,1", "4800", "O", "7", "1"},
        {"110,n,8,2", "110", "N", "8", "2"},
        {"600,e,7,2", "600", "E", "7", "2"},
    };
    for (const Case& c : cases) {
        platform::testing::TempFolder dir;
        dir.Write("Tolmara 2000.INI", "[Control Files]\r\n");
        suite::SuiteIni ini(dir.File("Tolmara 2000.INI"));
        platform::VirtualClock clock;
        platform::FakeSerialPort port(clock);
        platform::testing::ScriptedUiHost ui;
        term::TermWindow window;
        term::TermConfig config(dir.Path(), ini, port, ui, window);
        config.FillLists();
        config.WindowLoad();
        // An option is chosen beforehand, so the detected ones meet an existing selection and have
        // to replace it.
        config.SelectOption("Baud96");
        ApplyDetectedOptions(term::AutoBaud::DialogOptions(term::AutoBaud::ChoiceFor(c.shown)), config);
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(config.SettingValues[term::kBaudRate], c.baud);
        EXPECT_EQ(config.SettingValues[term::kParity], c.parity);
        EXPECT_EQ(config.SettingValues[term::kDataBits], c.data);
        EXPECT_EQ(config.SettingValues[term::kStopBits], c.stop);
        EXPECT_FALSE(port.PortOpen());  // the port stays closed until it is opened again
    }
}

}  // namespace
}  // namespace tolterm
