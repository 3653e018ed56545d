#pragma once
// What the settings code does to Tolterm's main window: its captions and labels, the
// terminal screen, the port menu and lamps, the recent-configuration menu. The main window
// implements it; the default does nothing, which is what tests and the dialog alone need.
#include <string>

namespace platform {
class SerialPort;
class UiHost;
}  // namespace platform

namespace term {

class TermWindow {
public:
    virtual ~TermWindow() = default;
    virtual void SetCaption(const std::string& text) { (void)text; }            // the window title
    virtual void SetConfigurationLabel(const std::string& text) { (void)text; }  // Label7
    virtual void SetExitCaption(const std::string& text) { (void)text; }         // Command3
    virtual void SetStatusLine(const std::string& text) { (void)text; }          // Label1
    virtual void SetTerminalVisible(bool visible) { (void)visible; }             // Term
    virtual void SetPortMenuChecked(bool checked) { (void)checked; }             // MOpen
    // Lamp names "RTS", "DTR", "CTS", "DSR"; red or green.
    virtual void SetLamp(const std::string& lamp, bool red) { (void)lamp; (void)red; }
    // The recent-configuration entries changed (TermConfig::RecentMenu).
    virtual void RecentMenuChanged() {}
    // Lets pending window events run.
    virtual void ProcessEvents() {}
    // Opens a closed port or closes an open one; a failure is shown with the port's text.
    // False when the port did not end in the state asked for.
    virtual bool TogglePort(platform::SerialPort& port, platform::UiHost& ui);
};

}  // namespace term
