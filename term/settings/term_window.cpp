/*
 * Opens a closed serial port or closes an open one, then brings the port menu and status line into
 * step.
 */
#include "term/settings/term_window.h"

#include "platform/serial/serial_port.h"
#include "platform/ui_host.h"
#include "term/settings/tolterm_messages.h"

namespace term {

bool TermWindow::TogglePort(platform::SerialPort& port, platform::UiHost& ui) {
    bool open = !port.PortOpen();
    if (!port.SetPortOpen(open)) {
        ui.MessageBox(port.ErrorText(), Msg(ToltermText::Tolterm), platform::MsgButtons::Ok,
                      platform::MsgIcon::Exclamation);
        return false;
    }
    // Reached only after success, so a refused change leaves the old tick and status text
    // standing.
    SetPortMenuChecked(port.PortOpen());
    SetStatusLine(Msg(ToltermText::CommunicationsPort) + std::to_string(port.CommPort()) +
                  (open ? Msg(ToltermText::Open) : Msg(ToltermText::Closed)));
    return true;
}

}  // namespace term
