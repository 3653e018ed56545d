#pragma once
// Help > About in a message box, with the screen of the window that asks.
#include "draw/window/about_box.h"
#include "platform/ui_host.h"

class QWidget;

namespace draw {
void ShowAboutBox(platform::UiHost& ui, const AboutInputs& in, const QWidget& asking);
}  // namespace draw
