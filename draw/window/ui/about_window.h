#pragma once
// Help > About in a message box, with the screen of the window that asks.
namespace draw {
class MainWindow;
void ShowAboutBox(MainWindow& window);
}  // namespace draw
