#include "term/settings/term_window.h"

#include "platform/serial/serial_port.h"
#include "platform/ui_host.h"
#include "term/settings/tolterm_messages.h"

namespace term {

bool TermWindow::TogglePort(platform::SerialPort& port, platform::UiHost& ui) {
    bool open = !port.PortOpen();
    if (!port.SetPortOpen(open)) {
        ui.MessageBox(port.ErrorText(), Msg(22), platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        return false;
    }
    SetPortMenuChecked(port.PortOpen());
    SetStatusLine(Msg(40) + std::to_string(port.CommPort()) + (open ? Msg(4) : Msg(1)));
    return true;
}

}  // namespace term
