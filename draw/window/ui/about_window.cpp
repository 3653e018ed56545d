/*
 * Adds the asking window's screen size to the machine facts and shows the resulting About text in
 * a message box.
 */
#include "draw/window/ui/about_window.h"

#include "draw/geometry/toldraw_messages.h"

#include <QScreen>
#include <QWidget>

namespace draw {

void ShowAboutBox(platform::UiHost& ui, const AboutInputs& in, const QWidget& asking) {
    MachineFacts facts = ReadThisMachine();
    if (QScreen* screen = asking.screen()) {
        // Qt gives the size in device-independent pixels; the ratio turns 1280 x 720 at 1.5 into
        // 1920 x 1080.
        const QSize size = screen->size() * screen->devicePixelRatio();
        facts.ScreenWidth = size.width();
        facts.ScreenHeight = size.height();
    }
    ui.MessageBox(AboutText(in, facts), Msg(ToldrawText::About), platform::MsgButtons::Ok,
                  platform::MsgIcon::Information);
}

}  // namespace draw
