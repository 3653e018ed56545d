#pragma once
// Help > About in a message box, with the screen of the window that asks.
namespace draw {
class ToldrawWindow;
void ShowAboutBox(ToldrawWindow& window);
}  // namespace draw
