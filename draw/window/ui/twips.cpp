#include "draw/window/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace draw {

double TwipsPerPixel(const QWidget* w) {
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    if (dpi <= 0) dpi = 96.0;
    return 1440.0 / dpi;
}

int PixelsToTwips(int pixels, const QWidget* w) { return static_cast<int>(std::lround(pixels * TwipsPerPixel(w))); }
int TwipsToPixels(int twips, const QWidget* w) { return static_cast<int>(std::lround(twips / TwipsPerPixel(w))); }

}  // namespace draw
