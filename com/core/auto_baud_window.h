#pragma once
// The baud-rate detector as Tolcom shows it: the detector of the port utilities on a port of
// its own, with Tolcom's rules for showing it again, for "Close" handing a good reading to the
// terminal's port and the store, and for closing it by its title bar.
#include "term/ports/auto_baud.h"

#include <string>

namespace tolcom {

class Tolcom;

class AutoBaudWindow {
public:
    AutoBaudWindow(Tolcom& terminal, platform::SerialPort& ownPort, platform::Clock& clock, platform::EventPump& pump);
    ~AutoBaudWindow();

    // Before each modal showing: the loading steps run only on the first showing and after
    // the title bar closed it; a window that "Close" hid keeps its port closed.
    void Showing();
    // "Close": true when a good reading went to the terminal. The window is hidden after it.
    bool Close();
    // The title bar: the port closes and the next showing loads the window anew.
    void TitleBarClose();
    void Resample() { detector.Resample(); }
    // "Stop"/"Start"; the button's new caption.
    std::string StopStart() { return stopCaption = detector.StopStart(); }
    void Tick() { detector.Tick(); }

    term::AutoBaud detector;
    std::string stopCaption = "Stop";
    bool loaded = false;

private:
    Tolcom& t_;
    platform::SerialPort& port_;
};

}  // namespace tolcom
