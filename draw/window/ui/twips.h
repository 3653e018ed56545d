#pragma once
// Sizes and placements are stored in twips, 1440 to the inch; the screen's logical dpi turns
// them into pixels.
class QWidget;

namespace draw {

double TwipsPerPixel(const QWidget* w = nullptr);
int PixelsToTwips(int pixels, const QWidget* w = nullptr);
int TwipsToPixels(int twips, const QWidget* w = nullptr);

}  // namespace draw
