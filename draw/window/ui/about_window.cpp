#include "draw/window/ui/about_window.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/window/about_box.h"
#include "draw/window/ui/toldraw_window.h"
#include "platform/fnlib.h"

#include <QScreen>

namespace draw {

void ShowAboutBox(ToldrawWindow& window) {
    MachineFacts facts = ReadThisMachine();
    if (QScreen* screen = window.screen()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        facts.ScreenWidth = size.width();
        facts.ScreenHeight = size.height();
    }
    AboutInputs in;
    in.Counters = window.TheDrawing().Counters;
    in.LastElementIndex = window.TheDrawing().LastElementIndex;
    in.IniPath = window.State().Location.IniPath;
    in.LibraryVersion = fnlib::KFABOUT(0);
    window.Ui().MessageBox(AboutText(in, facts), Msg(203), platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

}  // namespace draw
