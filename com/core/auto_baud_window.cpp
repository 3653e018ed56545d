/*
 * Runs a baud-rate detector on a port of its own beside the terminal. Showing loads it once, Close
 * hides it still loaded, and TitleBarClose or the destructor unloads it; the loaded flag carries
 * this from call to call.
 */
#include "com/core/auto_baud_window.h"

#include "com/core/tolcom.h"
#include "platform/app_store.h"

namespace tolcom {

AutoBaudWindow::AutoBaudWindow(Tolcom& terminal, platform::SerialPort& ownPort, platform::Clock& clock,
                               platform::EventPump& pump)
    : detector(ownPort, clock, pump), t_(terminal), port_(ownPort) {
    detector.stopStatusBeforeEolSwitch = true;
}

AutoBaudWindow::~AutoBaudWindow() {
    if (loaded) detector.Unload();
}

void AutoBaudWindow::Showing() {
    if (loaded) return;
    loaded = true;
    stopCaption = "Stop";
    detector.Load(t_.Port().CommPort());
}

bool AutoBaudWindow::Close() {
    bool handed = false;
    if (detector.Info() == detector.Texts().readOk) {
        handed = t_.Port().SetSettings(port_.Settings());
        port_.SetPortOpen(false);
        // Stored only when the terminal's port took the settings, and read back from that port.
        if (handed) StoreKey(t_.Store(), "Settings", t_.Port().Settings());
    }
    port_.SetPortOpen(false);
    stopCaption = "Start";
    return handed;
}

void AutoBaudWindow::TitleBarClose() {
    if (loaded) detector.Unload();
    loaded = false;
}

}  // namespace tolcom
