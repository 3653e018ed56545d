#include "draw/geometry/adding.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"

namespace draw {

void ZeroLengthError(Drawing& d) {
    if (d.Host->ZeroLengthQuiet() || d.PathImport) return;
    d.Command.PromptText.clear();
    d.Host->ShowStatus(d.Command.PromptText);
    d.Host->SystemBeep();
    ShowBox(d, Msg(1071), Msg(483), platform::MsgIcon::Information);
}

}  // namespace draw
